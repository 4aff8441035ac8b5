#include "engine/TalX.h"

#include "engine/DebugLog.h"
#include "platform/dinput8/DInput8.h"
#include "tests/engine/support/LogLines.h"
#include "tests/support/ScratchDirectory.h"

#include <cstdlib>
#include <gtest/gtest.h>
#include <string>

namespace {

// The destructor sets the caller's flag, so a test can tell whether the last reference was
// released.
class CountedTexture final : public IDirect3DTexture8 {
public:
    explicit CountedTexture(bool& freed) : freed(freed) {}
    ~CountedTexture() override { freed = true; }

private:
    bool& freed;
};

const std::vector<std::string> AddressLabels = {"  hInstD3D8 =", "  Direct3DCreate8 =", "  txmI8 ="};

}

TEST(TalX, TextureSlotsNeedAPositiveCount)
{
    ScratchDirectory dir;
    DebugLog::Open();
    ASSERT_TRUE(TalX::txInitializeTexture(5));
    // A zero or negative count is refused and logs only the header line. The earlier five slots
    // and TexCount are kept.
    EXPECT_FALSE(TalX::txInitializeTexture(0));
    EXPECT_FALSE(TalX::txInitializeTexture(-2));
    EXPECT_EQ(TalX::TexCount, 5);
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(TalX::TexArray[i], nullptr);
    TalX::txDisposeTexture();
    DebugLog::Close();
    const std::vector<std::string> expected = {"<TalX::txInitializeTexture>", " [OK]", "<TalX::txInitializeTexture>",
                                               "<TalX::txInitializeTexture>", "<TalX::txDisposeTexture>", "",
                                               "End of Log."};
    EXPECT_EQ(LogLines(dir.Read("korvane.log")), expected);
}

TEST(TalX, LoadsIntoAUsedSlotOrWithoutDeviceFailAndDisposeReleasesFully)
{
    ScratchDirectory dir;
    DebugLog::Open();
    ASSERT_TRUE(TalX::txInitializeTexture(5));
    bool freed = false;
    auto* held = new CountedTexture(freed);
    // Two extra references beyond creation, so freed turning true shows disposal released all of
    // them, not just one.
    held->AddRef();
    held->AddRef();
    TalX::TexArray[3] = held;
    // Slot 3 already holds a texture, so the load is refused and the slot keeps the same pointer.
    EXPECT_EQ(TalX::txLoadTexture("pixel/chr2.bmp", 0xFF00FF00, 3), nullptr);
    EXPECT_EQ(TalX::TexArray[3], held);
    // No device and no file, so the load fails, and the empty slot 0 stays null.
    EXPECT_EQ(TalX::txLoadTexture("pixel/none.bmp", 0xFF00FF00, 0), nullptr);
    EXPECT_EQ(TalX::TexArray[0], nullptr);
    TalX::txDisposeTexture();
    EXPECT_TRUE(freed);
    EXPECT_EQ(TalX::TexArray, nullptr);
    DebugLog::Close();
    const std::vector<std::string> expected = {
        "<TalX::txInitializeTexture>", " [OK]", "<TalX::txLoadTexture>", " [ERR] TexArray used =3",
        "<TalX::txLoadTexture>",       " [ERR] pixel/none.bmp", "<TalX::txDisposeTexture>", "", "End of Log."};
    EXPECT_EQ(LogLines(dir.Read("korvane.log")), expected);
}

TEST(TalX, WithoutADisplayTheTraceRunsToItsEndWithNoDevice)
{
    ScratchDirectory dir;
    // DISPLAY names an X display the test expects to find absent.
    setenv("DISPLAY", ":9999", 1);
    DebugLog::Open();
    // A handle value for no real window. Direct3DCreate8 still yields txmI8, the logged mode
    // values are 0, and no device is made.
    TalX::txInitializeX(reinterpret_cast<HWND>(std::uintptr_t{0x200001}), true, true);
    EXPECT_NE(TalX::txmI8, nullptr);
    EXPECT_EQ(TalX::txmDev8, nullptr);
    TalX::txDisposeX();
    EXPECT_EQ(TalX::txmI8, nullptr);
    DebugLog::Close();
    const std::vector<std::string> expected = {
        "<TalX::txInitializeX>", " <Load d3d8.dll>",        "  hInstD3D8 =#",        " <GetProcAddress>",
        "  Direct3DCreate8 =#",  " <Direct3DCreate8>",      "  txmI8 =#",            " <GetAdapterDisplayMode>",
        "  width        =0",     "  height       =0",       "  refrash rate =0",     "  format       =0",
        " <CreateDevice>",       "  txmDev8 =0",            "<TalX::txDisposeX>",    "",
        "End of Log."};
    EXPECT_EQ(Masked(LogLines(dir.Read("korvane.log")), AddressLabels), expected);
}
