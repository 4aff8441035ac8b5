/*
 * Tests the engine's scene machine. It covers how the first tick creates a scene and how a request
 * in RequestedScene becomes a new scene one tick later. It also checks which scene each id makes
 * and what deleting a scene takes with it. Tick replays the main window's tick order around the
 * static TalEngine state. It creates a scene when Flags & 1 is clear and deletes it when Flags & 2
 * is clear or the run stops. The fixture holds the engine modules the real scenes need and deletes
 * any scene left at the end. The last test builds its own scene to check the order in which
 * leftovers are deleted.
 */
#include "engine/DebugLog.h"
#include "engine/ENDamaged.h"
#include "engine/ENDamager.h"
#include "engine/TalBehave.h"
#include "engine/TalEngine.h"
#include "engine/TalScratch.h"
#include "game/scenes/EngineBoot.h"
#include "game/scenes/EngineGame.h"
#include "game/scenes/EngineTitle.h"
#include "game/state/GameState.h"

#include "tests/support/EngineModules.h"
#include "tests/support/ScratchDirectory.h"

#include <functional>
#include <gtest/gtest.h>
#include <string>

namespace {

// One tick as the main window runs it; `during` stands for whatever the scene's Update does.
void Tick(const std::function<void()>& during = {}, bool running = true)
{
    if ((TalEngine::Flags & 1) == 0)
        TalEngine::teCreateScene();
    TalEngine::CurrentScene->Update();
    // The request may be set here, between Update and Collide, yet it takes effect only at the
    // check after Draw.
    if (during)
        during();
    TalEngine::CurrentScene->Collide();
    TalEngine::CurrentScene->PostUpdate();
    TalEngine::CurrentScene->Draw();
    // The expectations show that a request for another scene clears Flags & 2, so the delete below
    // ends the old scene at the close of this tick.
    TalEngine::teCheckSceneChange();
    if ((TalEngine::Flags & 2) == 0 || !running)
        TalEngine::teDeleteScene();
}

template <typename Scene>
bool Runs()
{
    // dynamic_cast yields null for a null scene, so Runs is false when no scene exists.
    return dynamic_cast<Scene*>(TalEngine::CurrentScene) != nullptr;
}

// The real scenes draw and read input through the engine's modules.
class SceneMachine : public ::testing::Test {
protected:
    void TearDown() override { TalEngine::teDeleteScene(); }
    EngineModules modules;
};

TEST_F(SceneMachine, FirstTickCreatesTheBootCheckOrTheTitle)
{
    // true starts with the boot check, and the second argument becomes GameState::HiScore.
    TalEngine::teInitializeTalEngine(true, 1234);
    EXPECT_EQ(TalEngine::Flags, 0u);
    EXPECT_EQ(TalEngine::CurrentSceneId, -1);
    EXPECT_EQ(TalEngine::CurrentScene, nullptr);
    EXPECT_EQ(GameState::HiScore, 1234);
    Tick();
    EXPECT_TRUE(Runs<EngineBoot>());
    // Both tested bits are set: the scene is created and still current.
    EXPECT_EQ(TalEngine::Flags, 3u);

    TalEngine::teDeleteScene();
    TalEngine::teInitializeTalEngine(false, 0);
    Tick();
    EXPECT_TRUE(Runs<EngineTitle>());
    EXPECT_EQ(TalEngine::CurrentSceneId, TITLE);
}

// Requests the scene during one tick; it runs from the next.
void SwitchTo(std::int32_t id)
{
    // The request lands during this tick, which ends by deleting the old scene. The next Tick
    // creates the requested one.
    Tick([id] { TalEngine::RequestedScene = id; });
    Tick();
}

TEST_F(SceneMachine, EachIdCreatesItsScene)
{
    TalEngine::teInitializeTalEngine(false, 0);
    Tick();
    SwitchTo(GAME);
    ASSERT_TRUE(Runs<EngineGame>());
    // GAME and DEMO both make EngineGame and differ only in GameState::Demo.
    EXPECT_FALSE(GameState::Demo);
    SwitchTo(DEMO);
    ASSERT_TRUE(Runs<EngineGame>());
    EXPECT_TRUE(GameState::Demo);
    SwitchTo(NEXT);
    // The next-stage scene lives for its one tick and asks for the game.
    EXPECT_EQ(TalEngine::CurrentSceneId, NEXT);
    EXPECT_EQ(TalEngine::RequestedScene, GAME);
    SwitchTo(BOOT);
    EXPECT_TRUE(Runs<EngineBoot>());
    SwitchTo(TITLE);
    EXPECT_TRUE(Runs<EngineTitle>());
    EXPECT_EQ(TalEngine::CurrentSceneId, TITLE);
}

TEST_F(SceneMachine, AChangeLetsTheOldSceneFinishItsTickAndTheNewOneStartsTheNext)
{
    TalEngine::teInitializeTalEngine(false, 0);
    Tick();
    TalEngine* title = TalEngine::CurrentScene;

    TalEngine::RequestedScene = GAME;
    title->Update();
    title->Draw();
    // Collide and PostUpdate are skipped here, since the check alone decides Flags.
    TalEngine::teCheckSceneChange();
    EXPECT_EQ(TalEngine::Flags, 1u) << "stale, still alive until the end of the tick";
    EXPECT_EQ(TalEngine::CurrentScene, title);
    TalEngine::teDeleteScene();
    EXPECT_EQ(TalEngine::Flags, 0u);
    EXPECT_EQ(TalEngine::CurrentScene, nullptr);
    // The id keeps naming the old scene until the next creation replaces it.
    EXPECT_EQ(TalEngine::CurrentSceneId, TITLE);

    Tick();
    EXPECT_TRUE(Runs<EngineGame>());
    EXPECT_EQ(TalEngine::CurrentSceneId, GAME);
}

TEST_F(SceneMachine, RequestingTheRunningSceneOrWritingBackWithinATickChangesNothing)
{
    TalEngine::teInitializeTalEngine(false, 0);
    Tick([] { TalEngine::RequestedScene = GAME; });
    Tick();
    TalEngine* game = TalEngine::CurrentScene;

    // Asking for the scene that is already running leaves it in place.
    Tick([] { TalEngine::RequestedScene = GAME; });
    EXPECT_EQ(TalEngine::CurrentScene, game);
    // Only the value left at the check counts, so TITLE followed by GAME is no change.
    Tick([] {
        TalEngine::RequestedScene = TITLE;
        TalEngine::RequestedScene = GAME;
    });
    EXPECT_EQ(TalEngine::CurrentScene, game);
    EXPECT_EQ(TalEngine::Flags, 3u);

    Tick([] {
        TalEngine::RequestedScene = TITLE;
        TalEngine::RequestedScene = NEXT;
    });
    Tick();
    EXPECT_EQ(TalEngine::CurrentSceneId, NEXT) << "the value after the draw counts";
}

TEST_F(SceneMachine, StoppingTheRunDeletesTheScene)
{
    TalEngine::teInitializeTalEngine(false, 0);
    // With running false, the scene is deleted at the end of its first tick even though Flags & 2
    // is set.
    Tick({}, false);
    EXPECT_EQ(TalEngine::CurrentScene, nullptr);
    EXPECT_EQ(TalEngine::Flags, 0u);
}

TEST_F(SceneMachine, AnUnknownIdRunsTheTitle)
{
    TalEngine::teInitializeTalEngine(false, 0);
    Tick();
    Tick([] { TalEngine::RequestedScene = 7; });
    Tick();
    EXPECT_TRUE(Runs<EngineTitle>());
    // The unknown id is written back as TITLE, so the next check sees no change and keeps this
    // title.
    EXPECT_EQ(TalEngine::RequestedScene, TITLE);
    TalEngine* title = TalEngine::CurrentScene;
    Tick();
    EXPECT_EQ(TalEngine::CurrentScene, title) << "the title is not recreated every tick";
}

TEST_F(SceneMachine, StartAndShutDownAreLogged)
{
    ScratchDirectory dir;
    DebugLog::Open();
    TalEngine::teInitializeTalEngine(true, 0);
    TalEngine::teDisposeTalEngine();
    DebugLog::Close();
    const std::string log = dir.Read("korvane.log");
    // The two names must sit on consecutive lines with nothing logged between them.
    EXPECT_NE(log.find("\n<TalEngine::teInitializeTalEngine>\n<TalEngine::teDisposeTalEngine>\n"), std::string::npos)
        << log;
}

// A scene's end deletes what it leaves, each object once: the hit roles first, then the
// remaining damagers, then the layer objects, then the handles.
std::string Deaths;

class Piece : public TalBehave {
public:
    Piece(std::int32_t layer, char name)
        : TalBehave(layer)
        , name(name)
    {
    }
    ~Piece() override { Deaths += name; }
    bool Update() override { return true; }
    void Draw() override {}

private:
    char name;
};

// Bullet sits in layer 11 and on damager side 1, so it is in two lists but must die once.
class Bullet : public TalBehave, public ENDamager {
public:
    explicit Bullet(char name)
        : TalBehave(11)
        , ENDamager(1)
        , name(name)
    {
    }
    ~Bullet() override { Deaths += name; }
    bool Update() override { return true; }
    void Draw() override {}
    void BeginCheck() override {}
    void EndCheck() override {}
    void OnHit() override {}

private:
    char name;
};

// Enemy sits in three lists, layer 5, damaged side 1 and damager side 1, and must still die once.
class Enemy : public TalBehave, public ENDamaged, public ENDamager {
public:
    explicit Enemy(char name)
        : TalBehave(5)
        , ENDamaged(1)
        , ENDamager(1)
        , name(name)
    {
    }
    ~Enemy() override { Deaths += name; }
    bool Update() override { return true; }
    void Draw() override {}
    void BeginCheck() override {}
    void EndCheck() override {}
    bool HitTest(const ENDamager&) override { return false; }
    void OnHit() override {}

private:
    char name;
};

class Grip : public TalScratch {
public:
    ~Grip() override { Deaths += 'h'; }
};

class PlayScene : public TalEngine {
public:
    // Nothing created here is stored, so only the scene's deletion can reach these objects.
    PlayScene()
    {
        new Grip;
        new Piece(12, 'z');
        new Piece(0, 's');
        new Bullet('b');
        new Enemy('e');
        new Enemy('f');
    }
    void Update() override {}
    void PostUpdate() override {}
    void Collide() override {}
    void Draw() override {}
};

TEST(SceneTeardown, DeletesEveryObjectOnceInRoleOrderAndLeavesEveryListEmpty)
{
    Deaths.clear();
    delete new PlayScene;
    // The hit-role list goes newest first, so f precedes e. b follows as the one remaining
    // damager. Then come the layer objects by layer, s at 0 and z at 12. The handle h goes last.
    EXPECT_EQ(Deaths, "febszh");
    for (std::int32_t layer = 0; layer < TalBehave::LayerCount; ++layer)
        EXPECT_EQ(TalBehave::Heads[layer], nullptr);
    for (std::int32_t side = 0; side < 2; ++side) {
        EXPECT_EQ(ENDamager::Lists[side], nullptr);
        EXPECT_EQ(ENDamaged::Lists[side], nullptr);
    }
    EXPECT_EQ(TalScratch::List, nullptr);
}

}
