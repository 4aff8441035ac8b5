#include "platform/d3d8/GlDevice.h"

#include "platform/d3d8/BackBufferWindow.h"
#include "platform/d3d8/BmpImage.h"
#include "platform/d3d8/GlTexture.h"
#include "platform/d3d8/PictureFramebuffer.h"
#include "platform/d3d8/ScreenCopy.h"
#include "platform/win32/WindowHandles.h"
#include "platform/win32/XDisplay.h"

#include <FL/Fl.H>
#include <FL/Fl_Window.H>
#include <FL/x.H>
#include <GL/gl.h>
#include <GL/glx.h>
#include <algorithm>
#include <chrono>
#include <cstdint>
#include <sstream>
#include <string>
#include <thread>

namespace {

constexpr DWORD SpriteVertexFormat = D3DFVF_XYZRHW | D3DFVF_DIFFUSE | D3DFVF_TEX1;
constexpr UINT SpriteVertexStride = 28;
constexpr std::uintptr_t ColourOffset = 16;
constexpr std::uintptr_t TexCoordOffset = 20;

constexpr GLenum BlendFactors[] = {
    GL_ZERO,      GL_ZERO,          GL_ONE,       GL_SRC_COLOR,           GL_ONE_MINUS_SRC_COLOR, GL_SRC_ALPHA,
    GL_ONE_MINUS_SRC_ALPHA, GL_DST_ALPHA, GL_ONE_MINUS_DST_ALPHA, GL_DST_COLOR, GL_ONE_MINUS_DST_COLOR,
};

// How long a window manager may take to give the full-screen form its screen, and how often the
// server is asked meanwhile.
constexpr auto FullScreenArrival = std::chrono::seconds(1);
constexpr auto FullScreenPoll = std::chrono::milliseconds(5);

bool KnownBlend(DWORD value)
{
    return value >= D3DBLEND_ZERO && value <= D3DBLEND_INVDESTCOLOR;
}

bool KnownTextureOp(DWORD op)
{
    return op == D3DTOP_DISABLE || op == D3DTOP_SELECTARG1 || op == D3DTOP_SELECTARG2 || op == D3DTOP_MODULATE ||
           op == D3DTOP_ADD;
}

// On stage 0 the current colour is the diffuse colour.
GLint Source(DWORD argument)
{
    return argument == D3DTA_TEXTURE ? GL_TEXTURE : GL_PRIMARY_COLOR;
}

// One texture-stage operation as the combiner's function and its two sources.
void Combine(GLenum function, GLenum source0, GLenum source1, DWORD op, DWORD arg1, DWORD arg2)
{
    GLint mode = GL_MODULATE;
    GLint first = Source(arg1);
    switch (op) {
    case D3DTOP_DISABLE:
        mode = GL_REPLACE;
        first = GL_PRIMARY_COLOR;
        break;
    case D3DTOP_SELECTARG1:
        mode = GL_REPLACE;
        break;
    case D3DTOP_SELECTARG2:
        mode = GL_REPLACE;
        first = Source(arg2);
        break;
    case D3DTOP_ADD:
        mode = GL_ADD;
        break;
    default:
        break;
    }
    glTexEnvi(GL_TEXTURE_ENV, function, mode);
    glTexEnvi(GL_TEXTURE_ENV, source0, first);
    glTexEnvi(GL_TEXTURE_ENV, source1, Source(arg2));
}

bool HasGlxExtension(const char* name)
{
    const char* list = glXQueryExtensionsString(fl_display, fl_screen);
    std::istringstream words(list != nullptr ? list : "");
    std::string word;
    while (words >> word)
        if (word == name)
            return true;
    return false;
}

auto LookUp(const char* name)
{
    return glXGetProcAddressARB(reinterpret_cast<const GLubyte*>(name));
}

// Only where the driver offers a swap control; otherwise its own interval stays.
void SetSwapInterval(::Window drawable, int interval)
{
    using SwapIntervalExt = void (*)(Display*, GLXDrawable, int);
    using SwapIntervalMesa = int (*)(unsigned int);
    using SwapIntervalSgi = int (*)(int);
    if (HasGlxExtension("GLX_EXT_swap_control")) {
        if (auto set = reinterpret_cast<SwapIntervalExt>(LookUp("glXSwapIntervalEXT")))
            set(fl_display, drawable, interval);
    } else if (HasGlxExtension("GLX_MESA_swap_control")) {
        if (auto set = reinterpret_cast<SwapIntervalMesa>(LookUp("glXSwapIntervalMESA")))
            set(static_cast<unsigned int>(interval));
    } else if (HasGlxExtension("GLX_SGI_swap_control") && interval > 0) {
        if (auto set = reinterpret_cast<SwapIntervalSgi>(LookUp("glXSwapIntervalSGI")))
            set(interval);
    }
}

// The current context's renderer runs on the processor, as Mesa's llvmpipe does; a driver that
// cannot say counts as a graphics processor's.
bool SoftwareRenderer()
{
    using QueryRenderer = Bool (*)(int attribute, unsigned int* value);
    if (!HasGlxExtension("GLX_MESA_query_renderer"))
        return false;
    const auto query = reinterpret_cast<QueryRenderer>(LookUp("glXQueryCurrentRendererIntegerMESA"));
    unsigned int accelerated = 1;
    return query != nullptr && query(GLX_RENDERER_ACCELERATED_MESA, &accelerated) != False && accelerated == 0;
}

// The toolkit learns a window's new size when it dispatches the server's notice of it, after the
// first frame; a window manager gives the form the screen a moment after it is asked to; and the
// renderer reads the GL window's size when it is first made current, then after each swap. So the
// form's size is asked of the server until it covers its screen, for a moment at most (a window
// manager may refuse), and given to the form before the GL window is made.
void TakeFullScreenSize(Fl_Window& form, int screenWidth, int screenHeight)
{
    const auto until = std::chrono::steady_clock::now() + FullScreenArrival;
    XWindowAttributes actual{};
    for (;;) {
        if (XGetWindowAttributes(fl_display, fl_xid(&form), &actual) == 0)
            return;
        if ((actual.width == screenWidth && actual.height == screenHeight) || std::chrono::steady_clock::now() >= until)
            break;
        std::this_thread::sleep_for(FullScreenPoll);
    }
    if (actual.width != form.w() || actual.height != form.h())
        form.size(actual.width, actual.height);
}

}

