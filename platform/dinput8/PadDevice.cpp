/*
 * Presents one SDL joystick as a pad in the standard joystick format. It reports two absolute axes
 * from the left stick, overridden by the direction pad or first hat, plus eight buttons. A pad
 * whose layout SDL knows is opened through the controller layer, and any other as a raw joystick.
 * Its instance GUID carries the SDL joystick id in both directions. Poll updates SDL's state, and
 * GetDeviceState reads it, scaling each axis to the range SetProperty stored. A lost window focus
 * or an unplugged pad drops the acquisition.
 */
#include "platform/dinput8/PadDevice.h"

#include "platform/dinput8/WindowFocus.h"
#include "platform/sdl/SdlSubsystems.h"

#include <SDL.h>

#include <cstring>

namespace {

// The button and axis counts reported in the capabilities, and the bounds of every button and axis
// loop.
constexpr int ButtonCount = 8;
constexpr int AxisCount = 2;

// The eight buttons of a pad SDL knows the layout of: face buttons, shoulders, back and start.
constexpr SDL_GameControllerButton ControllerButtons[ButtonCount] = {
    SDL_CONTROLLER_BUTTON_A, SDL_CONTROLLER_BUTTON_B, SDL_CONTROLLER_BUTTON_X, SDL_CONTROLLER_BUTTON_Y,
    SDL_CONTROLLER_BUTTON_LEFTSHOULDER, SDL_CONTROLLER_BUTTON_RIGHTSHOULDER,
    SDL_CONTROLLER_BUTTON_BACK, SDL_CONTROLLER_BUTTON_START,
};
// Only the left stick is read; a raw joystick uses its axes 0 and 1 instead.
constexpr SDL_GameControllerAxis ControllerAxes[AxisCount] = {SDL_CONTROLLER_AXIS_LEFTX, SDL_CONTROLLER_AXIS_LEFTY};

// Instance GUIDs of pads: a fixed stem, the SDL joystick id in the last four bytes.
constexpr GUID PadGuidStem = {0x6f72766b, 0x7061, 0x6400, {0x8a, 0x21, 0, 0, 0, 0, 0, 0}};

// SDL's joystick and controller events are not read here (the state is polled); dropping them keeps
// the event queue from filling up in a program that runs no SDL event loop.
void DropJoystickEvents()
{
    // Covers SDL_JOYAXISMOTION and the 255 event types after it.
    SDL_FlushEvents(SDL_JOYAXISMOTION, SDL_JOYAXISMOTION + 0xFF);
}

LONG Scale(int value, LONG min, LONG max)
{
    // -32768..32767 onto min..max, rounded to nearest.
    const long long span = static_cast<long long>(max) - min;
    const long long offset = static_cast<long long>(value) + 32768;
    // Adding 32767 before dividing by 65535 rounds to nearest. In the range -1000..1000, value 0
    // gives offset 32768 and 65568767 / 65535 = 1000, so the result is 0. Value 32767 gives
    // exactly max.
    return static_cast<LONG>(min + (offset * span + 32767) / 65535);
}

}

// The id is stored low byte first, so id 0x0102 puts 0x02 in Data4[4] and 0x01 in Data4[5].
GUID PadInstanceGuid(int joystickId)
{
    GUID guid = PadGuidStem;
    const auto id = static_cast<std::uint32_t>(joystickId);
    for (int i = 0; i < 4; ++i)
        guid.Data4[4 + i] = static_cast<std::uint8_t>(id >> (8 * i));
    return guid;
}

// Reads the last four bytes back as the id and zeroes them; the rest must equal the stem, or the
// GUID is not a pad's.
bool JoystickIdOf(REFGUID instance, int& joystickId)
{
    GUID stem = instance;
    std::uint32_t id = 0;
    for (int i = 0; i < 4; ++i) {
        id |= static_cast<std::uint32_t>(stem.Data4[4 + i]) << (8 * i);
        stem.Data4[4 + i] = 0;
    }
    if (!(stem == PadGuidStem))
        return false;
    joystickId = static_cast<int>(id);
    return true;
}

PadDevice::PadDevice(int joystickId)
{
    // Each pad holds its own start of the subsystem, matched by the stop in the destructor.
    SubsystemStarted = StartSdlSubsystem(SDL_INIT_GAMECONTROLLER);
    if (!SubsystemStarted)
        return;
    SDL_JoystickUpdate();
    for (int index = 0; index < SDL_NumJoysticks(); ++index) {
        // The match is on the instance id rather than the index, because indices can shift as pads
        // come and go.
        if (SDL_JoystickGetDeviceInstanceID(index) != joystickId)
            continue;
        // The joystick is taken from the controller, so Joystick is set for both kinds and
        // Attached works the same for each.
        if (SDL_IsGameController(index)) {
            Controller = SDL_GameControllerOpen(index);
            Joystick = Controller != nullptr ? SDL_GameControllerGetJoystick(Controller) : nullptr;
        }
        // Falls back to the raw joystick when SDL has no mapping or the controller failed to open.
        if (Joystick == nullptr)
            Joystick = SDL_JoystickOpen(index);
        break;
    }
    // Drops the events that opening queued.
    DropJoystickEvents();
}

