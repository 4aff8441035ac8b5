/*
 * Runs an enemy gun as a three-state machine that its owner steps once per update. Idle waits for
 * the switch and the firing area, then rewinds the pattern. Due fires the entry under Cursor and
 * loads its wait. Waiting counts that wait down by the rank and moves the cursor on. Fire turns
 * one entry into a volley from the GunVolleys table, aiming from the GameState player position,
 * and adds a muzzle flash. The bullets and the flash are made with new, and the gun keeps no
 * pointer to them.
 */
#include "game/enemies/KVBGen.h"

#include "game/effects/KVEMuz.h"
#include "game/enemies/KVEShotA.h"
#include "game/enemies/KVEShotB.h"
#include "game/state/GameState.h"
#include "platform/crt/Runtime.h"

#include <iterator>

KVBGen::KVBGen(const float offset[3], const GunPattern* pattern, std::int32_t kind, bool restricted)
    : Offset{offset[0], offset[1], offset[2]}
    , Pattern(pattern)
    , Cursor(pattern)
    , State(Idle)
    , Wait(0.0f)
    , Enabled(false)
    , Restricted(restricted)
    , Kind(kind)
{
}

bool KVBGen::InFiringArea(const float muzzle[3]) const
{
    // A restricted gun uses the higher bottom bound of 300 instead of 448, so it falls silent once
    // its muzzle passes y 300.
    const float bottom = Restricted ? GunAreaBottomRestricted : GunAreaBottom;
    return GunAreaLeft < muzzle[0] && muzzle[0] < GunAreaRight && GunAreaTop < muzzle[1] && muzzle[1] < bottom;
}

// A due entry is fired without looking at the switch or the area; they send a waiting gun idle.
void KVBGen::Step(const float position[3], float angle)
{
    const float muzzle[3] = {position[0] + Offset[0], position[1] + Offset[1], position[2] + Offset[2]};
    switch (State) {
    case Idle:
        if (Enabled && InFiringArea(muzzle)) {
            // The cursor rewinds each time the gun leaves Idle, so a gun switched off mid-pattern
            // starts again from the first entry.
            Cursor = Pattern;
            State = Due;
        }
        return;
    case Due:
        // GunPatternEnd's speed of -1 ends the pattern here without firing; the next Idle step
        // restarts it if the gun is still on and in the area.
        if (Cursor->Speed < 0.0f) {
            State = Idle;
            return;
        }
        // For example, rank 1.5 and an entry speed of 2.0 give 3.0 pixels per update.
        Fire(position, Cursor->Speed * GameState::Rank, angle);
        Wait = Cursor->Wait;
        State = Waiting;
        // The first countdown runs in the same step as the shot: with a wait of 120 at rank 1,
        // Wait reaches -1 on the 121st step and the next shot comes one step later.
        [[fallthrough]];
    case Waiting:
        Wait = Wait - 1.0f * GameState::Rank;
        if (Wait < 0.0f) {
            ++Cursor;
            State = Due;
        }
        if (!Enabled || !InFiringArea(muzzle))
            State = Idle;
        return;
    default:
        return;
    }
}

void KVBGen::Fire(const float position[3], float speed, float angle)
{
    const float muzzle[3] = {position[0] + Offset[0], position[1] + Offset[1], position[2] + Offset[2]};
    const float dx = GameState::PlayerPos[0] - muzzle[0];
    const float dy = GameState::PlayerPos[1] - muzzle[1];
    const float dz = GameState::PlayerPos[2] - muzzle[2];
    // 6400 is 80 squared. A held volley also skips the flash, but Step still loads the wait and
    // moves on, so the entry counts as spent.
    if (Restricted && dx * dx + dy * dy + dz * dz < GunHoldDistanceSquared)
        return;
    if (Kind >= 0 && Kind < static_cast<std::int32_t>(std::size(GunVolleys))) {
        const GunVolley& volley = GunVolleys[Kind];
        // atan2(dx, dy) measures from the +y axis, matching sin for x and cos for y below; a
        // player straight below gives aim 0 and velocity (0, speed).
        const float aim = volley.Aimed ? static_cast<float>(crt::atan2(dx, dy)) : angle;
        for (std::int32_t i = 0; i < volley.Count; ++i) {
            const float b = aim + volley.Spread[i];
            const float velocity[3] = {static_cast<float>(speed * crt::sin(b)), static_cast<float>(speed * crt::cos(b)),
                                       0.0f};
            if (volley.Class == GunVolley::ShotA)
                new KVEShotA(muzzle, velocity);
            else
                new KVEShotB(muzzle, velocity);
        }
    }
    // The flash is made even when Kind is outside the table.
    new KVEMuz(muzzle);
}
