/*
 * Checks teCollideAll, the engine's collision pass. Each side's damagers are tested against the
 * other side's damaged objects, and both lists are walked newest first. Shot and Target write
 * every callback into the shared Log string, so the tests compare or search that trace. The
 * fixture empties the side lists and the log before each test and deletes what is left after it. A
 * Shot's position reaches X and Y only in BeginCheck, so the hit tests depend on every BeginCheck
 * running before any HitTest, as the first trace shows.
 */
#include "engine/ENDamaged.h"
#include "engine/ENDamager.h"
#include "engine/TalEngine.h"

#include <gtest/gtest.h>
#include <string>

namespace {

std::string Log;

class Shot : public ENDamager {
public:
    Shot(std::int32_t side, std::string name, float x, float y, float radius)
        : ENDamager(side)
        , name(std::move(name))
        , x(x)
        , y(y)
    {
        Radius = radius;
    }
    void BeginCheck() override
    {
        // The stored position is published only here, so a Shot tested before its BeginCheck would
        // carry stale X and Y.
        X = x;
        Y = y;
        Log += "b:" + name + " ";
    }
    void EndCheck() override { Log += "e:" + name + " "; }
    void OnHit() override { Log += "HIT:" + name + " "; }

    const std::string name;

private:
    float x;
    float y;
};

// The game's hit form: nothing above the top edge, else strictly inside the summed radii.
class Target : public ENDamaged {
public:
    Target(std::int32_t side, std::string name, float x, float y, float radius)
        : ENDamaged(side)
        , name(std::move(name))
        , x(x)
        , y(y)
        , radius(radius)
    {
    }
    void BeginCheck() override { Log += "b:" + name + " "; }
    void EndCheck() override { Log += "e:" + name + " "; }
    bool HitTest(const ENDamager& damager) override
    {
        // The cast assumes that every damager in these tests is a Shot.
        Log += "t:" + name + "/" + static_cast<const Shot&>(damager).name + " ";
        if (y < 0.0f)
            return false;
        const float dx = damager.X - x;
        const float dy = damager.Y - y;
        const float reach = damager.Radius + radius;
        // The comparison is strict. With dx 40, dy 0 and reach 8 + 32 = 40, 1600 < 1600 is false,
        // so touching spheres miss.
        return dx * dx + dy * dy < reach * reach;
    }

    const std::string name;

private:
    float x;
    float y;
    float radius;
};

class CollisionPass : public ::testing::Test {
protected:
    void SetUp() override
    {
        ENDamager::ClearLists();
        ENDamaged::ClearLists();
        Log.clear();
    }
    void TearDown() override
    {
        ENDamaged::DeleteAll();
        ENDamager::DeleteAll();
    }
};

TEST_F(CollisionPass, VisitsNewestFirstAndPitsEachSideAgainstTheOther)
{
    new Shot(0, "s1", 100, 100, 8);
    new Shot(0, "s2", 500, 500, 8);
    new Shot(1, "bullet", 300, 300, 4);
    new Target(0, "player", 300, 302, 2);
    new Target(1, "nme1", 100, 120, 32);
    new Target(1, "nme2", 700, 700, 32);
    TalEngine::teCollideAll();
    // s1 at (100,100) r8 against nme1 at (100,120) r32 gives 20² = 400 < 40² = 1600, a hit. Bullet
    // r4 against player r2 two units away gives 4 < 36. s2 misses both. Each OnHit follows right
    // after its own test.
    EXPECT_EQ(Log,
              "b:s2 b:s1 b:bullet b:player b:nme2 b:nme1 "
              "t:nme2/s2 t:nme1/s2 t:nme2/s1 t:nme1/s1 HIT:s1 "
              "t:player/bullet HIT:bullet "
              "e:s2 e:s1 e:bullet e:player e:nme2 e:nme1 ");
}

TEST_F(CollisionPass, OneShotOverTwoEnemiesHitsTwice)
{
    new Shot(0, "shot", 200, 200, 8);
    new Target(1, "a", 210, 200, 32);
    new Target(1, "b", 190, 200, 32);
    TalEngine::teCollideAll();
    // b is newer, so it is tested first. A hit does not stop the shot, and OnHit runs once for
    // each target hit.
    EXPECT_NE(Log.find("t:b/shot HIT:shot t:a/shot HIT:shot "), std::string::npos) << Log;
}

TEST_F(CollisionPass, TouchingSpheresAndObjectsAboveTheTopEdgeAreMissed)
{
    new Shot(0, "shot", 0, 10, 8);
    new Target(1, "touching", 40, 10, 32);
    new Target(1, "above", 0, -1, 32);
    TalEngine::teCollideAll();
    // "above" is only 11 from the shot, well inside 40, but its y of -1 rejects it before any
    // distance is taken.
    EXPECT_EQ(Log.find("HIT"), std::string::npos) << Log;
}

TEST_F(CollisionPass, DeletingAnObjectUnlinksItFromItsSide)
{
    Shot* older = new Shot(0, "older", 0, 0, 1);
    Shot* middle = new Shot(0, "middle", 0, 0, 1);
    Shot* newest = new Shot(0, "newest", 0, 0, 1);
    delete middle;
    // The head is the newest object. Next leads to older ones and Prev back to newer ones, and the
    // head's Prev is null.
    EXPECT_EQ(ENDamager::Lists[0], newest);
    EXPECT_EQ(newest->Next, older);
    EXPECT_EQ(older->Prev, newest);
    delete newest;
    EXPECT_EQ(ENDamager::Lists[0], older);
    EXPECT_EQ(older->Prev, nullptr);
}

}
