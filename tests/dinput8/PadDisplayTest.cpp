/*
 * Tests the game-controller side of DirectInput against SDL virtual joysticks. The fixture starts
 * SDL's joystick subsystem and a focused game window. OpenVirtual attaches a virtual pad and
 * checks that it is the one device enumerated. It then creates the device, sets the joystick
 * format, foreground access, a -1000..1000 range on each axis and absolute mode, and acquires it.
 * The tests move the virtual buttons, axes and hat and read DIJOYSTATE through Read, which polls
 * first. TearDown releases the COM objects, detaches the pad and quits the subsystem.
 */
#include "platform/dinput8/DInput8.h"

// GoogleTest before X11, whose macros (None, Bool) would break it.
#include <gtest/gtest.h>

#include "tests/dinput8/support/InputTestWindow.h"

#include <SDL.h>

#include <memory>
#include <vector>

namespace {

std::vector<DIDEVICEINSTANCEA> Enumerate(IDirectInput8A* input)
{
    std::vector<DIDEVICEINSTANCEA> found;
    // A lambda with no captures converts to the plain function pointer EnumDevices takes; ref
    // carries the vector instead.
    const auto collect = [](const DIDEVICEINSTANCEA* device, void* ref) -> BOOL {
        static_cast<std::vector<DIDEVICEINSTANCEA>*>(ref)->push_back(*device);
        return DIENUM_CONTINUE;
    };
    // With DIEDFL_ATTACHEDONLY a detached pad no longer appears, which UnpluggedPadIsLost relies
    // on.
    EXPECT_EQ(input->EnumDevices(DI8DEVCLASS_GAMECTRL, collect, &found, DIEDFL_ATTACHEDONLY), DI_OK);
    return found;
}

class Pad : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (!CanDriveKeys())
            GTEST_SKIP() << "needs an X display and xdotool";
        ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_JOYSTICK), 0) << SDL_GetError();
        game = std::make_unique<InputTestWindow>(0, 0, "game");
        game->Focus();
        IDirectInput8A* created = nullptr;
        ASSERT_EQ(DirectInput8Create(nullptr, DIRECTINPUT_VERSION, IID_IDirectInput8A,
                                     reinterpret_cast<void**>(&created), nullptr),
                  DI_OK);
        input = created;
    }
    void TearDown() override
    {
        if (pad != nullptr) {
            EXPECT_EQ(pad->Release(), 0u);
        }
        if (input != nullptr) {
            EXPECT_EQ(input->Release(), 0u);
        }
        // virtualIndex is -1 when no pad was attached or when a test has already detached it.
        if (virtualIndex >= 0)
            SDL_JoystickDetachVirtual(virtualIndex);
        // game is created only after SDL_InitSubSystem succeeds, so it tells whether the subsystem
        // needs quitting.
        if (game != nullptr)
            SDL_QuitSubSystem(SDL_INIT_JOYSTICK);
        game.reset();
    }

    // Attaches a virtual pad, opens it as the first enumerated device and sets it up as the game does.
    void OpenVirtual(SDL_JoystickType type)
    {
        // 6 axes, 15 buttons and 1 hat on the SDL side, more than the DirectInput device reports
        // below (2 axes and 8 buttons).
        virtualIndex = SDL_JoystickAttachVirtual(type, 6, 15, 1);
        ASSERT_GE(virtualIndex, 0) << SDL_GetError();
        virtualPad = SDL_JoystickOpen(virtualIndex);
        ASSERT_NE(virtualPad, nullptr);
        const std::vector<DIDEVICEINSTANCEA> devices = Enumerate(input);
        ASSERT_EQ(devices.size(), 1u);
        // SDL's game controller type enumerates as a gamepad; the unknown type enumerates as a
        // joystick.
        EXPECT_EQ(devices[0].dwDevType,
                  type == SDL_JOYSTICK_TYPE_GAMECONTROLLER ? DI8DEVTYPE_GAMEPAD : DI8DEVTYPE_JOYSTICK);
        ASSERT_EQ(input->CreateDevice(devices[0].guidInstance, &pad, nullptr), DI_OK);

        DIDEVCAPS caps = {};
        // 44 bytes is the full DIDEVCAPS of eleven DWORDs; PropertiesAddressExistingAxesOnly shows
        // that 40 is refused.
        caps.dwSize = 44;
        ASSERT_EQ(pad->GetCapabilities(&caps), DI_OK);
        EXPECT_EQ(caps.dwAxes, 2u);
        EXPECT_EQ(caps.dwButtons, 8u);
        EXPECT_NE(caps.dwFlags & DIDC_ATTACHED, 0u);

        ASSERT_EQ(pad->SetDataFormat(&c_dfDIJoystick), DI_OK);
        ASSERT_EQ(pad->SetCooperativeLevel(game->handle, DISCL_NONEXCLUSIVE | DISCL_FOREGROUND), DI_OK);
        // Runs once per axis object. It records the axis type and sets the range on that id, and
        // stops the enumeration at the first refusal.
        const auto setRange = [](const DIDEVICEOBJECTINSTANCEA* object, void* ref) -> BOOL {
            auto* self = static_cast<Pad*>(ref);
            DIPROPRANGE range = {{sizeof(DIPROPRANGE), sizeof(DIPROPHEADER), object->dwType, DIPH_BYID}, -1000, 1000};
            self->axisTypes.push_back(object->dwType);
            return SUCCEEDED(self->pad->SetProperty(DIPROP_RANGE, &range.diph)) ? DIENUM_CONTINUE : DIENUM_STOP;
        };
        ASSERT_EQ(pad->EnumObjects(setRange, this, DIDFT_AXIS), DI_OK);
        EXPECT_EQ(axisTypes.size(), 2u);
        // DIPH_DEVICE with object 0 addresses the whole device rather than a single axis.
        DIPROPDWORD mode = {{sizeof(DIPROPDWORD), sizeof(DIPROPHEADER), 0, DIPH_DEVICE}, DIPROPAXISMODE_ABS};
        ASSERT_EQ(pad->SetProperty(DIPROP_AXISMODE, &mode.diph), DI_OK);
        // The pad cannot be polled before it is acquired.
        EXPECT_EQ(pad->Poll(), DIERR_NOTACQUIRED);
        ASSERT_EQ(pad->Acquire(), DI_OK);
    }

    DIJOYSTATE Read(HRESULT expected = DI_OK)
    {
        // A failing poll, such as DIERR_INPUTLOST, is expected to leave the device unacquired, so
        // the state read then gives DIERR_NOTACQUIRED.
        EXPECT_EQ(pad->Poll(), expected);
        DIJOYSTATE state = {};
        EXPECT_EQ(pad->GetDeviceState(sizeof(state), &state), expected == DI_OK ? DI_OK : DIERR_NOTACQUIRED);
        return state;
    }

    std::vector<int> Buttons(const DIJOYSTATE& state)
    {
        std::vector<int> down;
        // DIJOYSTATE has 32 button bytes; a nonzero byte means pressed.
        for (int i = 0; i < 32; ++i)
            if (state.rgbButtons[i] != 0)
                down.push_back(i);
        return down;
    }

    std::unique_ptr<InputTestWindow> game;
    IDirectInput8A* input = nullptr;
    IDirectInputDevice8A* pad = nullptr;
    int virtualIndex = -1;
    SDL_Joystick* virtualPad = nullptr;
    std::vector<DWORD> axisTypes;
};

