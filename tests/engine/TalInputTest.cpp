/*
 * Unit-tests TalInput with scripted fake DirectInput devices installed directly into its Keyboard
 * and Pad fields. Each Update reads both devices and ORs keyboard and pad bits into Current.
 * Freshness is Current against Previous. Failed reads trigger reacquisition without stalling.
 * Further tests check that the destructor drops every device reference, that replay steps through
 * an 18000-entry table and wraps, and how recordings are selected by stage. A last test checks the
 * creation log without a window or pad.
 */
#include "engine/TalInput.h"

#include "engine/DebugLog.h"
#include "tests/support/ScratchDirectory.h"

#include <gtest/gtest.h>

#include <cstring>
#include <initializer_list>
#include <sstream>
#include <string>
#include <vector>

namespace {

// A device that answers as the test sets it up, and says when it is gone.
class FakeDevice final : public IDirectInputDevice8A {
public:
    explicit FakeDevice(bool* destroyed = nullptr) : Destroyed(destroyed) {}

    HRESULT GetCapabilities(DIDEVCAPS*) override { return DI_OK; }
    HRESULT EnumObjects(LPDIENUMDEVICEOBJECTSCALLBACKA, void*, DWORD) override { return DI_OK; }
    HRESULT SetProperty(REFGUID, const DIPROPHEADER*) override { return DI_OK; }
    HRESULT Acquire() override
    {
        ++Acquires;
        return AcquireResult;
    }
    HRESULT Unacquire() override
    {
        ++Unacquires;
        return DI_OK;
    }
    // A failing StateResult wins. Otherwise the buffer size picks the key array or the joystick
    // state, and any other size is rejected.
    HRESULT GetDeviceState(DWORD size, void* data) override
    {
        if (FAILED(StateResult))
            return StateResult;
        if (size == sizeof(Keys))
            std::memcpy(data, Keys, size);
        else if (size == sizeof(Joy))
            std::memcpy(data, &Joy, size);
        else
            return DIERR_INVALIDPARAM;
        return DI_OK;
    }
    HRESULT SetDataFormat(const DIDATAFORMAT*) override { return DI_OK; }
    HRESULT SetCooperativeLevel(HWND, DWORD) override { return DI_OK; }
    HRESULT Poll() override { return PollResult; }

    // Keys and Joy are what GetDeviceState returns. The three results script failures, and
    // Acquires and Unacquires count the calls.
    BYTE Keys[256] = {};
    DIJOYSTATE Joy = {};
    HRESULT StateResult = DI_OK;
    HRESULT PollResult = DI_OK;
    HRESULT AcquireResult = DI_OK;
    int Acquires = 0;
    int Unacquires = 0;

private:
    // The destructor is private, so test code cannot delete a fake directly and must drop
    // references instead. Destroyed, when given, records that it ran.
    ~FakeDevice() override
    {
        if (Destroyed != nullptr)
            *Destroyed = true;
    }
    bool* Destroyed;
};

struct Devices {
    TalInput input;
    // The fakes are handed to input, whose destructor releases them, as the destructor test shows.
    FakeDevice* keyboard = new FakeDevice();
    FakeDevice* pad = new FakeDevice();

