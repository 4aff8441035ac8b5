/*
 * The power launcher reuses the base launcher's fields and grip check, but runs a four-mode cycle.
 * It stays off until the ship is in control with a chain of 10 or more, then starts the power
 * music and sound. While armed, each fresh press fires four fanned pairs. When power is lost it
 * plays the off sound and restores the stage music. KVPlayer creates both launchers, each with its
 * own grip, so a powered press also fires the normal straight burst.
 */
#include "game/player/KVPlayerShooterP.h"

#include "engine/TalWave.h"
#include "game/effects/KVPMuz.h"
#include "game/player/KVPShot.h"
#include "game/player/KVPlayer.h"
#include "game/player/KVPlayerGrip.h"
#include "game/state/GameState.h"
#include "platform/crt/Runtime.h"

namespace {

constexpr std::int32_t PowerChain = 10;
constexpr std::int32_t PowerMusic = 3;
constexpr std::int32_t PowerOnSound = 4;
constexpr std::int32_t PowerOffSound = 5;
constexpr std::int32_t BossMusic = 6;
constexpr std::int32_t VolleyWait = 3;
constexpr std::int32_t VolleysPerPress = 4;
constexpr float Pi = 3.14159265358979f;
// The four volleys of a burst leave at pi/16, 3pi/32, pi/8 and 5pi/32 from straight up, which is
// 11.25 up to 28.125 degrees.
constexpr float FirstAngle = Pi / 16.0f;
constexpr float AngleStep = Pi / 32.0f;
constexpr float PairOffset = 18.0f;
constexpr float MuzzleOffset = 14.0f;
constexpr float ShotSpeed = 10.0f;

bool PowerHeld()
{
    return GameState::PlayerInControl && GameState::Chain >= PowerChain;
}

}

KVPlayerShooterP::KVPlayerShooterP()
    : Angle(0.0f)
{
}

bool KVPlayerShooterP::Update()
{
    switch (Mode) {
    case 0:
        if (PowerHeld()) {
            Step = 0;
            Timer = 0;
            Volley = 0;
            Angle = FirstAngle;
            TalWave::PlayMusic(PowerMusic);
            TalWave::PlayEffect(PowerOnSound);
            Mode = 1;
        }
        break;
    case 1:
        switch (Step) {
        case 0:
            if (KVPlayer::FreshInput() & KVPlayer::FireButton) {
                Volley = 0;
                Angle = FirstAngle;
                Step = 1;
            }
            break;
        case 1:
            if (GripAllows()) {
                const float s = static_cast<float>(crt::sin(Angle));
                const float c = static_cast<float>(crt::cos(Angle));
                // At pi/16, sin is about 0.195 and cos about 0.981, so the left shot moves by
                // (-1.95, -9.81) and the right shot mirrors it.
                const float vx = s * -ShotSpeed;
                const float vy = c * -ShotSpeed;
                Angle += AngleStep;
                const float* p = GameState::PlayerPos;
                const float left[3] = {p[0] - PairOffset, p[1], p[2]};
                const float leftVelocity[3] = {vx, vy, 0.0f};
                const float leftMuzzle[3] = {p[0] - PairOffset, p[1] - MuzzleOffset, p[2]};
                const float right[3] = {p[0] + PairOffset, p[1], p[2]};
                const float rightVelocity[3] = {-vx, vy, 0.0f};
                const float rightMuzzle[3] = {p[0] + PairOffset, p[1] - MuzzleOffset, p[2]};
                new KVPShot(Grip, 0, left, leftVelocity);
                new KVPMuz(leftMuzzle);
                new KVPShot(Grip, 1, right, rightVelocity);
                new KVPMuz(rightMuzzle);
                // The timer runs from 3 to -1, so the volleys come 4 updates apart.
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
        // Power ends when the chain drops below 10 or the ship loses control, even in the middle
        // of a burst.
        if (!PowerHeld())
            Mode = 2;
        break;
    case 2:
        TalWave::PlayEffect(PowerOffSound);
        // With Timer at 0, the fall-through decrement takes it to -1, so modes 2 and 3 both finish
        // within one update.
        Timer = 0;
        Mode = 3;
        [[fallthrough]];
    case 3:
        Timer -= 1;
        if (Timer < 0) {
            // A boss phase that began during the power mode keeps its music.
            if (TalWave::CurrentMusicIndex != BossMusic)
                TalWave::PlayMusic(GameState::StageMusic);
            Mode = 0;
        }
        break;
    default:
        break;
    }
    return true;
}
