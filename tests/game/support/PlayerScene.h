#pragma once
// A bare game scene for the player's objects: ticks run the engine's update, collision and
// post-update passes with input set by the test, and the sounds played are logged.
#include "engine/ENDamaged.h"
#include "engine/ENDamager.h"
#include "engine/TalBehave.h"
#include "engine/TalEngine.h"
#include "engine/TalInput.h"
#include "engine/TalWave.h"
#include "game/player/KVPShot.h"
#include "game/player/KVPlayer.h"
#include "game/player/KVPlayerShooter.h"
#include "game/player/KVPlayerShooterP.h"
#include "game/state/GameState.h"
#include "platform/crt/Runtime.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <functional>
#include <vector>

namespace player_scene {

class Scene : public TalEngine {
public:
    void Update() override
    {
        // Replay is on only during the update pass, so collision and code outside the tick see
        // live input.
        TalInput::Instance->Replay = Demo;
        teUpdateAll();
        TalInput::Instance->Replay = false;
    }
    void PostUpdate() override { tePostUpdateAll(); }
    void Collide() override { teCollideAll(); }
    void Draw() override {}

    bool Demo = false;
};

class FakeSegment : public IDirectMusicSegment8 {
public:
    HRESULT Download(IUnknown*) override { return S_OK; }
    HRESULT Unload(IUnknown*) override { return S_OK; }
    HRESULT SetLoopPoints(MUSIC_TIME, MUSIC_TIME) override { return S_OK; }
    HRESULT SetRepeats(DWORD) override { return S_OK; }
};

// Records every effect the engine starts, with the hook's answer at that moment.
class FakePerformance : public IDirectMusicPerformance8 {
public:
    HRESULT InitAudio(IDirectMusic**, IDirectSound**, HWND, DWORD, DWORD, DWORD, DMUS_AUDIOPARAMS*) override
    {
        return S_OK;
    }
    HRESULT GetDefaultAudioPath(IDirectMusicAudioPath8**) override { return S_OK; }
    HRESULT SetGlobalParam(REFGUID, void*, DWORD) override { return S_OK; }
    HRESULT PlaySegmentEx(IUnknown* source, WCHAR*, IUnknown*, DWORD flags, REFERENCE_TIME,
                          IDirectMusicSegmentState**, IUnknown*, IUnknown*) override
    {
        // Only secondary segments are logged. A source held in several slots is logged once per
        // matching slot.
        if (flags & DMUS_SEGF_SECONDARY) {
            for (std::int32_t slot = 0; slot < TalWave::SlotCount; ++slot)
                if (TalWave::Segments[static_cast<std::size_t>(slot)] == source)
                    Effects.push_back(slot);
            // `OnEffect` runs after the slot is logged, so it sees the effect already in
            // `Effects`.
            if (OnEffect)
                OnEffect();
        }
        return S_OK;
    }
    HRESULT StopEx(IUnknown*, REFERENCE_TIME, DWORD) override { return S_OK; }
    // `S_FALSE` tells the engine that nothing is ever playing.
    HRESULT IsPlaying(IDirectMusicSegment8*, IDirectMusicSegmentState*) override { return S_FALSE; }
    HRESULT Stop(IDirectMusicSegment8*, IDirectMusicSegmentState*, MUSIC_TIME, DWORD) override { return S_OK; }
    HRESULT CloseDown() override { return S_OK; }

