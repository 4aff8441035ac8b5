#include "platform/dinput8/KeyboardDevice.h"

#include "platform/dinput8/InputEvents.h"
#include "platform/dinput8/WindowFocus.h"

#include <FL/Fl.H>
#include <FL/x.H>
#include <X11/XKBlib.h>
#include <X11/keysym.h>

#include <algorithm>
#include <cstring>

namespace {

struct KeyMapping {
    KeySym symbol;
    BYTE code;
};

// X key symbols (unshifted level) to key codes, sorted by symbol for the lookup.
constexpr KeyMapping KeyMappings[] = {
    {XK_space, DIK_SPACE}, {XK_apostrophe, DIK_APOSTROPHE}, {XK_comma, DIK_COMMA}, {XK_minus, DIK_MINUS},
    {XK_period, DIK_PERIOD}, {XK_slash, DIK_SLASH},
    {XK_0, DIK_0}, {XK_1, DIK_1}, {XK_2, DIK_2}, {XK_3, DIK_3}, {XK_4, DIK_4},
    {XK_5, DIK_5}, {XK_6, DIK_6}, {XK_7, DIK_7}, {XK_8, DIK_8}, {XK_9, DIK_9},
    {XK_semicolon, DIK_SEMICOLON}, {XK_equal, DIK_EQUALS},
    {XK_bracketleft, DIK_LBRACKET}, {XK_backslash, DIK_BACKSLASH}, {XK_bracketright, DIK_RBRACKET},
    {XK_grave, DIK_GRAVE},
    {XK_a, DIK_A}, {XK_b, DIK_B}, {XK_c, DIK_C}, {XK_d, DIK_D}, {XK_e, DIK_E}, {XK_f, DIK_F},
    {XK_g, DIK_G}, {XK_h, DIK_H}, {XK_i, DIK_I}, {XK_j, DIK_J}, {XK_k, DIK_K}, {XK_l, DIK_L},
    {XK_m, DIK_M}, {XK_n, DIK_N}, {XK_o, DIK_O}, {XK_p, DIK_P}, {XK_q, DIK_Q}, {XK_r, DIK_R},
    {XK_s, DIK_S}, {XK_t, DIK_T}, {XK_u, DIK_U}, {XK_v, DIK_V}, {XK_w, DIK_W}, {XK_x, DIK_X},
    {XK_y, DIK_Y}, {XK_z, DIK_Z},
    {XK_BackSpace, DIK_BACK}, {XK_Tab, DIK_TAB}, {XK_Return, DIK_RETURN}, {XK_Pause, DIK_PAUSE},
    {XK_Scroll_Lock, DIK_SCROLL}, {XK_Escape, DIK_ESCAPE},
    {XK_Home, DIK_HOME}, {XK_Left, DIK_LEFT}, {XK_Up, DIK_UP}, {XK_Right, DIK_RIGHT}, {XK_Down, DIK_DOWN},
    {XK_Prior, DIK_PRIOR}, {XK_Next, DIK_NEXT}, {XK_End, DIK_END}, {XK_Insert, DIK_INSERT},
    {XK_Num_Lock, DIK_NUMLOCK}, {XK_KP_Enter, DIK_NUMPADENTER},
    {XK_KP_Home, DIK_NUMPAD7}, {XK_KP_Left, DIK_NUMPAD4}, {XK_KP_Up, DIK_NUMPAD8}, {XK_KP_Right, DIK_NUMPAD6},
    {XK_KP_Down, DIK_NUMPAD2}, {XK_KP_Prior, DIK_NUMPAD9}, {XK_KP_Next, DIK_NUMPAD3}, {XK_KP_End, DIK_NUMPAD1},
    {XK_KP_Begin, DIK_NUMPAD5}, {XK_KP_Insert, DIK_NUMPAD0}, {XK_KP_Delete, DIK_DECIMAL},
    {XK_KP_Multiply, DIK_MULTIPLY}, {XK_KP_Add, DIK_ADD}, {XK_KP_Subtract, DIK_SUBTRACT},
    {XK_KP_Divide, DIK_DIVIDE},
    {XK_F1, DIK_F1}, {XK_F2, DIK_F2}, {XK_F3, DIK_F3}, {XK_F4, DIK_F4}, {XK_F5, DIK_F5}, {XK_F6, DIK_F6},
    {XK_F7, DIK_F7}, {XK_F8, DIK_F8}, {XK_F9, DIK_F9}, {XK_F10, DIK_F10}, {XK_F11, DIK_F11},
    {XK_F12, DIK_F12},
    {XK_Shift_L, DIK_LSHIFT}, {XK_Shift_R, DIK_RSHIFT}, {XK_Control_L, DIK_LCONTROL},
    {XK_Control_R, DIK_RCONTROL}, {XK_Caps_Lock, DIK_CAPITAL}, {XK_Alt_L, DIK_LMENU}, {XK_Alt_R, DIK_RMENU},
    {XK_Delete, DIK_DELETE},
};

constexpr bool SortedBySymbol()
{
    for (std::size_t i = 1; i < std::size(KeyMappings); ++i)
        if (KeyMappings[i - 1].symbol >= KeyMappings[i].symbol)
            return false;
    return true;
}
static_assert(SortedBySymbol());

BYTE KeyCodeOf(unsigned keycode)
{
    const KeySym symbol = XkbKeycodeToKeysym(fl_display, static_cast<KeyCode>(keycode), 0, 0);
    const auto found = std::lower_bound(std::begin(KeyMappings), std::end(KeyMappings), symbol,
                                        [](const KeyMapping& m, KeySym s) { return m.symbol < s; });
    return found != std::end(KeyMappings) && found->symbol == symbol ? found->code : 0;
}

}