TEST_F(Pad, NoPadMeansAnEmptyEnumeration)
{
    EXPECT_TRUE(Enumerate(input).empty());
    IDirectInputDevice8A* device = nullptr;
    GUID made_up = GUID_SysKeyboard;
    made_up.Data1 ^= 1;
    EXPECT_EQ(input->CreateDevice(made_up, &device, nullptr), DIERR_DEVICENOTREG);
    EXPECT_EQ(device, nullptr);
}

TEST_F(Pad, GameControllerButtonsAndStickInTheSetRange)
{
    OpenVirtual(SDL_JOYSTICK_TYPE_GAMECONTROLLER);
    DIJOYSTATE state = Read();
    EXPECT_EQ(state.lX, 0);
    EXPECT_EQ(state.lY, 0);
    EXPECT_TRUE(Buttons(state).empty());

    // The virtual controller's layout: a, b, x, y, back, guide, start, ..., shoulders 9 and 10.
    struct ButtonCase {
        int sdlButton;
        int button;
    };
    // SDL shoulders 9 and 10 become buttons 4 and 5, back (4) becomes 6 and start (6) becomes 7.
    // Guide (5) maps to no button.
    for (const ButtonCase c : {ButtonCase{0, 0}, ButtonCase{1, 1}, ButtonCase{2, 2}, ButtonCase{3, 3},
                               ButtonCase{9, 4}, ButtonCase{10, 5}, ButtonCase{4, 6}, ButtonCase{6, 7}}) {
        SDL_JoystickSetVirtualButton(virtualPad, c.sdlButton, 1);
        EXPECT_EQ(Buttons(Read()), std::vector<int>{c.button}) << "SDL button " << c.sdlButton;
        SDL_JoystickSetVirtualButton(virtualPad, c.sdlButton, 0);
    }
    EXPECT_TRUE(Buttons(Read()).empty());

    struct AxisCase {
        Sint16 value;
        LONG expected;
    };
    // The ends of SDL's range reach -1000 and 1000 and halfway values land near ±500, while 16350
    // falls just short, at 499.
    for (const AxisCase c : {AxisCase{-32768, -1000}, AxisCase{32767, 1000}, AxisCase{16383, 500},
                             AxisCase{16350, 499}, AxisCase{-16384, -500}, AxisCase{0, 0}}) {
        SDL_JoystickSetVirtualAxis(virtualPad, 0, c.value);
        SDL_JoystickSetVirtualAxis(virtualPad, 1, c.value);
        state = Read();
        EXPECT_EQ(state.lX, c.expected) << c.value;
        EXPECT_EQ(state.lY, c.expected) << c.value;
    }

    // The direction pad steers like the stick.
    SDL_JoystickSetVirtualButton(virtualPad, 13, 1);
    // In SDL's game controller numbering 13 is d-pad left and 12 is d-pad down, so they read as
    // -1000 on X and +1000 on Y, with down positive.
    SDL_JoystickSetVirtualButton(virtualPad, 12, 1);
    state = Read();
    EXPECT_EQ(state.lX, -1000);
    EXPECT_EQ(state.lY, 1000);
}

