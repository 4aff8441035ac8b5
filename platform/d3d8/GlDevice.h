#pragma once
// The Direct3D device on OpenGL fixed function: a back buffer drawn in an OpenGL child window of
// the form it is created on, pre-transformed triangles in back-buffer pixels, stage 0 only.
#include "platform/d3d8/D3D8.h"

#include "platform/d3d8/VerticalBlank.h"

#include <array>
#include <memory>
#include <optional>

class Fl_Widget;
class Fl_Window;
class BackBufferWindow;
class GlTexture;
class PictureFramebuffer;
class ScreenCopy;
struct BmpImage;

class GlDevice final : public IDirect3DDevice8 {
public:
    // Fails without an X display, an OpenGL visual or a shown form of ours behind the handle.
    static HRESULT Create(HWND focusWindow, D3DPRESENT_PARAMETERS& parameters, IDirect3DDevice8** device);

    HRESULT CreateTexture(const BmpImage& image, IDirect3DTexture8** texture);
    void MakeCurrent();
    void ForgetTexture(const GlTexture* texture);

    HRESULT Clear(DWORD count, const D3DRECT* rects, DWORD flags, D3DCOLOR colour, float z,
                  DWORD stencil) override;
    HRESULT BeginScene() override;
    HRESULT EndScene() override;
    HRESULT Present(const RECT* sourceRect, const RECT* destRect, HWND destWindowOverride,
                    const void* dirtyRegion) override;
    HRESULT SetVertexShader(DWORD handle) override;
    HRESULT SetRenderState(D3DRENDERSTATETYPE state, DWORD value) override;
    HRESULT SetTextureStageState(DWORD stage, D3DTEXTURESTAGESTATETYPE type, DWORD value) override;
    HRESULT SetTexture(DWORD stage, IDirect3DBaseTexture8* texture) override;
    HRESULT DrawPrimitiveUP(D3DPRIMITIVETYPE type, UINT primitiveCount, const void* vertices,
                            UINT stride) override;

private:
    struct Viewport {
        int X, Y, Width, Height;
    };

    GlDevice(Fl_Window& form, BackBufferWindow& window, int backWidth, int backHeight,
             std::optional<VerticalBlank> blank, std::unique_ptr<PictureFramebuffer> picture,
             std::unique_ptr<ScreenCopy> screenCopy);
    ~GlDevice() override;

    Fl_Window* Form() const;
    BackBufferWindow* Window() const;
    void SetUpContext();
    // Keeps the GL window over the whole form and returns where the back buffer lands in it, in
    // GL window coordinates (rows from the bottom).
    Viewport Layout();
    void ApplyBlend();
    void ApplyTextureStage();

    // Watched by the toolkit: they turn null if the form and its children are deleted first.
    Fl_Widget* form;
    Fl_Widget* window;
    const int backWidth;
    const int backHeight;
    // Only in full screen with vertical sync.
    std::optional<VerticalBlank> blank;
    // Only in full screen on a software renderer: the picture is drawn once at the back buffer's
    // size, read back, scaled into an image by nearest pixels and put on the screen by the X server.
    std::unique_ptr<PictureFramebuffer> picture;
    std::unique_ptr<ScreenCopy> screenCopy;
    std::shared_ptr<bool> contextAlive;
    const GlTexture* boundTexture = nullptr;
    bool inScene = false;
    DWORD vertexShader = 0;
    DWORD sourceBlend = D3DBLEND_ONE;
    DWORD destinationBlend = D3DBLEND_ZERO;
    std::array<DWORD, 7> stage0 = {0,
                                   D3DTOP_MODULATE,
                                   D3DTA_TEXTURE,
                                   D3DTA_CURRENT,
                                   D3DTOP_SELECTARG1,
                                   D3DTA_TEXTURE,
                                   D3DTA_CURRENT};
};
