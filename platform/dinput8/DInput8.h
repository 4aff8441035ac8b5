/*
 * Declares the slice of DirectInput 8 the engine calls: error codes, flags, structures, the two
 * interfaces, the entry point and key codes. The shown devices follow one order of calls. The
 * caller sets a data format and a cooperative level, then acquires the device and reads it. Losing
 * the window's focus, or unplugging a pad, drops the acquisition with DIERR_INPUTLOST, and the
 * caller must then acquire again.
 */
#pragma once
// DirectInput 8 on the window system's keys and SDL2's game controllers: the entry point, the
// objects, structures and constants the engine uses, in our own declarations.
#include "platform/win32/Unknown.h"

// DirectInput8Create accepts this exact value only; any other version gets
// DIERR_OLDDIRECTINPUTVERSION.
constexpr DWORD DIRECTINPUT_VERSION = 0x0800;

constexpr HRESULT DI_OK = S_OK;
// Returned when Acquire or Unacquire finds nothing to change, and by the keyboard's Poll.
constexpr HRESULT DI_NOEFFECT = S_FALSE;
constexpr HRESULT DIERR_INVALIDPARAM = E_INVALIDARG;
constexpr HRESULT DIERR_NOINTERFACE = E_NOINTERFACE;
constexpr HRESULT DIERR_OUTOFMEMORY = E_OUTOFMEMORY;
// These errors are matched by name. After DIERR_INPUTLOST the device is no longer acquired.
constexpr HRESULT DIERR_OLDDIRECTINPUTVERSION = static_cast<HRESULT>(0x8007047Eu);
constexpr HRESULT DIERR_NOAGGREGATION = static_cast<HRESULT>(0x80040110u);
constexpr HRESULT DIERR_DEVICENOTREG = static_cast<HRESULT>(0x80040154u);
constexpr HRESULT DIERR_OBJECTNOTFOUND = static_cast<HRESULT>(0x80070002u);
constexpr HRESULT DIERR_OTHERAPPHASPRIO = static_cast<HRESULT>(0x80070005u);
constexpr HRESULT DIERR_NOTACQUIRED = static_cast<HRESULT>(0x8007000Cu);
constexpr HRESULT DIERR_INPUTLOST = static_cast<HRESULT>(0x8007001Eu);
constexpr HRESULT DIERR_UNPLUGGED = static_cast<HRESULT>(0x80040209u);

// Enumeration callbacks return one of these.
constexpr BOOL DIENUM_STOP = FALSE;
constexpr BOOL DIENUM_CONTINUE = TRUE;

// EnumDevices: the device class and filter.
constexpr DWORD DI8DEVCLASS_GAMECTRL = 4;
// EnumDevices rejects any flag bit other than this one.
constexpr DWORD DIEDFL_ATTACHEDONLY = 0x00000001;

// Device types reported in device instances and capabilities.
constexpr DWORD DI8DEVTYPE_KEYBOARD = 0x13;
// Used for a pad that SDL has no controller mapping for; DI8DEVTYPE_GAMEPAD is used for one that
// SDL maps.
constexpr DWORD DI8DEVTYPE_JOYSTICK = 0x14;
constexpr DWORD DI8DEVTYPE_GAMEPAD = 0x15;

// Both devices set this in their capabilities. An unplugged pad answers DIERR_UNPLUGGED instead.
constexpr DWORD DIDC_ATTACHED = 0x00000001;

// SetCooperativeLevel: the one access mode this layer offers.
constexpr DWORD DISCL_NONEXCLUSIVE = 0x00000002;
constexpr DWORD DISCL_FOREGROUND = 0x00000004;

// Object types: EnumObjects filters and the type field of an object instance (type bits and instance).
constexpr DWORD DIDFT_RELAXIS = 0x00000001;
constexpr DWORD DIDFT_ABSAXIS = 0x00000002;
// A pad lists its axes whenever the filter holds the absolute bit, so DIDFT_AXIS lists them too,
// while DIDFT_RELAXIS alone lists nothing.
constexpr DWORD DIDFT_AXIS = DIDFT_RELAXIS | DIDFT_ABSAXIS;
// For example, instance 1 gives 0x100, so the pad's Y axis has the type DIDFT_ABSAXIS | 0x100 =
// 0x102.
constexpr DWORD DIDFT_MAKEINSTANCE(DWORD instance) { return (instance & 0xFFFF) << 8; }

// SetProperty: how the header addresses its object, and the axis modes.
constexpr DWORD DIPH_DEVICE = 0;
// With this, dwObj holds an object's dwType exactly as EnumObjects reported it.
constexpr DWORD DIPH_BYID = 2;
// This is the only axis mode SetProperty accepts.
constexpr DWORD DIPROPAXISMODE_ABS = 0;

