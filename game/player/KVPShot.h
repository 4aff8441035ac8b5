#pragma once
#include "engine/ENDamager.h"
#include "engine/TalBehave.h"

#include <cstdint>

class KVPlayerGrip;

// A player bullet: flies straight; after a hit it leaves a spark and scores once.
class KVPShot : public TalBehave, public ENDamager {
public:
    KVPShot(KVPlayerGrip* grip, std::int32_t column, const float position[3], const float velocity[3]);
    ~KVPShot() override;

    bool Update() override;
    void Draw() override;
    void BeginCheck() override;
    void EndCheck() override;
    void OnHit() override;

    KVPlayerGrip* Grip;
    std::int32_t Column;
    float Position[3];
    float Velocity[3];
    bool Hit;
};