HRESULT GlDevice::Create(HWND focusWindow, D3DPRESENT_PARAMETERS& parameters, IDirect3DDevice8** device)
{
    *device = nullptr;
    if (SharedDisplay() == nullptr)
        return D3DERR_NOTAVAILABLE;
    Fl_Window* form = WindowOfHandle(parameters.hDeviceWindow != nullptr ? parameters.hDeviceWindow : focusWindow);
    if (form == nullptr || !form->shown())
        return D3DERR_INVALIDCALL;

    const bool windowed = parameters.Windowed != FALSE;
    if (windowed) {
        if (parameters.BackBufferWidth == 0)
            parameters.BackBufferWidth = static_cast<UINT>(form->w());
        if (parameters.BackBufferHeight == 0)
            parameters.BackBufferHeight = static_cast<UINT>(form->h());
    }
    if (parameters.BackBufferWidth == 0 || parameters.BackBufferHeight == 0 || parameters.BackBufferWidth > 16384 ||
        parameters.BackBufferHeight > 16384)
        return D3DERR_INVALIDCALL;
    if (!Fl_Gl_Window::can_do(FL_RGB | FL_DOUBLE))
        return D3DERR_NOTAVAILABLE;

    if (!windowed) {
        // The full-screen picture is scaled into the form covering its screen; the mode stays.
        int screenX = 0;
        int screenY = 0;
        int screenWidth = 0;
        int screenHeight = 0;
        Fl::screen_xywh(screenX, screenY, screenWidth, screenHeight, form->x(), form->y(), form->w(), form->h());
        // A window manager keeps a window within its size hints, also in full screen, and a fixed
        // frame's hints hold the form at its size.
        form->size_range(form->w(), form->h(), 0, 0);
        form->fullscreen();
        TakeFullScreenSize(*form, screenWidth, screenHeight);
    }

    Fl_Group* const building = Fl_Group::current();
    Fl_Group::current(nullptr);
    auto* window = new BackBufferWindow(form->w(), form->h());
    Fl_Group::current(building);
    form->add(window);
    window->show();
    window->make_current();
    if (window->context() == nullptr) {
        form->remove(window);
        delete window;
        if (!windowed)
            form->fullscreen_off();
        return D3DERR_NOTAVAILABLE;
    }
    window->PassInputToParent();
    const bool waitsForBlank = !windowed && parameters.FullScreen_PresentationInterval != D3DPRESENT_INTERVAL_IMMEDIATE;
    if (!windowed)
        SetSwapInterval(fl_xid(window), waitsForBlank ? 1 : 0);
    std::optional<VerticalBlank> blank;
    if (waitsForBlank)
        blank.emplace(parameters.FullScreen_RefreshRateInHz > 0 ? parameters.FullScreen_RefreshRateInHz : 60);
    const int backWidth = static_cast<int>(parameters.BackBufferWidth);
    const int backHeight = static_cast<int>(parameters.BackBufferHeight);
    // A software renderer pays for every pixel it draws, four times over on a screen twice the
    // picture's size, where a copy scaled by the X server costs less; a graphics processor draws the
    // scaled sprites at no cost that matters.
    std::unique_ptr<PictureFramebuffer> picture;
    std::unique_ptr<ScreenCopy> screenCopy;
    if (!windowed && SoftwareRenderer()) {
        screenCopy = ScreenCopy::Create(fl_display, fl_xid(window));
        if (screenCopy)
            picture = PictureFramebuffer::Create(backWidth, backHeight);
        if (!picture)
            screenCopy.reset();
    }

    auto* created =
        new GlDevice(*form, *window, backWidth, backHeight, blank, std::move(picture), std::move(screenCopy));
    *device = created;
    return D3D_OK;
}

