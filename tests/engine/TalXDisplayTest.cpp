/*
 * Checks TalX against a real X display through an FLTK window. It starts the device on the window,
 * loads a keyed bitmap into a texture slot, and draws it through the sprite batch. It then reads
 * pixels back with OpenGL and compares the debug log with the expected trace. SetUp writes the
 * bitmap and shows the window before any test body runs. StartUpLines builds the start-up part of
 * the trace, and Trace closes the log so the whole file, trailer included, can be read back. The
 * log's address values are masked because they change from run to run.
 */
#include "engine/TalX.h"

#include "engine/DebugLog.h"
#include "engine/TalSprite.h"
#include "platform/dinput8/DInput8.h"
#include "platform/win32/WindowHandles.h"
#include "tests/d3d8/support/BmpFile.h"
#include "tests/engine/support/LogLines.h"
#include "tests/support/ScratchDirectory.h"

#include <FL/Fl.H>
#include <FL/Fl_Window.H>
#include <GL/gl.h>
#include <cstdlib>
#include <filesystem>
#include <gtest/gtest.h>
#include <string>

namespace {

// Labels of log lines whose values are addresses that change each run, so Masked replaces them
// with "#".
const std::vector<std::string> AddressLabels = {"  hInstD3D8 =", "  Direct3DCreate8 =", "  txmI8 =", "  txmDev8 ="};

class TalXDisplay : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The window and GL readback need an X server, so without DISPLAY each test is skipped,
        // not failed.
        if (std::getenv("DISPLAY") == nullptr) {
            GTEST_SKIP() << "no X display";
        }
        std::filesystem::create_directory("pixel");
        // A 128 by 128 image of palette index 1 (white, 0xFFFFFF) whose first pixel alone is index
        // 0 (green, 0x00FF00), the colour later passed as the key.
        std::vector<std::uint32_t> pixels(128 * 128, 1);
        pixels[0] = 0;
        BmpFile::Save("pixel/sys.bmp", BmpFile::Make(8, 128, 128, pixels, {0x00FF00, 0xFFFFFF}));
        // The window is shown before any device is created: a hidden window gets no device, as
        // AHiddenWindowGetsNoDevice shows.
        form.show();
        DebugLog::Open();
    }

    std::vector<std::string> Trace()
    {
        // The log is closed before it is read so its trailer is written and the expected lists can
        // end with "" and "End of Log.".
        DebugLog::Close();
        return Masked(LogLines(dir.Read("korvane.log")), AddressLabels);
    }

    // The device's creation adds "  [OK]"; the device pointer's value is masked either way.
    std::vector<std::string> StartUpLines(bool created)
    {
        // The display mode lines are expected to report the screen size as FLTK sees it.
        const std::string width = std::to_string(Fl::w());
        const std::string height = std::to_string(Fl::h());
        std::vector<std::string> lines = {"<TalX::txInitializeX>", " <Load d3d8.dll>", "  hInstD3D8 =#",
                                          " <GetProcAddress>", "  Direct3DCreate8 =#", " <Direct3DCreate8>",
                                          "  txmI8 =#", " <GetAdapterDisplayMode>", "  width        =" + width,
                                          "  height       =" + height, "  refrash rate =#", "  format       =22",
                                          " <CreateDevice>"};
        // When CreateDevice fails, no "[OK]" line appears, but the txmDev8 line follows either
        // way.
        if (created)
            lines.push_back("  [OK]");
        lines.push_back("  txmDev8 =#");
        return lines;
    }

    ScratchDirectory dir;
    // The 480 height here is the one the glReadPixels row flip below relies on.
    Fl_Window form{640, 480, "form"};
};

}

