/*
 * Runs the Direct3D 8 device against a live X display, drawing through an FLTK window that stands
 * in for the game's form. SetUp shows the form, creates the Direct3D object and reads the desktop
 * mode. A test makes a device with Create, may draw a fixed scene with DrawScene and reads the
 * back buffer with Pixel or Picture. TearDown then releases textures, device and object, and
 * expects each count to reach zero. Full-screen tests compare a screenshot with the windowed
 * picture scaled into the screen, and two tests rerun one of them in a private Xvfb.
 */
#include "platform/d3d8/D3D8.h"
#include "platform/d3d8/D3DX8.h"
#include "platform/win32/WindowHandles.h"

#include "tests/d3d8/support/BmpFile.h"
#include "tests/support/PrivateDisplay.h"
#include "tests/support/ScratchDirectory.h"
#include "tests/support/Screenshot.h"

#include <FL/Fl.H>
#include <FL/Fl_Window.H>
#include <GL/gl.h>
#include <algorithm>
#include <array>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <gtest/gtest.h>
// After the test framework: Xlib's macros would break its templates.
#include <FL/x.H>
#include <string>
#include <vector>

namespace {

// Matches the vertex format SetSpriteState sets: position with reciprocal w, a diffuse colour and
// one texture coordinate pair. Its seven 4-byte fields make the 28-byte stride the tests pass.
struct Vertex {
    float X, Y, Z, Rhw;
    D3DCOLOR Colour;
    float U, V;
};

// The colour key passed when loading: texels of pure green 0x00FF00 become transparent.
constexpr D3DCOLOR Key = 0xFF00FF00;
constexpr D3DCOLOR White = 0xFFFFFFFF;

// Stands for the main form: records the pointer events that reach it.
class Form : public Fl_Window {
public:
    // end() stops the window from taking widgets created later as children, so children() counts
    // only what the device adds.
    Form() : Fl_Window(100, 100, 640, 480, "form") { end(); }
    int handle(int event) override
    {
        if (event == FL_PUSH && Fl::event_button() == FL_RIGHT_MOUSE)
            ++rightClicks;
        if (event == FL_MOVE)
            ++moves;
        // Accepting FL_ENTER is what makes FLTK send FL_MOVE to this window. Returning 1 for PUSH
        // and MOVE keeps each event counted once here.
        return event == FL_PUSH || event == FL_MOVE || event == FL_ENTER ? 1 : Fl_Window::handle(event);
    }
    int rightClicks = 0;
    int moves = 0;
};

void PumpEvents(const std::function<bool()>& done, double seconds = 3.0)
{
    // Runs the FLTK loop in 20 ms waits until done() holds or the time runs out. A timeout is not
    // a failure: callers check the state afterwards.
    const auto until = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    while (!done() && std::chrono::steady_clock::now() < until)
        Fl::wait(0.02);
}

// A quad as the sprite batch emits it: corners 0-1-2 and 1-3-2.
void AddQuad(std::vector<Vertex>& out, float x0, float y0, float x1, float y1, D3DCOLOR colour)
{
    // z and rhw are 1 and u, v span the whole texture, so a 3 × 2 texture on a 96 × 64 quad gives
    // each texel a 32 × 32 block.
    const Vertex corners[4] = {{x0, y0, 1, 1, colour, 0, 0},
                               {x1, y0, 1, 1, colour, 1, 0},
                               {x0, y1, 1, 1, colour, 0, 1},
                               {x1, y1, 1, 1, colour, 1, 1}};
    for (const int i : {0, 1, 2, 1, 3, 2})
        out.push_back(corners[i]);
}

class DeviceDisplay : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Without DISPLAY there is no X server to draw on, so the test is skipped, not failed.
        if (std::getenv("DISPLAY") == nullptr) {
            GTEST_SKIP() << "no X display";
        }
        form.show();
        // The device is created on this window, so the loop waits until the form is shown.
        PumpEvents([this] { return form.visible() != 0; });
        d3d = Direct3DCreate8(D3D_SDK_VERSION);
        ASSERT_NE(d3d, nullptr);
        ASSERT_EQ(d3d->GetAdapterDisplayMode(0, &mode), D3D_OK);
    }

    void TearDown() override
    {
        ReleaseDevice();
        if (d3d != nullptr) {
            // A count of zero shows nothing still holds a reference to the Direct3D object.
            EXPECT_EQ(d3d->Release(), 0u);
        }
    }

    HRESULT Create(bool windowed, UINT interval = D3DPRESENT_INTERVAL_DEFAULT)
    {
        D3DPRESENT_PARAMETERS parameters{};
        // Zero width and height ask for the window's size when windowed, and the checks below
        // require the device to write the form's size back into parameters. Full screen keeps 640
        // × 480.
        parameters.BackBufferWidth = windowed ? 0 : 640;
        parameters.BackBufferHeight = windowed ? 0 : 480;
        // The back buffer takes the desktop format read in SetUp.
        parameters.BackBufferFormat = mode.Format;
        parameters.BackBufferCount = 1;
        parameters.SwapEffect = D3DSWAPEFFECT_DISCARD;
        parameters.Windowed = windowed ? TRUE : FALSE;
        parameters.AutoDepthStencilFormat = D3DFMT_D16;
        parameters.FullScreen_RefreshRateInHz = windowed ? 0 : 60;
        parameters.FullScreen_PresentationInterval = interval;
        const HRESULT result = d3d->CreateDevice(0, D3DDEVTYPE_HAL, HandleOfWindow(form),
                                                 D3DCREATE_SOFTWARE_VERTEXPROCESSING, &parameters, &device);
        if (result == D3D_OK) {
            EXPECT_EQ(parameters.BackBufferWidth, windowed ? static_cast<UINT>(form.w()) : 640u);
            EXPECT_EQ(parameters.BackBufferHeight, windowed ? static_cast<UINT>(form.h()) : 480u);
        }
        return result;
    }

    // The sprite batch's state: modulated colour and alpha, source-alpha blending, no depth.
    void SetSpriteState()
    {
        EXPECT_EQ(device->SetVertexShader(D3DFVF_XYZRHW | D3DFVF_DIFFUSE | D3DFVF_TEX1), D3D_OK);
        const std::pair<D3DRENDERSTATETYPE, DWORD> states[] = {
            {D3DRS_ZENABLE, FALSE}, {D3DRS_ZWRITEENABLE, FALSE}, {D3DRS_LIGHTING, FALSE},
            {D3DRS_ALPHABLENDENABLE, TRUE}, {D3DRS_SRCBLEND, D3DBLEND_SRCALPHA},
            {D3DRS_DESTBLEND, D3DBLEND_INVSRCALPHA}};
        for (const auto& [state, value] : states)
            EXPECT_EQ(device->SetRenderState(state, value), D3D_OK);
        const std::pair<D3DTEXTURESTAGESTATETYPE, DWORD> stage[] = {
            {D3DTSS_ALPHAOP, D3DTOP_MODULATE}, {D3DTSS_ALPHAARG1, D3DTA_TEXTURE}, {D3DTSS_ALPHAARG2, D3DTA_DIFFUSE},
            {D3DTSS_COLOROP, D3DTOP_MODULATE}, {D3DTSS_COLORARG1, D3DTA_TEXTURE}, {D3DTSS_COLORARG2, D3DTA_DIFFUSE}};
        for (const auto& [type, value] : stage)
            EXPECT_EQ(device->SetTextureStageState(0, type, value), D3D_OK);
    }

    IDirect3DTexture8* Load(const std::string& file)
    {
        IDirect3DTexture8* texture = nullptr;
        const HRESULT result =
            D3DXCreateTextureFromFileExA(device, file.c_str(), 0, 0, 1, 0, D3DFMT_UNKNOWN, D3DPOOL_MANAGED,
                                         D3DX_FILTER_NONE, D3DX_FILTER_NONE, Key, nullptr, nullptr, &texture);
        // Success and a texture must go together: D3D_OK must supply one, and a failure must leave
        // none.
        EXPECT_EQ(result == D3D_OK, texture != nullptr);
        return texture;
    }

    void Draw(IDirect3DTexture8* texture, const std::vector<Vertex>& vertices)
    {
        EXPECT_EQ(device->SetTexture(0, texture), D3D_OK);
        // A triangle list takes three vertices per triangle, so one quad's six vertices draw two.
        EXPECT_EQ(device->DrawPrimitiveUP(D3DPT_TRIANGLELIST, static_cast<UINT>(vertices.size() / 3),
                                          vertices.data(), sizeof(Vertex)),
                  D3D_OK);
    }

    // Keyed textures drawn plain, blended and modulated, overlapping untextured quads, and the
    // background elsewhere; the textures stay in `textures` until they are released.
    void DrawScene(D3DCOLOR background = 0)
    {
        SetSpriteState();
        // 3 × 2 texels: the texture must be exactly the bitmap's size for these to land on their quads.
        BmpFile::Save("true.bmp",
                      BmpFile::Make(24, 3, 2, {0xFF0000, 0x00FF00, 0x0000FF, 0xFFFFFF, 0x00FF01, 0x808080}));
        // Indices {1, 0} make the left texel yellow 0xFFFF00 and the right one entry 0, the key
        // green.
        BmpFile::Save("palette.bmp", BmpFile::Make(8, 2, 1, {1, 0}, {0x00FF00, 0xFFFF00}));
        // The key green is at texel (1, 0). Texel (1, 1) is 0x00FF01, one step from the key, to
        // show that only the exact key is transparent.
        IDirect3DTexture8* trueColour = Load("true.bmp");
        IDirect3DTexture8* palette = Load("palette.bmp");
        ASSERT_NE(trueColour, nullptr);
        ASSERT_NE(palette, nullptr);
        textures = {trueColour, palette};

        EXPECT_EQ(device->Clear(0, nullptr, D3DCLEAR_TARGET, background, 1.0f, 0), D3D_OK);
        EXPECT_EQ(device->BeginScene(), D3D_OK);
        std::vector<Vertex> quads;
        AddQuad(quads, 0, 0, 96, 64, White);
        // The same texture at vertex alpha 0x80 over the black clear, then modulated by opaque
        // green, which keeps only each texel's green channel.
        AddQuad(quads, 100, 0, 196, 64, 0x80FFFFFF);
        AddQuad(quads, 200, 0, 296, 64, 0xFF00FF00);
        Draw(trueColour, quads);
        std::vector<Vertex> keyed;
        AddQuad(keyed, 0, 100, 64, 132, White);
        Draw(palette, keyed);
        std::vector<Vertex> order;
        // Red, then blue overlapping it from x 320 to 340, both untextured, so the later blue must
        // cover the overlap.
        AddQuad(order, 300, 100, 340, 140, 0xFFFF0000);
        AddQuad(order, 320, 100, 360, 140, 0xFF0000FF);
        // A one-pixel quad on the last pixel of the 640 × 480 buffer, its bottom-right corner.
        AddQuad(order, 639, 479, 640, 480, White);
        // Edges between pixel centres: the full screen shows the picture as drawn at its own size,
        // scaled, where drawing at the screen's scale would move the edges by a screen pixel.
        AddQuad(order, 500.25f, 300.5f, 520.75f, 330.75f, 0xFF00FFFF);
        Draw(nullptr, order);
        EXPECT_EQ(device->EndScene(), D3D_OK);
    }

    void ReleaseTextures()
    {
        // Each texture must drop to zero, so by now the device holds no reference to it.
        for (IDirect3DTexture8* texture : textures)
            EXPECT_EQ(texture->Release(), 0u);
        textures.clear();
    }

    void ReleaseDevice()
    {
        ReleaseTextures();
        if (device != nullptr) {
            // Zero shows the test held the last reference. device is then nulled, so a second call
            // does nothing.
            EXPECT_EQ(device->Release(), 0u);
        }
        device = nullptr;
    }

    // The 640 × 480 back buffer as 0xRRGGBB, top row first.
    std::vector<std::uint32_t> Picture()
    {
        std::vector<unsigned char> rgb(640 * 480 * 3);
        // Rows are read with no padding. GL returns the bottom row first, so picture row y comes
        // from GL row 479 - y.
        glPixelStorei(GL_PACK_ALIGNMENT, 1);
        glReadBuffer(GL_BACK);
        glReadPixels(0, 0, 640, 480, GL_RGB, GL_UNSIGNED_BYTE, rgb.data());
        std::vector<std::uint32_t> picture(640 * 480);
        for (int y = 0; y < 480; ++y)
            for (int x = 0; x < 640; ++x) {
                const unsigned char* p = &rgb[((479 - y) * 640 + x) * 3];
                picture[y * 640 + x] = (p[0] << 16) | (p[1] << 8) | p[2];
            }
        return picture;
    }

    // The screen shows the picture scaled to fit, centred, and black beside or above and below it:
    // each screen pixel shows the picture pixel under its centre.
    static void ExpectScaledWithBars(const Screenshot& shot, const std::vector<std::uint32_t>& picture)
    {
        // On 1280 × 1023 the scale is min(2, 2.131) = 2, so the picture shows at 1280 × 960 at
        // left 0, top 63 / 2 = 31, which leaves 32 rows to the bottom bar.
        const double scale = std::min(shot.width / 640.0, shot.height / 480.0);
        const int shownWidth = static_cast<int>(640 * scale + 0.5);
        const int shownHeight = static_cast<int>(480 * scale + 0.5);
        const int left = (shot.width - shownWidth) / 2;
        const int top = (shot.height - shownHeight) / 2;
        int wrong = 0;
        for (int y = 0; y < shot.height; ++y)
            for (int x = 0; x < shot.width; ++x) {
                const bool inside = x >= left && x < left + shownWidth && y >= top && y < top + shownHeight;
                // Samples at each pixel's centre. At scale 2, screen column left + 5 gives (2·5 +
                // 1)·640 / 2560 = 2 in integers, so it shows picture column 2.
                const int pictureX = (2 * (x - left) + 1) * 640 / (2 * shownWidth);
                const int pictureY = (2 * (y - top) + 1) * 480 / (2 * shownHeight);
                const std::uint32_t want = inside ? picture[pictureY * 640 + pictureX] : 0;
                const unsigned char* p = shot.Pixel(x, y);
                const std::uint32_t have = (p[0] << 16) | (p[1] << 8) | p[2];
                // Every wrong pixel is counted but only the first is reported, so a shifted
                // picture gives one failure line plus the total.
                if (have != want && wrong++ == 0)
                    ADD_FAILURE() << "first wrong pixel at " << x << "," << y << std::hex << ": 0x" << have
                                  << " instead of 0x" << want;
            }
        EXPECT_EQ(wrong, 0) << "of " << shot.width * shot.height << " pixels, picture " << shownWidth << "x"
                            << shownHeight << " at " << left << "," << top;
    }

    // The back buffer's pixel at (x, y) of the GL window, y downwards, as 0xRRGGBB.
    std::uint32_t Pixel(int x, int y)
    {
        std::array<unsigned char, 4> rgba{};
        glReadBuffer(GL_BACK);
        // GL counts rows from the bottom, so y is flipped against the 480-row buffer; the alpha
        // byte is dropped.
        glReadPixels(x, 479 - y, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
        return (rgba[0] << 16) | (rgba[1] << 8) | rgba[2];
    }

    ScratchDirectory dir;
    Form form;
    IDirect3D8* d3d = nullptr;
    IDirect3DDevice8* device = nullptr;
    std::vector<IDirect3DTexture8*> textures;
    D3DDISPLAYMODE mode{};
};

}

