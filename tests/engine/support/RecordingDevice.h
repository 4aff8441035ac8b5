/*
 * A test double for IDirect3DDevice8. Each overridden call formats its arguments into one string,
 * appends it to calls in call order, and returns D3D_OK. Pointer arguments are recorded only as
 * "null" or "set", so expected lines do not depend on addresses. SetTexture and DrawPrimitiveUP
 * also keep their last texture and vertex pointers for a test to inspect.
 */
#pragma once
// A device that records the calls made on it, one line each, and draws nothing.
#include "platform/d3d8/D3D8.h"

#include <string>
#include <vector>

class RecordingDevice final : public IDirect3DDevice8 {
public:
    ~RecordingDevice() override = default;

    HRESULT Clear(DWORD count, const D3DRECT* rects, DWORD flags, D3DCOLOR colour, float z, DWORD stencil) override
    {
        return Record("Clear " + std::to_string(count) + " " + Pointer(rects) + " " + std::to_string(flags) + " " +
                      std::to_string(colour) + " " + std::to_string(z) + " " + std::to_string(stencil));
    }
    HRESULT BeginScene() override { return Record("BeginScene"); }
    HRESULT EndScene() override { return Record("EndScene"); }
    HRESULT Present(const RECT* source, const RECT* dest, HWND window, const void* dirty) override
    {
        return Record("Present " + Pointer(source) + " " + Pointer(dest) + " " + Pointer(window) + " " +
                      Pointer(dirty));
    }
    HRESULT SetVertexShader(DWORD handle) override { return Record("SetVertexShader " + std::to_string(handle)); }
    HRESULT SetRenderState(D3DRENDERSTATETYPE state, DWORD value) override
    {
        return Record("SetRenderState " + std::to_string(state) + " " + std::to_string(value));
    }
    HRESULT SetTextureStageState(DWORD stage, D3DTEXTURESTAGESTATETYPE type, DWORD value) override
    {
        return Record("SetTextureStageState " + std::to_string(stage) + " " + std::to_string(type) + " " +
                      std::to_string(value));
    }
    HRESULT SetTexture(DWORD stage, IDirect3DBaseTexture8* texture) override
    {
        lastTexture = texture;
        return Record("SetTexture " + std::to_string(stage));
    }
    HRESULT DrawPrimitiveUP(D3DPRIMITIVETYPE type, UINT count, const void* data, UINT stride) override
    {
        // Only the pointer is kept, not the vertices, so a test must read them before the caller's
        // buffer changes.
        lastVertices = data;
        return Record("DrawPrimitiveUP " + std::to_string(type) + " " + std::to_string(count) + " " +
                      std::to_string(stride));
    }

    std::vector<std::string> calls;
    IDirect3DBaseTexture8* lastTexture = nullptr;
    const void* lastVertices = nullptr;

private:
    // Reduces a pointer to "null" or "set", so recorded lines compare equal across runs.
    static std::string Pointer(const void* pointer) { return pointer == nullptr ? "null" : "set"; }

    // Every recorded call succeeds, so code under test never takes its failure paths through this
    // device.
    HRESULT Record(std::string call)
    {
        calls.push_back(std::move(call));
        return D3D_OK;
    }
};
