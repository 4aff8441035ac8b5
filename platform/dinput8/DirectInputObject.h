#pragma once
// The DirectInput object: creates the keyboard and pad devices and enumerates the attached pads.
#include "platform/dinput8/DInput8.h"

class DirectInputObject final : public IDirectInput8A {
public:
    DirectInputObject();

    HRESULT CreateDevice(REFGUID instance, IDirectInputDevice8A** device, IUnknown* outer) override;
    HRESULT EnumDevices(DWORD deviceClass, LPDIENUMDEVICESCALLBACKA callback, void* ref, DWORD flags) override;

private:
    ~DirectInputObject() override;

    // Without SDL's game-controller layer there are no pads: the enumeration is empty.
    bool PadsAvailable = false;
};
