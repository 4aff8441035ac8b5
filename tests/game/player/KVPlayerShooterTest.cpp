/*
 * Tests the ship's two launchers: the normal one (shooter), which fires straight pairs, and the
 * power one (power), which the tests switch on by setting GameState::Chain to 10 and which fires a
 * widening fan. Launchers extends the shared PlayerFixture. Arm runs the entry plus one tick, and
 * Volleys presses button 1 at chosen ticks and sorts each tick's shots by the grip that made them.
 * Further tests cover the music swap around power mode, shots scoring after the collision pass,
 * and the reference count of the KVPlayerGrip shared by a launcher and its shots.
 */
#include "tests/game/support/PlayerScene.h"

#include "game/effects/KVPChak.h"
#include "game/effects/KVPMuz.h"
#include "game/player/KVPlayerGrip.h"

#include <algorithm>
#include <set>

namespace {

using player_scene::Body;
using player_scene::ObjectsOf;
using player_scene::PlayerFixture;

// Input-mask bit for button 1, as passed to Tick.
constexpr std::uint32_t Fire = 0x001;
// Float pi, so the fan angles built from it compare exactly with power->Angle.
constexpr float Pi = 3.14159274f;

class Launchers : public PlayerFixture {
protected:
    // Once both launchers are armed: presses button 1 for one tick at each of `presses` (ticks
    // counted from 0) and returns the ticks in which the normal and the power launcher fired a
    // pair. The shots are cleared every tick, so the grips never hold a volley back.
    std::pair<std::vector<int>, std::vector<int>> Volleys(const std::set<int>& presses, int until)
    {
        std::vector<int> straight;
        std::vector<int> fan;
        for (int t = 0; t <= until; ++t) {
            Tick(presses.contains(t) ? Fire : 0);
            int straightShots = 0;
            int fanShots = 0;
            for (KVPShot* shot : ObjectsOf<KVPShot>(ShotLayer)) {
                (shot->Grip == shooter->Grip ? straightShots : fanShots) += 1;
                // Deleted as soon as it is counted, so each tick's counts see only the shots made
                // in that tick.
                delete shot;
            }
            if (straightShots != 0) {
                EXPECT_EQ(straightShots, 2);
                straight.push_back(t);
            }
            if (fanShots != 0) {
                EXPECT_EQ(fanShots, 2);
                fan.push_back(t);
            }
        }
        return {straight, fan};
    }