PadDevice::~PadDevice()
{
    // Closing the controller also closes its joystick, so only one of the two is closed.
    if (Controller != nullptr)
        SDL_GameControllerClose(Controller);
    else if (Joystick != nullptr)
        SDL_JoystickClose(Joystick);
    if (SubsystemStarted)
        StopSdlSubsystem(SDL_INIT_GAMECONTROLLER);
}

bool PadDevice::Attached() const
{
    return Joystick != nullptr && SDL_JoystickGetAttached(Joystick);
}

HRESULT PadDevice::GetCapabilities(DIDEVCAPS* caps)
{
    if (caps == nullptr || caps->dwSize != sizeof(DIDEVCAPS))
        return DIERR_INVALIDPARAM;
    // An unplugged pad fails before any field of caps is written.
    if (!Attached())
        return DIERR_UNPLUGGED;
    std::memset(caps, 0, sizeof(DIDEVCAPS));
    caps->dwSize = sizeof(DIDEVCAPS);
    caps->dwFlags = DIDC_ATTACHED;
    caps->dwDevType = Controller != nullptr ? DI8DEVTYPE_GAMEPAD : DI8DEVTYPE_JOYSTICK;
    caps->dwAxes = AxisCount;
    caps->dwButtons = ButtonCount;
    return DI_OK;
}

HRESULT PadDevice::EnumObjects(LPDIENUMDEVICEOBJECTSCALLBACKA callback, void* ref, DWORD flags)
{
    if (callback == nullptr)
        return DIERR_INVALIDPARAM;
    // Without the absolute-axis bit in the filter there is nothing to list, which still counts as
    // success.
    if ((flags & DIDFT_ABSAXIS) == 0)
        return DI_OK;
    for (int axis = 0; axis < AxisCount; ++axis) {
        DIDEVICEOBJECTINSTANCEA object = {};
        object.dwSize = sizeof(object);
        object.guidType = axis == 0 ? GUID_XAxis : GUID_YAxis;
        // Offsets 0 and 4 match lX and lY in DIJOYSTATE.
        object.dwOfs = static_cast<DWORD>(axis * sizeof(LONG));
        // This gives 0x002 for X and 0x102 for Y, the values SetProperty matches under DIPH_BYID.
        object.dwType = DIDFT_ABSAXIS | DIDFT_MAKEINSTANCE(static_cast<DWORD>(axis));
        std::strcpy(object.tszName, axis == 0 ? "X Axis" : "Y Axis");
        if (callback(&object, ref) == DIENUM_STOP)
            break;
    }
    return DI_OK;
}

HRESULT PadDevice::SetProperty(REFGUID property, const DIPROPHEADER* header)
{
    if (header == nullptr || header->dwHeaderSize != sizeof(DIPROPHEADER))
        return DIERR_INVALIDPARAM;
    if (property == DIPROP_AXISMODE) {
        // The axis mode applies to the whole device only, with dwObj 0.
        if (header->dwSize != sizeof(DIPROPDWORD) || header->dwHow != DIPH_DEVICE || header->dwObj != 0)
            return DIERR_INVALIDPARAM;
        // Both axes are absolute; relative reporting is not offered.
        return reinterpret_cast<const DIPROPDWORD*>(header)->dwData == DIPROPAXISMODE_ABS ? DI_OK
                                                                                           : DIERR_INVALIDPARAM;
    }
    if (property == DIPROP_RANGE) {
        if (header->dwSize != sizeof(DIPROPRANGE))
            return DIERR_INVALIDPARAM;
        const auto* range = reinterpret_cast<const DIPROPRANGE*>(header);
        // Requiring lMin below lMax keeps Scale's span positive, so its rounding stays correct.
        if (range->lMin >= range->lMax)
            return DIERR_INVALIDPARAM;
        // A device-wide range sets both axes at once.
        if (header->dwHow == DIPH_DEVICE) {
            if (header->dwObj != 0)
                return DIERR_INVALIDPARAM;
            for (AxisRange& axis : Ranges)
                axis = {range->lMin, range->lMax};
            return DI_OK;
        }
        if (header->dwHow != DIPH_BYID)
            return DIERR_INVALIDPARAM;
        for (int axis = 0; axis < AxisCount; ++axis) {
            // dwObj must equal an axis's reported dwType exactly, for instance 0x102 for Y.
            if (header->dwObj == (DIDFT_ABSAXIS | DIDFT_MAKEINSTANCE(static_cast<DWORD>(axis)))) {
                Ranges[axis] = {range->lMin, range->lMax};
                return DI_OK;
            }
        }
        return DIERR_OBJECTNOTFOUND;
    }
    // Any other property is rejected.
    return DIERR_INVALIDPARAM;
}

