/*
 * Tests the debug log writer. It covers the header and trailer that Open and Close put around the
 * lines, and how each number form prints. It covers what happens when korvane.log cannot be
 * written as a regular file. It also covers LineAfterClose, which adds shut-down lines to a file
 * that is already closed. Each case works in a fresh ScratchDirectory, where the relative name
 * korvane.log and dir.Read are expected to meet. Stderr is captured around Open wherever a failure
 * message is expected or must stay out of the test output.
 */
#include "engine/DebugLog.h"

#include "tests/support/ScratchDirectory.h"

#include <csignal>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

TEST(DebugLog, WritesHeaderLinesInTheirBasesAndTrailer)
{
    ScratchDirectory dir;
    DebugLog::Open();
    DebugLog::Line("<TalX::txInitializeX>");
    // Hex prints lowercase digits with no prefix, so 0x1f4 appears as 1f4. Dec keeps the sign, and
    // Fixed prints six decimals.
    DebugLog::Hex("  hInstD3D8 =", 0x1f4);
    DebugLog::Dec(" cellNum    =", 200);
    DebugLog::Dec(" negative =", -3);
    DebugLog::Fixed(" SpriteOfs =", 0.5);
    DebugLog::Line(" [OK]");
    DebugLog::Close();
    // After Close the stream is null and this line must not reach the file, which the expected
    // ending checks.
    DebugLog::Line("after close");

    const std::string log = dir.Read("korvane.log");
    const std::string header = "Korvane  Debug log.\n";
    // Only the start and the end are compared, so whatever Open writes between the header and the
    // first line is left free.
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
    // Open truncates, so the first run's line is gone after the second Open.
    EXPECT_EQ(dir.Read("korvane.log").find("first run"), std::string::npos);
}

TEST(DebugLog, WriteProtectedFileIsLeftAsItWas)
{
    ScratchDirectory dir;
    dir.Write("korvane.log", "old trace\n");
    // With the file read-only, Open fails and the old contents must survive as they were.
    std::filesystem::permissions(dir.Path() / "korvane.log", std::filesystem::perms::owner_read);
    DebugLog::Open();
    DebugLog::Line("dropped");
    DebugLog::Close();
    EXPECT_EQ(dir.Read("korvane.log"), "old trace\n");
}

