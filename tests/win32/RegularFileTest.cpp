// Every reader of a file (waves, sheets, the settings file) on names that are not a readable regular
// file: each fails as a missing file does, without blocking, and leaves the name as it was.
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/d3d8/BmpImage.h"
#include "platform/dmusic/Com.h"
#include "platform/dmusic/DirectMusic.h"
#include "platform/vcl/Exception.h"
#include "platform/vcl/TIniFile.h"
#include "platform/win32/RegularFile.h"
#include "tests/d3d8/support/BmpFile.h"
#include "tests/dmusic/AudioCapture.h"
#include "tests/support/ScratchDirectory.h"

namespace {

namespace fs = std::filesystem;

// Each shape is what a test places at the name a reader opens. Only Good, Empty and LinkToGood
// lead to a readable regular file.
enum class Shape { Good, Directory, Unreadable, LinkToGood, LinkToDirectory, DanglingLink, Pipe, Empty };

// One row: the shape, what ReadRegularFile must report for it, and whether a TIniFile write to
// that name must succeed.
struct BadFileCase {
    const char* name;
    Shape shape;
    FileRead read;
    bool iniWritable;
};

// Regular files read, even through a link and even with no bytes. A dangling link reads as
// Missing. Directories, links to them, pipes and unreadable files fail. Only names that can hold a
// regular file take an ini write.
constexpr BadFileCase BadFileCases[] = {
    {"Good", Shape::Good, FileRead::Read, true},
    {"Directory", Shape::Directory, FileRead::Failed, false},
    {"Unreadable", Shape::Unreadable, FileRead::Failed, false},
    {"LinkToGood", Shape::LinkToGood, FileRead::Read, true},
    {"LinkToDirectory", Shape::LinkToDirectory, FileRead::Failed, false},
    // Writing through a link that names no file creates the file it names.
    {"DanglingLink", Shape::DanglingLink, FileRead::Missing, true},
    {"Pipe", Shape::Pipe, FileRead::Failed, false},
    {"Empty", Shape::Empty, FileRead::Read, true},
};

// The superuser reads any file: an unreadable one is read as an ordinary user.
constexpr uid_t OrdinaryUser = 65534;

class BadFile : public testing::TestWithParam<BadFileCase> {
protected:
    // Puts the case's shape at the name; makeGood writes a good file at the path it is given.
    template <class MakeGood>
    void Make(const fs::path& name, MakeGood makeGood) const
    {
        // A bare name such as some.file has an empty parent, so the current directory is given
        // instead.
        fs::create_directories(name.parent_path().empty() ? "." : name.parent_path());
        switch (GetParam().shape) {
        case Shape::Good:
        case Shape::Unreadable:
            makeGood(name);
            // The good file is made first, then every permission bit is removed.
            if (GetParam().shape == Shape::Unreadable)
                fs::permissions(name, fs::perms::none);
            break;
        case Shape::Directory:
            fs::create_directory(name);
            break;
        case Shape::LinkToGood:
            fs::create_directory("target");
            // The real file lives under target with the same file name, and the link points at its
            // absolute path.
            makeGood(fs::path("target") / name.filename());
            fs::create_symlink(fs::absolute("target") / name.filename(), name);
            break;
        case Shape::LinkToDirectory:
            fs::create_directory("folder");
            fs::create_symlink(fs::absolute("folder"), name);
            break;
        case Shape::DanglingLink:
            fs::create_symlink(fs::absolute("nothing"), name);
            break;
        case Shape::Pipe:
            // Opening a pipe for reading waits for a writer, so a reader that opened it would
            // block.
            ASSERT_EQ(mkfifo(name.c_str(), 0644), 0);
            break;
        case Shape::Empty:
            // Creates the file with no bytes.
            std::ofstream(name).flush();
            break;
        }
    }

    // Runs the reader as an ordinary user in the unreadable case when the test runs as the superuser.
    template <class Reader>
    static void AsReader(Reader reader)
    {
        // Identities are switched only as superuser and only in the unreadable case.
        const bool drop = GetParam().shape == Shape::Unreadable && geteuid() == 0;
        if (drop) {
            // The ordinary user must still be able to enter the scratch directory.
            fs::permissions(".", fs::perms::all);
            // seteuid changes only the effective id, so seteuid(0) can take the superuser back
            // afterwards.
            ASSERT_EQ(seteuid(OrdinaryUser), 0);
        }
        reader();
        if (drop) {
            ASSERT_EQ(seteuid(0), 0);
        }
    }

    static bool Read() { return GetParam().read == FileRead::Read; }