TEST_F(Pad, PadKnownOnlyAsAJoystick)
{
    OpenVirtual(SDL_JOYSTICK_TYPE_UNKNOWN);
    // Without a controller mapping, buttons keep their SDL numbers. Button 8 lies past the eight
    // reported, so only 7 reads as down.
    SDL_JoystickSetVirtualButton(virtualPad, 7, 1);
    SDL_JoystickSetVirtualButton(virtualPad, 8, 1);
    SDL_JoystickSetVirtualAxis(virtualPad, 0, 32767);
    SDL_JoystickSetVirtualAxis(virtualPad, 1, -32768);
    DIJOYSTATE state = Read();
    EXPECT_EQ(Buttons(state), std::vector<int>{7});
    EXPECT_EQ(state.lX, 1000);
    EXPECT_EQ(state.lY, -1000);

    SDL_JoystickSetVirtualAxis(virtualPad, 0, 0);
    // With the X axis centred, the hat's left-up drives X to -1000.
    SDL_JoystickSetVirtualHat(virtualPad, 0, SDL_HAT_LEFTUP);
    state = Read();
    EXPECT_EQ(state.lX, -1000);
    EXPECT_EQ(state.lY, -1000);
}

TEST_F(Pad, ReadsFailWhileAnotherWindowHasTheFocus)
{
    OpenVirtual(SDL_JOYSTICK_TYPE_GAMECONTROLLER);
    SDL_JoystickSetVirtualButton(virtualPad, 0, 1);
    InputTestWindow other(400, 0, "other");
    other.Focus();
    // Button 0 is held, yet the read fails while another window has the focus; after refocusing,
    // the press shows.
    Read(DIERR_INPUTLOST);
    EXPECT_EQ(pad->Acquire(), DIERR_OTHERAPPHASPRIO);

    game->Focus();
    EXPECT_EQ(pad->Acquire(), DI_OK);
    EXPECT_EQ(Buttons(Read()), std::vector<int>{0});
}

TEST_F(Pad, UnpluggedPadIsLost)
{
    OpenVirtual(SDL_JOYSTICK_TYPE_GAMECONTROLLER);
    // Closing SDL's handle and detaching the pad unplugs it. virtualIndex is cleared so that
    // TearDown does not detach it again.
    SDL_JoystickClose(virtualPad);
    ASSERT_EQ(SDL_JoystickDetachVirtual(virtualIndex), 0);
    virtualIndex = -1;
    Read(DIERR_INPUTLOST);
    // Once lost, the pad reports DIERR_UNPLUGGED to Acquire and GetCapabilities.
    EXPECT_EQ(pad->Acquire(), DIERR_UNPLUGGED);
    DIDEVCAPS caps = {};
    caps.dwSize = 44;
    EXPECT_EQ(pad->GetCapabilities(&caps), DIERR_UNPLUGGED);
    EXPECT_TRUE(Enumerate(input).empty());
}

TEST_F(Pad, PropertiesAddressExistingAxesOnly)
{
    OpenVirtual(SDL_JOYSTICK_TYPE_GAMECONTROLLER);
    // The recorded types are absolute axes 0 and 1, in that order.
    EXPECT_EQ(axisTypes, (std::vector<DWORD>{DIDFT_ABSAXIS | DIDFT_MAKEINSTANCE(0), DIDFT_ABSAXIS | DIDFT_MAKEINSTANCE(1)}));
    // Instance 5 is not one of the two axes, so the range is refused as not found.
    DIPROPRANGE range = {{sizeof(DIPROPRANGE), sizeof(DIPROPHEADER), DIDFT_ABSAXIS | DIDFT_MAKEINSTANCE(5), DIPH_BYID}, -10, 10};
    EXPECT_EQ(pad->SetProperty(DIPROP_RANGE, &range.diph), DIERR_OBJECTNOTFOUND);
    range.diph.dwObj = axisTypes[1];
    // A range from 10 to 10 is empty and is refused as invalid.
    range.lMin = 10;
    EXPECT_EQ(pad->SetProperty(DIPROP_RANGE, &range.diph), DIERR_INVALIDPARAM);
    DIDEVCAPS caps = {};
    caps.dwSize = 40;
    EXPECT_EQ(pad->GetCapabilities(&caps), DIERR_INVALIDPARAM);
}

}