    void Arm()
    {
        // Presses in the tick right after the entry are lost, so only presses after Arm can fire.
        Enter();
        Tick();
    }
};

TEST_F(Launchers, PressesDuringTheEntryAndInTheArmingTickAreLost)
{
    for (int t = 0; t < EntryTicks; ++t)
        Tick(t % 2 == 0 ? Fire : 0);
    // Button 1 is held through these 20 ticks and never fires; only a fresh press after a release
    // does, and its pair shows up one tick later.
    Ticks(20, Fire);
    EXPECT_EQ(Shots(), 0);
    Tick();
    Tick(Fire);
    Tick();
    EXPECT_EQ(Shots(), 2);
}

TEST_F(Launchers, StraightPairsAtPPlus1And7AndTheNextPressFromPPlus13)
{
    struct Case {
        std::set<int> presses;
        std::vector<int> pairs;
    };
    // A press at 0 fires pairs at 1 and 7; presses at 3 or 12 fall inside that volley and are
    // dropped, while one at 13 starts a new volley at 14 and 20.
    const Case cases[] = {
        {{0}, {1, 7}},
        {{0, 3}, {1, 7}},
        {{0, 12}, {1, 7}},
        {{0, 13}, {1, 7, 14, 20}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(*c.presses.rbegin());
        // TearDown then SetUp gives each case a fresh fixture within one test.
        TearDown();
        SetUp();
        Arm();
        EXPECT_EQ(Volleys(c.presses, 30).first, c.pairs);
        // Effect 12 is recorded once per straight pair.
        EXPECT_EQ(std::count(performance.Effects.begin(), performance.Effects.end(), 12),
                  static_cast<std::ptrdiff_t>(c.pairs.size()));
    }
}

TEST_F(Launchers, StraightPairLeavesBesideTheShipWithFlashes)
{
    Arm();
    Tick(Fire);
    Tick();
    const std::vector<KVPShot*> shots = ObjectsOf<KVPShot>(ShotLayer);
    ASSERT_EQ(shots.size(), 2u);
    // The pair leaves 20 left and right of the ship at x 320 and y 383, column 0 on the left,
    // moving up 12 per tick.
    const float expected[2][3] = {{300.0f, 383.0f, 1.0f}, {340.0f, 383.0f, 1.0f}};
    for (int i = 0; i < 2; ++i) {
        EXPECT_EQ(shots[i]->Column, i);
        for (int k = 0; k < 3; ++k)
            EXPECT_EQ(shots[i]->Position[k], expected[i][k]);
        EXPECT_EQ(shots[i]->Velocity[0], 0.0f);
        EXPECT_EQ(shots[i]->Velocity[1], -12.0f);
    }
    const std::vector<KVPMuz*> flashes = ObjectsOf<KVPMuz>(PlayerLayer);
    ASSERT_EQ(flashes.size(), 2u);
    EXPECT_EQ(flashes[0]->X, 300.0f);
    EXPECT_EQ(flashes[0]->Y, 369.0f);
    EXPECT_EQ(flashes[1]->X, 340.0f);
}

// With the power on, one press fires both launchers: the fan pairs at P+1, 6, 11 and 16.
TEST_F(Launchers, FanPairsAtPPlus1_6_11_16AndTheNextPressFromPPlus21)
{
    struct Case {
        std::set<int> presses;
        std::vector<int> fan;
        std::vector<int> straight;
    };
    // A press at 20 restarts only the straight launcher (21, 27), since the fan takes presses from
    // P+21; a press at 21 restarts both, with the fan at 22.
    const Case cases[] = {
        {{0, 20}, {1, 6, 11, 16}, {1, 7, 21, 27}},
        {{0, 21}, {1, 6, 11, 16, 22, 27, 32, 37}, {1, 7, 22, 28}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(*c.presses.rbegin());
        TearDown();
        SetUp();
        GameState::Chain = 10;
        Arm();
        const auto [straight, fan] = Volleys(c.presses, 40);
        EXPECT_EQ(fan, c.fan);
        EXPECT_EQ(straight, c.straight);
        // Fan pairs add no effect 12; only straight pairs are counted.
        EXPECT_EQ(std::count(performance.Effects.begin(), performance.Effects.end(), 12),
                  static_cast<std::ptrdiff_t>(straight.size()));
    }
}

TEST_F(Launchers, FanTurnsEachVolleyFurtherOut)
{
    GameState::Chain = 10;
    Arm();
    Tick(Fire);
    // The first fan volley leaves at pi/16 from straight up, and each later volley adds pi/32.
    float angle = Pi / 16.0f;
    for (int volley = 0; volley < 4; ++volley) {
        SCOPED_TRACE(volley);
        for (int t = 0; t < 5; ++t) {
            Tick();
            std::vector<KVPShot*> fan;
            for (KVPShot* shot : ObjectsOf<KVPShot>(ShotLayer))
                if (shot->Grip == power->Grip && shot->Position[1] == 383.0f)
                    fan.push_back(shot);
            if (fan.empty())
                continue;
            ASSERT_EQ(fan.size(), 2u);
            const float vx = static_cast<float>(crt::sin(angle)) * -10.0f;
            const float vy = static_cast<float>(crt::cos(angle)) * -10.0f;
            EXPECT_EQ(fan[0]->Position[0], 302.0f);
            EXPECT_EQ(fan[0]->Velocity[0], vx);
            EXPECT_EQ(fan[0]->Velocity[1], vy);
            EXPECT_EQ(fan[1]->Position[0], 338.0f);
            EXPECT_EQ(fan[1]->Velocity[0], -vx);
            EXPECT_EQ(fan[1]->Velocity[1], vy);
            angle += Pi / 32.0f;
            // One volley is found within each five-tick window, so the search moves on to the next
            // window.
            break;
        }
    }
    // After four volleys the launcher's angle has already advanced to the value for the fifth.
    EXPECT_EQ(power->Angle, angle);
}

TEST_F(Launchers, AtMostFourShotsPerColumn)
{
    GameState::Chain = 10;
    Arm();
    int most[2][2] = {};
    for (int t = 0; t < 400; ++t) {
        // Pressing every other tick for 400 ticks keeps both launchers busy; LiveShots peaks at 4
        // in each column of each grip, and at most 2×2×4 = 16 shots exist at once.
        Tick(t % 2 == 0 ? Fire : 0);
        for (int column = 0; column < 2; ++column) {
            most[0][column] = std::max(most[0][column], shooter->Grip->LiveShots[column]);
            most[1][column] = std::max(most[1][column], power->Grip->LiveShots[column]);
        }
        EXPECT_LE(Shots(), 16);
    }
    EXPECT_EQ(most[0][0], 4);
    EXPECT_EQ(most[0][1], 4);
    EXPECT_EQ(most[1][0], 4);
    EXPECT_EQ(most[1][1], 4);
}

// The ship parks below the field before its launchers update, so a pair due in the tick control
// is lost leaves from there; the launcher disarms after it.
TEST_F(Launchers, PairDueAsControlIsLostLeavesFromBelowTheField)
{
    Enter();
    Ticks(181);
    Tick(Fire);
    Ticks(4);
    // Placed on the ship after it has become vulnerable, so the collision kills it.
    new Body(player->Position[0], player->Position[1], 8.0f);
    Tick();
    Tick();
    ASSERT_EQ(Shots(), 2);
    Tick();
    ASSERT_FALSE(GameState::PlayerInControl);
    const std::vector<KVPShot*> shots = ObjectsOf<KVPShot>(ShotLayer);
    ASSERT_EQ(shots.size(), 4u);
    // The late pair keeps the launcher's x offsets but leaves from y 528, below the field, where
    // the ship has been parked.
    EXPECT_EQ(shots[2]->Position[0], 300.0f);
    EXPECT_EQ(shots[2]->Position[1], 528.0f);
    EXPECT_EQ(shots[3]->Position[0], 340.0f);
    EXPECT_EQ(shooter->Mode, 0);
}

// The power music replaces whatever plays; its end brings back the stage music unless the boss
// music (slot 6) plays by then.
TEST_F(Launchers, PowerModeSwitchesTheMusic)
{
    struct Case {
        std::int32_t playingAtEnd;
        std::int32_t after;
    };
    // A power start replaces music 6 with 3; at its end slot 3 or 7 gives way to the stage music
    // 1, while slot 6 is left playing.
    const Case cases[] = {{3, 1}, {6, 6}, {7, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.playingAtEnd);
        TearDown();
        SetUp();
        GameState::StageMusic = 1;
        TalWave::PlayMusic(6);
        GameState::Chain = 10;
        Arm();
        // Power mode started with music 3 and effect 4.
        EXPECT_EQ(TalWave::CurrentMusicIndex, 3);
        EXPECT_EQ(performance.Effects, std::vector<std::int32_t>{4});
        TalWave::PlayMusic(c.playingAtEnd);
        GameState::Chain = 9;
        // The first tick after the chain drops puts power in Mode 2 without touching the music;
        // the next tick records effect 5 and returns to Mode 0.
        Tick();
        EXPECT_EQ(power->Mode, 2);
        EXPECT_EQ(TalWave::CurrentMusicIndex, c.playingAtEnd);
        Tick();
        EXPECT_EQ(performance.Effects, (std::vector<std::int32_t>{4, 5}));
        EXPECT_EQ(TalWave::CurrentMusicIndex, c.after);
        EXPECT_EQ(power->Mode, 0);
    }
}

// The collision pass reports every enemy a shot touches; the shot scores once, in its next update,
// and only while it is still on the field.
TEST_F(Launchers, ShotScoresOnceAfterItsHits)
{
    struct Case {
        float y;
        std::int32_t score;
        std::size_t sparks;
    };
    // At y 200 the shot scores 10 and leaves one spark; at y 11 its move takes it off the field,
    // so it scores nothing and leaves no spark.
    const Case cases[] = {{200.0f, 10, 1}, {11.0f, 0, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.y);
        TearDown();
        SetUp();
        KVPlayerGrip* grip = new KVPlayerGrip();
        const float position[3] = {100.0f, c.y, 1.0f};
        const float velocity[3] = {0.0f, -12.0f, 0.0f};
        KVPShot* shot = new KVPShot(grip, 1, position, velocity);
        // The shot adds one reference to the grip and one live shot to its column.
        EXPECT_EQ(grip->RefCount, 2);
        EXPECT_EQ(grip->LiveShots[1], 1);
        Body* first = new Body(100.0f, c.y, 16.0f);
        Body* second = new Body(104.0f, c.y, 16.0f);
        scene->Collide();
        // Both overlapping bodies are hit by the one shot, yet it scores only once.
        EXPECT_EQ(first->hitBy + second->hitBy, 2);
        EXPECT_TRUE(shot->Hit);

        Tick();
        EXPECT_EQ(Shots(), 0);
        EXPECT_EQ(GameState::Score, c.score);
        const std::vector<KVPChak*> sparks = ObjectsOf<KVPChak>(ShotLayer);
        ASSERT_EQ(sparks.size(), c.sparks);
        if (!sparks.empty()) {
            // The spark appears where the shot is after one 12-pixel move up.
            EXPECT_EQ(sparks[0]->Y, c.y - 12.0f);
        }
        // Once the shot is gone, its reference and its column count are both released.
        EXPECT_EQ(grip->RefCount, 1);
        EXPECT_EQ(grip->LiveShots[1], 0);
    }
}

// Whichever goes last, the launcher or its last shot, deletes the grip.
TEST_F(Launchers, GripOutlivesItsLauncherWhileShotsFly)
{
    const auto listed = [](const TalScratch* handle) {
        // Walks TalScratch::List to tell whether the grip is still registered.
        for (const TalScratch* h = TalScratch::List; h != nullptr; h = h->Next)
            if (h == handle)
                return true;
        return false;
    };
    Arm();
    Tick(Fire);
    Tick();
    KVPlayerGrip* grip = shooter->Grip;
    // The launcher plus its two live shots hold the grip.
    EXPECT_EQ(grip->RefCount, 3);
    delete shooter;
    EXPECT_EQ(grip->RefCount, 2);
    EXPECT_EQ(grip->LiveShots[0], 1);
    const std::vector<KVPShot*> shots = ObjectsOf<KVPShot>(ShotLayer);
    delete shots[0];
    EXPECT_EQ(grip->RefCount, 1);
    EXPECT_TRUE(listed(grip));
    delete shots[1];
    EXPECT_FALSE(listed(grip));
}

}
