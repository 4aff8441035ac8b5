#pragma once
#include "game/enemies/KVEnemy.h"

#include <cstdint>

class KVBGen;

// One of the four satellites of KVBoss2's ring: drawn and firing outward, but never hit and
// harmless to touch.
struct Boss2Satellite {
    float x;
    float y;
    float z;
    float Angle;
    KVBGen* Gun;
};

// The boss of the fourth stage: a body running on an ellipse inside a spinning ring of four
// satellites that opens once the body has come down.
class KVBoss2 : public KVEnemy {
public:
    KVBoss2(KVScheduleGrip* grip, const float position[3]);
    ~KVBoss2() override;

    bool Update() override;
    void Draw() override;
    bool HitTest(const ENDamager& damager) override;

    static constexpr std::int32_t Descend = 0;
    static constexpr std::int32_t OpenRing = 1;
    static constexpr std::int32_t PhaseRising = 2;
    static constexpr std::int32_t PhaseFalling = 3;
    static constexpr std::int32_t SatelliteCount = 4;

    float Centre[3];
    float Phase;
    float PhaseSpeed;
    float RingAngle;
    float Spin;
    // The ring's radius; the body's contact radius is ENDamager::Radius.
    float Radius;
    std::int32_t SpinDir;
    std::int32_t SpinCount;
    std::int32_t Step;
    std::int32_t HP;
    std::int32_t Cell;
    Boss2Satellite Satellites[SatelliteCount];
    KVBGen* FrontGuns[2];

private:
    void Move();
    void SpinRing();
};