TEST_F(DeviceDisplay, ReportsTheDesktopMode)
{
    // The mode is the whole screen as FLTK sees it, in a 32-bit format with an unused alpha byte.
    EXPECT_EQ(mode.Width, static_cast<UINT>(Fl::w()));
    EXPECT_EQ(mode.Height, static_cast<UINT>(Fl::h()));
    EXPECT_EQ(mode.Format, D3DFMT_X8R8G8B8);
}

TEST_F(DeviceDisplay, DrawsKeyedTexturesBlendedAndModulated)
{
    ASSERT_EQ(Create(true), D3D_OK);
    DrawScene();

    struct Probe {
        int x, y;
        std::uint32_t colour;
        const char* what;
    };
    // Probe points sit in the middle of the 32 × 32 block each texel covers in DrawScene's quads.
    const Probe probes[] = {
        {16, 16, 0xFF0000, "texel (0, 0)"},
        {48, 16, 0x000000, "the key colour is transparent: the cleared black shows"},
        {80, 16, 0x0000FF, "texel (2, 0)"},
        {16, 48, 0xFFFFFF, "texel (0, 1)"},
        {48, 48, 0x00FF01, "a colour one step from the key stays"},
        {80, 48, 0x808080, "texel (2, 1)"},
        {116, 16, 0x800000, "half alpha over black"},
        {148, 16, 0x000000, "half alpha of a keyed texel"},
        {180, 16, 0x000080, "half alpha"},
        {216, 16, 0x000000, "red modulated by green"},
        {216, 48, 0x00FF00, "white modulated by green"},
        {280, 48, 0x008000, "grey modulated by green"},
        {16, 116, 0xFFFF00, "palette index 1"},
        {48, 116, 0x000000, "palette entry of the key colour"},
        {310, 120, 0xFF0000, "no texture: the vertex colour"},
        {330, 120, 0x0000FF, "later quads over earlier"},
        {400, 300, 0x000000, "untouched"},
        {96, 16, 0x000000, "right edge of the quad is outside it"},
    };
    for (const Probe& p : probes) {
        const std::uint32_t got = Pixel(p.x, p.y);
        for (int shift : {16, 8, 0}) {
            // Each channel may be one step off, since a half-alpha blend of 255 can round either
            // way.
            const int want = static_cast<int>((p.colour >> shift) & 0xFF);
            const int have = static_cast<int>((got >> shift) & 0xFF);
            EXPECT_NEAR(have, want, 1) << p.what << " at " << p.x << "," << p.y << std::hex << ": 0x" << got;
        }
    }
    EXPECT_EQ(device->Present(nullptr, nullptr, nullptr, nullptr), D3D_OK);

    // The count was 1 before AddRef, so neither the draws nor the texture's binding left a
    // reference on it.
    EXPECT_EQ(textures[0]->AddRef(), 2u);
    EXPECT_EQ(textures[0]->Release(), 1u);
}

