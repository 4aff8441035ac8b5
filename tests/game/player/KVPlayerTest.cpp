/*
 * Tests the player ship through PlayerFixture: the 145-tick entry, eight-way movement of 3 pixels
 * per tick clamped to the field, invulnerability until control tick 181, and death with its burst,
 * life loss and re-entry. It also covers the game-over wait before the title, demo runs that read
 * the replay masks, and the blinking draw. Input reaches Tick as the button bit masks defined
 * below.
 */
#include "tests/game/support/PlayerScene.h"

#include "engine/TalSprite.h"


namespace {

using player_scene::Body;
using player_scene::CountLayer;
using player_scene::PlayerFixture;

// Input-mask bits; a case can combine several of them.
constexpr std::uint32_t Fire = 0x001;
constexpr std::uint32_t Up = 0x100;
constexpr std::uint32_t Down = 0x200;
constexpr std::uint32_t Left = 0x400;
constexpr std::uint32_t Right = 0x800;
// 1/√2 as a float, the per-axis share of a diagonal step.
constexpr float D = 0.70710677f;
// Layer on which the death burst's pieces are counted.
constexpr std::int32_t BakuLayer = 6;

class Player : public PlayerFixture {
protected:
    // Brings the ship to its first vulnerable tick of control and has an enemy body touch it;
    // the next tick sets the dying state.
    void Touch()
    {
        Enter();
        Ticks(181);
        ASSERT_TRUE(GameState::PlayerVulnerable);
        // A body on the ship's spot, radius 8, so the next collision pass touches it.
        new Body(player->Position[0], player->Position[1], 8.0f);
        Tick();
    }
};

TEST_F(Player, EntryTakes145TicksAndEndsAt383WithoutSteeringOrShooting)
{
    // Held keys during the first 144 ticks neither steer nor shoot; tick 145 enters Control at
    // (320, 383), but PlayerInControl turns true only a tick later.
    Ticks(144, Up | Left | Fire);
    EXPECT_EQ(player->State, KVPlayer::Entry);
    Tick(Up | Left);
    EXPECT_EQ(player->State, KVPlayer::Control);
    EXPECT_EQ(player->Position[0], 320.0f);
    EXPECT_EQ(player->Position[1], 383.0f);
    EXPECT_EQ(GameState::PlayerPos[1], 383.0f);
    EXPECT_FALSE(GameState::PlayerInControl);
    EXPECT_EQ(Shots(), 0);

    Tick();
    EXPECT_TRUE(GameState::PlayerInControl);
}

TEST_F(Player, VulnerableFromItsControlTick181)
{
    Enter();
    Ticks(180);
    EXPECT_FALSE(GameState::PlayerVulnerable);
    Tick();
    EXPECT_TRUE(GameState::PlayerVulnerable);
}

// A touch while invulnerable is reported to the bullet; one in the pass just before the ship
// becomes vulnerable kills it in that very tick, where it no longer moves.
TEST_F(Player, TouchWhileInvulnerableIsReportedButKillsOnlyOnceVulnerable)
{
    Enter();
    Ticks(179);
    // Placed so the touch falls in control tick 180, the last invulnerable one: the bullet counts
    // one hit, but the ship lives.
    Body* bullet = new Body(player->Position[0], player->Position[1], 4.0f);
    Tick();
    EXPECT_EQ(bullet->hits, 1);
    EXPECT_EQ(player->State, KVPlayer::Control);

    const float x = player->Position[0];
    Tick(Right);
    EXPECT_TRUE(GameState::PlayerVulnerable);
    EXPECT_EQ(player->State, KVPlayer::Dying);
    EXPECT_EQ(player->Position[0], x);
}

TEST_F(Player, EightDirectionsAndOppositeKeysCancel)
{
    struct Case {
        std::uint32_t mask;
        float dx;
        float dy;
    };
    // Straight keys move 3 pixels and diagonals 3×D on each axis; any opposing pair stops the
    // whole move, even on the other axis (Up|Down|Left stays put), and Fire adds nothing.
    const Case cases[] = {
        {0, 0.0f, 0.0f},
        {Up, 0.0f, -1.0f},
        {Down, 0.0f, 1.0f},
        {Left, -1.0f, 0.0f},
        {Right, 1.0f, 0.0f},
        {Up | Left, -D, -D},
        {Down | Left, -D, D},
        {Up | Right, D, -D},
        {Down | Right, D, D},
        {Up | Down, 0.0f, 0.0f},
        {Left | Right, 0.0f, 0.0f},
        {Up | Down | Left, 0.0f, 0.0f},
        {Up | Down | Right, 0.0f, 0.0f},
        {Up | Left | Right, 0.0f, 0.0f},
        {Down | Left | Right, 0.0f, 0.0f},
        {Up | Down | Left | Right | Fire, 0.0f, 0.0f},
    };
    Enter();
    Tick();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mask);
        // Reset before each case so moves don't add up, and so PlayerPos can be checked to mirror
        // the ship.
        player->Position[0] = 300.0f;
        player->Position[1] = 300.0f;
        Tick(c.mask);
        EXPECT_EQ(player->Position[0], 300.0f + c.dx * 3.0f);
        EXPECT_EQ(player->Position[1], 300.0f + c.dy * 3.0f);
        EXPECT_EQ(player->Position[2], 1.0f);
        EXPECT_EQ(GameState::PlayerPos[0], player->Position[0]);
        EXPECT_EQ(GameState::PlayerPos[1], player->Position[1]);
    }
}