TEST_F(TalXDisplay, StartsAndShutsDownOnTheWindowWithItsTrace)
{
    TalX::txInitializeX(HandleOfWindow(form), true, true);
    ASSERT_NE(TalX::txmDev8, nullptr);
    ASSERT_TRUE(TalX::txInitializeTexture(5));
    // The texture goes into slot 1 and is also returned, so TexArray[1] and the result must be the
    // same pointer.
    IDirect3DTexture8* sheet = TalX::txLoadTexture("pixel/sys.bmp", 0xFF00FF00, 1);
    EXPECT_NE(sheet, nullptr);
    EXPECT_EQ(TalX::TexArray[1], sheet);
    // No chr.bmp was written, so this load fails and logs "[ERR]" with the path.
    EXPECT_EQ(TalX::txLoadTexture("pixel/chr.bmp", 0xFF00FF00, 2), nullptr);

    // The sheet through the sprite batch: its keyed corner texel stays black, the rest is white.
    CreateSprite(200, 24576, 0.0);
    TalSprite::Instance->SetRenderState(TalX::txmDev8);
    TalSprite::Instance->SetCell(0, sheet, 128, 0, 0, 2, 2);
    TalX::txmDev8->Clear(0, nullptr, D3DCLEAR_TARGET, 0, 1.0f, 0);
    TalX::txmDev8->BeginScene();
    TalSprite::Instance->PutCell(0, 40.0f, 40.0f, 1.0f, 8.0f, 0xFFFFFFFF);
    TalSprite::Instance->Render(TalX::txmDev8, TalX::TexArray[1]);
    TalX::txmDev8->EndScene();
    unsigned char keyed[4] = {};
    unsigned char plain[4] = {};
    // The back buffer is read before Present, because a swap leaves its contents undefined.
    glReadBuffer(GL_BACK);
    // glReadPixels counts rows from the bottom, so a row y from the top becomes 480 - 1 - y. For
    // example, y 36 becomes row 443.
    glReadPixels(36, 480 - 1 - 36, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, keyed);
    glReadPixels(44, 480 - 1 - 44, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, plain);
    // A green channel of 0 shows the keyed green texel let the black clear colour through.
    EXPECT_EQ(keyed[1], 0);
    // 3 * 255 means red, green and blue are all full, that is a white texel.
    EXPECT_EQ(plain[0] + plain[1] + plain[2], 3 * 255);
    TalX::txmDev8->Present(nullptr, nullptr, nullptr, nullptr);
    DisposeSprite();

    TalX::txDisposeTexture();
    TalX::txDisposeX();
    EXPECT_EQ(TalX::txmDev8, nullptr);
    // After disposal the form holds no child widgets.
    EXPECT_EQ(form.children(), 0);

    std::vector<std::string> expected = StartUpLines(true);
    for (const char* line : {"<TalX::txInitializeTexture>", " [OK]", "<TalX::txLoadTexture>", " [OK] TexArray =1",
                             "<TalX::txLoadTexture>", " [ERR] pixel/chr.bmp", "<TalSprite::TalSprite>",
                             " cellNum    =200", " bufferSize =24576", " mCellArray    =#", " mBuffer       =#",
                             " mSpriteOfs    =0.000000", "<TalSprite::~TalSprite>", "<TalX::txDisposeTexture>",
                             "<TalX::txDisposeX>", "", "End of Log."})
        expected.push_back(line);
    // Sprite buffer addresses and the refresh rate vary by run and machine, so their values are
    // masked too.
    std::vector<std::string> trace = Masked(Trace(), {" mCellArray    =", " mBuffer       =", "  refrash rate ="});
    EXPECT_EQ(trace, expected);
}

TEST_F(TalXDisplay, FullScreenCoversTheScreen)
{
    TalX::txInitializeX(HandleOfWindow(form), false, false);
    ASSERT_NE(TalX::txmDev8, nullptr);
    // The window manager resizes the window asynchronously, so this polls up to 100 times 0.02 s,
    // about 2 s.
    for (int i = 0; i < 100 && form.w() != Fl::w(); ++i)
        Fl::wait(0.02);
    EXPECT_EQ(form.w(), Fl::w());
    EXPECT_EQ(form.h(), Fl::h());
    TalX::txDisposeX();
    std::vector<std::string> expected = StartUpLines(true);
    expected.insert(expected.end(), {"<TalX::txDisposeX>", "", "End of Log."});
    EXPECT_EQ(Masked(Trace(), {"  refrash rate ="}), expected);
}

TEST_F(TalXDisplay, AHiddenWindowGetsNoDevice)
{
    Fl_Window hidden(640, 480);
    hidden.show();
    // The handle is taken while the window is shown, then the window is hidden, so the handle
    // stays valid but the window is unmapped.
    const HWND handle = HandleOfWindow(hidden);
    hidden.hide();
    TalX::txInitializeX(handle, true, true);
    EXPECT_EQ(TalX::txmDev8, nullptr);
    TalX::txDisposeX();
    std::vector<std::string> expected = StartUpLines(false);
    expected.insert(expected.end(), {"<TalX::txDisposeX>", "", "End of Log."});
    EXPECT_EQ(Masked(Trace(), {"  refrash rate ="}), expected);
}
