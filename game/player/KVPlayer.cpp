/*
 * The player ship runs a state machine of Entry, then Control, then Dying, and after Dying either
 * Entry again or the game-over wait. Update resets Step and Timer on each state change, runs the
 * handler for the current state, and then copies the position into GameState::PlayerPos, which the
 * launchers and bonus items read. In collision, BeginCheck clears Hit, HitTest sets it for each
 * damager within reach, and Control acts on it in the next update. The constructor starts the ship
 * invulnerable and out of control and creates both launchers.
 */
#include "game/player/KVPlayer.h"

#include "engine/ENDamager.h"
#include "engine/TalEngine.h"
#include "engine/TalInput.h"
#include "engine/TalSprite.h"
#include "engine/TalWave.h"
#include "game/effects/KVBaku.h"
#include "game/player/KVPlayerShooter.h"
#include "game/player/KVPlayerShooterP.h"
#include "game/state/GameState.h"

namespace {

constexpr std::int32_t PlayerLayer = 9;
constexpr std::int32_t PlayerSide = 0;
constexpr float HitRadius = 5.0f;
constexpr std::int32_t Cell = 1;

constexpr float StartX = 320.0f;
constexpr float StartY = 528.0f;
constexpr float ControlY = 384.0f;
constexpr float Speed = 3.0f;
constexpr float MinX = 24.0f;
constexpr float MaxX = 615.0f;
constexpr float MinY = 24.0f;
constexpr float MaxY = 457.0f;

constexpr std::int32_t InvulnerableTicks = 180;
constexpr std::int32_t DyingTicks = 180;
constexpr std::int32_t GameOverTicks = 600;
// A press ends the game-over wait only once the timer is below this.
constexpr std::int32_t GameOverPressFrom = 360;
constexpr std::int32_t DeathSound = 14;
constexpr std::int32_t GameOverMusic = 9;
constexpr float RankPerLife = 0.05f;

constexpr std::uint32_t ColourSolid = 0xFFFFFFFF;
constexpr std::uint32_t ColourBlink = 0xFFFF7FFF;

struct Move {
    float Dx;
    float Dy;
};

// This is 1/sqrt(2), so diagonal moves are as fast as straight ones: 3 * 0.7071, about 2.12 pixels
// per axis.
constexpr float D = 0.70710677f;

// Indexed by the direction bits up 1, down 2, left 4, right 8; opposite directions cancel.
constexpr Move PlayerMoveTable[16] = {
    {0.0f, 0.0f}, {0.0f, -1.0f}, {0.0f, 1.0f}, {0.0f, 0.0f},
    {-1.0f, 0.0f}, {-D, -D}, {-D, D}, {0.0f, 0.0f},
    {1.0f, 0.0f}, {D, -D}, {D, D}, {0.0f, 0.0f},
    {0.0f, 0.0f}, {0.0f, 0.0f}, {0.0f, 0.0f}, {0.0f, 0.0f},
};

}

KVPlayer::KVPlayer()
    : TalBehave(PlayerLayer)
    , ENDamaged(PlayerSide)
    , Position{StartX, StartY, 1.0f}
    , State(Entry)
    , LastState(-1)
    , Step(0)
    , Timer(0)
    , Hit(false)
{
    // The launchers, the bonus items and this ship's own states read these two flags.
    GameState::PlayerVulnerable = false;
    GameState::PlayerInControl = false;
    new KVPlayerShooter();
    new KVPlayerShooterP();
}

std::uint32_t KVPlayer::HeldInput()
{
    const TalInput& input = *TalInput::Instance;
    return input.Replay ? input.ReplayCurrent : input.Current;
}

std::uint32_t KVPlayer::FreshInput()
{
    const TalInput& input = *TalInput::Instance;
    // These are the bits held this tick but not in the previous one.
    return HeldInput() & ~(input.Replay ? input.ReplayPrevious : input.Previous);
}

bool KVPlayer::Update()
{
    // A state set during an update starts afresh in the next one.
    if (State != LastState) {
        LastState = State;
        Step = 0;
        Timer = 0;
    }
    switch (State) {
    case Entry:
        UpdateEntry();
        break;
    case Control:
        UpdateControl();
        break;
    case Dying:
        UpdateDying();
        break;
    default:
        break;
    }
    // The position is published after the handler runs, so readers see this tick's move.
    GameState::PlayerPos[0] = Position[0];
    GameState::PlayerPos[1] = Position[1];
    GameState::PlayerPos[2] = Position[2];
    return true;
}

