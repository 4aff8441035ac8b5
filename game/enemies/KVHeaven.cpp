/*
 * A Heaven moves in steps of a fixed 4 pixels. It goes down to y 448, then along the bottom until
 * it passes the player's x, then up to y 32, then off the side facing the player, past x -24 or
 * 664. It has no guns.
 */
#include "game/enemies/KVHeaven.h"

#include "game/state/GameState.h"

namespace {

constexpr AirEnemyClass HeavenClass{700, 10.0f, 32.0f, Bursts::Heaven, 15, {60, 62, 9}};
constexpr float Speed = 4.0f;
constexpr float BottomY = 448.0f;
constexpr float TopY = 32.0f;
constexpr float LeaveLeft = -24.0f;
constexpr float LeaveRight = 664.0f;

}

// A Heaven spawned left of x 320 sweeps right.
KVHeaven::KVHeaven(KVScheduleGrip* grip, const float position[3])
    : KVAirEnemy(grip, position, HeavenClass), Direction(Position[0] < 320.0f ? 1.0f : -1.0f), Step(Down)
{
}

bool KVHeaven::Move()
{
    const float playerX = GameState::PlayerPos[0];
    if (Step == Down) {
        Position[1] += Speed;
        if (Position[1] > BottomY)
            Step = Across;
    } else if (Step == Across) {
        Position[0] += Speed * Direction;
        // The player's x is read anew each update, so the sweep ends when the Heaven passes
        // wherever the player is now.
        if ((Direction > 0.0f && Position[0] > playerX) || (Direction < 0.0f && Position[0] < playerX))
            Step = Up;
    } else if (Step == Up) {
        Position[1] -= Speed;
        if (Position[1] < TopY) {
            // At the top the direction is chosen again: a player to the right sends the Heaven off
            // to the right.
            Direction = Position[0] < playerX ? 1.0f : -1.0f;
            Step = Away;
        }
    } else if (Step == Away) {
        Position[0] += Speed * Direction;
        if (Position[0] < LeaveLeft || Position[0] > LeaveRight)
            return false;
    }
    return true;
}

void KVHeaven::StepGuns()
{
}
