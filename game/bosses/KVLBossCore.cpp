/*
 * The fortress core creates the fortress handle and builds every block and turret from the layout
 * grid. Each tick, Move advances a path point, first along the fixed legs of FortressPath and then
 * between random points. Update eases the real position toward that path point, publishes it on
 * the handle for the parts, and steps the gun. When HP is gone it scores, sounds, bursts and
 * returns false. Its destructor frees the gun and drops the core's handle reference.
 */
#include "game/bosses/KVLBossCore.h"

#include "engine/TalSprite.h"
#include "engine/TalWave.h"
#include "game/bosses/FortressLayout.h"
#include "game/bosses/KVLBossBlock.h"
#include "game/bosses/KVLBossEnemy.h"
#include "game/bosses/KVLBossGrip.h"
#include "game/effects/KVBaku.h"
#include "game/enemies/KVBGen.h"
#include "game/enemies/KVEnemy.h"
#include "game/state/GameState.h"

namespace {

constexpr std::int32_t OwnLayer = 3;
constexpr std::int32_t OwnSide = 1;
constexpr std::int32_t Cell = 80;
constexpr std::int32_t StartHP = 192;
constexpr std::int32_t Points = 300000;
constexpr std::int32_t HitSound = 13;
constexpr std::int32_t DeathSound = 16;
constexpr std::int32_t TicksToPoint = 360;
constexpr float CellSize = 64.0f;

// Fly to (X, Y) in Ticks + 1 moves; negative Ticks ends the path.
struct FortressLeg {
    float X;
    float Y;
    std::int32_t Ticks;
};

constexpr FortressLeg FortressPath[] = {
    {320.0f, 240.0f, 120},  {464.0f, -198.0f, 240}, {620.0f, -374.0f, 240},  {764.0f, -26.0f, 720},
    {880.0f, 178.0f, 720},  {820.0f, 406.0f, 720},  {504.0f, 650.0f, 720},   {204.0f, 558.0f, 720},
    {-128.0f, 582.0f, 720}, {-140.0f, 314.0f, 720}, {-108.0f, -394.0f, 720}, {128.0f, -70.0f, 720},
    {320.0f, 148.0f, 720},  {0.0f, 0.0f, -1},
};

// A zero offset makes the core's gun fire from the core's own position.
constexpr float GunOffset[3] = {0.0f, 0.0f, 0.0f};
constexpr std::int32_t CoreGunKind = GunAimedB5;

}

KVLBossCore::KVLBossCore(KVScheduleGrip* grip, const float position[3])
    : TalBehave(OwnLayer), ENDamaged(OwnSide), Grip(grip), Position{position[0], position[1], position[2]},
      Delta{}, PathPosition{position[0], position[1], position[2]}, Velocity{}, State(StartLeg), Ticks(0), Leg(0),
      FortressGrip(new KVLBossGrip(Position)), HP(StartHP), Hit(false), HitRadius(40.0f),
      Gun(new KVBGen(GunOffset, KVLBossCorePattern, CoreGunKind, false))
{
    Build();
}

KVLBossCore::~KVLBossCore()
{
    delete Gun;
    FortressGrip->Release();
}

// Parts are appended to the layer after the core in layout order, so each tick they follow the
// position the core has just published and are drawn over it.
void KVLBossCore::Build()
{
    // The grid starts at (-640, -640) from the fortress position with 64-pixel cells, so column c,
    // row r lies at (-640 + 64c, -640 + 64r). Codes 1..9 become blocks with cells 69..77, and
    // codes 10 and 11 become turrets of kind 78 and 79. Any other non-negative code leaves an
    // empty cell, which still advances the grid.
    float offset[3] = {-640.0f, -640.0f, 0.0f};
    std::int32_t n = 0;
    for (const std::int32_t* code = FortressLayout; *code >= 0; ++code) {
        if (*code >= 1 && *code <= 9) {
            new KVLBossBlock(FortressGrip, offset, 68 + *code);
        } else if (*code == 10 || *code == 11) {
            new KVLBossEnemy(FortressGrip, offset, 68 + *code);
        }
        offset[0] += CellSize;
        n += 1;
        // After FortressColumns cells, x returns to the left edge and y moves down one row.
        if (n % FortressColumns == 0) {
            offset[0] -= CellSize * FortressColumns;
            offset[1] += CellSize;
        }
    }
}

