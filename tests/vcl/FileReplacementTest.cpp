// A save killed half-way, for real: the process dies with its temporary file open.
#include <csignal>
#include <filesystem>
#include <string>

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include "platform/vcl/FileReplacement.h"
#include "tests/support/ScratchDirectory.h"

namespace {

namespace fs = std::filesystem;

// Runs a save in a child process that is killed while it writes.
void KilledSave(const fs::path& name)
{
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        RegularFile current;
        ReplaceFile(name, current, [](std::string_view) -> Splice {
            std::raise(SIGKILL);
            return {};
        });
        _exit(0);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFSIGNALED(status));
}

std::size_t FilesIn(const fs::path& directory)
{
    return static_cast<std::size_t>(std::distance(fs::directory_iterator(directory), {}));
}

TEST(FileReplacement, KilledSavesLeaveOneTemporaryThatTheNextSaveTakesOver)
{
    const ScratchDirectory scratch;
    scratch.Write("orvik.ini", "old\n");
    KilledSave("orvik.ini");
    KilledSave("orvik.ini");
    EXPECT_EQ(scratch.Read("orvik.ini"), "old\n");
    EXPECT_EQ(FilesIn("."), 2u) << "the file and one temporary";

    RegularFile current;
    EXPECT_EQ(ReplaceFile("orvik.ini", current, [](std::string_view old) { return Splice{old.size(), old.size(), "new\n"}; }),
              0);
    EXPECT_EQ(scratch.Read("orvik.ini"), "old\nnew\n");
    EXPECT_EQ(FilesIn("."), 1u);
}

}