HRESULT PadDevice::Acquire()
{
    // The format and the owner window must be set before the attachment and the focus are checked.
    if (Format == nullptr || Owner == nullptr)
        return DIERR_INVALIDPARAM;
    if (!Attached())
        return DIERR_UNPLUGGED;
    // The window lacks the focus, so the caller may try to acquire again later.
    if (!HasInputFocus(Owner))
        return DIERR_OTHERAPPHASPRIO;
    if (Acquired)
        return DI_NOEFFECT;
    Acquired = true;
    return DI_OK;
}

HRESULT PadDevice::Unacquire()
{
    if (!Acquired)
        return DI_NOEFFECT;
    Acquired = false;
    return DI_OK;
}

HRESULT PadDevice::Poll()
{
    if (!Acquired)
        return DIERR_NOTACQUIRED;
    // Either loss unacquires the device, so every later read fails until Acquire succeeds again.
    if (!Attached() || !HasInputFocus(Owner)) {
        Acquired = false;
        return DIERR_INPUTLOST;
    }
    // SDL's getters return the state cached at the last update, so reads change only after Poll.
    SDL_JoystickUpdate();
    // Drops the events the update just queued.
    DropJoystickEvents();
    return DI_OK;
}

LONG PadDevice::AxisValue(int axis) const
{
    int value = Controller != nullptr ? SDL_GameControllerGetAxis(Controller, ControllerAxes[axis])
                                      : SDL_JoystickGetAxis(Joystick, axis);
    // The direction pad or the first hat steers as well as the stick.
    bool negative = false;
    bool positive = false;
    if (Controller != nullptr) {
        negative = SDL_GameControllerGetButton(Controller, axis == 0 ? SDL_CONTROLLER_BUTTON_DPAD_LEFT
                                                                     : SDL_CONTROLLER_BUTTON_DPAD_UP);
        positive = SDL_GameControllerGetButton(Controller, axis == 0 ? SDL_CONTROLLER_BUTTON_DPAD_RIGHT
                                                                     : SDL_CONTROLLER_BUTTON_DPAD_DOWN);
    } else if (SDL_JoystickNumHats(Joystick) > 0) {
        const Uint8 hat = SDL_JoystickGetHat(Joystick, 0);
        negative = hat & (axis == 0 ? SDL_HAT_LEFT : SDL_HAT_UP);
        positive = hat & (axis == 0 ? SDL_HAT_RIGHT : SDL_HAT_DOWN);
    }
    // The direction wins only when exactly one side of it is held. With left held and the stick at
    // 10000, the value becomes -32768, which scales to Min; holding both sides or neither keeps
    // the stick.
    if (negative != positive)
        value = negative ? -32768 : 32767;
    // Ranges holds what SetProperty last stored for this axis.
    return Scale(value, Ranges[axis].Min, Ranges[axis].Max);
}

HRESULT PadDevice::GetDeviceState(DWORD size, void* data)
{
    if (data == nullptr || Format == nullptr || size != Format->dwDataSize)
        return DIERR_INVALIDPARAM;
    if (!Acquired)
        return DIERR_NOTACQUIRED;
    if (!Attached() || !HasInputFocus(Owner)) {
        Acquired = false;
        return DIERR_INPUTLOST;
    }
    DIJOYSTATE state = {};
    state.lX = AxisValue(0);
    state.lY = AxisValue(1);
    // No POV is offered, so every entry is reported as centred.
    for (DWORD& pov : state.rgdwPOV)
        pov = 0xFFFFFFFF;
    for (int button = 0; button < ButtonCount; ++button) {
        // A raw joystick's buttons 0 to 7 are read by index.
        const bool down = Controller != nullptr ? SDL_GameControllerGetButton(Controller, ControllerButtons[button])
                                                : SDL_JoystickGetButton(Joystick, button);
        state.rgbButtons[button] = down ? 0x80 : 0;
    }
    // The size check above ensures the caller's block holds the full 80 bytes.
    std::memcpy(data, &state, sizeof(state));
    return DI_OK;
}

HRESULT PadDevice::SetDataFormat(const DIDATAFORMAT* format)
{
    // Only the standard joystick format, compared by address, is accepted.
    if (format != &c_dfDIJoystick)
        return DIERR_INVALIDPARAM;
    Format = format;
    return DI_OK;
}

HRESULT PadDevice::SetCooperativeLevel(HWND window, DWORD flags)
{
    // The flags must be exactly non-exclusive and foreground together, and the window must be one
    // of ours.
    if (flags != (DISCL_NONEXCLUSIVE | DISCL_FOREGROUND) || !IsOurTopLevel(window))
        return DIERR_INVALIDPARAM;
    Owner = window;
    return DI_OK;
}
