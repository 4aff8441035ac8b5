/*
 * Replays a stage's demo on the headless game and folds each tick's state into the replay's
 * digest. AddWord hashes one 32-bit word, AddFloats and AddToDigest feed it field by field, and
 * ReplayDemo drives the ticks and notes where the demo ends and when its boss falls.
 */
#include "shell/DemoReplay.h"

#include <algorithm>
#include <array>
#include <bit>

#include "engine/TalEngine.h"

namespace {

constexpr std::uint64_t FnvOffsetBasis = 0xCBF29CE484222325;
constexpr std::uint64_t FnvPrime = 0x100000001B3;

// Each byte is XORed in before the multiply, which is the FNV-1a order. For example, 0x01020304
// goes in as 0x04, 0x03, 0x02 and then 0x01.
std::uint64_t AddWord(std::uint64_t digest, std::uint32_t word)
{
    for (int byte = 0; byte < 4; ++byte) {
        digest ^= (word >> (8 * byte)) & 0xFF;
        digest *= FnvPrime;
    }
    return digest;
}

std::uint64_t AddFloats(std::uint64_t digest, const std::array<float, 3>& values)
{
    for (const float value : values)
        digest = AddWord(digest, std::bit_cast<std::uint32_t>(value));
    return digest;
}

// The order of the fields is part of the digest: moving or adding a field changes every digest
// recorded before.
std::uint64_t AddToDigest(std::uint64_t digest, const HeadlessState& state)
{
    for (const std::int32_t value : {state.Tick, state.Score, state.Lives, state.Stage, state.RequestedScene,
                                     state.SceneId, state.PlayerState, state.Chain})
        digest = AddWord(digest, static_cast<std::uint32_t>(value));
    for (const float value : {state.PlayerX, state.PlayerY, state.Rank})
        digest = AddWord(digest, std::bit_cast<std::uint32_t>(value));
    for (const bool flag : {state.PlayerInControl, state.PlayerVulnerable, state.BossAlive})
        digest = AddWord(digest, flag ? 1u : 0u);
    digest = AddWord(digest, state.RandomState);
    for (const std::int32_t objects : state.LayerObjects)
        digest = AddWord(digest, static_cast<std::uint32_t>(objects));
    for (const ObjectState& object : state.Objects) {
        digest = AddWord(digest, static_cast<std::uint32_t>(object.Kind));
        digest = AddFloats(digest, object.Position);
        digest = AddFloats(digest, object.Velocity);
    }
    return digest;
}

}

DemoReplay ReplayDemo(HeadlessGame& game, std::int32_t stage, std::int32_t tickLimit,
                      const std::function<void(const HeadlessState&)>& observe)
{
    game.Start(true, stage);
    // The digest starts at the FNV offset basis. The other fields start at 0, which is the value
    // they keep when their event never happens.
    DemoReplay replay{0, 0, 0, 0, FnvOffsetBasis, 0};
    bool bossSeen = false;
    // Counts from 1, as the game's own tick count does after Start, so tick matches state.Tick.
    for (std::int32_t tick = 1; tick <= tickLimit; ++tick) {
        // A live mask of 0 leaves the recording as the only source of input.
        game.Tick(0);
        const HeadlessState state = game.State();
        if (observe)
            observe(state);
        replay.Digest = AddToDigest(replay.Digest, state);
        replay.UnknownObjects += static_cast<std::int32_t>(std::count_if(
            state.Objects.begin(), state.Objects.end(), [](const ObjectState& o) { return o.Kind == UnknownKind; }));
        // The scene that requests the title is gone by the end of its tick, and its boss with it.
        if (bossSeen && !state.BossAlive && state.RequestedScene != TITLE && replay.BossTick == 0)
            replay.BossTick = tick;
        // Updated after the check, so a missing boss counts only once the boss was alive on an
        // earlier tick.
        bossSeen = bossSeen || state.BossAlive;
        // The title tick is digested before the loop ends. If tickLimit runs out first, TitleTick,
        // Score and Lives stay 0.
        if (state.RequestedScene == TITLE) {
            replay.TitleTick = tick;
            replay.Score = state.Score;
            replay.Lives = state.Lives;
            break;
        }
    }
    return replay;
}
