#pragma once
// The system keyboard: the 256-byte key state of our window, read while it holds the focus.
#include "platform/dinput8/DInput8.h"

#include <bitset>

class KeyboardDevice final : public IDirectInputDevice8A {
public:
    KeyboardDevice();

    HRESULT GetCapabilities(DIDEVCAPS* caps) override;
    HRESULT EnumObjects(LPDIENUMDEVICEOBJECTSCALLBACKA callback, void* ref, DWORD flags) override;
    HRESULT SetProperty(REFGUID property, const DIPROPHEADER* header) override;
    HRESULT Acquire() override;
    HRESULT Unacquire() override;
    HRESULT GetDeviceState(DWORD size, void* data) override;
    HRESULT SetDataFormat(const DIDATAFORMAT* format) override;
    HRESULT SetCooperativeLevel(HWND window, DWORD flags) override;
    HRESULT Poll() override;

    // A key pressed in our window after the last read saw it up: a tap shorter than a tick still
    // shows in one read. Repeats of a held key change nothing.
    void NotePress(HWND top, unsigned keycode);

private:
    ~KeyboardDevice() override;

    const DIDATAFORMAT* Format = nullptr;
    HWND Owner = nullptr;
    bool Acquired = false;
    std::bitset<256> Pressed;
    std::bitset<256> DownAtLastRead;
};