TEST_F(Player, StaysInsideTheField)
{
    struct Case {
        std::uint32_t mask;
        float x;
        float y;
    };
    // After 300 ticks pushing into each corner, the ship rests at (24, 24) and (615, 457).
    const Case cases[] = {
        {Up | Left, 24.0f, 24.0f},
        {Down | Right, 615.0f, 457.0f},
    };
    Enter();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mask);
        Ticks(300, c.mask);
        EXPECT_EQ(player->Position[0], c.x);
        EXPECT_EQ(player->Position[1], c.y);
    }
}

TEST_F(Player, DeathBurstsBeforeItsSoundAndCostsALifeInItsTick181)
{
    GameState::Chain = 7;
    Touch();
    Tick();
    ASSERT_EQ(player->State, KVPlayer::Dying);

    std::int32_t piecesAtSound = -1;
    // Records how many burst pieces exist at the moment effect 14 is recorded, showing the burst
    // comes first.
    performance.OnEffect = [&] {
        if (performance.Effects.back() == 14)
            piecesAtSound = CountLayer(BakuLayer);
    };
    Tick();
    EXPECT_EQ(piecesAtSound, 32);
    EXPECT_EQ(performance.Effects, std::vector<std::int32_t>{14});
    EXPECT_FALSE(GameState::PlayerVulnerable);
    EXPECT_FALSE(GameState::PlayerInControl);
    EXPECT_EQ(GameState::Chain, 0);
    // While dying, the ship's position is reported at (320, 528), below the field.
    EXPECT_EQ(GameState::PlayerPos[0], 320.0f);
    EXPECT_EQ(GameState::PlayerPos[1], 528.0f);

    // The burst took exactly 64 numbers since the seeding.
    const int next = crt::rand();
    // Reseeding with 920 and drawing 64 numbers must give the same next value.
    crt::srand(920);
    for (int i = 0; i < 64; ++i)
        crt::rand();
    EXPECT_EQ(next, crt::rand());

    // The life is taken in dying tick 181, which also lowers Rank by 0.05; the tick after that
    // starts a new entry from y 527.
    Ticks(179);
    EXPECT_EQ(GameState::Lives, 2);
    Tick();
    EXPECT_EQ(GameState::Lives, 1);
    EXPECT_EQ(GameState::Rank, 1.0f - 0.05f);
    Tick();
    EXPECT_EQ(player->State, KVPlayer::Entry);
    EXPECT_EQ(player->Position[1], 527.0f);
}

// The wait after the last ship: a press counts from its tick 241 on, else the title comes by
// itself in tick 601.
TEST_F(Player, GameOverWaitReturnsToTheTitle)
{
    struct Case {
        int holdFrom;  // tick of the wait from which button 1 is held; 0 for never
        int title;
    };
    // Holding the button before wait tick 241 does nothing and the title comes at 601; holding
    // from 241 or 500 brings it in that tick.
    const Case cases[] = {{0, 601}, {200, 601}, {240, 601}, {241, 241}, {500, 500}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.holdFrom);
        TearDown();
        SetUp();
        // With no lives left, the death drops Lives to -1, starts music 9 and puts Rank back to
        // 1.0.
        GameState::Lives = 0;
        Touch();
        Tick();
        Ticks(181);
        ASSERT_EQ(GameState::Lives, -1);
        EXPECT_EQ(TalWave::CurrentMusicIndex, 9);
        EXPECT_EQ(GameState::Rank, 1.0f);
        int title = 0;
        for (int wait = 1; wait <= 700 && title == 0; ++wait) {
            Tick(c.holdFrom != 0 && wait >= c.holdFrom ? Fire : 0);
            if (TalEngine::RequestedScene == TITLE)
                title = wait;
        }
        EXPECT_EQ(title, c.title);
    }
}

// In a demo's update pass the ship and its launchers obey the recording, not the live keys.
TEST_F(Player, DemoReadsTheReplayMasks)
{
    scene->Demo = true;
    Enter();
    Tick();
    // The second mask is the recording: the live Left|Fire is ignored and the replayed Right moves
    // the ship 3 pixels to 323.
    Tick(Left | Fire, Right);
    EXPECT_EQ(player->Position[0], 323.0f);
    Tick();
    EXPECT_EQ(Shots(), 0);
    Tick(0, Fire);
    // Two replayed presses yield one pair, while the live press earlier fired nothing.
    Tick(0, Fire);
    EXPECT_EQ(Shots(), 2);
}

TEST_F(Player, BlinksUntilVulnerableAndHidesWhileDying)
{
    // Gives Draw a real sprite and cell 1 to write vertices into.
    CreateSprite(200, 24576, 0.0);
    TalSprite::Instance->SetCell(1, nullptr, 256, 0, 0, 16, 16);
    const auto drawn = [] {
        TalSprite::VertexCount = 0;
        TalSprite::PrimitiveCount = 0;
        player_scene::ObjectsOf<KVPlayer>(9)[0]->Draw();
        // Returns the first vertex colour, or 0 when nothing was drawn.
        return TalSprite::VertexCount == 0 ? 0u : TalSprite::Instance->mBuffer[0].Colour;
    };
    Tick();
    // Samples at ticks 1, 8 and 16 show tinted, white, then tinted again while the ship is
    // invulnerable.
    EXPECT_EQ(drawn(), 0xFFFF7FFFu);
    Ticks(7);
    EXPECT_EQ(drawn(), 0xFFFFFFFFu);
    Ticks(8);
    EXPECT_EQ(drawn(), 0xFFFF7FFFu);
    Touch();
    // Vulnerable at the touch, so drawn plain white; in the next tick it is dying and draws
    // nothing.
    EXPECT_EQ(drawn(), 0xFFFFFFFFu);
    Tick();
    EXPECT_EQ(drawn(), 0u);
    DisposeSprite();
}

}
