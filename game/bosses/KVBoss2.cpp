/*
 * The second boss: a body travelling an ellipse about a moving centre, two front guns, and a
 * spinning ring of satellites that each carry a gun. Move descends the centre to y 192, opens the
 * ring to radius 60, enables every gun, then swings the body back and forth by speeding its phase
 * up and down. Each Update sounds hits, ends the boss when its 160 hit points are gone, or else
 * steps the front guns, spins the ring and places each satellite and its gun around the body. Draw
 * puts the satellites under the body.
 */
#include "game/bosses/KVBoss2.h"

#include "engine/TalSprite.h"
#include "engine/TalWave.h"
#include "game/bosses/BossShape.h"
#include "game/enemies/KVBGen.h"
#include "game/state/GameState.h"
#include "platform/crt/Runtime.h"

#include <algorithm>

namespace {

constexpr std::int32_t OwnLayer = 5;
constexpr std::int32_t BodyCell = 67;
constexpr std::int32_t SatelliteCell = 68;
constexpr std::int32_t TicksPerSpinDir = 960;
constexpr float Pi = 3.14159274f;
// Phase speed changes by Pi/262144 per update, so reaching the Pi/256 limit from rest takes 1024
// updates.
constexpr float PhaseAccel = Pi / 262144.0f;
constexpr float PhaseSpeedLimit = Pi / 256.0f;
// Spin reaches its Pi/512 limit after 64 updates of this acceleration.
constexpr float SpinAccel = Pi / 32768.0f;
constexpr float SpinLimit = Pi / 512.0f;

// The front guns sit 39 to either side of the body.
constexpr float FrontGunOffsets[2][3] = {{-39.0f, 0.0f, 0.0f}, {39.0f, 0.0f, 0.0f}};
constexpr float SatelliteGunOffset[3] = {0.0f, 0.0f, 0.0f};
constexpr std::int32_t FrontGunKind = GunAimedB3;
constexpr std::int32_t SatelliteGunKind = GunDirectedA;

}

KVBoss2::KVBoss2(KVScheduleGrip* grip, const float position[3])
    : KVEnemy(OwnLayer, grip, position, BossRadius, BossRadius), Centre{position[0], position[1], position[2]},
      Phase(Pi), PhaseSpeed(0.0f), RingAngle(Pi / 4.0f), Spin(0.0f), Radius(0.0f), SpinDir(0), SpinCount(0),
      Step(Descend), HP(160), Cell(BodyCell), Satellites{}, FrontGuns{}
{
    for (std::int32_t i = 0; i < 2; ++i) {
        FrontGuns[i] = new KVBGen(FrontGunOffsets[i], KVBoss2FrontPattern, FrontGunKind, true);
    }
    for (std::int32_t i = 0; i < SatelliteCount; ++i) {
        Boss2Satellite& satellite = Satellites[i];
        satellite.x = position[0];
        satellite.y = position[1];
        satellite.z = position[2];
        // Satellites are spaced a quarter turn apart.
        satellite.Angle = static_cast<float>(i) * (Pi / 2.0f);
        satellite.Gun = new KVBGen(SatelliteGunOffset, KVBoss2SatellitePattern, SatelliteGunKind, false);
    }
}

KVBoss2::~KVBoss2()
{
    for (const Boss2Satellite& satellite : Satellites) {
        delete satellite.Gun;
    }
    for (KVBGen* gun : FrontGuns) {
        delete gun;
    }
}