    Devices()
    {
        input.Keyboard = keyboard;
        input.Pad = pad;
    }
    // Clears every key first, so each call sets the whole keyboard state. value lets a test vary
    // the stored byte.
    void Press(std::initializer_list<BYTE> keys, BYTE value = 0x80)
    {
        std::memset(keyboard->Keys, 0, sizeof(keyboard->Keys));
        for (BYTE key : keys)
            keyboard->Keys[key] = value;
    }
};

TEST(TalInput, KeyboardKeysSetTheirBits)
{
    struct Case {
        std::initializer_list<BYTE> keys;
        BYTE value;
        std::uint32_t mask;
    };
    // Z, X, C, the arrows and Escape each set one bit, and other keys set none. Only the byte's
    // high bit counts: 0xFF presses and 0x7F does not.
    const Case cases[] = {
        {{DIK_Z}, 0x80, InputButton1},
        {{DIK_X}, 0x80, InputButton2},
        {{DIK_C}, 0x80, InputButton3},
        {{DIK_UP}, 0x80, InputUp},
        {{DIK_DOWN}, 0x80, InputDown},
        {{DIK_LEFT}, 0x80, InputLeft},
        {{DIK_RIGHT}, 0x80, InputRight},
        {{DIK_ESCAPE}, 0x80, InputQuit},
        {{DIK_LEFT, DIK_RIGHT}, 0x80, InputLeft | InputRight},
        {{DIK_UP, DIK_DOWN, DIK_Z}, 0xFF, InputUp | InputDown | InputButton1},
        {{DIK_A, DIK_SPACE, DIK_RETURN, DIK_V}, 0x80, 0},
        {{DIK_Z, DIK_UP}, 0x7F, 0},
    };
    for (const Case& c : cases) {
        Devices d;
        d.Press(c.keys, c.value);
        d.input.Update();
        EXPECT_EQ(d.input.Current, c.mask) << "first key " << int(*c.keys.begin()) << " value " << int(c.value);
    }
}

TEST(TalInput, PadButtonsAndAxesAtTheThreshold)
{
    struct Case {
        int button;
        LONG x;
        LONG y;
        std::uint32_t mask;
    };
    // Pad buttons 0 to 7 map to InputButton1 to 8. An axis at ±500 or beyond sets its direction,
    // and ±499 sets nothing.
    const Case cases[] = {
        {0, 0, 0, InputButton1}, {3, 0, 0, InputButton4}, {7, 0, 0, InputButton8}, {-1, 0, 0, 0},
        {-1, 500, 0, InputRight}, {-1, 499, 0, 0}, {-1, -500, 0, InputLeft}, {-1, -499, 0, 0},
        {-1, 0, 500, InputDown}, {-1, 0, 499, 0}, {-1, 0, -500, InputUp}, {-1, 0, -499, 0},
        {-1, 1000, -1000, InputRight | InputUp}, {1, -1000, 1000, InputButton2 | InputLeft | InputDown},
    };
    for (const Case& c : cases) {
        Devices d;
        if (c.button >= 0)
            d.pad->Joy.rgbButtons[c.button] = 0x80;
        d.pad->Joy.lX = c.x;
        d.pad->Joy.lY = c.y;
        d.input.Update();
        EXPECT_EQ(d.input.Current, c.mask) << "button " << c.button << " x " << c.x << " y " << c.y;
    }
}

TEST(TalInput, PadAndKeyboardBitsAreOred)
{
    Devices d;
    d.pad->Joy.rgbButtons[1] = 0x80;
    d.pad->Joy.lX = -1000;
    d.Press({DIK_Z, DIK_RIGHT});
    d.input.Update();
    EXPECT_EQ(d.input.Current, InputButton1 | InputButton2 | InputLeft | InputRight);
}

TEST(TalInput, HeldButtonIsFreshInItsFirstTickOnly)
{
    Devices d;
    // Ticks 1 and 5 are fresh because each follows a tick with z up. Ticks 2 and 3 are held but
    // not fresh.
    const bool held[] = {false, true, true, true, false, true};
    const bool fresh[] = {false, true, false, false, false, true};
    for (std::size_t tick = 0; tick < std::size(held); ++tick) {
        d.Press(held[tick] ? std::initializer_list<BYTE>{DIK_Z} : std::initializer_list<BYTE>{});
        d.input.Update();
        const bool isFresh = (d.input.Current & ~d.input.Previous & InputButton1) != 0;
        EXPECT_EQ(isFresh, fresh[tick]) << "tick " << tick;
    }
}

TEST(TalInput, FailedKeyboardReadAcquiresOnceAndAddsNothing)
{
    Devices d;
    d.Press({DIK_Z});
    d.keyboard->StateResult = DIERR_INPUTLOST;
    d.pad->Joy.rgbButtons[2] = 0x80;
    // The keyboard read fails, so z adds nothing and Acquire is tried once. The pad's button 2
    // still reads as InputButton3.
    d.input.Update();
    EXPECT_EQ(d.input.Current, InputButton3);
    EXPECT_EQ(d.keyboard->Acquires, 1);
}

TEST(TalInput, PadThatStaysLostDoesNotHoldUpTheTick)
{
    Devices d;
    d.pad->PollResult = DIERR_NOTACQUIRED;
    d.pad->AcquireResult = DIERR_INPUTLOST;
    d.pad->StateResult = DIERR_NOTACQUIRED;
    d.pad->Joy.rgbButtons[0] = 0x80;
    d.Press({DIK_X});
    d.input.Update();
    EXPECT_EQ(d.input.Current, InputButton2);
    // Acquisition is retried a bounded number of times, and the keyboard is still read.
    EXPECT_GE(d.pad->Acquires, 1);
    EXPECT_LE(d.pad->Acquires, 8);

    // Once acquisition answers otherwise, the pad is re-acquired once per failed poll.
    d.pad->AcquireResult = DI_OK;
    d.pad->StateResult = DI_OK;
    d.pad->Acquires = 0;
    // Poll still fails, so one Acquire follows, and the state read now succeeds.
    d.input.Update();
    EXPECT_EQ(d.pad->Acquires, 1);
    EXPECT_EQ(d.input.Current, InputButton1 | InputButton2);
}

TEST(TalInput, DestructorUnacquiresAndReleasesEveryReference)
{
    bool padGone = false;
    bool keyboardGone = false;
    auto* input = new TalInput();
    auto* pad = new FakeDevice(&padGone);
    auto* keyboard = new FakeDevice(&keyboardGone);
    // Extra references are taken, yet deleting the input destroys both fakes, so its destructor
    // releases every reference it holds.
    pad->AddRef();
    pad->AddRef();
    keyboard->AddRef();
    input->Pad = pad;
    input->Keyboard = keyboard;
    delete input;
    EXPECT_TRUE(padGone);
    EXPECT_TRUE(keyboardGone);
}

TEST(TalInput, ReplayStepsEveryTickAndWrapsAt18000)
{
    // Entries keep only the 0xF01 bits of their index, so neighbouring entries differ and a wrong
    // index shows.
    static std::uint32_t table[TalInput::DemoLength];
    for (int i = 0; i < TalInput::DemoLength; ++i)
        table[i] = static_cast<std::uint32_t>(i) & 0xF01;

    TalInput input;
    input.ReplayTable = table;
    input.ReplayIndex = 0;
    struct Step {
        int ticks;
        std::uint32_t current;
        std::uint32_t previous;
        int nextIndex;
    };
    // Each Update moves ReplayCurrent to ReplayPrevious, reads table[ReplayIndex] and advances the
    // index. After 17999 ticks the current is table[17998] with the index at 17999. Tick 18000
    // reads table[17999] and wraps the index to 0.
    const Step steps[] = {
        {1, table[0], 0, 1},
        {1, table[1], table[0], 2},
        {TalInput::DemoLength - 3, table[17999 - 1], table[17999 - 2], 17999},
        {1, table[17999], table[17998], 0},
        {1, table[0], table[17999], 1},
    };
    int tick = 0;
    for (const Step& step : steps) {
        for (int i = 0; i < step.ticks; ++i)
            input.Update();
        tick += step.ticks;
        EXPECT_EQ(input.ReplayCurrent, step.current) << "after tick " << tick;
        EXPECT_EQ(input.ReplayPrevious, step.previous) << "after tick " << tick;
        EXPECT_EQ(input.ReplayIndex, step.nextIndex) << "after tick " << tick;
    }
    // With no devices set, Current stays 0 throughout the replay.
    EXPECT_EQ(input.Current, 0u);
}

TEST(TalInput, RecordingsAreSelectedByStageModuloThree)
{
    TalInput input;
    // A new input points at DemoRecordings[0], which is DemoRecording3, with replay off and no
    // interface yet.
    EXPECT_EQ(input.ReplayTable, TalInput::DemoRecordings[0]);
    EXPECT_FALSE(input.Replay);
    EXPECT_EQ(input.ReplayIndex, 0);
    EXPECT_EQ(input.DirectInput, nullptr);

    const std::uint32_t* const byStage[] = {TalInput::DemoRecording3, TalInput::DemoRecording1,
                                            TalInput::DemoRecording2};
    // Stages 3 and 6 select DemoRecording3, stages 1, 4 and 7 select DemoRecording1, and stages 2
    // and 5 select DemoRecording2.
    for (int stage = 1; stage <= 7; ++stage)
        EXPECT_EQ(TalInput::DemoRecordings[stage % 3], byStage[stage % 3]) << "stage " << stage;
    EXPECT_EQ(TalInput::DemoRecordings[1], TalInput::DemoRecording1);
    EXPECT_EQ(TalInput::DemoRecordings[2], TalInput::DemoRecording2);

    // One after the other, each exactly one stream long, and never the quit bit.
    EXPECT_EQ(TalInput::DemoRecording2, TalInput::DemoRecording1 + TalInput::DemoLength);
    EXPECT_EQ(TalInput::DemoRecording3, TalInput::DemoRecording2 + TalInput::DemoLength);
    EXPECT_EQ(sizeof(TalInput::DemoRecording1), TalInput::DemoLength * sizeof(std::uint32_t));
    for (const std::uint32_t* recording : TalInput::DemoRecordings) {
        EXPECT_EQ(recording[0], 0u);
        for (int i = 0; i < TalInput::DemoLength; ++i)
            ASSERT_EQ(recording[i] & ~0xF01u, 0u) << "entry " << i;
    }
}

// Drops the three header lines and keeps the rest unmasked. This test masks the addresses itself.
std::vector<std::string> LogBody(const std::string& log)
{
    std::vector<std::string> lines;
    std::istringstream in(log);
    std::string line;
    int skipped = 0;
    while (std::getline(in, line))
        if (++skipped > 3)
            lines.push_back(line);
    return lines;
}

// Without a window the keyboard cannot be given its cooperative level; without a pad the
// enumeration finds nothing. Both are logged and the input runs on.
TEST(TalInput, LogWithoutWindowOrPad)
{
    ScratchDirectory dir;
    DebugLog::Open();
    // A null window makes SetCooperativeLevel fail, yet the keyboard device is kept and reads
    // nothing.
    CreateInput(nullptr);
    ASSERT_NE(TalInput::Instance, nullptr);
    EXPECT_NE(TalInput::Instance->DirectInput, nullptr);
    EXPECT_NE(TalInput::Instance->Keyboard, nullptr);
    EXPECT_EQ(TalInput::Instance->Pad, nullptr);
    TalInput::Instance->Update();
    EXPECT_EQ(TalInput::Instance->Current, 0u);
    DisposeInput();
    EXPECT_EQ(TalInput::Instance, nullptr);
    DebugLog::Close();

    std::vector<std::string> lines = LogBody(dir.Read("korvane.log"));
    for (std::string& line : lines)
        if (line.starts_with("  hInstDI8 =") || line.starts_with("  DirectInput8Create ="))
            line = line.substr(0, line.find('=') + 1) + (line.size() > line.find('=') + 1 ? "<address>" : "");
    const std::vector<std::string> expected = {
        "<TalInput::TalInput>",
        "<TalInput::CreateInterface>",
        " <Load dinput8.dll>",
        "  hInstDI8 =<address>",
        " <GetProcAddress>",
        "  DirectInput8Create =<address>",
        " <DirectInput8Create>",
        " [OK]",
        "<TalInput::tiCreateKeyDevice>",
        " <CreateDevice>",
        " [OK]",
        " <SetDataFormat>",
        " [OK]",
        " <SetCooperativeLevel>",
        " [NG]",
        "<TalInput::tiCreatePadDevice>",
        " <EnumDevices>",
        " [NG]",
        "<TalInput::~TalInput>",
        "",
        "End of Log.",
    };
    EXPECT_EQ(lines, expected);
}

}