GlDevice::GlDevice(Fl_Window& form, BackBufferWindow& window, int backWidth, int backHeight,
                   std::optional<VerticalBlank> blank, std::unique_ptr<PictureFramebuffer> picture,
                   std::unique_ptr<ScreenCopy> screenCopy)
    : form(&form), window(&window), backWidth(backWidth), backHeight(backHeight), blank(blank),
      picture(std::move(picture)), screenCopy(std::move(screenCopy)), contextAlive(std::make_shared<bool>(true))
{
    Fl::watch_widget_pointer(this->form);
    Fl::watch_widget_pointer(this->window);
    SetUpContext();
}

GlDevice::~GlDevice()
{
    *contextAlive = false;
    BackBufferWindow* gl = Window();
    if (gl != nullptr)
        gl->make_current();
    picture.reset();
    screenCopy.reset();
    if (gl != nullptr && Form() != nullptr)
        Form()->remove(gl);
    Fl::release_widget_pointer(window);
    Fl::release_widget_pointer(form);
    delete gl;
}

Fl_Window* GlDevice::Form() const
{
    return static_cast<Fl_Window*>(form);
}

BackBufferWindow* GlDevice::Window() const
{
    return static_cast<BackBufferWindow*>(window);
}

void GlDevice::MakeCurrent()
{
    if (BackBufferWindow* gl = Window())
        gl->make_current();
}