void KVPlayer::UpdateEntry()
{
    Timer += 1;
    // The ship climbs 1 pixel per update from 528 and passes below 384 on the 145th update.
    Position[1] -= 1.0f;
    if (Position[1] < ControlY)
        State = Control;
}

void KVPlayer::UpdateControl()
{
    // Step 0 runs once per Control entry. Timer was reset to 0 on entry, so vulnerability arrives
    // after 181 updates of Step 1.
    if (Step == 0) {
        GameState::PlayerInControl = true;
        Step = 1;
    }
    if (Step == 1) {
        Timer += 1;
        if (Timer > InvulnerableTicks) {
            GameState::PlayerVulnerable = true;
            Step = 2;
        }
    }
    // The flag comes from the collision pass of the previous tick.
    if (GameState::PlayerVulnerable && Hit) {
        State = Dying;
        return;
    }
    // The direction bits sit at bits 8 to 11 of the input mask. For example, up plus left gives 5,
    // which moves the ship by -2.12 and -2.12.
    const std::uint32_t d = (HeldInput() >> 8) & 15;
    if (d != 0) {
        Position[0] += PlayerMoveTable[d].Dx * Speed;
        Position[1] += PlayerMoveTable[d].Dy * Speed;
    }
    // The ship is clamped to x 24 to 615 and y 24 to 457.
    if (Position[0] < MinX)
        Position[0] = MinX;
    if (Position[0] > MaxX)
        Position[0] = MaxX;
    if (Position[1] < MinY)
        Position[1] = MinY;
    if (Position[1] > MaxY)
        Position[1] = MaxY;
}

void KVPlayer::UpdateDying()
{
    switch (Step) {
    case 0:
        // Step 0 runs once and falls through, so the first countdown happens in the same update.
        // Park moves the ship to where the next Entry starts, and Draw hides it while Dying.
        GameState::PlayerVulnerable = false;
        GameState::PlayerInControl = false;
        GameState::Chain = 0;
        KVBaku::Burst(Position, Bursts::Player);
        TalWave::PlayEffect(DeathSound);
        Park();
        Timer = DyingTicks;
        Step = 1;
        [[fallthrough]];
    case 1:
        Timer -= 1;
        if (Timer < 0) {
            // A life is spent only after the 180-tick wait. Lives below zero means no ship is
            // left, so the game-over wait starts.
            GameState::Lives -= 1;
            if (GameState::Lives < 0) {
                Timer = GameOverTicks;
                TalWave::PlayMusic(GameOverMusic);
                Step = 2;
            } else {
                State = Entry;
                GameState::LowerRank(RankPerLife);
            }
        }
        break;
    case 2:
        Timer -= 1;
        // The wait lasts 600 ticks. The fire button can end it early once 240 of them have passed
        // and the timer is below 360.
        if (Timer < 0)
            TalEngine::RequestedScene = TITLE;
        if (Timer < GameOverPressFrom && (FreshInput() & FireButton))
            TalEngine::RequestedScene = TITLE;
        break;
    default:
        break;
    }
}

// Out of sight below the field, where the next entry starts.
void KVPlayer::Park()
{
    Position[0] = StartX;
    Position[1] = StartY;
    Position[2] = 1.0f;
}

void KVPlayer::Draw()
{
    if (State == Dying)
        return;
    std::uint32_t colour = ColourSolid;
    // Blinks every 8 ticks until vulnerable.
    if (!GameState::PlayerVulnerable && (Timer / 8) % 2 == 0)
        colour = ColourBlink;
    TalSprite::Instance->PutCell(Cell, Position[0], Position[1], Position[2], 2.0f, colour);
}

void KVPlayer::BeginCheck()
{
    Hit = false;
}

void KVPlayer::EndCheck() {}

// Tells a bullet it hit even while the ship cannot die yet; only the death waits for vulnerability.
bool KVPlayer::HitTest(const ENDamager& damager)
{
    if (Position[1] < 0.0f)
        return false;
    const float dx = damager.X - Position[0];
    const float dy = damager.Y - Position[1];
    const float dz = damager.Z - Position[2];
    const float q = dx * dx + dy * dy + dz * dz;
    const float reach = HitRadius + damager.Radius;
    // The test compares squared distances. With a damager radius of 8 the reach is 13, so any
    // squared distance below 169 is a hit.
    if (reach * reach > q) {
        Hit = true;
        return true;
    }
    return false;
}
