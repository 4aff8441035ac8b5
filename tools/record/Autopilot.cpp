/*
 * Records a stage in blocks of ChoiceTicks entries on one live game. For each block, Candidates
 * forks up to Workers copies of the process. Each copy runs LookAhead on its own game state and
 * sends a Stretch back through a pipe as raw bytes. The parent then plays the chosen steering for
 * real with Play, which also writes its masks into Masks. The game replays from Masks, so Restart
 * can rebuild any earlier entry from the stage start, which is how Record backs up after a block
 * where every choice is doomed.
 */
#include "tools/record/Autopilot.h"

#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <functional>
#include <limits>

#include "engine/ENDamager.h"
#include "game/bosses/KVBoss.h"
#include "game/player/KVPlayer.h"
#include "game/state/GameState.h"

namespace {

// Ticks each choice holds before the next one is made.
constexpr std::int32_t ChoiceTicks = 8;
// Ticks the follow-ups look beyond a choice.
constexpr std::int32_t HorizonTicks = 64;
// Caps the backtracks over a whole recording; once they are spent, Record takes each block's best
// choice even when it dies.
constexpr int MaxBacktracks = 4000;
// The farthest Record backs up, in blocks: 64 × 8 = 512 entries.
constexpr int MaxBackBlocks = 64;

// Button 1 held for 12 ticks and let go for one: a fresh press every 13 ticks, the launcher's
// fastest volley cycle.
constexpr std::int32_t FireCycle = 13;

// Nothing, then the eight directions; never two opposite ones.
constexpr std::array<std::uint32_t, 9> Steering = {
    0,
    InputUp,
    InputDown,
    InputLeft,
    InputRight,
    InputUp | InputLeft,
    InputUp | InputRight,
    InputDown | InputLeft,
    InputDown | InputRight,
};

constexpr double DeathValue = -1e9;
// Every death scores below this. The longest look-ahead, 72 ticks alive, gives -1e9 + 72 × 1e5 =
// -9.928e8.
constexpr double DoomedBelow = -1e8;
// A death later in the look-ahead is better than an early one.
constexpr double ValuePerTickAlive = 1e5;
// Enemy bodies and bullets closer than this to the ship's hit circle cost value per tick.
constexpr float SafeMargin = 18.0f;
// Charged per tick and per pixel short of SafeMargin; a margin of 8 costs 3 × 10 = 30.
constexpr double CrowdingCost = 3.0;
// The upper field leaves little time to dodge.
constexpr float LowestComfortableY = 260.0f;
// Charged per tick and per pixel above LowestComfortableY; at y 160 that is 0.05 × 100 = 5.
constexpr double HeightCost = 0.05;

// A hit on the boss is worth more than its 10 points, and so is flying under it: the boss must fall
// before the recording's play ends.
constexpr double BossHitValue = 100.0;
// Right under the boss earns 2 per tick, falling linearly to 0 at 64 pixels off; 32 pixels off
// earns 1.
constexpr float BossAlignWidth = 64.0f;
constexpr double BossAlignValue = 2.0;
// A collected bonus item is worth more than its points: the chain arms the spread shot.
constexpr double ItemValue = 400.0;

// A forked child's process id and the read end of the pipe it writes its Result to.
template <typename Result>
struct Child {
    pid_t Pid;
    int Pipe;
};

// Runs work in a forked copy of this process, whose game state it may change freely.
template <typename Result>
Child<Result> Spawn(const std::function<Result()>& work)
{
    int fds[2];
    if (pipe(fds) != 0) {
        std::perror("orvik_record: pipe");
        _exit(1);
    }
    // A failed pipe or fork ends the whole program, since no result could be had.
    const pid_t pid = fork();
    if (pid < 0) {
        std::perror("orvik_record: fork");
        _exit(1);
    }
    if (pid == 0) {
        close(fds[0]);
        const Result result = work();
        // The result crosses the pipe as raw bytes, so Result must be trivially copyable, as
        // Stretch is. _exit skips exit handlers and stdio flushing, so output buffered in the
        // copied process is not written twice.
        const ssize_t written = write(fds[1], &result, sizeof result);
        _exit(written == sizeof result ? 0 : 1);
    }
    // Closing the parent's write end lets read see end of file if the child dies without writing.
    close(fds[1]);
    return {pid, fds[0]};
}

template <typename Result>
Result Collect(const Child<Result>& child, const Result& failed)
{
    // Blocks until the child writes or exits; a short read, as from a child that died, yields
    // failed. waitpid then reaps the child so none is left behind.
    Result result = failed;
    if (read(child.Pipe, &result, sizeof result) != sizeof result)
        result = failed;
    close(child.Pipe);
    waitpid(child.Pid, nullptr, 0);
    return result;
}

// How far the enemy bodies and bullets crowd the ship this tick.
double Crowding(float x, float y)
{
    double cost = 0.0;
    for (const ENDamager* damager = ENDamager::Lists[1]; damager != nullptr; damager = damager->Next) {
        const float dx = damager->X - x;
        const float dy = damager->Y - y;
        // A damager 20 pixels away with radius 4 leaves a margin of 11 and costs 3 × 7 = 21. One
        // 30 away leaves 21 and costs nothing, and touching costs 54 or more.
        const float margin = std::sqrt(dx * dx + dy * dy) - 5.0f - damager->Radius;
        if (margin < SafeMargin)
            cost += CrowdingCost * static_cast<double>(SafeMargin - margin);
    }
    return cost;
}

}

