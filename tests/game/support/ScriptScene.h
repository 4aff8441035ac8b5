/*
 * Gives stage-script tests a game scene whose ticks they can count, with a log of its sounds.
 * SetUp installs a SoundLog as TalWave's performance, gives it the fixture's tick counter as its
 * clock, and registers one FakeSegment per slot. It then starts a new game and creates the Scene.
 * Each Tick bumps the counter and runs the scene's passes, so every sound logged during a tick
 * carries that tick's number. ObjectsOf and CountOf inspect the scene's layers between ticks.
 */
#pragma once
// A bare game scene for the stage scripts and the ground: ticks run the engine's update, collision
// and post-update passes, and every music start, music stop and effect is logged with its tick.
#include "engine/TalBehave.h"
#include "engine/TalEngine.h"
#include "engine/TalWave.h"
#include "game/state/GameState.h"
#include "platform/crt/Runtime.h"
#include "tests/support/EngineModules.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <vector>

namespace script_scene {

class Scene : public TalEngine {
public:
    void Update() override { teUpdateAll(); }
    void PostUpdate() override { tePostUpdateAll(); }
    void Collide() override { teCollideAll(); }
    void Draw() override {}
};

class FakeSegment : public IDirectMusicSegment8 {
public:
    HRESULT Download(IUnknown*) override { return S_OK; }
    HRESULT Unload(IUnknown*) override { return S_OK; }
    HRESULT SetLoopPoints(MUSIC_TIME, MUSIC_TIME) override { return S_OK; }
    HRESULT SetRepeats(DWORD) override { return S_OK; }
};

enum class SoundKind { Music, Stop, Effect };

struct Sound {
    SoundKind Kind;
    std::int32_t Slot;
    int Tick;
    bool operator==(const Sound&) const = default;
};

class SoundLog : public IDirectMusicPerformance8 {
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
        // A secondary segment is logged as an effect and any other as music. The slot comes from
        // matching the pointer against TalWave::Segments. The tick is read through Clock, so Clock
        // must be set before anything plays.
        Sounds.push_back({flags & DMUS_SEGF_SECONDARY ? SoundKind::Effect : SoundKind::Music, SlotOf(source), *Clock});
        return S_OK;
    }
    HRESULT StopEx(IUnknown* source, REFERENCE_TIME, DWORD) override
    {
        // Only a stop of the segment TalWave holds as current music is logged; stops of other
        // segments leave no entry.
        if (source == TalWave::CurrentMusic)
            Sounds.push_back({SoundKind::Stop, SlotOf(source), *Clock});
        return S_OK;
    }
    // S_FALSE reports that nothing is ever playing.
    HRESULT IsPlaying(IDirectMusicSegment8*, IDirectMusicSegmentState*) override { return S_FALSE; }
    HRESULT Stop(IDirectMusicSegment8*, IDirectMusicSegmentState*, MUSIC_TIME, DWORD) override { return S_OK; }
    HRESULT CloseDown() override { return S_OK; }

    // Finds the slot by pointer identity with a linear search; a pointer found in no slot gives
    // -1.
    static std::int32_t SlotOf(IUnknown* source)
    {
        for (std::int32_t slot = 0; slot < TalWave::SlotCount; ++slot)
            if (TalWave::Segments[static_cast<std::size_t>(slot)] == source)
                return slot;
        return -1;
    }

    // Keeps the matching sounds in the order they were logged.
    std::vector<Sound> Of(SoundKind kind) const
    {
        std::vector<Sound> found;
        for (const Sound& sound : Sounds)
            if (sound.Kind == kind)
                found.push_back(sound);
        return found;
    }

    std::vector<Sound> Sounds;
    // Points at ScriptFixture::tick once SetUp has run.
    const int* Clock = nullptr;
};

template <typename T>
std::vector<T*> ObjectsOf(std::int32_t layer)
{
    std::vector<T*> found;
    // Walks the layer's linked list; dynamic_cast keeps objects of T and of classes derived from
    // it.
    for (TalBehave* p = TalBehave::Heads[layer]; p != nullptr; p = p->Next)
        if (T* object = dynamic_cast<T*>(p))
            found.push_back(object);
    return found;
}

template <typename T>
int CountOf(std::int32_t layer)
{
    return static_cast<int>(ObjectsOf<T>(layer).size());
}

// Tick numbers count from 1, as a script counts its own: Tick() runs tick `tick + 1`.
class ScriptFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The log is wired in before the game and the scene start, so any sound played while they
        // start is logged with tick 0.
        sounds.Clock = &tick;
        TalWave::Performance = &sounds;
        // Each fake segment sits at its own slot, so SlotOf maps a played segment back to its
        // index.
        for (std::size_t slot = 0; slot < segments.size(); ++slot)
            TalWave::Segments[slot] = &segments[slot];
        TalWave::CurrentMusic = nullptr;
        TalWave::CurrentMusicIndex = -1;
        GameState::NewGame(1, 1.0f, false);
        GameState::Demo = false;
        GameState::StageMusic = 0;
        TalEngine::RequestedScene = GAME;
        // A fixed seed makes every run draw the same sequence from crt::rand.
        crt::srand(920);
        scene = new Scene();
    }

    void TearDown() override
    {
        delete scene;
        TalWave::Performance = nullptr;
        TalWave::CurrentMusic = nullptr;
        // Clears the slots so none keeps pointing at this fixture's segments once it is gone.
        TalWave::Segments.fill(nullptr);
    }

    void Tick()
    {
        // The counter rises before the passes run, so the first Tick logs its sounds as tick 1.
        ++tick;
        scene->Update();
        scene->Collide();
        scene->PostUpdate();
    }

    void TicksUntil(int last)
    {
        // Stops with tick equal to last; if tick is already at or past last, it runs nothing.
        while (tick < last)
            Tick();
    }

    EngineModules modules;
    TalEngine* scene = nullptr;
    SoundLog sounds;
    std::array<FakeSegment, TalWave::SlotCount> segments;
    int tick = 0;
};

}