    std::vector<std::int32_t> Effects;
    std::function<void()> OnEffect;
};

inline std::int32_t CountLayer(std::int32_t layer)
{
    std::int32_t count = 0;
    // Walks the layer's linked list from its head, so the count follows list order and is zero for
    // an empty layer.
    for (TalBehave* p = TalBehave::Heads[layer]; p != nullptr; p = p->Next)
        ++count;
    return count;
}

template <typename T>
std::vector<T*> ObjectsOf(std::int32_t layer)
{
    std::vector<T*> found;
    // Objects that are not a `T` are skipped, and list order is kept.
    for (TalBehave* p = TalBehave::Heads[layer]; p != nullptr; p = p->Next)
        if (T* object = dynamic_cast<T*>(p))
            found.push_back(object);
    return found;
}

// A side-1 enemy body at a fixed place: hits the ship and can be hit by its shots.
class Body : public ENDamaged, public ENDamager {
public:
    Body(float x, float y, float radius)
        : ENDamaged(1)
        , ENDamager(1)
        , x(x)
        , y(y)
        , radius(radius)
    {
        // The damager side's radius is the same as the radius this body is hit with.
        Radius = radius;
    }
    void BeginCheck() override
    {
        // Each check writes back the fixed place, so the damager side always reports it.
        X = x;
        Y = y;
        Z = 1.0f;
    }
    void EndCheck() override {}
    void OnHit() override { ++hits; }
    bool HitTest(const ENDamager& damager) override
    {
        const float dx = damager.X - x;
        const float dy = damager.Y - y;
        const float dz = damager.Z - 1.0f;
        const float reach = damager.Radius + radius;
        // The comparison is strict, so a shot exactly touching at `reach` does not count. The z
        // term treats the body as at depth 1.
        if (reach * reach > dx * dx + dy * dy + dz * dz) {
            // `hitBy` counts hits found by this body's test, while `hits` counts `OnHit` calls.
            ++hitBy;
            return true;
        }
        return false;
    }

    float x;
    float y;
    float radius;
    int hits = 0;
    int hitBy = 0;
};

class PlayerFixture : public ::testing::Test {
protected:
    static constexpr std::int32_t ShotLayer = 8;
    static constexpr std::int32_t PlayerLayer = 9;
    static constexpr std::int32_t EntryTicks = 145;

    void SetUp() override
    {
        // The input instance must exist before the scene and player are built and ticked.
        TalInput::Instance = new TalInput();
        performance.Effects.clear();
        performance.OnEffect = {};
        TalWave::Performance = &performance;
        for (std::size_t slot = 0; slot < segments.size(); ++slot)
            TalWave::Segments[slot] = &segments[slot];
        TalWave::CurrentMusicIndex = -1;
        GameState::NewGame(1, 1.0f, false);
        GameState::StageMusic = 0;
        TalEngine::RequestedScene = GAME;
        crt::srand(920);
        scene = new Scene();
        player = new KVPlayer();
        // Indexing `[0]` requires that `KVPlayer`'s constructor has already placed both shooter
        // objects in layer 9.
        shooter = ObjectsOf<KVPlayerShooter>(PlayerLayer)[0];
        power = ObjectsOf<KVPlayerShooterP>(PlayerLayer)[0];
    }

    void TearDown() override
    {
        // The scene goes first, while the performance and segments it may use are still attached.
        delete scene;
        TalWave::Performance = nullptr;
        TalWave::Segments.fill(nullptr);
        delete TalInput::Instance;
        TalInput::Instance = nullptr;
    }

    // One tick with `mask` held live (or, in a demo, `replay` from the recording).
    void Tick(std::uint32_t mask = 0, std::uint32_t replay = 0)
    {
        TalInput& input = *TalInput::Instance;
        // The previous state is kept so that press edges can be told from held keys, for live and
        // replay input alike.
        input.Previous = input.Current;
        input.Current = mask;
        input.ReplayPrevious = input.ReplayCurrent;
        input.ReplayCurrent = replay;
        ++tick;
        scene->Update();
        scene->Collide();
        scene->PostUpdate();
    }

    void Ticks(int count, std::uint32_t mask = 0)
    {
        for (int i = 0; i < count; ++i)
            Tick(mask);
    }

    // Runs the entry: the next tick is the ship's first tick of control.
    void Enter() { Ticks(EntryTicks); }

    std::int32_t Shots() { return static_cast<std::int32_t>(ObjectsOf<KVPShot>(ShotLayer).size()); }

    Scene* scene = nullptr;
    KVPlayer* player = nullptr;
    KVPlayerShooter* shooter = nullptr;
    KVPlayerShooterP* power = nullptr;
    FakePerformance performance;
    std::array<FakeSegment, TalWave::SlotCount> segments;
    // Counts only the fixture's own ticks, starting from 0.
    int tick = 0;
};

}
