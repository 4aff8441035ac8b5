#pragma once
// Plays one demo stage with the ship by searching ahead: every few ticks it forks the game for each
// of the nine steering choices and looks a stretch further, holding that choice; where that meets
// danger it looks again with every follow-up choice. It keeps the choice that survives and scores
// best, and backs up to an earlier choice when every one ends in a death.
#include <array>
#include <cstdint>
#include <vector>

#include "engine/TalInput.h"
#include "shell/HeadlessGame.h"

// Where a recording holds play: its entries First .. Last - 1; the rest is zero.
struct PlayRange {
    std::int32_t Stage;
    std::int32_t First;
    std::int32_t Last;
};

class Autopilot {
public:
    Autopilot(HeadlessGame& game, PlayRange range, int workers);
    // Plays the stage from its start and returns the masks pressed, one per entry.
    std::vector<std::uint32_t> Record();

private:
    struct Stretch {
        bool Died;
        std::int32_t TicksAlive;
        // How close enemy bodies and bullets came, summed over the ticks.
        double Crowding;
        double Value;
    };

    std::uint32_t MaskFor(std::int32_t entry, int choice) const;
    Stretch Play(int choice, std::int32_t entry, std::int32_t ticks);
    Stretch LookAhead(int choice, std::int32_t entry, bool everyFollowUp);
    std::array<Stretch, 9> Candidates(std::int32_t entry, std::uint32_t banned, bool everyFollowUp);
    static int Best(const std::array<Stretch, 9>& results);
    void Restart(std::int32_t entries);

    HeadlessGame& Game;
    PlayRange Range;
    int Workers;
    std::array<std::uint32_t, TalInput::DemoLength> Masks{};
};