TEST_F(DeviceDisplay, BadFilesFailWithoutATexture)
{
    ASSERT_EQ(Create(true), D3D_OK);
    std::vector<std::uint8_t> whole = BmpFile::Make(24, 4, 4, std::vector<std::uint32_t>(16, 0x112233));
    // All but the last five bytes, so the pixel data ends short.
    BmpFile::Save("truncated.bmp", std::vector<std::uint8_t>(whole.begin(), whole.end() - 5));
    // Offset 28 is the bits-per-pixel field, and 13 is not a depth the decoder accepts.
    whole[28] = 13;
    BmpFile::Save("malformed.bmp", whole);
    BmpFile::Save("empty.bmp", {});
    // Every case must give D3DXERR_INVALIDDATA: an empty file, a missing one and ".", a folder,
    // are treated like bad content.
    for (const char* name : {"truncated.bmp", "malformed.bmp", "empty.bmp", "missing.bmp", "."}) {
        // Starts non-null, so clearing to null can be seen.
        IDirect3DTexture8* texture = reinterpret_cast<IDirect3DTexture8*>(&texture);
        EXPECT_EQ(D3DXCreateTextureFromFileExA(device, name, 0, 0, 1, 0, D3DFMT_UNKNOWN, D3DPOOL_MANAGED,
                                               D3DX_FILTER_NONE, D3DX_FILTER_NONE, Key, nullptr, nullptr, &texture),
                  D3DXERR_INVALIDDATA)
            << name;
        EXPECT_EQ(texture, nullptr) << name;
    }
}

