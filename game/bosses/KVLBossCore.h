#pragma once
#include "engine/ENDamaged.h"
#include "engine/TalBehave.h"
#include "game/stages/KVScheduleGrip.h"

#include <cstdint>

class KVBGen;
class KVLBossGrip;

// The fortress core: flies the whole fortress along its path, then between random points, and
// builds the fortress around itself. Only the core holds up the stage script.
class KVLBossCore : public TalBehave, public ENDamaged {
public:
    KVLBossCore(KVScheduleGrip* grip, const float position[3]);
    ~KVLBossCore() override;

    bool Update() override;
    void Draw() override;
    void BeginCheck() override;
    void EndCheck() override;
    bool HitTest(const ENDamager& damager) override;

    static constexpr std::int32_t StartLeg = 0;
    static constexpr std::int32_t FlyLeg = 1;
    static constexpr std::int32_t PathDone = 10;
    static constexpr std::int32_t ChoosePoint = 11;
    static constexpr std::int32_t FlyToPoint = 12;

    ScheduleGripHold Grip;
    float Position[3];
    float Delta[3];
    float PathPosition[3];
    float Velocity[3];
    std::int32_t State;
    std::int32_t Ticks;
    std::int32_t Leg;
    KVLBossGrip* FortressGrip;
    std::int32_t HP;
    bool Hit;
    float HitRadius;
    KVBGen* Gun;

private:
    void Move();
    void Build();
};

