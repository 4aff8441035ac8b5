/*
 * Holds a reference to a real IDirect3DDevice8 and sends each overridden call to it with the same
 * arguments, returning its HRESULT unchanged; a subclass overrides only the calls it observes and
 * reaches the device through the base version.
 */
#pragma once
// A device that passes every call on to the real one: the benchmarks put it in the engine's place
// and override the calls they time.
#include "platform/d3d8/D3D8.h"

class ForwardingDevice : public IDirect3DDevice8 {
public:
    // The device is held by reference, not owned: the real device must outlive this wrapper.
    explicit ForwardingDevice(IDirect3DDevice8& real) : real(real) {}
    ~ForwardingDevice() override = default;

    // Lets a benchmark put the real device back in TalX::txmDev8 before the engine releases it.
    IDirect3DDevice8& Real() { return real; }

    HRESULT Clear(DWORD count, const D3DRECT* rects, DWORD flags, D3DCOLOR colour, float z, DWORD stencil) override
    {
        return real.Clear(count, rects, flags, colour, z, stencil);
    }
    HRESULT BeginScene() override { return real.BeginScene(); }
    HRESULT EndScene() override { return real.EndScene(); }
    HRESULT Present(const RECT* source, const RECT* destination, HWND window, const void* dirty) override
    {
        return real.Present(source, destination, window, dirty);
    }
    HRESULT SetVertexShader(DWORD handle) override { return real.SetVertexShader(handle); }
    HRESULT SetRenderState(D3DRENDERSTATETYPE state, DWORD value) override { return real.SetRenderState(state, value); }
    HRESULT SetTextureStageState(DWORD stage, D3DTEXTURESTAGESTATETYPE type, DWORD value) override
    {
        return real.SetTextureStageState(stage, type, value);
    }
    HRESULT SetTexture(DWORD stage, IDirect3DBaseTexture8* texture) override { return real.SetTexture(stage, texture); }
    HRESULT DrawPrimitiveUP(D3DPRIMITIVETYPE type, UINT count, const void* vertices, UINT stride) override
    {
        return real.DrawPrimitiveUP(type, count, vertices, stride);
    }

private:
    IDirect3DDevice8& real;
};