Autopilot::Autopilot(HeadlessGame& game, PlayRange range, int workers) : Game(game), Range(range), Workers(workers)
{
}

std::uint32_t Autopilot::MaskFor(std::int32_t entry, int choice) const
{
    // Outside the play range nothing is pressed, which keeps the recording's unplayed entries
    // zero.
    if (entry < Range.First || entry >= Range.Last)
        return 0;
    // Button 1 is held on every entry except each 13th counted from First: with First 314, entries
    // 326, 339, … release it.
    const std::uint32_t fire = (entry - Range.First) % FireCycle != FireCycle - 1 ? std::uint32_t{InputButton1} : 0u;
    return Steering[static_cast<std::size_t>(choice)] | fire;
}

Autopilot::Stretch Autopilot::Play(int choice, std::int32_t entry, std::int32_t ticks)
{
    Stretch stretch{false, 0, 0.0, 0.0};
    const std::int32_t startScore = Game.State().Score;
    const KVBoss* const boss = Game.StageBoss();
    const std::int32_t startBossHP = boss != nullptr ? boss->HP : 0;
    std::int32_t chain = GameState::Chain;
    for (std::int32_t i = 0; i < ticks; ++i) {
        const std::int32_t e = entry + i;
        // Ticks past the end of Masks still run but are not recorded.
        if (e < TalInput::DemoLength)
            Masks[static_cast<std::size_t>(e)] = MaskFor(e, choice);
        Game.Tick(0);
        const HeadlessState state = Game.State();
        // Dying ends the stretch at once; TicksAlive counts only the ticks before it.
        if (state.PlayerState == KVPlayer::Dying) {
            stretch.Died = true;
            break;
        }
        ++stretch.TicksAlive;
        // Each step the chain rises counts as one item collected.
        if (GameState::Chain > chain)
            stretch.Value += ItemValue * static_cast<double>(GameState::Chain - chain);
        chain = GameState::Chain;
        if (state.PlayerState == KVPlayer::Control) {
            stretch.Crowding += Crowding(state.PlayerX, state.PlayerY);
            if (state.PlayerY < LowestComfortableY)
                stretch.Value -= HeightCost * static_cast<double>(LowestComfortableY - state.PlayerY);
            if (const KVBoss* const target = Game.StageBoss()) {
                const float off = std::abs(target->Position[0] - state.PlayerX);
                if (off < BossAlignWidth)
                    stretch.Value += BossAlignValue * static_cast<double>(1.0f - off / BossAlignWidth);
            }
        }
    }
    const KVBoss* const bossAfter = Game.StageBoss();
    // Each boss HP point lost over the stretch earns 100; a boss gone by the end counts its whole
    // starting HP.
    stretch.Value += BossHitValue * static_cast<double>(startBossHP - (bossAfter != nullptr ? bossAfter->HP : 0));
    stretch.Value += static_cast<double>(Game.State().Score - startScore) - stretch.Crowding;
    // A death discards everything else, so dying later scores higher: a death after 10 ticks gives
    // -1e9 + 10 × 1e5 = -9.99e8.
    if (stretch.Died)
        stretch.Value = DeathValue + ValuePerTickAlive * stretch.TicksAlive;
    return stretch;
}

Autopilot::Stretch Autopilot::LookAhead(int choice, std::int32_t entry, bool everyFollowUp)
{
    if (!everyFollowUp)
        return Play(choice, entry, ChoiceTicks + HorizonTicks);
    // This process is itself a child of Candidates, so these 8 ticks change its own game state and
    // every follow-up child forks from there. The follow-ups run one at a time.
    const Stretch first = Play(choice, entry, ChoiceTicks);
    if (first.Died)
        return first;
    // Lower than any death value, so any collected follow-up replaces it.
    const Stretch failed{true, 0, 0.0, DeathValue * 2};
    Stretch best = failed;
    for (int follow = 0; follow < static_cast<int>(Steering.size()); ++follow) {
        const Child<Stretch> child = Spawn<Stretch>([&] {
            Stretch next = Play(follow, entry + ChoiceTicks, HorizonTicks);
            next.TicksAlive += first.TicksAlive;
            next.Crowding += first.Crowding;
            // A death ranks by the ticks alive over both parts; otherwise the two parts' values
            // add, each already net of its crowding.
            next.Value = next.Died ? DeathValue + ValuePerTickAlive * next.TicksAlive : first.Value + next.Value;
            return next;
        });
        const Stretch next = Collect(child, failed);
        if (next.Value > best.Value)
            best = next;
    }
    return best;
}

