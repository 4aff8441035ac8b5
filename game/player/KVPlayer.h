#pragma once
#include "engine/ENDamaged.h"
#include "engine/TalBehave.h"

#include <cstdint>

// The player ship: flies in from below, is steered in eight directions, dies at an enemy's touch
// once vulnerable, and comes back while reserve ships are left; else it runs the game-over wait.
// It creates its two launchers and publishes its position in GameState::PlayerPos every tick.
class KVPlayer : public TalBehave, public ENDamaged {
public:
    enum PlayerState : std::int32_t { Entry = 0, Control = 1, Dying = 2 };

    static constexpr std::uint32_t FireButton = 0x001;

    KVPlayer();

    bool Update() override;
    void Draw() override;
    void BeginCheck() override;
    void EndCheck() override;
    bool HitTest(const ENDamager& damager) override;

    // The input mask held this tick and the bits pressed afresh in it; in a demo's update pass
    // both come from the recording.
    static std::uint32_t HeldInput();
    static std::uint32_t FreshInput();

    float Position[3];
    std::int32_t State;
    std::int32_t LastState;
    std::int32_t Step;
    // Counts up in Entry and Control, down in Dying.
    std::int32_t Timer;
    bool Hit;

private:
    void UpdateEntry();
    void UpdateControl();
    void UpdateDying();
    void Park();
};