// EnumDevices fills one of these for each pad; the names are cut to 259 characters and terminated.
struct DIDEVICEINSTANCEA {
    DWORD dwSize;
    GUID guidInstance;
    GUID guidProduct;
    DWORD dwDevType;
    char tszInstanceName[260];
    char tszProductName[260];
};

struct DIDEVICEOBJECTINSTANCEA {
    DWORD dwSize;
    GUID guidType;
    DWORD dwOfs;
    DWORD dwType;
    DWORD dwFlags;
    char tszName[260];
};

// Callers must set dwSize to 44 before GetCapabilities, or both devices return DIERR_INVALIDPARAM.
struct DIDEVCAPS {
    DWORD dwSize;
    DWORD dwFlags;
    DWORD dwDevType;
    DWORD dwAxes;
    DWORD dwButtons;
    DWORD dwPOVs;
    DWORD dwFFSamplePeriod;
    DWORD dwFFMinTimeResolution;
    DWORD dwFirmwareRevision;
    DWORD dwHardwareRevision;
    DWORD dwFFDriverVersion;
};
static_assert(sizeof(DIDEVCAPS) == 44);

// dwSize is the size of the whole property structure and dwHeaderSize that of this header; a pad
// checks both.
struct DIPROPHEADER {
    DWORD dwSize;
    DWORD dwHeaderSize;
    DWORD dwObj;
    DWORD dwHow;
};

struct DIPROPDWORD {
    DIPROPHEADER diph;
    DWORD dwData;
};

// lMin must be below lMax.
struct DIPROPRANGE {
    DIPROPHEADER diph;
    LONG lMin;
    LONG lMax;
};

// The joystick state of the standard joystick format: 80 bytes.
struct DIJOYSTATE {
    // Pads fill lX and lY only; every other axis and slider stays zero.
    LONG lX;
    LONG lY;
    LONG lZ;
    LONG lRx;
    LONG lRy;
    LONG lRz;
    LONG rglSlider[2];
    // Pads report 0xFFFFFFFF in all four entries, since the hat is folded into the axes.
    DWORD rgdwPOV[4];
    // A pad sets the first eight entries to 0x80 while the button is down.
    BYTE rgbButtons[32];
};
// Six axes, two sliders and four POVs are 12 four-byte values, 48 bytes, plus 32 button bytes, 80
// in all.
static_assert(sizeof(DIJOYSTATE) == 80);

// A data format names the state block GetDeviceState fills; this layer knows the two standard ones.
struct DIDATAFORMAT {
    DWORD dwSize;
    DWORD dwObjSize;
    DWORD dwFlags;
    // GetDeviceState requires its size argument to equal this value.
    DWORD dwDataSize;
    DWORD dwNumObjs;
    // It is null in both formats; no per-object table is read.
    const void* rgodf;
};

// Devices compare the pointer to these objects, so a copy of a format is rejected.
extern const DIDATAFORMAT c_dfDIKeyboard;
extern const DIDATAFORMAT c_dfDIJoystick;

extern const GUID IID_IDirectInput8A;
// CreateDevice makes the keyboard from this GUID; a pad needs an instance GUID from EnumDevices.
extern const GUID GUID_SysKeyboard;
// These are the guidType values of a pad's two axis objects, in order.
extern const GUID GUID_XAxis;
extern const GUID GUID_YAxis;
// Property identifiers for SetProperty.
extern const GUID DIPROP_AXISMODE;
extern const GUID DIPROP_RANGE;

using LPDIENUMDEVICESCALLBACKA = BOOL (*)(const DIDEVICEINSTANCEA* instance, void* ref);
using LPDIENUMDEVICEOBJECTSCALLBACKA = BOOL (*)(const DIDEVICEOBJECTINSTANCEA* object, void* ref);

class IDirectInputDevice8A : public IUnknown {
public:
    // Both devices require caps->dwSize to be set first.
    virtual HRESULT GetCapabilities(DIDEVCAPS* caps) = 0;
    // The keyboard lists nothing. A pad lists its two axes when the flags include the
    // absolute-axis bit.
    virtual HRESULT EnumObjects(LPDIENUMDEVICEOBJECTSCALLBACKA callback, void* ref, DWORD flags) = 0;
    // The keyboard always answers DIERR_OBJECTNOTFOUND. A pad takes the axis mode and the range.
    virtual HRESULT SetProperty(REFGUID property, const DIPROPHEADER* header) = 0;
    virtual HRESULT Acquire() = 0;
    virtual HRESULT Unacquire() = 0;
    // The size must match the data format, and the device must be acquired. A lost focus
    // unacquires the device.
    virtual HRESULT GetDeviceState(DWORD size, void* data) = 0;
    virtual HRESULT SetDataFormat(const DIDATAFORMAT* format) = 0;
    virtual HRESULT SetCooperativeLevel(HWND window, DWORD flags) = 0;
    // A pad's values change only on Poll; the keyboard has nothing to poll.
    virtual HRESULT Poll() = 0;
};