std::array<Autopilot::Stretch, 9> Autopilot::Candidates(std::int32_t entry, std::uint32_t banned, bool everyFollowUp)
{
    // Banned choices keep this value, so Best never picks one while any choice is unbanned.
    const Stretch failed{true, 0, 0.0, -std::numeric_limits<double>::infinity()};
    std::array<Stretch, 9> results;
    results.fill(failed);
    std::vector<int> order;
    for (int choice = 0; choice < static_cast<int>(Steering.size()); ++choice)
        if ((banned & (1u << choice)) == 0)
            order.push_back(choice);
    std::vector<Child<Stretch>> running;
    std::size_t next = 0;
    // Children are collected in launch order, with at most Workers running at once. With 4
    // workers, choices 0 to 3 start; collecting 0 starts 4, collecting 1 starts 5. Workers must be
    // at least 1.
    for (std::size_t done = 0; done < order.size(); ++done) {
        while (next < order.size() && next - done < static_cast<std::size_t>(Workers)) {
            const int choice = order[next];
            // Every child forks from the parent's unchanged state, so all candidates start at the
            // same entry.
            running.push_back(Spawn<Stretch>(
                [this, choice, entry, everyFollowUp] { return LookAhead(choice, entry, everyFollowUp); }));
            ++next;
        }
        results[static_cast<std::size_t>(order[done])] = Collect(running[done], failed);
    }
    return results;
}

int Autopilot::Best(const std::array<Stretch, 9>& results)
{
    int best = 0;
    // Ties go to the lower index, so no steering wins a tie.
    for (int choice = 1; choice < static_cast<int>(results.size()); ++choice)
        if (results[static_cast<std::size_t>(choice)].Value > results[static_cast<std::size_t>(best)].Value)
            best = choice;
    return best;
}

void Autopilot::Restart(std::int32_t entries)
{
    // Restarts the stage and ticks through its first entries from Masks, rebuilding the state the
    // recorded choices reached.
    Game.ReplayFrom(Masks.data());
    Game.Start(true, Range.Stage);
    for (std::int32_t e = 0; e < entries; ++e)
        Game.Tick(0);
}

std::vector<std::uint32_t> Autopilot::Record()
{
    Masks.fill(0);
    Restart(Range.First);
    // Rounded up: stage 1's 6364 entries make 796 blocks, the last one 4 entries long.
    const std::int32_t blocks = (Range.Last - Range.First + ChoiceTicks - 1) / ChoiceTicks;
    std::vector<int> choices(static_cast<std::size_t>(blocks), 0);
    std::vector<std::uint32_t> bans(static_cast<std::size_t>(blocks), 0);
    std::int32_t furthestFailure = -1;
    std::int32_t back = 2;
    int backtracks = 0;
    for (std::int32_t k = 0; k < blocks;) {
        const std::int32_t entry = Range.First + k * ChoiceTicks;
        const std::uint32_t banned = bans[static_cast<std::size_t>(k)];
        std::array<Stretch, 9> results = Candidates(entry, banned, false);
        int best = Best(results);
        const Stretch& quick = results[static_cast<std::size_t>(best)];
        // The follow-up search costs nine forks per choice, so it runs only when the quick best
        // dies or meets any crowding.
        if (quick.Died || quick.Crowding > 0.0) {
            results = Candidates(entry, banned, true);
            best = Best(results);
        }
        // Backtracks only when even the best choice is doomed; at block 0 or with the budget
        // spent, the best is taken anyway.
        if (results[static_cast<std::size_t>(best)].Value < DoomedBelow && k > 0 && backtracks < MaxBacktracks) {
            // Failing again at or before the furthest failure doubles the step back, up to 64; a
            // new furthest failure resets it to 2. Failing at block 100 goes back to 98, and
            // failing there again goes back to 96.
            back = k <= furthestFailure ? std::min(back * 2, MaxBackBlocks) : 2;
            furthestFailure = std::max(furthestFailure, k);
            const std::int32_t j = std::max(0, k - back);
            // Bans the choice taken at block j and clears the later bans, since the blocks after j
            // are chosen afresh; bans before j stay.
            bans[static_cast<std::size_t>(j)] |= 1u << choices[static_cast<std::size_t>(j)];
            std::fill(bans.begin() + j + 1, bans.end(), 0u);
            std::fprintf(stderr, "stage %d: no way on at entry %d, back to %d\n", Range.Stage, entry,
                         Range.First + j * ChoiceTicks);
            Restart(Range.First + j * ChoiceTicks);
            k = j;
            ++backtracks;
            continue;
        }
        choices[static_cast<std::size_t>(k)] = best;
        // Plays the choice for real, advancing the live game and writing its masks; the last block
        // may be shorter.
        Play(best, entry, std::min(ChoiceTicks, Range.Last - entry));
        if (k % 100 == 0)
            std::fprintf(stderr, "stage %d: entry %d score %d\n", Range.Stage, entry, Game.State().Score);
        ++k;
    }
    // Returns all DemoLength entries; those outside the range stay zero.
    return {Masks.begin(), Masks.end()};
}
