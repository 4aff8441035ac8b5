#include "shell/DemoReplay.h"

#include <bit>

#include "engine/TalEngine.h"

namespace {

constexpr std::uint64_t FnvOffsetBasis = 0xCBF29CE484222325;
constexpr std::uint64_t FnvPrime = 0x100000001B3;

std::uint64_t AddWord(std::uint64_t digest, std::uint32_t word)
{
    for (int byte = 0; byte < 4; ++byte) {
        digest ^= (word >> (8 * byte)) & 0xFF;
        digest *= FnvPrime;
    }
    return digest;
}

std::uint64_t AddToDigest(std::uint64_t digest, const HeadlessState& state)
{
    for (const std::int32_t value : {state.Tick, state.Score, state.Lives, state.Stage, state.RequestedScene,
                                     state.SceneId, state.PlayerState})
        digest = AddWord(digest, static_cast<std::uint32_t>(value));
    digest = AddWord(digest, std::bit_cast<std::uint32_t>(state.PlayerX));
    digest = AddWord(digest, std::bit_cast<std::uint32_t>(state.PlayerY));
    for (const bool flag : {state.PlayerInControl, state.PlayerVulnerable, state.BossAlive})
        digest = AddWord(digest, flag ? 1u : 0u);
    for (const std::int32_t objects : state.LayerObjects)
        digest = AddWord(digest, static_cast<std::uint32_t>(objects));
    return digest;
}

}

DemoReplay ReplayDemo(HeadlessGame& game, std::int32_t stage, std::int32_t tickLimit,
                      const std::function<void(const HeadlessState&)>& observe)
{
    game.Start(true, stage);
    DemoReplay replay{0, 0, 0, 0, FnvOffsetBasis};
    bool bossSeen = false;
    for (std::int32_t tick = 1; tick <= tickLimit; ++tick) {
        game.Tick(0);
        const HeadlessState state = game.State();
        if (observe)
            observe(state);
        replay.Digest = AddToDigest(replay.Digest, state);
        // The scene that requests the title is gone by the end of its tick, and its boss with it.
        if (bossSeen && !state.BossAlive && state.RequestedScene != TITLE && replay.BossTick == 0)
            replay.BossTick = tick;
        bossSeen = bossSeen || state.BossAlive;
        if (state.RequestedScene == TITLE) {
            replay.TitleTick = tick;
            replay.Score = state.Score;
            replay.Lives = state.Lives;
            break;
        }
    }
    return replay;
}