KeyboardDevice::KeyboardDevice()
    : Watching(WatchInputEvents([this](const XEvent& event) { Follow(event); }))
{
}

KeyboardDevice::~KeyboardDevice()
{
    UnwatchInputEvents(Watching);
}

void KeyboardDevice::Follow(const XEvent& event)
{
    switch (event.type) {
    case KeyPress:
    case KeyRelease: {
        const unsigned keycode = event.xkey.keycode;
        if (Owner == nullptr || keycode >= Down.size() || TopLevelOf(event.xkey.window) != Owner)
            return;
        const bool pressed = event.type == KeyPress;
        // A press of a key that is down already is the server repeating a held key.
        if (pressed && !Down.test(keycode))
            Pressed.set(keycode);
        Down.set(keycode, pressed);
        return;
    }
    case KeymapNotify:
        // Sent when a window of ours gains the focus or the pointer: the keys held at that moment.
        SetDown(event.xkeymap.key_vector);
        return;
    default:
        return;
    }
}

void KeyboardDevice::ReadKeyMap()
{
    char keymap[32] = {};
    XQueryKeymap(fl_display, keymap);
    SetDown(keymap);
}

void KeyboardDevice::SetDown(const char* keymap)
{
    // X key codes start at 8; the map's first byte carries nothing.
    for (unsigned keycode = 8; keycode < Down.size(); ++keycode)
        Down.set(keycode, (keymap[keycode / 8] >> (keycode % 8)) & 1);
}

HRESULT KeyboardDevice::GetCapabilities(DIDEVCAPS* caps)
{
    if (caps == nullptr || caps->dwSize != sizeof(DIDEVCAPS))
        return DIERR_INVALIDPARAM;
    std::memset(caps, 0, sizeof(DIDEVCAPS));
    caps->dwSize = sizeof(DIDEVCAPS);
    caps->dwFlags = DIDC_ATTACHED;
    caps->dwDevType = DI8DEVTYPE_KEYBOARD;
    caps->dwButtons = 256;
    return DI_OK;
}

HRESULT KeyboardDevice::EnumObjects(LPDIENUMDEVICEOBJECTSCALLBACKA callback, void*, DWORD)
{
    // A keyboard has no axes, the only objects this layer enumerates.
    return callback != nullptr ? DI_OK : DIERR_INVALIDPARAM;
}

HRESULT KeyboardDevice::SetProperty(REFGUID, const DIPROPHEADER*)
{
    return DIERR_OBJECTNOTFOUND;
}

HRESULT KeyboardDevice::Acquire()
{
    if (Format == nullptr || Owner == nullptr)
        return DIERR_INVALIDPARAM;
    // A press still queued when the device is acquired counts in the first read; the focus
    // check below hands the queued events over.
    if (!Acquired)
        Pressed.reset();
    if (!HasInputFocus(Owner))
        return DIERR_OTHERAPPHASPRIO;
    if (Acquired)
        return DI_NOEFFECT;
    Acquired = true;
    // Keys held before the device followed the events; the events handed over so far are older.
    ReadKeyMap();
    return DI_OK;
}

HRESULT KeyboardDevice::Unacquire()
{
    if (!Acquired)
        return DI_NOEFFECT;
    Acquired = false;
    return DI_OK;
}

HRESULT KeyboardDevice::GetDeviceState(DWORD size, void* data)
{
    if (data == nullptr || Format == nullptr || size != Format->dwDataSize)
        return DIERR_INVALIDPARAM;
    if (!Acquired)
        return DIERR_NOTACQUIRED;
    if (!HasInputFocus(Owner)) {
        Acquired = false;
        return DIERR_INPUTLOST;
    }

    // HasInputFocus has caught up with the events: Down and Pressed are current, unless the keys
    // go to an inner window that keeps them from us.
    if (FocusIsInside(Owner))
        ReadKeyMap();
    BYTE* keys = static_cast<BYTE*>(data);
    std::memset(keys, 0, size);
    const std::bitset<256> shown = Down | Pressed;
    for (unsigned keycode = 8; keycode < shown.size(); ++keycode)
        if (shown.test(keycode))
            if (const BYTE code = KeyCodeOf(keycode); code != 0)
                keys[code] = 0x80;
    Pressed.reset();
    return DI_OK;
}

HRESULT KeyboardDevice::SetDataFormat(const DIDATAFORMAT* format)
{
    if (format != &c_dfDIKeyboard)
        return DIERR_INVALIDPARAM;
    Format = format;
    return DI_OK;
}

HRESULT KeyboardDevice::SetCooperativeLevel(HWND window, DWORD flags)
{
    if (flags != (DISCL_NONEXCLUSIVE | DISCL_FOREGROUND) || !IsOurTopLevel(window))
        return DIERR_INVALIDPARAM;
    Owner = window;
    return DI_OK;
}

HRESULT KeyboardDevice::Poll()
{
    // The keyboard is read on demand: there is nothing to poll.
    if (!Acquired)
        return DIERR_NOTACQUIRED;
    return DI_NOEFFECT;
}
