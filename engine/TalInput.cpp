/*
 * Reads the keyboard and the first attached game pad through DirectInput 8, loaded from
 * dinput8.dll at run time, into one mask of InputBit bits each tick, and advances a looping replay
 * stream beside it. CreateInput sets the single Instance, then creates the interface, the keyboard
 * and the pad in that order, logging each step with a verdict. The enumeration callbacks reach the
 * interface and pad through Instance, so Instance must be set before the pad is created. A device
 * left null is skipped by Update.
 */
#include "engine/TalInput.h"

#include "engine/DebugLog.h"
#include "engine/ReleaseAll.h"
#include "platform/win32/Modules.h"

TalInput* TalInput::Instance = nullptr;

namespace {

using DirectInput8CreateEntry = HRESULT (*)(HINSTANCE, DWORD, REFIID, void**, IUnknown*);

// Shared access that lapses while the window is in the background; the read paths then reacquire.
constexpr DWORD ForegroundShared = DISCL_NONEXCLUSIVE | DISCL_FOREGROUND;

// A pad that keeps reporting lost input must not hold up the tick.
constexpr int MaxPadAcquireAttempts = 4;

// Axes are ranged to -1000..1000, so a direction counts once the stick is halfway: lX 600 sets
// Right, lX -499 sets nothing.
constexpr int AxisThreshold = 500;
constexpr LONG AxisMin = -1000;
constexpr LONG AxisMax = 1000;

struct KeyBit {
    BYTE key;
    std::uint32_t bit;
};

// Only these eight keys reach the mask; buttons 4 to 8 come only from the pad.
constexpr KeyBit KeyBits[] = {
    {DIK_LEFT, InputLeft}, {DIK_RIGHT, InputRight}, {DIK_DOWN, InputDown}, {DIK_UP, InputUp},
    {DIK_Z, InputButton1}, {DIK_X, InputButton2}, {DIK_C, InputButton3}, {DIK_ESCAPE, InputQuit},
};

// Pad button k sets mask bit 1 << k, so buttons 0..7 map onto InputButton1..InputButton8.
constexpr int PadButtons = 8;

}

void CreateInput(HWND window)
{
    TalInput::Instance = new TalInput();
    TalInput::Instance->CreateInterface();
    TalInput::Instance->tiCreateKeyDevice(window);
    TalInput::Instance->tiCreatePadDevice(window);
}

void DisposeInput()
{
    delete TalInput::Instance;
    TalInput::Instance = nullptr;
}

TalInput::TalInput()
    : DirectInput(nullptr), Pad(nullptr), Keyboard(nullptr), PadCaps{}, Current(0), Previous(0),
      ReplayCurrent(0), ReplayPrevious(0), ReplayIndex(0), Replay(false), ReplayTable(DemoRecordings[0])
{
    DebugLog::Line("<TalInput::TalInput>");
}

TalInput::~TalInput()
{
    DebugLog::Line("<TalInput::~TalInput>");
    // Devices are unacquired and released before the interface that created them.
    if (Pad != nullptr) {
        Pad->Unacquire();
        ReleaseAll(Pad);
        Pad = nullptr;
    }
    if (Keyboard != nullptr) {
        Keyboard->Unacquire();
        ReleaseAll(Keyboard);
        Keyboard = nullptr;
    }
    if (DirectInput != nullptr) {
        ReleaseAll(DirectInput);
        DirectInput = nullptr;
    }
}

bool TalInput::CreateInterface()
{
    DebugLog::Line("<TalInput::CreateInterface>");
    DebugLog::Line(" <Load dinput8.dll>");
    const HMODULE module = LoadLibraryA("dinput8.dll");
    DebugLog::Address("  hInstDI8 =", module);
    DebugLog::Line(" <GetProcAddress>");
    const FARPROC address = GetProcAddress(module, "DirectInput8Create");
    DebugLog::Address("  DirectInput8Create =", reinterpret_cast<const void*>(address));
    DebugLog::Line(" <DirectInput8Create>");
    // A missing module or entry point fails the step rather than calling through nothing.
    if (address == nullptr)
        return DebugLog::Verdict(false);
    const auto create = reinterpret_cast<DirectInput8CreateEntry>(address);
    // The program's module instance handle is the one WinMain receives: null on this platform.
    return DebugLog::Verdict(create(nullptr, DIRECTINPUT_VERSION, IID_IDirectInput8A,
                            reinterpret_cast<void**>(&DirectInput), nullptr) == DI_OK);
}

bool TalInput::tiCreateKeyDevice(HWND window)
{
    DebugLog::Line("<TalInput::tiCreateKeyDevice>");
    DebugLog::Line(" <CreateDevice>");
    // A missing interface fails this step without calling through it.
    if (!DebugLog::Verdict(DirectInput != nullptr &&
                           SUCCEEDED(DirectInput->CreateDevice(GUID_SysKeyboard, &Keyboard, nullptr))))
        return false;
    DebugLog::Line(" <SetDataFormat>");
    if (!DebugLog::Verdict(SUCCEEDED(Keyboard->SetDataFormat(&c_dfDIKeyboard))))
        return false;
    DebugLog::Line(" <SetCooperativeLevel>");
    if (!DebugLog::Verdict(SUCCEEDED(Keyboard->SetCooperativeLevel(window, ForegroundShared))))
        return false;
    // The result of Acquire is not checked; a failed read later calls Acquire again.
    Keyboard->Acquire();
    return true;
}