void GlDevice::SetUpContext()
{
    MakeCurrent();
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glOrtho(0.0, backWidth, backHeight, 0.0, -1.0, 1.0);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    glEnableClientState(GL_VERTEX_ARRAY);
    glEnableClientState(GL_COLOR_ARRAY);
    glEnableClientState(GL_TEXTURE_COORD_ARRAY);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_LIGHTING);
    glDisable(GL_DITHER);
    glDisable(GL_TEXTURE_2D);
    // The device's default: counter-clockwise triangles, as seen on the screen, are culled.
    glEnable(GL_CULL_FACE);
    glFrontFace(GL_CW);
    glCullFace(GL_BACK);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
    glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_COMBINE);
    ApplyBlend();
    ApplyTextureStage();
}

GlDevice::Viewport GlDevice::Layout()
{
    Fl_Window* owner = Form();
    BackBufferWindow* gl = Window();
    if (owner == nullptr || gl == nullptr)
        return {0, 0, backWidth, backHeight};
    if (gl->x() != 0 || gl->y() != 0 || gl->w() != owner->w() || gl->h() != owner->h())
        gl->resize(0, 0, owner->w(), owner->h());
    const int width = gl->w();
    const int height = gl->h();
    const double scale = std::min(static_cast<double>(width) / backWidth, static_cast<double>(height) / backHeight);
    const int shownWidth = std::max(1, static_cast<int>(backWidth * scale + 0.5));
    const int shownHeight = std::max(1, static_cast<int>(backHeight * scale + 0.5));
    // An odd remainder leaves its extra column to the right bar and its extra row to the bottom
    // one, as the screen counts from the top-left; the GL viewport counts its rows from the bottom.
    const int left = (width - shownWidth) / 2;
    const int top = (height - shownHeight) / 2;
    return {left, height - shownHeight - top, shownWidth, shownHeight};
}

void GlDevice::ApplyBlend()
{
    glBlendFunc(BlendFactors[sourceBlend], BlendFactors[destinationBlend]);
}

void GlDevice::ApplyTextureStage()
{
    Combine(GL_COMBINE_RGB, GL_SOURCE0_RGB, GL_SOURCE1_RGB, stage0[D3DTSS_COLOROP], stage0[D3DTSS_COLORARG1],
            stage0[D3DTSS_COLORARG2]);
    Combine(GL_COMBINE_ALPHA, GL_SOURCE0_ALPHA, GL_SOURCE1_ALPHA, stage0[D3DTSS_ALPHAOP], stage0[D3DTSS_ALPHAARG1],
            stage0[D3DTSS_ALPHAARG2]);
}

void GlDevice::ForgetTexture(const GlTexture* texture)
{
    if (boundTexture == texture) {
        boundTexture = nullptr;
        glBindTexture(GL_TEXTURE_2D, 0);
        glDisable(GL_TEXTURE_2D);
    }
}

HRESULT GlDevice::CreateTexture(const BmpImage& image, IDirect3DTexture8** texture)
{
    *texture = nullptr;
    if (Window() == nullptr)
        return D3DERR_INVALIDCALL;
    MakeCurrent();
    GLint largest = 0;
    glGetIntegerv(GL_MAX_TEXTURE_SIZE, &largest);
    if (image.Width > largest || image.Height > largest)
        return D3DERR_OUTOFVIDEOMEMORY;
    while (glGetError() != GL_NO_ERROR) {
    }
    GLuint name = 0;
    glGenTextures(1, &name);
    glBindTexture(GL_TEXTURE_2D, name);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, 0);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, image.Width, image.Height, 0, GL_BGRA, GL_UNSIGNED_INT_8_8_8_8_REV,
                 image.Pixels.data());
    const bool uploaded = glGetError() == GL_NO_ERROR;
    glBindTexture(GL_TEXTURE_2D, boundTexture != nullptr ? boundTexture->Name() : 0);
    if (!uploaded) {
        glDeleteTextures(1, &name);
        return D3DERR_OUTOFVIDEOMEMORY;
    }
    *texture = new GlTexture(*this, contextAlive, name);
    return D3D_OK;
}

