/*
 * The normal launcher arms once the ship is in control. Then each fresh press of the fire button
 * starts a burst of two volleys, each a pair of straight shots, with a 5-tick gap between them. A
 * volley waits while either column of its grip already has four live shots. Losing control disarms
 * the launcher at once and drops any burst in progress. The destructor gives up the launcher's
 * grip reference, and the grip is deleted if no shot still holds it.
 */
#include "game/player/KVPlayerShooter.h"

#include "engine/TalWave.h"
#include "game/effects/KVPMuz.h"
#include "game/player/KVPShot.h"
#include "game/player/KVPlayer.h"
#include "game/player/KVPlayerGrip.h"
#include "game/state/GameState.h"

namespace {

constexpr std::int32_t LauncherLayer = 9;
constexpr std::int32_t ShotsPerColumn = 4;
constexpr std::int32_t VolleySound = 12;
constexpr std::int32_t VolleyWait = 4;
constexpr std::int32_t VolleysPerPress = 2;
constexpr float PairOffset = 20.0f;
constexpr float MuzzleOffset = 14.0f;
constexpr float ShotSpeed = 12.0f;

// The two shots fly from 20 pixels either side of the ship, column 0 on the left and column 1 on
// the right. The muzzle flashes sit 14 pixels above the shots.
void FireStraightPair(KVPlayerGrip* grip)
{
    const float* p = GameState::PlayerPos;
    const float velocity[3] = {0.0f, -ShotSpeed, 0.0f};
    const float left[3] = {p[0] - PairOffset, p[1], p[2]};
    const float leftMuzzle[3] = {p[0] - PairOffset, p[1] - MuzzleOffset, p[2]};
    const float right[3] = {p[0] + PairOffset, p[1], p[2]};
    const float rightMuzzle[3] = {p[0] + PairOffset, p[1] - MuzzleOffset, p[2]};
    new KVPShot(grip, 0, left, velocity);
    new KVPMuz(leftMuzzle);
    new KVPShot(grip, 1, right, velocity);
    new KVPMuz(rightMuzzle);
}

}

KVPlayerShooter::KVPlayerShooter()
    : TalBehave(LauncherLayer)
    , Grip(new KVPlayerGrip())
    , Mode(0)
    , Step(0)
    , Timer(0)
    , Volley(0)
{
}

KVPlayerShooter::~KVPlayerShooter()
{
    Grip->RefCount -= 1;
    if (Grip->RefCount == 0)
        delete Grip;
}

bool KVPlayerShooter::Update()
{
    switch (Mode) {
    case 0:
        if (GameState::PlayerInControl) {
            Step = 0;
            Timer = 0;
            Volley = 0;
            Mode = 1;
        }
        break;
    case 1:
        switch (Step) {
        case 0:
            // A press only counts in Step 0, so presses made during a burst are ignored.
            if (KVPlayer::FreshInput() & KVPlayer::FireButton) {
                Volley = 0;
                Step = 1;
            }
            break;
        case 1:
            if (GripAllows()) {
                FireStraightPair(Grip);
                TalWave::PlayEffect(VolleySound);
                // The timer counts from 4 to -1, so the next volley comes 5 updates later.
                Timer = VolleyWait;
                Step = 2;
            }
            break;
        case 2:
            Timer -= 1;
            if (Timer < 0) {
                Volley += 1;
                Step = Volley < VolleysPerPress ? 1 : 0;
            }
            break;
        default:
            break;
        }
        if (!GameState::PlayerInControl)
            Mode = 0;
        break;
    default:
        break;
    }
    return true;
}

void KVPlayerShooter::Draw() {}

bool KVPlayerShooter::GripAllows() const
{
    // Each volley adds one shot per column, so both columns must be below four.
    return Grip->LiveShots[0] < ShotsPerColumn && Grip->LiveShots[1] < ShotsPerColumn;
}
