/*
 * Implements the DirectInput object on SDL's game-controller subsystem. The constructor starts the
 * subsystem for the object's life, and the destructor stops it only if it started. CreateDevice
 * builds the keyboard for GUID_SysKeyboard, and builds a pad for an instance GUID that EnumDevices
 * handed out, which carries the SDL joystick id. If the subsystem failed to start, no pads are
 * enumerated or created, but the keyboard still works.
 */
#include "platform/dinput8/DirectInputObject.h"

#include "platform/dinput8/KeyboardDevice.h"
#include "platform/dinput8/PadDevice.h"
#include "platform/sdl/SdlSubsystems.h"

#include <SDL.h>

#include <cstdio>
#include <cstring>
#include <new>

DirectInputObject::DirectInputObject()
{
    // Pads are read while our window has the focus, which SDL cannot see without its own video:
    // SDL reports always, and the devices gate on our focus themselves.
    SDL_SetHint(SDL_HINT_JOYSTICK_ALLOW_BACKGROUND_EVENTS, "1");
    PadsAvailable = StartSdlSubsystem(SDL_INIT_GAMECONTROLLER);
    if (!PadsAvailable)
        std::fprintf(stderr, "orvik: no game pads: %s\n", SDL_GetError());
}

DirectInputObject::~DirectInputObject()
{
    if (PadsAvailable)
        StopSdlSubsystem(SDL_INIT_GAMECONTROLLER);
}

HRESULT DirectInputObject::CreateDevice(REFGUID instance, IDirectInputDevice8A** device, IUnknown* outer)
{
    if (device == nullptr)
        return DIERR_INVALIDPARAM;
    *device = nullptr;
    if (outer != nullptr)
        return DIERR_NOAGGREGATION;
    if (instance == GUID_SysKeyboard) {
        *device = new (std::nothrow) KeyboardDevice();
        return *device != nullptr ? DI_OK : DIERR_OUTOFMEMORY;
    }
    int joystickId = 0;
    // A GUID not built by PadInstanceGuid yields no id and is refused as an unregistered device.
    if (!PadsAvailable || !JoystickIdOf(instance, joystickId))
        return DIERR_DEVICENOTREG;
    auto* pad = new (std::nothrow) PadDevice(joystickId);
    if (pad == nullptr)
        return DIERR_OUTOFMEMORY;
    // If no attached joystick matched the id, for instance one unplugged since the enumeration,
    // the half-made device is released instead of handed out.
    if (!pad->Opened()) {
        pad->Release();
        return DIERR_DEVICENOTREG;
    }
    *device = pad;
    return DI_OK;
}

HRESULT DirectInputObject::EnumDevices(DWORD deviceClass, LPDIENUMDEVICESCALLBACKA callback, void* ref, DWORD flags)
{
    // Only the game-controller class and the attached-only flag are accepted; any other flag bit
    // is invalid.
    if (callback == nullptr || deviceClass != DI8DEVCLASS_GAMECTRL || (flags & ~DIEDFL_ATTACHEDONLY) != 0)
        return DIERR_INVALIDPARAM;
    if (!PadsAvailable)
        return DI_OK;
    // Brings SDL's joysticks up to date before counting them, since no SDL event loop runs here.
    SDL_JoystickUpdate();
    const int count = SDL_NumJoysticks();
    for (int index = 0; index < count; ++index) {
        const SDL_JoystickID id = SDL_JoystickGetDeviceInstanceID(index);
        // A negative id means SDL has no device at that index, so it is skipped.
        if (id < 0)
            continue;
        DIDEVICEINSTANCEA device = {};
        device.dwSize = sizeof(device);
        device.guidInstance = PadInstanceGuid(id);
        // There is no separate product identity, so the product GUID repeats the instance GUID.
        device.guidProduct = device.guidInstance;
        device.dwDevType = SDL_IsGameController(index) ? DI8DEVTYPE_GAMEPAD : DI8DEVTYPE_JOYSTICK;
        const char* name = SDL_JoystickNameForIndex(index);
        // snprintf cuts a long name to 259 characters and always terminates it. A nameless pad
        // gets a fixed name.
        std::snprintf(device.tszInstanceName, sizeof(device.tszInstanceName), "%s", name ? name : "Game pad");
        std::memcpy(device.tszProductName, device.tszInstanceName, sizeof(device.tszProductName));
        if (callback(&device, ref) == DIENUM_STOP)
            break;
    }
    return DI_OK;
}