TEST_F(DeviceDisplay, CallsOutOfOrderOrOfUnknownShapeFail)
{
    ASSERT_EQ(Create(true), D3D_OK);
    std::vector<Vertex> quad;
    AddQuad(quad, 0, 0, 8, 8, White);
    // 28 is sizeof(Vertex). Drawing outside BeginScene and EndScene is refused.
    EXPECT_EQ(device->DrawPrimitiveUP(D3DPT_TRIANGLELIST, 2, quad.data(), 28), D3DERR_INVALIDCALL) << "no scene";
    EXPECT_EQ(device->BeginScene(), D3D_OK);
    // A second BeginScene before EndScene is refused, as is a second EndScene below.
    EXPECT_EQ(device->BeginScene(), D3DERR_INVALIDCALL);
    EXPECT_EQ(device->DrawPrimitiveUP(D3DPT_TRIANGLELIST, 2, quad.data(), 28), D3DERR_INVALIDCALL) << "no format";
    // 0x144 is XYZRHW | DIFFUSE | TEX1, the format SetSpriteState names. 0x142 has untransformed
    // XYZ in place of XYZRHW and is refused.
    EXPECT_EQ(device->SetVertexShader(0x142), D3DERR_INVALIDCALL);
    EXPECT_EQ(device->SetVertexShader(0x144), D3D_OK);
    // A stride of 24 does not match the 28 bytes of the 0x144 format, so only 28 draws.
    EXPECT_EQ(device->DrawPrimitiveUP(D3DPT_TRIANGLELIST, 2, quad.data(), 24), D3DERR_INVALIDCALL);
    EXPECT_EQ(device->DrawPrimitiveUP(D3DPT_TRIANGLELIST, 2, quad.data(), 28), D3D_OK);
    EXPECT_EQ(device->EndScene(), D3D_OK);
    EXPECT_EQ(device->EndScene(), D3DERR_INVALIDCALL);
    // Create leaves EnableAutoDepthStencil at zero, so a clear that also asks for the depth bit
    // fails.
    EXPECT_EQ(device->Clear(0, nullptr, D3DCLEAR_TARGET | 2, 0, 1.0f, 0), D3DERR_INVALIDCALL) << "no depth buffer";
    EXPECT_EQ(device->SetRenderState(D3DRS_SRCBLEND, 99), D3DERR_INVALIDCALL);
    // Stage 1 is refused.
    EXPECT_EQ(device->SetTextureStageState(1, D3DTSS_COLOROP, D3DTOP_MODULATE), D3DERR_INVALIDCALL);
}

