#include "engine/DebugLog.h"

#include "tests/support/ScratchDirectory.h"

#include <filesystem>
#include <gtest/gtest.h>
#include <unistd.h>

TEST(DebugLog, WritesHeaderLinesInTheirBasesAndTrailer)
{
    ScratchDirectory dir;
    DebugLog::Open();
    DebugLog::Line("<TalX::txInitializeX>");
    DebugLog::Hex("  hInstD3D8 =", 0x1f4);
    DebugLog::Dec(" cellNum    =", 200);
    DebugLog::Dec(" negative =", -3);
    DebugLog::Fixed(" SpriteOfs =", 0.5);
    DebugLog::Line(" [OK]");
    DebugLog::Close();
    DebugLog::Line("after close");

    const std::string log = dir.Read("korvane.log");
    const std::string header = "Korvane  Debug log.\n";
    ASSERT_EQ(log.substr(0, header.size()), header);
    const std::string body = "\n\n<TalX::txInitializeX>\n  hInstD3D8 =1f4\n cellNum    =200\n"
                             " negative =-3\n SpriteOfs =0.500000\n [OK]\n\nEnd of Log.\n";
    ASSERT_GE(log.size(), body.size());
    EXPECT_EQ(log.substr(log.size() - body.size()), body);
    EXPECT_EQ(DebugLog::Stream, nullptr);
}

TEST(DebugLog, SecondRunReplacesTheFirst)
{
    ScratchDirectory dir;
    DebugLog::Open();
    DebugLog::Line("first run");
    DebugLog::Close();
    DebugLog::Open();
    DebugLog::Close();
    EXPECT_EQ(dir.Read("korvane.log").find("first run"), std::string::npos);
}

TEST(DebugLog, WriteProtectedFileIsLeftAsItWas)
{
    ScratchDirectory dir;
    dir.Write("korvane.log", "old trace\n");
    std::filesystem::permissions(dir.Path() / "korvane.log", std::filesystem::perms::owner_read);
    if (::access("korvane.log", W_OK) == 0)
        GTEST_SKIP() << "running as a user who may write any file";
    DebugLog::Open();
    DebugLog::Line("dropped");
    DebugLog::Close();
    EXPECT_EQ(dir.Read("korvane.log"), "old trace\n");
}