bool TalInput::tiCreatePadDevice(HWND window)
{
    DebugLog::Line("<TalInput::tiCreatePadDevice>");
    DebugLog::Line(" <EnumDevices>");
    // Enumeration ends at the first attached controller the callback can open and query; Pad stays
    // null if there is none.
    const HRESULT enumerated = DirectInput != nullptr
                                   ? DirectInput->EnumDevices(DI8DEVCLASS_GAMECTRL, tigEnumJoyCallBack, nullptr,
                                                              DIEDFL_ATTACHEDONLY)
                                   : E_FAIL;
    // Enumeration can succeed without finding a pad, so both conditions are checked.
    if (Pad == nullptr || FAILED(enumerated)) {
        DebugLog::Line(" [NG]");
        return false;
    }
    DebugLog::Line(" [OK]");
    DebugLog::Line(" <SetDataFormat>");
    if (!DebugLog::Verdict(SUCCEEDED(Pad->SetDataFormat(&c_dfDIJoystick))))
        return false;
    DebugLog::Line(" <SetCooperativeLevel>");
    if (!DebugLog::Verdict(SUCCEEDED(Pad->SetCooperativeLevel(window, ForegroundShared))))
        return false;
    DebugLog::Line(" <EnumObjects>");
    // The callback sets each axis's range to -1000..1000.
    if (!DebugLog::Verdict(SUCCEEDED(Pad->EnumObjects(tigEnumAxesCallback, nullptr, DIDFT_AXIS))))
        return false;
    DebugLog::Line(" <SetProperty>");
    DIPROPDWORD mode = {};
    mode.diph = {sizeof(DIPROPDWORD), sizeof(DIPROPHEADER), 0, DIPH_DEVICE};
    // Absolute mode makes lX and lY report stick positions, which ReadPad compares with the
    // threshold.
    mode.dwData = DIPROPAXISMODE_ABS;
    return DebugLog::Verdict(SUCCEEDED(Pad->SetProperty(DIPROP_AXISMODE, &mode.diph)));
}

BOOL tigEnumJoyCallBack(const DIDEVICEINSTANCEA* instance, void*)
{
    DebugLog::Line("  <tigEnumJoyCallBack>");
    TalInput* const input = TalInput::Instance;
    // A device that cannot be created is skipped, and enumeration goes on to the next one.
    if (FAILED(input->DirectInput->CreateDevice(instance->guidInstance, &input->Pad, nullptr)))
        return DIENUM_CONTINUE;
    input->PadCaps.dwSize = sizeof(DIDEVCAPS);
    // The first device whose capabilities can be read is kept; otherwise the device is released
    // and Pad is cleared, so a later failure leaves no pad.
    if (SUCCEEDED(input->Pad->GetCapabilities(&input->PadCaps)))
        return DIENUM_STOP;
    input->Pad->Release();
    input->Pad = nullptr;
    return DIENUM_CONTINUE;
}

BOOL tigEnumAxesCallback(const DIDEVICEOBJECTINSTANCEA* object, void*)
{
    DebugLog::Line("  <tigEnumAxesCallback>");
    DIPROPRANGE range = {};
    // DIPH_BYID with the object's dwType addresses only this axis.
    range.diph = {sizeof(DIPROPRANGE), sizeof(DIPROPHEADER), object->dwType, DIPH_BYID};
    range.lMin = AxisMin;
    range.lMax = AxisMax;
    // One axis whose range cannot be set stops the walk over the remaining axes.
    return SUCCEEDED(TalInput::Instance->Pad->SetProperty(DIPROP_RANGE, &range.diph)) ? DIENUM_CONTINUE : DIENUM_STOP;
}

void TalInput::Update()
{
    // Current is rebuilt from zero each tick; Previous keeps last tick's mask, so Current &
    // ~Previous gives the bits newly set this tick.
    Previous = Current;
    Current = 0;
    // Pad and keyboard bits are ORed into one mask, so either device can set any bit it maps.
    if (Pad != nullptr)
        ReadPad();
    if (Keyboard != nullptr)
        ReadKeyboard();

    // The replay stream advances every tick, whether or not Replay is set, and wraps to its first
    // mask after 18000 ticks.
    ReplayPrevious = ReplayCurrent;
    ReplayCurrent = ReplayTable[ReplayIndex];
    ReplayIndex += 1;
    if (ReplayIndex == DemoLength)
        ReplayIndex = 0;
}

void TalInput::ReadPad()
{
    // When polling fails, Acquire is retried while it reports lost input, at most 4 times; then
    // the read goes ahead and may fail.
    if (FAILED(Pad->Poll())) {
        for (int attempt = 0; attempt < MaxPadAcquireAttempts && Pad->Acquire() == DIERR_INPUTLOST; ++attempt) {
        }
    }
    DIJOYSTATE state;
    // A failed read adds no pad bits this tick.
    if (FAILED(Pad->GetDeviceState(sizeof(state), &state)))
        return;
    for (int k = 0; k < PadButtons; ++k)
        if (state.rgbButtons[k] != 0)
            Current |= 1u << k;
    if (state.lX >= AxisThreshold)
        Current |= InputRight;
    if (state.lX <= -AxisThreshold)
        Current |= InputLeft;
    if (state.lY >= AxisThreshold)
        Current |= InputDown;
    if (state.lY <= -AxisThreshold)
        Current |= InputUp;
}

void TalInput::ReadKeyboard()
{
    BYTE keys[256];
    // When the read fails, for example after the window lost the foreground, the keyboard is
    // reacquired for the next tick and adds nothing now.
    if (FAILED(Keyboard->GetDeviceState(sizeof(keys), keys))) {
        Keyboard->Acquire();
        return;
    }
    for (const KeyBit& entry : KeyBits)
        if (keys[entry.key] & 0x80)
            Current |= entry.bit;
}