HRESULT GlDevice::Clear(DWORD count, const D3DRECT*, DWORD flags, D3DCOLOR colour, float, DWORD)
{
    // There is no depth or stencil buffer, and the program clears the whole target only.
    if (count != 0 || flags != D3DCLEAR_TARGET)
        return D3DERR_INVALIDCALL;
    if (Window() == nullptr)
        return D3DERR_INVALIDCALL;
    MakeCurrent();
    const auto channel = [colour](int shift) { return static_cast<float>((colour >> shift) & 0xFF) / 255.0f; };
    if (picture) {
        glViewport(0, 0, backWidth, backHeight);
        glClearColor(channel(16), channel(8), channel(0), channel(24));
        glClear(GL_COLOR_BUFFER_BIT);
        return D3D_OK;
    }
    const Viewport shown = Layout();
    const BackBufferWindow* gl = Window();
    glViewport(0, 0, gl->w(), gl->h());
    // A clear of the whole window is the software renderer's cheapest: it fills its tiles whole,
    // with no scissor to honour. The bars beside or above and below the picture are black; a
    // picture of another colour is cleared once more.
    glClearColor(0.0f, 0.0f, 0.0f, 0.0f);
    glClear(GL_COLOR_BUFFER_BIT);
    if (colour != 0) {
        glEnable(GL_SCISSOR_TEST);
        glClearColor(channel(16), channel(8), channel(0), channel(24));
        glScissor(shown.X, shown.Y, shown.Width, shown.Height);
        glClear(GL_COLOR_BUFFER_BIT);
        glDisable(GL_SCISSOR_TEST);
    }
    glViewport(shown.X, shown.Y, shown.Width, shown.Height);
    return D3D_OK;
}

HRESULT GlDevice::BeginScene()
{
    if (inScene || Window() == nullptr)
        return D3DERR_INVALIDCALL;
    MakeCurrent();
    if (picture) {
        glViewport(0, 0, backWidth, backHeight);
    } else {
        const Viewport shown = Layout();
        glViewport(shown.X, shown.Y, shown.Width, shown.Height);
    }
    inScene = true;
    return D3D_OK;
}

HRESULT GlDevice::EndScene()
{
    if (!inScene)
        return D3DERR_INVALIDCALL;
    inScene = false;
    return D3D_OK;
}

HRESULT GlDevice::Present(const RECT* sourceRect, const RECT* destRect, HWND destWindowOverride,
                          const void* dirtyRegion)
{
    if (sourceRect != nullptr || destRect != nullptr || destWindowOverride != nullptr || dirtyRegion != nullptr)
        return D3DERR_INVALIDCALL;
    BackBufferWindow* gl = Window();
    if (gl == nullptr)
        return D3DERR_INVALIDCALL;
    MakeCurrent();
    if (picture) {
        const Viewport shown = Layout();
        screenCopy->Scale(picture->Read(), backWidth, backHeight,
                          {shown.X, gl->h() - shown.Y - shown.Height, shown.Width, shown.Height});
        if (blank)
            blank->Wait();
        screenCopy->Put(gl->w(), gl->h());
        return D3D_OK;
    }
    if (blank)
        blank->Wait();
    gl->swap_buffers();
    return D3D_OK;
}

HRESULT GlDevice::SetVertexShader(DWORD handle)
{
    // Only the sprite vertex: position in pixels with its reciprocal w, a colour, one texture pair.
    if (handle != SpriteVertexFormat)
        return D3DERR_INVALIDCALL;
    vertexShader = handle;
    return D3D_OK;
}

