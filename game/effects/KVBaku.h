#pragma once
#include "engine/TalBehave.h"

#include <cstdint>

// How a dying object bursts: Count pieces at distances in [Base, Base + Width) from its centre,
// piece i appearing after a delay of i >> DelayShift steps.
struct BurstShape {
    std::int32_t Count;
    float Width;
    float Base;
    std::int32_t DelayShift;
};

namespace Bursts {

constexpr BurstShape Player{32, 60.0f, 4.0f, 1};
constexpr BurstShape Nme{3, 24.0f, 8.0f, 0};
constexpr BurstShape SmallAir{5, 40.0f, 8.0f, 0};  // KVSpinner, KVBogon, KVChiha, KVTuarebi
constexpr BurstShape Heaven{4, 40.0f, 8.0f, 0};
constexpr BurstShape Manta{64, 88.0f, 8.0f, 2};
constexpr BurstShape GroundLarge{12, 56.0f, 8.0f, 1};  // KVGndEnemy of kinds 31..35
constexpr BurstShape GroundSmall{6, 28.0f, 4.0f, 1};   // KVGndEnemy of kind 40
constexpr BurstShape Boss{64, 56.0f, 8.0f, 2};         // KVBoss, KVBoss2, KVBoss3
constexpr BurstShape LBossCore{64, 56.0f, 8.0f, 1};
constexpr BurstShape LBossEnemy{12, 56.0f, 8.0f, 1};

}

// One piece of an explosion. A piece with a delay starts below its first shown cell and stays
// hidden until it gets there, falling all the while.
class KVBaku : public TalBehave {
public:
    KVBaku(const float position[3], std::int32_t delay);
    bool Update() override;
    void Draw() override;

    static void Burst(const float centre[3], std::int32_t count, float width, float base,
                      std::int32_t delayShift);
    static void Burst(const float centre[3], const BurstShape& shape);

    float X;
    float Y;
    float Z;
    std::int32_t Cell;
    std::int32_t Counter;
};