class IDirectInput8A : public IUnknown {
public:
    // The outer object must be null.
    virtual HRESULT CreateDevice(REFGUID instance, IDirectInputDevice8A** device, IUnknown* outer) = 0;
    // Only DI8DEVCLASS_GAMECTRL is accepted. The callback ends the walk by returning DIENUM_STOP.
    virtual HRESULT EnumDevices(DWORD deviceClass, LPDIENUMDEVICESCALLBACKA callback, void* ref, DWORD flags) = 0;
};

HRESULT DirectInput8Create(HINSTANCE instance, DWORD version, REFIID interfaceId, void** out, IUnknown* outer);

// Key codes: the byte index of each key in the 256-byte keyboard state.
enum DIK : BYTE {
    // GetDeviceState on the keyboard writes 0x80 at the byte of each key held or pressed since the
    // last read.
    DIK_ESCAPE = 0x01,
    DIK_1 = 0x02, DIK_2 = 0x03, DIK_3 = 0x04, DIK_4 = 0x05, DIK_5 = 0x06,
    DIK_6 = 0x07, DIK_7 = 0x08, DIK_8 = 0x09, DIK_9 = 0x0A, DIK_0 = 0x0B,
    DIK_MINUS = 0x0C, DIK_EQUALS = 0x0D, DIK_BACK = 0x0E, DIK_TAB = 0x0F,
    DIK_Q = 0x10, DIK_W = 0x11, DIK_E = 0x12, DIK_R = 0x13, DIK_T = 0x14,
    DIK_Y = 0x15, DIK_U = 0x16, DIK_I = 0x17, DIK_O = 0x18, DIK_P = 0x19,
    DIK_LBRACKET = 0x1A, DIK_RBRACKET = 0x1B, DIK_RETURN = 0x1C, DIK_LCONTROL = 0x1D,
    DIK_A = 0x1E, DIK_S = 0x1F, DIK_D = 0x20, DIK_F = 0x21, DIK_G = 0x22,
    DIK_H = 0x23, DIK_J = 0x24, DIK_K = 0x25, DIK_L = 0x26,
    DIK_SEMICOLON = 0x27, DIK_APOSTROPHE = 0x28, DIK_GRAVE = 0x29, DIK_LSHIFT = 0x2A, DIK_BACKSLASH = 0x2B,
    DIK_Z = 0x2C, DIK_X = 0x2D, DIK_C = 0x2E, DIK_V = 0x2F, DIK_B = 0x30, DIK_N = 0x31, DIK_M = 0x32,
    DIK_COMMA = 0x33, DIK_PERIOD = 0x34, DIK_SLASH = 0x35, DIK_RSHIFT = 0x36, DIK_MULTIPLY = 0x37,
    DIK_LMENU = 0x38, DIK_SPACE = 0x39, DIK_CAPITAL = 0x3A,
    DIK_F1 = 0x3B, DIK_F2 = 0x3C, DIK_F3 = 0x3D, DIK_F4 = 0x3E, DIK_F5 = 0x3F,
    DIK_F6 = 0x40, DIK_F7 = 0x41, DIK_F8 = 0x42, DIK_F9 = 0x43, DIK_F10 = 0x44,
    DIK_NUMLOCK = 0x45, DIK_SCROLL = 0x46,
    DIK_NUMPAD7 = 0x47, DIK_NUMPAD8 = 0x48, DIK_NUMPAD9 = 0x49, DIK_SUBTRACT = 0x4A,
    DIK_NUMPAD4 = 0x4B, DIK_NUMPAD5 = 0x4C, DIK_NUMPAD6 = 0x4D, DIK_ADD = 0x4E,
    DIK_NUMPAD1 = 0x4F, DIK_NUMPAD2 = 0x50, DIK_NUMPAD3 = 0x51, DIK_NUMPAD0 = 0x52, DIK_DECIMAL = 0x53,
    DIK_F11 = 0x57, DIK_F12 = 0x58,
    DIK_NUMPADENTER = 0x9C, DIK_RCONTROL = 0x9D, DIK_DIVIDE = 0xB5, DIK_RMENU = 0xB8,
    DIK_PAUSE = 0xC5, DIK_HOME = 0xC7, DIK_UP = 0xC8, DIK_PRIOR = 0xC9, DIK_LEFT = 0xCB,
    DIK_RIGHT = 0xCD, DIK_END = 0xCF, DIK_DOWN = 0xD0, DIK_NEXT = 0xD1, DIK_INSERT = 0xD2, DIK_DELETE = 0xD3,
};
