/*
 * Defines the entry point and this layer's identifiers and data formats. DirectInput8Create checks
 * its arguments in a fixed order and hands out a new DirectInputObject, the only interface it
 * creates.
 */
#include "platform/dinput8/DInput8.h"

#include "platform/dinput8/DirectInputObject.h"

#include <new>

// Identifiers of this layer; they only need to be distinct.
const GUID IID_IDirectInput8A = {0x6f72766b, 0x6469, 0x0001, {0x8a, 0x21, 0, 0, 0, 0, 0, 1}};
const GUID GUID_SysKeyboard = {0x6f72766b, 0x6b62, 0x0001, {0x8a, 0x21, 0, 0, 0, 0, 0, 2}};
const GUID GUID_XAxis = {0x6f72766b, 0x6178, 0x0001, {0x8a, 0x21, 0, 0, 0, 0, 0, 3}};
const GUID GUID_YAxis = {0x6f72766b, 0x6178, 0x0002, {0x8a, 0x21, 0, 0, 0, 0, 0, 4}};
const GUID DIPROP_AXISMODE = {0x6f72766b, 0x7072, 0x0002, {0x8a, 0x21, 0, 0, 0, 0, 0, 5}};
const GUID DIPROP_RANGE = {0x6f72766b, 0x7072, 0x0004, {0x8a, 0x21, 0, 0, 0, 0, 0, 6}};

// The devices here read only dwDataSize: 256 key bytes for the keyboard and the 80-byte DIJOYSTATE
// for pads. Each device accepts its format by address alone.
const DIDATAFORMAT c_dfDIKeyboard = {sizeof(DIDATAFORMAT), 0, 0, 256, 0, nullptr};
const DIDATAFORMAT c_dfDIJoystick = {sizeof(DIDATAFORMAT), 0, 0, sizeof(DIJOYSTATE), 0, nullptr};

HRESULT DirectInput8Create(HINSTANCE, DWORD version, REFIID interfaceId, void** out, IUnknown* outer)
{
    if (out == nullptr)
        return DIERR_INVALIDPARAM;
    *out = nullptr;
    if (version != DIRECTINPUT_VERSION)
        return DIERR_OLDDIRECTINPUTVERSION;
    if (!(interfaceId == IID_IDirectInput8A))
        return DIERR_NOINTERFACE;
    if (outer != nullptr)
        return DIERR_NOAGGREGATION;
    // The nothrow new turns an allocation failure into DIERR_OUTOFMEMORY instead of an exception.
    IDirectInput8A* object = new (std::nothrow) DirectInputObject();
    if (object == nullptr)
        return DIERR_OUTOFMEMORY;
    *out = object;
    return DI_OK;
}