TEST_F(DeviceDisplay, PointerEventsOverThePictureReachTheForm)
{
    ASSERT_EQ(Create(true), D3D_OK);
    // Create adds one child to the form for its picture, and the pointer events below land over
    // it.
    ASSERT_EQ(form.children(), 1);
    // A short pump lets the window settle before xdotool moves the pointer.
    PumpEvents([] { return false; }, 0.3);
    const std::string display = std::getenv("DISPLAY");
    // Moves to the window's centre, then by 5, 5 so a move happens inside, then right-clicks.
    // --sync makes each move finish before the next step.
    const std::string command = "xdotool mousemove --sync " + std::to_string(form.x_root() + 320) + " " +
                                std::to_string(form.y_root() + 240) + " mousemove_relative --sync 5 5 click 3";
    ASSERT_EQ(std::system(command.c_str()), 0);
    PumpEvents([this] { return form.rightClicks > 0 && form.moves > 0; });
    EXPECT_EQ(form.rightClicks, 1);
    EXPECT_GT(form.moves, 0);
}

TEST_F(DeviceDisplay, FullScreenShowsThePictureScaledWithBarsFromTheFirstFrame)
{
    // The bars stay black whether the picture's background is black (one clear of everything) or
    // not (the picture cleared once more).
    constexpr D3DCOLOR Background = 0xFF203040;
    ASSERT_EQ(Create(true), D3D_OK);
    DrawScene(Background);
    // The reference pictures are drawn windowed at 640 × 480, first on Background and then on
    // black.
    const std::vector<std::uint32_t> onBackground = Picture();
    // DrawScene loads new textures each time, so the previous ones are released first.
    ReleaseTextures();
    DrawScene();
    const std::vector<std::uint32_t> onBlack = Picture();
    ReleaseDevice();

    // Drawn and presented at once, as the game's first cycle does, before the toolkit has
    // dispatched a single event since the form went to full screen.
    ASSERT_EQ(Create(false, D3DPRESENT_INTERVAL_IMMEDIATE), D3D_OK);
    DrawScene(Background);
    ASSERT_EQ(device->Present(nullptr, nullptr, nullptr, nullptr), D3D_OK);
    // XSync waits until the server has handled every request, so the screenshot holds the
    // presented frame.
    XSync(fl_display, False);
    const Screenshot first = Screenshot::Take(0, 0, Fl::w(), Fl::h());
    ASSERT_EQ(first.width, Fl::w());
    ExpectScaledWithBars(first, onBackground);

    // Only now does the toolkit resize the form to the screen. The next frame must still show the
    // scaled picture, this time on black.
    PumpEvents([this] { return form.w() == Fl::w() && form.h() == Fl::h(); });
    EXPECT_EQ(form.w(), Fl::w());
    EXPECT_EQ(form.h(), Fl::h());
    EXPECT_EQ(mode.Width, static_cast<UINT>(Fl::w())) << "the display mode stays";
    ReleaseTextures();
    DrawScene();
    ASSERT_EQ(device->Present(nullptr, nullptr, nullptr, nullptr), D3D_OK);
    XSync(fl_display, False);
    ExpectScaledWithBars(Screenshot::Take(0, 0, Fl::w(), Fl::h()), onBlack);
}