// Only a regular file (through links) is written. Anything else in its place is left as it was and
// never waited on: the log is dropped, and one line on stderr says so.
TEST(DebugLog, WritesOnlyARegularFile)
{
    namespace fs = std::filesystem;
    // The pipe case's lambda stores the reading end here. The loop reads from it, closes it and
    // resets it to -1 after that case.
    int reader = -1;
    const struct {
        const char* name;
        std::function<void()> make;
        const char* reason;  // null: written
    } cases[] = {
        {"link to a file",
         [] {
             std::ofstream("old.log") << "old trace\n";
             fs::create_symlink("old.log", "korvane.log");
         },
         nullptr},
        // With a reader, a pipe could be opened for writing at once.
        {"pipe with a reader",
         [&] {
             ASSERT_EQ(mkfifo("korvane.log", 0644), 0);
             // Non-blocking, so this open returns at once even though no writer exists yet.
             reader = open("korvane.log", O_RDONLY | O_NONBLOCK);
         },
         "Invalid argument"},
        {"link to the null device", [] { fs::create_symlink("/dev/null", "korvane.log"); }, "Invalid argument"},
        {"directory", [] { fs::create_directory("korvane.log"); }, "Is a directory"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ScratchDirectory dir;
        c.make();
        testing::internal::CaptureStderr();
        DebugLog::Open();
        DebugLog::Line("<TalWin::twInitialize>");
        DebugLog::Close();
        const std::string messages = testing::internal::GetCapturedStderr();
        if (c.reason == nullptr) {
            // The link itself stays a link, and its target old.log receives the log.
            EXPECT_TRUE(fs::is_symlink("korvane.log"));
            EXPECT_TRUE(dir.Read("old.log").starts_with("Korvane  Debug log.\n"));
            EXPECT_EQ(messages, "");
        } else {
            // The message names the file and ends with a system error text.
            EXPECT_EQ(messages, std::string("orvik: running without a log: korvane.log: ") + c.reason + "\n");
        }
        if (reader >= 0) {
            char byte = 0;
            // A read of 0 means end of file with no writer left and no data, so nothing reached
            // the pipe.
            EXPECT_EQ(read(reader, &byte, 1), 0) << "written to the pipe";
            close(reader);
            reader = -1;
        }
    }
}

// A line of the shut-down after the log was closed goes before the trailer, but only into the file
// that Close left, untouched since.
TEST(DebugLog, LineAfterCloseGoesBeforeTheTrailerOfTheFileLeft)
{
    namespace fs = std::filesystem;
    // A write past the file-size limit fails as one on a full disk does, short at the limit, and the
    // programs ignore SIGXFSZ so that it fails instead of ending them.
    rlimit unlimited {};
    // The current limits are kept so they can be restored after each case, and so the disk-limit
    // case can keep the hard maximum.
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &unlimited), 0);
    // The old handler is saved so it can be put back when the test ends.
    const auto previous = std::signal(SIGXFSZ, SIG_IGN);
    // This is the file exactly as Close leaves it. Every case whose file must stay as Close left
    // it expects this text.
    const std::string closed = "Korvane  Debug log.\n2026 orvik developers\n\n<TalWin::twDispose>\n\nEnd of Log.\n";
    const auto nothing = [] {};
    const struct {
        const char* name;
        std::function<void()> beforeOpen, afterClose;
        std::string expected;  // empty: no regular file at the name
    } cases[] = {
        {"untouched", nothing, nothing,
         "Korvane  Debug log.\n2026 orvik developers\n\n<TalWin::twDispose>\n [ERR] late\n [ERR] later\n\nEnd of Log.\n"},
        {"written to since", nothing, [] { std::ofstream("korvane.log", std::ios::app) << "more\n"; },
         closed + "more\n"},
        {"replaced by a copy", nothing,
         [] {
             // Same bytes in a new file. The expectation shows that matching content alone does
             // not let the late lines in.
             fs::copy_file("korvane.log", "copy.log");
             fs::rename("copy.log", "korvane.log");
         },
         closed},
        {"rewritten by another run, as long and in the same file", nothing,
         [&] {
             std::string other = closed;
             // One word changes and the length does not, so only the content tells this file from
             // the one Close left.
             other.replace(other.find("TalWin"), 6, "TalWav");
             std::ofstream("korvane.log", std::ios::trunc) << other;
         },
         "Korvane  Debug log.\n2026 orvik developers\n\n<TalWav::twDispose>\n\nEnd of Log.\n"},
        {"on a disk that takes 4 bytes more", nothing,
         [&] {
             // The first late line is 12 bytes, more than the 4 allowed. The insertion must fail,
             // and the file must still read exactly as closed, not cut short.
             const rlim_t limit = closed.size() + 4;
             const rlimit bytes{limit, unlimited.rlim_max};
             setrlimit(RLIMIT_FSIZE, &bytes);
         },
         closed},
        {"removed", nothing, [] { fs::remove("korvane.log"); }, ""},
        {"a directory in its place", [] { fs::create_directory("korvane.log"); }, nothing, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ScratchDirectory dir;
        c.beforeOpen();
        testing::internal::CaptureStderr();
        DebugLog::Open();
        DebugLog::Line("<TalWin::twDispose>");
        DebugLog::Close();
        // The captured text is discarded. The capture only keeps Open's message for the directory
        // case out of the test output.
        testing::internal::GetCapturedStderr();
        c.afterClose();
        DebugLog::LineAfterClose(" [ERR] late");
        DebugLog::LineAfterClose(" [ERR] later");
        // The limit is restored before Read, so the check and the next case write without it.
        setrlimit(RLIMIT_FSIZE, &unlimited);
        if (c.expected.empty()) {
            // A removed file stays removed and a directory stays a directory, because the late
            // lines create nothing.
            EXPECT_FALSE(fs::is_regular_file("korvane.log"));
        } else {
            EXPECT_EQ(dir.Read("korvane.log"), c.expected);
        }
    }
    std::signal(SIGXFSZ, previous);
}
