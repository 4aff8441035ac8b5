#pragma once
// The enemy guns: a gun at an offset from its owner plays a pattern of shots while the owner has
// it switched on and its muzzle is inside the firing area. The difficulty rank scales the bullet
// speeds and how fast the waits run out.
#include <cstdint>

// One shot of a pattern: the bullet speed in pixels per update and the updates to wait after it,
// both at rank 1.0. A negative speed ends the pattern.
struct GunPattern {
    float Speed;
    float Wait;
};

inline constexpr GunPattern GunPatternEnd = {-1.0f, 0.0f};

// What one shot of a gun sends out.
enum GunKind : std::int32_t {
    GunAimedA = 0,     // one KVEShotA at the player
    GunAimedB = 1,     // one KVEShotB at the player
    GunAimedB3 = 2,    // three KVEShotB: aimed, aimed + pi/8, aimed - pi/8
    GunDirectedA = 3,  // one KVEShotA in the angle the owner passes
    GunAimedB5 = 4,    // five KVEShotB: aimed, +pi/8, +pi/4, -pi/8, -pi/4
};

// The volley of each kind, bullets in the order they are created; a kind beyond the table fires
// the muzzle flash alone.
struct GunVolley {
    enum Bullet : std::int32_t { ShotA, ShotB };

    Bullet Class;
    bool Aimed;
    std::int32_t Count;
    float Spread[5];
};

inline constexpr float GunSpread8 = 0.39269909f;  // pi/8
inline constexpr float GunSpread4 = 0.78539819f;  // pi/4

inline constexpr GunVolley GunVolleys[] = {
    {GunVolley::ShotA, true, 1, {0.0f}},
    {GunVolley::ShotB, true, 1, {0.0f}},
    {GunVolley::ShotB, true, 3, {0.0f, GunSpread8, -GunSpread8}},
    {GunVolley::ShotA, false, 1, {0.0f}},
    {GunVolley::ShotB, true, 5, {0.0f, GunSpread8, GunSpread4, -GunSpread8, -GunSpread4}},
};

// The firing area: the muzzle strictly inside these bounds; a restricted gun stops at the upper
// part of the screen and holds its fire at a player within 80 pixels.
inline constexpr float GunAreaLeft = 8.0f;
inline constexpr float GunAreaRight = 632.0f;
inline constexpr float GunAreaTop = 8.0f;
inline constexpr float GunAreaBottom = 448.0f;
inline constexpr float GunAreaBottomRestricted = 300.0f;
inline constexpr float GunHoldDistanceSquared = 6400.0f;

// The gun of an owner: created in the owner's constructor, switched on and off through Enabled,
// stepped once per owner update and deleted in the owner's destructor. Bullets already fired live on.
class KVBGen {
public:
    enum GunState : std::int32_t { Idle = 0, Due = 1, Waiting = 2 };

    // The pattern is not copied and must outlive the gun.
    KVBGen(const float offset[3], const GunPattern* pattern, std::int32_t kind, bool restricted);

    KVBGen(const KVBGen&) = delete;
    KVBGen& operator=(const KVBGen&) = delete;

    // The owner's position this update and, for a directed gun, the angle to fire in.
    void Step(const float position[3], float angle);
    // One volley from the muzzle at the owner's position.
    void Fire(const float position[3], float speed, float angle);

    float Offset[3];
    const GunPattern* Pattern;
    const GunPattern* Cursor;
    std::int32_t State;
    float Wait;
    bool Enabled;
    bool Restricted;
    std::int32_t Kind;

private:
    bool InFiringArea(const float muzzle[3]) const;
};

// The patterns of every gun in the game, each ended by GunPatternEnd.

// Air enemies.
inline constexpr GunPattern KVNmePattern[] = {{2.0f, 120.0f}, GunPatternEnd};
inline constexpr GunPattern KVSpinnerPattern[] = {{2.0f, 120.0f}, {2.5f, 120.0f}, GunPatternEnd};
inline constexpr GunPattern KVBogonPattern[] = {{2.0f, 60.0f}, {2.0f, 180.0f}, GunPatternEnd};
inline constexpr GunPattern KVChihaPattern[] = {{3.0f, 120.0f}, GunPatternEnd};
inline constexpr GunPattern KVTuarebiPattern[] = {{3.0f, 8.0f}, {3.0f, 8.0f}, {3.0f, 120.0f}, GunPatternEnd};
inline constexpr GunPattern KVMantaCentrePattern[] = {{1.5f, 160.0f}, GunPatternEnd};
inline constexpr GunPattern KVMantaWingPattern[] = {
    {3.8f, 4.0f}, {3.8f, 4.0f}, {3.8f, 4.0f}, {3.8f, 4.0f}, {3.8f, 160.0f}, GunPatternEnd};

