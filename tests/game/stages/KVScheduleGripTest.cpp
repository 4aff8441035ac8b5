#include "game/stages/KVScheduleGrip.h"

#include "engine/ENDamaged.h"
#include "engine/ENDamager.h"
#include "engine/TalBehave.h"
#include "engine/TalEngine.h"
#include "engine/TalScratch.h"

#include <gtest/gtest.h>

namespace {

// Counts the handles deleted, so a test can tell which release freed one.
int deletedGrips = 0;

class CountedGrip : public KVScheduleGrip {
public:
    ~CountedGrip() override { ++deletedGrips; }
};

// The shape every scripted enemy has: the hold is its first field.
class Enemy : public TalBehave, public ENDamaged {
public:
    explicit Enemy(KVScheduleGrip* grip)
        : TalBehave(5)
        , ENDamaged(1)
        , Grip(grip)
    {
    }
    bool Update() override { return !Gone; }
    void Draw() override {}
    void BeginCheck() override {}
    void EndCheck() override {}
    bool HitTest(const ENDamager&) override { return false; }

    ScheduleGripHold Grip;
    bool Gone = false;
};

class Scene : public TalEngine {
public:
    void Update() override {}
    void PostUpdate() override {}
    void Collide() override {}
    void Draw() override {}
};

// A stage script's part in the protocol: it holds the creation reference and releases it when
// deleted, noting how many enemies were still counted then.
class Script : public TalBehave {
public:
    explicit Script(KVScheduleGrip* grip)
        : TalBehave(0)
        , Grip(grip)
    {
    }
    ~Script() override
    {
        liveAtScriptEnd = Grip->LiveCount;
        Grip->Release();
    }
    bool Update() override { return true; }
    void Draw() override {}

    KVScheduleGrip* Grip;
    static inline int liveAtScriptEnd = -1;
};

class ScheduleGrip : public ::testing::Test {
protected:
    void SetUp() override
    {
        scene = new Scene();
        deletedGrips = 0;
        grip = new CountedGrip();
    }
    void TearDown() override { delete scene; }

    Scene* scene = nullptr;
    CountedGrip* grip = nullptr;
};

TEST_F(ScheduleGrip, StartsWithTheScriptsReferenceAndNoneLive)
{
    EXPECT_EQ(grip->RefCount, 1);
    EXPECT_EQ(grip->LiveCount, 0);
    EXPECT_EQ(TalScratch::List, grip);
}

TEST_F(ScheduleGrip, EachHolderCountsFromItsConstructorToItsDestructor)
{
    Enemy* a = new Enemy(grip);
    Enemy* b = new Enemy(grip);
    EXPECT_EQ(a->Grip.Handle, grip);
    EXPECT_EQ(grip->RefCount, 3);
    EXPECT_EQ(grip->LiveCount, 2);
    delete a;
    EXPECT_EQ(grip->RefCount, 2);
    EXPECT_EQ(grip->LiveCount, 1);
    delete b;
    EXPECT_EQ(grip->RefCount, 1);
    EXPECT_EQ(grip->LiveCount, 0);
    EXPECT_EQ(deletedGrips, 0);
}

TEST_F(ScheduleGrip, HolderCreatedAndDeletedInOneTickLeavesTheCount)
{
    new Enemy(grip);
    Enemy* passing = new Enemy(grip);
    passing->Gone = true;
    TalBehave::UpdateLayer(5);
    EXPECT_EQ(grip->LiveCount, 1);
    EXPECT_EQ(grip->RefCount, 2);
}

TEST_F(ScheduleGrip, LastHolderAfterTheScriptDeletesTheHandle)
{
    Enemy* a = new Enemy(grip);
    Enemy* b = new Enemy(grip);
    grip->Release();
    EXPECT_EQ(grip->RefCount, 2);
    delete a;
    EXPECT_EQ(grip->RefCount, 1);
    EXPECT_EQ(deletedGrips, 0);
    delete b;
    EXPECT_EQ(deletedGrips, 1);
    EXPECT_EQ(TalScratch::List, nullptr);
}

// The scene deletes the damaged objects first, then the layers, then the handles still listed:
// the enemies count themselves out on the way and the script's release frees the handle.
TEST_F(ScheduleGrip, SceneTeardownCountsEveryHolderOutBeforeTheScriptReleases)
{
    new Script(grip);
    new Enemy(grip);
    new Enemy(grip);
    EXPECT_EQ(grip->LiveCount, 2);
    EXPECT_EQ(grip->RefCount, 3);
    delete scene;
    scene = nullptr;
    EXPECT_EQ(Script::liveAtScriptEnd, 0);
    EXPECT_EQ(deletedGrips, 1);
    EXPECT_EQ(TalScratch::List, nullptr);
}

TEST_F(ScheduleGrip, HandleLeftListedIsDeletedByTheHandleCleanUp)
{
    new Enemy(grip);
    delete scene;
    scene = nullptr;
    EXPECT_EQ(deletedGrips, 1);
}

}
