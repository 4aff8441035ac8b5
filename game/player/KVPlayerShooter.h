#pragma once
#include "engine/TalBehave.h"

#include <cstdint>

class KVPlayerGrip;

// The normal launcher: each fresh press of button 1 fires two pairs of straight shots while the
// ship is in control. Invisible.
class KVPlayerShooter : public TalBehave {
public:
    KVPlayerShooter();
    ~KVPlayerShooter() override;

    bool Update() override;
    void Draw() override;

    KVPlayerGrip* Grip;
    // 0 disarmed, 1 armed; the power launcher also uses 2 and 3.
    std::int32_t Mode;
    // 0 wait for a press, 1 fire as soon as the grip allows, 2 wait between volleys.
    std::int32_t Step;
    std::int32_t Timer;
    std::int32_t Volley;

protected:
    // Both columns of this launcher have room for one more shot.
    bool GripAllows() const;
};