// Ground targets.
inline constexpr GunPattern KVGndEnemy31Pattern[] = {{3.0f, 60.0f}, {3.0f, 240.0f}, GunPatternEnd};
inline constexpr GunPattern KVGndEnemy32LeftPattern[] = {{3.0f, 48.0f}, {3.0f, 96.0f}, GunPatternEnd};
inline constexpr GunPattern KVGndEnemy32RightPattern[] = {
    {2.0f, 60.0f}, {2.0f, 60.0f}, {2.0f, 60.0f}, {2.0f, 240.0f}, GunPatternEnd};
inline constexpr GunPattern KVGndEnemy33Pattern[] = {{2.0f, 8.0f}, {2.5f, 8.0f}, {3.0f, 360.0f}, GunPatternEnd};
inline constexpr GunPattern KVGndEnemy34Pattern[] = {{3.0f, 32.0f}, {3.0f, 480.0f}, GunPatternEnd};

// Bosses.
inline constexpr GunPattern KVBossPattern64[] = {
    {2.0f, 16.0f}, {2.4f, 16.0f}, {2.8f, 16.0f}, {3.2f, 16.0f}, {3.6f, 32.0f}, GunPatternEnd};
inline constexpr GunPattern KVBossPattern65Side[] = {
    {2.0f, 16.0f}, {2.4f, 16.0f}, {2.8f, 16.0f}, {3.2f, 16.0f}, {3.6f, 16.0f}, {4.0f, 48.0f}, GunPatternEnd};
inline constexpr GunPattern KVBossPattern65Nose[] = {{4.0f, 8.0f}, {4.0f, 8.0f}, {4.0f, 64.0f}, GunPatternEnd};
inline constexpr GunPattern KVBossPattern66Front[] = {
    {3.5f, 3.0f}, {3.5f, 3.0f}, {3.5f, 3.0f}, {3.5f, 3.0f}, {3.5f, 3.0f},
    {3.5f, 3.0f}, {3.5f, 3.0f}, {3.5f, 96.0f}, GunPatternEnd};
inline constexpr GunPattern KVBossPattern66Rear[] = {{2.0f, 48.0f}, GunPatternEnd};
inline constexpr GunPattern KVBoss2FrontPattern[] = {{2.0f, 190.0f}, GunPatternEnd};
inline constexpr GunPattern KVBoss2SatellitePattern[] = {{4.0f, 6.0f}, GunPatternEnd};
inline constexpr GunPattern KVBoss3Pattern64[] = {
    {2.0f, 16.0f}, {2.4f, 16.0f}, {2.8f, 16.0f}, {3.2f, 16.0f}, {3.6f, 192.0f}, GunPatternEnd};
inline constexpr GunPattern KVBoss3Pattern65Side[] = {
    {2.0f, 16.0f}, {2.4f, 16.0f}, {2.8f, 16.0f}, {3.2f, 16.0f}, {3.6f, 16.0f}, {4.0f, 120.0f}, GunPatternEnd};
inline constexpr GunPattern KVBoss3Pattern65Nose[] = {{4.0f, 8.0f}, {4.0f, 8.0f}, {4.0f, 160.0f}, GunPatternEnd};
inline constexpr GunPattern KVBoss3Pattern66Front[] = {{3.5f, 3.0f}, {3.5f, 3.0f}, {3.5f, 160.0f}, GunPatternEnd};
inline constexpr GunPattern KVBoss3Pattern66Rear[] = {{2.0f, 90.0f}, GunPatternEnd};
inline constexpr GunPattern KVBoss3Pattern67[] = {{4.0f, 4.0f}, {4.0f, 4.0f}, {4.0f, 190.0f}, GunPatternEnd};

// The last-stage fortress.
inline constexpr GunPattern KVLBossEnemy78Pattern[] = {{2.5f, 16.0f}, {3.0f, 220.0f}, GunPatternEnd};
inline constexpr GunPattern KVLBossEnemy79Pattern[] = {{2.0f, 280.0f}, GunPatternEnd};
inline constexpr GunPattern KVLBossCorePattern[] = {{3.0f, 16.0f}, {4.0f, 16.0f}, {5.0f, 240.0f}, GunPatternEnd};
