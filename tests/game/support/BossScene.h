#pragma once
// A bare game scene for the bosses and the fortress: ticks run the engine's update, collision and
// post-update passes; the test fires stand-in player shots into the next collision pass and reads
// the sounds played.
#include "engine/ENDamager.h"
#include "engine/TalSprite.h"
#include "engine/TalWave.h"
#include "game/effects/KVBaku.h"
#include "game/stages/KVScheduleGrip.h"
#include "game/state/GameState.h"
#include "platform/crt/Runtime.h"
#include "tests/game/support/PlayerScene.h"
#include "tests/support/EngineModules.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <vector>

namespace boss_scene {

using player_scene::CountLayer;
using player_scene::ObjectsOf;

// A player shot (side 0, radius 8) that stays where it is put.
class TestShot : public ENDamager {
public:
    TestShot(float x, float y)
        : ENDamager(0)
    {
        X = x;
        Y = y;
        Z = 1.0f;
        Radius = 8.0f;
    }
    void BeginCheck() override {}
    void EndCheck() override {}
    void OnHit() override { ++Hits; }

    int Hits = 0;
};

class BossFixture : public ::testing::Test {
protected:
    static constexpr std::int32_t EnemyLayer = 5;
    static constexpr std::int32_t FortressLayer = 3;
    static constexpr std::int32_t BurstLayer = 6;
    static constexpr std::int32_t BulletLayer = 11;

    void SetUp() override
    {
        performance.Effects.clear();
        TalWave::Performance = &performance;
        for (std::size_t slot = 0; slot < segments.size(); ++slot)
            TalWave::Segments[slot] = &segments[slot];
        GameState::NewGame(1, 1.0f, false);
        GameState::PlayerPos[0] = 320.0f;
        GameState::PlayerPos[1] = 440.0f;
        GameState::PlayerPos[2] = 1.0f;
        crt::srand(77);
        scene = new player_scene::Scene();
        grip = new KVScheduleGrip();
    }

    void TearDown() override
    {
        for (TestShot* shot : shots)
            delete shot;
        delete scene;
        TalWave::Performance = nullptr;
        TalWave::Segments.fill(nullptr);
    }

    // Starts over in an empty scene with a fresh script handle.
    void NewScene()
    {
        delete scene;
        scene = new player_scene::Scene();
        grip = new KVScheduleGrip();
    }

    // Shots that take part in the next tick's collision pass only.
    TestShot& Shoot(float x, float y)
    {
        shots.push_back(new TestShot(x, y));
        return *shots.back();
    }

    void Tick()
    {
        TalSprite::VertexCount = 0;
        TalSprite::PrimitiveCount = 0;
        scene->Update();
        scene->Collide();
        scene->PostUpdate();
        for (TestShot* shot : shots)
            delete shot;
        shots.clear();
    }

    void Ticks(int count)
    {
        for (int i = 0; i < count; ++i)
            Tick();
    }

    // The quads one object's Draw puts.
    static std::vector<Quad> DrawnBy(TalBehave& object)
    {
        TalSprite::VertexCount = 0;
        TalSprite::PrimitiveCount = 0;
        object.Draw();
        return BatchQuads();
    }

    // The delay of each explosion piece of the burst layer, in the order they were made, read from
    // the cell it starts below 19 at: valid until the pieces' sixth update.
    static std::vector<std::int32_t> PieceDelays()
    {
        std::vector<std::int32_t> delays;
        for (const KVBaku* piece : ObjectsOf<KVBaku>(BurstLayer))
            delays.push_back(19 - piece->Cell);
        return delays;
    }

    // The delays of a burst of `pieces` whose delay grows by one every `perStep` pieces.
    static std::vector<std::int32_t> DelaysOneStepPer(int pieces, int perStep)
    {
        std::vector<std::int32_t> delays;
        for (int i = 0; i < pieces; ++i)
            delays.push_back(i / perStep);
        return delays;
    }

    EngineModules modules;
    player_scene::FakePerformance performance;
    std::array<player_scene::FakeSegment, TalWave::SlotCount> segments;
    player_scene::Scene* scene = nullptr;
    KVScheduleGrip* grip = nullptr;
    std::vector<TestShot*> shots;
};

}