void KVBoss2::Move()
{
    switch (Step) {
    case Descend:
        Centre[1] += 2.0f;
        // The centre falls 2 per update until it passes y 192.
        if (Centre[1] > 192.0f) {
            Step = OpenRing;
        }
        break;
    case OpenRing:
        Radius += 1.0f;
        // Radius passes 60 after 61 updates; only then does any gun get enabled.
        if (Radius > 60.0f) {
            for (KVBGen* gun : FrontGuns) {
                gun->Enabled = true;
            }
            for (Boss2Satellite& satellite : Satellites) {
                satellite.Gun->Enabled = true;
            }
            Step = PhaseRising;
        }
        break;
    case PhaseRising:
        PhaseSpeed += PhaseAccel;
        // The speed rises past +Pi/256 and falls past -Pi/256 in turn, so the body slows, reverses
        // and swings back along the ellipse without stopping there.
        if (PhaseSpeed > PhaseSpeedLimit) {
            Step = PhaseFalling;
        }
        break;
    case PhaseFalling:
        PhaseSpeed -= PhaseAccel;
        if (PhaseSpeed < -PhaseSpeedLimit) {
            Step = PhaseRising;
        }
        break;
    default:
        break;
    }
    // The ellipse is 120 wide on each side and 32 high on each side of the centre.
    const float across = static_cast<float>(120.0 * crt::sin(Phase));
    const float down = static_cast<float>(32.0 * crt::cos(Phase));
    Position[0] = Centre[0] + across;
    Position[1] = Centre[1] + down;
    Position[2] = Centre[2] + 0.0f;
    // The phase advances after the position is set, so each position uses the phase from before
    // the step.
    Phase += PhaseSpeed;
}

void KVBoss2::SpinRing()
{
    if (SpinDir == 0) {
        // SpinDir 0 accelerates the spin upward to its limit and 1 accelerates it downward; the
        // limits hold through the rest of each direction's run.
        Spin = std::min(Spin + SpinAccel, SpinLimit);
    } else {
        Spin = std::max(Spin - SpinAccel, -SpinLimit);
    }
    SpinCount += 1;
    // The direction flips every 961 updates, and SpinDir alternates between 0 and 1.
    if (SpinCount > TicksPerSpinDir) {
        SpinCount = 0;
        SpinDir = 1 - SpinDir;
    }
    RingAngle += Spin;
}

bool KVBoss2::Update()
{
    Move();
    // The hit sound plays on every hit, even the killing one.
    if (Hit) {
        TalWave::PlayEffect(BossHitSound);
    }
    // Death is checked before any gun is stepped, so the guns never fire on the update it dies.
    if (HP <= 0) {
        BossDeath(Position, GameState::Stage * 10000);
        return false;
    }
    for (KVBGen* gun : FrontGuns) {
        gun->Step(Position, 0.0f);
    }
    SpinRing();
    for (Boss2Satellite& satellite : Satellites) {
        // x uses the sine and y the cosine, so angle 0 puts a satellite at +Radius in y; at angle
        // Pi/4 both offsets are Radius times about 0.707.
        const float a = RingAngle + satellite.Angle;
        const float s = static_cast<float>(crt::sin(a));
        const float c = static_cast<float>(crt::cos(a));
        satellite.x = Position[0] + Radius * s;
        satellite.y = Position[1] + Radius * c;
        satellite.z = Position[2] + Radius * 0.0f;
        const float at[3] = {satellite.x, satellite.y, satellite.z};
        // Each satellite's gun is stepped from the satellite's position with the satellite's own
        // angle, where the front guns get 0.
        satellite.Gun->Step(at, a);
    }
    return true;
}

// The body is drawn last, over its satellites.
void KVBoss2::Draw()
{
    for (const Boss2Satellite& satellite : Satellites) {
        TalSprite::Instance->PutCell(SatelliteCell, satellite.x, satellite.y, satellite.z, 2.0f, 0xFFFFFFFF);
    }
    TalSprite::Instance->PutCell(Cell, Position[0], Position[1], Position[2], 2.0f, 0xFFFFFFFF);
}

bool KVBoss2::HitTest(const ENDamager& damager)
{
    if (!KVEnemy::HitTest(damager)) {
        return false;
    }
    // Each accepted hit costs one of the 160 hit points; Update ends the boss once they are gone.
    HP -= 1;
    return true;
}