HRESULT GlDevice::SetRenderState(D3DRENDERSTATETYPE state, DWORD value)
{
    MakeCurrent();
    switch (state) {
    case D3DRS_ZENABLE:
        // There is no depth buffer: a depth test could only ever pass.
        value != 0 ? glEnable(GL_DEPTH_TEST) : glDisable(GL_DEPTH_TEST);
        return D3D_OK;
    case D3DRS_ZWRITEENABLE:
        glDepthMask(value != 0 ? GL_TRUE : GL_FALSE);
        return D3D_OK;
    case D3DRS_LIGHTING:
        // Pre-transformed vertices are never lit, whatever this state says.
        return D3D_OK;
    case D3DRS_ALPHABLENDENABLE:
        value != 0 ? glEnable(GL_BLEND) : glDisable(GL_BLEND);
        return D3D_OK;
    case D3DRS_SRCBLEND:
    case D3DRS_DESTBLEND:
        if (!KnownBlend(value))
            return D3DERR_INVALIDCALL;
        (state == D3DRS_SRCBLEND ? sourceBlend : destinationBlend) = value;
        ApplyBlend();
        return D3D_OK;
    case D3DRS_CULLMODE:
        if (value == D3DCULL_NONE) {
            glDisable(GL_CULL_FACE);
            return D3D_OK;
        }
        if (value != D3DCULL_CW && value != D3DCULL_CCW)
            return D3DERR_INVALIDCALL;
        glEnable(GL_CULL_FACE);
        glCullFace(value == D3DCULL_CCW ? GL_BACK : GL_FRONT);
        return D3D_OK;
    }
    return D3DERR_INVALIDCALL;
}

HRESULT GlDevice::SetTextureStageState(DWORD stage, D3DTEXTURESTAGESTATETYPE type, DWORD value)
{
    if (stage != 0 || type < D3DTSS_COLOROP || type > D3DTSS_ALPHAARG2)
        return D3DERR_INVALIDCALL;
    const bool op = type == D3DTSS_COLOROP || type == D3DTSS_ALPHAOP;
    if (op ? !KnownTextureOp(value) : value != D3DTA_DIFFUSE && value != D3DTA_CURRENT && value != D3DTA_TEXTURE)
        return D3DERR_INVALIDCALL;
    stage0[type] = value;
    MakeCurrent();
    ApplyTextureStage();
    return D3D_OK;
}

HRESULT GlDevice::SetTexture(DWORD stage, IDirect3DBaseTexture8* texture)
{
    if (stage != 0)
        return D3DERR_INVALIDCALL;
    const auto* glTexture = dynamic_cast<const GlTexture*>(texture);
    if (texture != nullptr && glTexture == nullptr)
        return D3DERR_INVALIDCALL;
    MakeCurrent();
    boundTexture = glTexture;
    if (glTexture == nullptr) {
        glBindTexture(GL_TEXTURE_2D, 0);
        glDisable(GL_TEXTURE_2D);
    } else {
        glBindTexture(GL_TEXTURE_2D, glTexture->Name());
        glEnable(GL_TEXTURE_2D);
    }
    return D3D_OK;
}

HRESULT GlDevice::DrawPrimitiveUP(D3DPRIMITIVETYPE type, UINT primitiveCount, const void* vertices, UINT stride)
{
    if (!inScene || type != D3DPT_TRIANGLELIST || primitiveCount == 0 || vertices == nullptr ||
        stride != SpriteVertexStride || vertexShader != SpriteVertexFormat || Window() == nullptr)
        return D3DERR_INVALIDCALL;
    MakeCurrent();
    const auto* bytes = static_cast<const unsigned char*>(vertices);
    const auto gStride = static_cast<GLsizei>(stride);
    glVertexPointer(2, GL_FLOAT, gStride, bytes);
    glColorPointer(GL_BGRA, GL_UNSIGNED_BYTE, gStride, bytes + ColourOffset);
    glTexCoordPointer(2, GL_FLOAT, gStride, bytes + TexCoordOffset);
    glDrawArrays(GL_TRIANGLES, 0, static_cast<GLsizei>(primitiveCount * 3));
    return D3D_OK;
}