    ScratchDirectory scratch;
};

TEST_P(BadFile, TheSharedReaderReadsOnlyARegularFile)
{
    Make("some.file", [](const fs::path& name) { std::ofstream(name) << "content"; });
    RegularFile file;
    AsReader([&] { file = ReadRegularFile("some.file"); });
    EXPECT_EQ(file.Result, GetParam().read);
    // Error is set exactly when the read did not succeed.
    EXPECT_EQ(file.Error != 0, GetParam().read != FileRead::Read);
    if (GetParam().read != FileRead::Read) {
        // A failed or missing read gives no bytes.
        EXPECT_TRUE(file.Bytes.empty());
    }
}

TEST_P(BadFile, AWaveThatCannotBeReadFailsToLoad)
{
    Make("snd/mus09.wav", [](const fs::path& name) { AudioCapture::WriteWave(name, {{100, 10}}); });
    CoInitialize(nullptr);
    IDirectMusicLoader8* loader = nullptr;
    ASSERT_EQ(CoCreateInstance(CLSID_DirectMusicLoader, nullptr, CLSCTX_INPROC, IID_IDirectMusicLoader8,
                               reinterpret_cast<void**>(&loader)),
              S_OK);
    // The loader takes a wide name, so the UTF-16 string is passed as WCHAR*.
    std::u16string name = u"snd/mus09.wav";
    IDirectMusicSegment8* segment = nullptr;
    HRESULT result = S_OK;
    AsReader([&] {
        result = loader->LoadObjectFromFile(CLSID_DirectMusicSegment, IID_IDirectMusicSegment8,
                                            reinterpret_cast<WCHAR*>(name.data()), reinterpret_cast<void**>(&segment));
    });
    // A file of no bytes is read, but it is no wave.
    const bool loads = Read() && GetParam().shape != Shape::Empty;
    EXPECT_EQ(SUCCEEDED(result), loads);
    EXPECT_EQ(segment != nullptr, loads);
    if (segment != nullptr)
        segment->Release();
    loader->Release();
    CoUninitialize();
}

TEST_P(BadFile, ASheetThatCannotBeReadFailsToLoad)
{
    Make("pixel/sys.bmp", [](const fs::path& name) {
        // A 24-bit, 2x2 bitmap, so a successful load gives Width 2.
        const std::vector<std::uint8_t> bytes = BmpFile::Make(24, 2, 2, {1, 2, 3, 4});
        std::ofstream(name, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()),
                                                    static_cast<std::streamsize>(bytes.size()));
    });
    BmpImage image;
    bool loaded = false;
    AsReader([&] { loaded = LoadBmp("pixel/sys.bmp", image); });
    EXPECT_EQ(loaded, Read() && GetParam().shape != Shape::Empty);
    // A failed load leaves Width at 0.
    EXPECT_EQ(image.Width, loaded ? 2 : 0);
}

TEST_P(BadFile, TheSettingsFileReadsAsDefaultsAndAFailedWriteRaises)
{
    Make("orvik.ini", [](const fs::path& name) { std::ofstream(name) << "[Screen]\nFPS=2\n"; });
    // Only a readable file with its FPS=2 line gives 2; every other shape gives the default 1.
    const bool good = Read() && GetParam().shape != Shape::Empty;
    AsReader([&] {
        TIniFile ini("./orvik.ini");
        EXPECT_EQ(ini.ReadInteger("Screen", "FPS", 1), good ? 2 : 1);
        if (GetParam().iniWritable) {
            ini.WriteInteger("Screen", "FPS", 0);
            EXPECT_EQ(ini.ReadInteger("Screen", "FPS", 1), 0);
        } else {
            // The write must throw, and the shape at the name must stay as it was.
            EXPECT_THROW(ini.WriteInteger("Screen", "FPS", 0), Exception);
        }
    });
    // symlink_status looks at the name itself: after the write a link must still be a link, so the
    // write went through it rather than replacing it.
    const fs::file_status status = fs::symlink_status("orvik.ini");
    EXPECT_EQ(fs::is_symlink(status), GetParam().shape == Shape::LinkToGood || GetParam().shape == Shape::LinkToDirectory ||
                                          GetParam().shape == Shape::DanglingLink);
    // No orvik.ini.saving may be left, whether the write succeeded or threw.
    EXPECT_FALSE(fs::exists("orvik.ini.saving")) << "a temporary file was left";
}

INSTANTIATE_TEST_SUITE_P(Cases, BadFile, testing::ValuesIn(BadFileCases),
    [](const testing::TestParamInfo<BadFileCase>& info) { return std::string(info.param.name); });

}
