#pragma once
// A game pad from SDL's game-controller layer, or a plain SDL joystick, as a device with eight
// buttons and two axes.
#include "platform/dinput8/DInput8.h"

struct _SDL_GameController;
struct _SDL_Joystick;

class PadDevice final : public IDirectInputDevice8A {
public:
    // Opens the SDL joystick with that instance id; Opened() tells whether it worked.
    explicit PadDevice(int joystickId);
    bool Opened() const { return Joystick != nullptr; }

    HRESULT GetCapabilities(DIDEVCAPS* caps) override;
    HRESULT EnumObjects(LPDIENUMDEVICEOBJECTSCALLBACKA callback, void* ref, DWORD flags) override;
    HRESULT SetProperty(REFGUID property, const DIPROPHEADER* header) override;
    HRESULT Acquire() override;
    HRESULT Unacquire() override;
    HRESULT GetDeviceState(DWORD size, void* data) override;
    HRESULT SetDataFormat(const DIDATAFORMAT* format) override;
    HRESULT SetCooperativeLevel(HWND window, DWORD flags) override;
    HRESULT Poll() override;

private:
    ~PadDevice() override;

    struct AxisRange {
        LONG Min = 0;
        LONG Max = 65535;
    };

    bool Attached() const;
    LONG AxisValue(int axis) const;

    bool SubsystemStarted = false;
    _SDL_GameController* Controller = nullptr;
    _SDL_Joystick* Joystick = nullptr;
    const DIDATAFORMAT* Format = nullptr;
    HWND Owner = nullptr;
    bool Acquired = false;
    AxisRange Ranges[2];
};

// The instance GUID under which a pad is enumerated, and the joystick id it stands for.
GUID PadInstanceGuid(int joystickId);
bool JoystickIdOf(REFGUID instance, int& joystickId);
