#pragma once
// The system keyboard: the 256-byte key state of our window, read while it holds the focus. The
// state follows the window's key events, so a read asks the server nothing.
#include "platform/dinput8/DInput8.h"

#include <bitset>

union _XEvent;
using XEvent = _XEvent;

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

private:
    ~KeyboardDevice() override;

    void Follow(const XEvent& event);
    void ReadKeyMap();
    void SetDown(const char* keymap);

    const DIDATAFORMAT* Format = nullptr;
    HWND Owner = nullptr;
    bool Acquired = false;
    const unsigned Watching;
    // By X key code: held now, and pressed since the last read (a tap shorter than a tick still
    // shows in one read).
    std::bitset<256> Down;
    std::bitset<256> Pressed;
};