void KVLBossCore::Move()
{
    switch (State) {
    case StartLeg: {
        const FortressLeg& leg = FortressPath[Leg];
        Ticks = leg.Ticks;
        // The final entry's negative Ticks ends the path; this check runs before Follow, so
        // 1/Ticks is never taken for it.
        if (Ticks < 0) {
            State = PathDone;
            return;
        }
        const float goal[3] = {leg.X, leg.Y, 1.0f};
        // Velocity is set once per leg and then added unchanged on every move of that leg.
        Follow(goal, PathPosition, 1.0f / static_cast<float>(Ticks), Velocity);
        State = FlyLeg;
        return;
    }
    case FlyLeg:
        for (int i = 0; i < 3; ++i) {
            PathPosition[i] += Velocity[i];
        }
        Ticks -= 1;
        if (Ticks < 0) {
            Leg += 1;
            if (Leg == 2) {
                FortressGrip->Armed = true;
            }
            State = StartLeg;
        }
        return;
    case PathDone:
        // The gun is first enabled when the path ends. Falling through then picks the first random
        // point in this same tick.
        Gun->Enabled = true;
        State = ChoosePoint;
        [[fallthrough]];
    case ChoosePoint: {
        Ticks = TicksToPoint;
        // y is drawn before x; DrawSigned values of 0.5 and then -0.5 give y = 212 and x = 240.
        const float y = DrawSigned() * 128.0f + 148.0f;
        const float x = DrawSigned() * 160.0f + 320.0f;
        const float goal[3] = {x, y, 1.0f};
        // Each random point gets 360 ticks, and the Ticks < 0 test makes that 361 moves.
        Follow(goal, PathPosition, 1.0f / static_cast<float>(TicksToPoint), Velocity);
        State = FlyToPoint;
        return;
    }
    case FlyToPoint:
        for (int i = 0; i < 3; ++i) {
            PathPosition[i] += Velocity[i];
        }
        Ticks -= 1;
        if (Ticks < 0) {
            State = ChoosePoint;
        }
        return;
    default:
        return;
    }
}

bool KVLBossCore::Update()
{
    Move();
    for (int i = 0; i < 3; ++i) {
        // The shown position closes 1/32 of its gap to the path point each tick, so a 64-pixel gap
        // shrinks by 2 pixels. The fortress therefore lags smoothly behind the path.
        Delta[i] = PathPosition[i] - Position[i];
        Position[i] += Delta[i] * 0.03125f;
    }
    if (Hit) {
        // Hit gathers every hit since BeginCheck, so the sound plays at most once a tick however
        // many shots land.
        TalWave::PlayEffect(HitSound);
    }
    if (HP > 0) {
        for (int i = 0; i < 3; ++i) {
            // The handle is updated only while the core lives; after that, the parts keep the last
            // position it published.
            FortressGrip->Position[i] = Position[i];
        }
        Gun->Step(Position, 0.0f);
        return true;
    }
    GameState::Award(Points);
    TalWave::PlayEffect(DeathSound);
    KVBaku::Burst(Position, Bursts::LBossCore);
    return false;
}

void KVLBossCore::Draw()
{
    if (NearScreen(Position)) {
        TalSprite::Instance->PutCell(Cell, Position[0], Position[1], Position[2], 2.0f, 0xFFFFFFFF);
    }
}

void KVLBossCore::BeginCheck()
{
    // Clears the hit flag at the start of each check round, so a hit is reported for one tick
    // only.
    Hit = false;
}

void KVLBossCore::EndCheck()
{
}

bool KVLBossCore::HitTest(const ENDamager& damager)
{
    if (!EnemyHitTest(Position, HitRadius, damager)) {
        return false;
    }
    Hit = true;
    // One HP per accepted hit, so the core takes 192 hits.
    HP -= 1;
    return true;
}