// The test above once more, in a process of its own, on screens whose bars share an odd number of
// rows or columns: the picture starts at the smaller half from the top and from the left.
TEST_F(DeviceDisplay, FullScreenLeavesAnOddRemaindersExtraRowToTheBottomBarAndColumnToTheRight)
{
    // Reruns this executable, found through /proc/self/exe, under a private Xvfb of each size.
    const std::string self = std::filesystem::read_symlink("/proc/self/exe");
    for (const char* screen : {"1280x1023x24", "1281x960x24"}) {
        PrivateDisplay display(screen);
        ASSERT_FALSE(display.Name().empty()) << "no Xvfb";
        const std::string output = display.Run(
            "'" + self + "' --gtest_filter=DeviceDisplay.FullScreenShowsThePictureScaledWithBarsFromTheFirstFrame 2>&1");
        // Passes only if the child process prints the line for one passed test.
        EXPECT_NE(output.find("[  PASSED  ] 1 test."), std::string::npos) << "on a " << screen << " screen:\n" << output;
    }
}

// Once more on a server that shares no memory with its clients, as one on another machine: the
// picture goes over the connection.
TEST_F(DeviceDisplay, FullScreenShowsThePictureWhereTheServerSharesNoMemory)
{
    const std::string self = std::filesystem::read_symlink("/proc/self/exe");
    // "-extension MIT-SHM" starts the server with its shared-memory extension turned off.
    PrivateDisplay display("1280x1024x24", {"-extension", "MIT-SHM"});
    ASSERT_FALSE(display.Name().empty()) << "no Xvfb";
    const std::string output = display.Run(
        "'" + self + "' --gtest_filter=DeviceDisplay.FullScreenShowsThePictureScaledWithBarsFromTheFirstFrame 2>&1");
    EXPECT_NE(output.find("[  PASSED  ] 1 test."), std::string::npos) << output;
}

TEST_F(DeviceDisplay, ReleaseTakesThePictureOffTheForm)
{
    ASSERT_EQ(Create(true), D3D_OK);
    EXPECT_EQ(form.children(), 1);
    // The count runs 1, 2, 1, 0, and at zero the device takes its child off the form.
    EXPECT_EQ(device->AddRef(), 2u);
    EXPECT_EQ(device->Release(), 1u);
    EXPECT_EQ(device->Release(), 0u);
    // Nulled here so that TearDown does not release the device again.
    device = nullptr;
    EXPECT_EQ(form.children(), 0);
}

TEST_F(DeviceDisplay, UnknownWindowHandleFails)
{
    D3DPRESENT_PARAMETERS parameters{};
    parameters.Windowed = TRUE;
    // A handle that names no window the tests made: creation is refused and device is left null.
    EXPECT_EQ(d3d->CreateDevice(0, D3DDEVTYPE_HAL, reinterpret_cast<HWND>(std::uintptr_t{12345}),
                                D3DCREATE_SOFTWARE_VERTEXPROCESSING, &parameters, &device),
              D3DERR_INVALIDCALL);
    EXPECT_EQ(device, nullptr);
}
