/*
 * Tests the TIniFile settings reader and writer against real files in a scratch directory. A table
 * of ReadCase rows drives one parameterized test: it writes each row's text, then reads an
 * integer, a bool and a real from [Screen], each with a fixed default, so every row shows which
 * text is parsed and which falls back. Other tests check that each call sees the file as it is at
 * that moment and how writes create or edit sections. They also cover how reals are formatted,
 * that a failing write throws Exception and leaves nothing behind, and a seeded fuzz loop that
 * keeps unrelated keys intact.
 */
#include <random>
#include <string>

#include <gtest/gtest.h>

#include "platform/vcl/Exception.h"
#include "platform/vcl/TIniFile.h"
#include "tests/support/ScratchDirectory.h"

namespace {

// One row of the read table: the file's text and the three values the reads must return.
struct ReadCase {
    const char* name;
    const char* file;  // nullptr: no file
    int integer;       // [Screen] FPS with default 1
    bool boolean;      // [Screen] WindowMode with default true
    double real;       // [Screen] SpriteOfs with default 0.25
};

// Integers accept a 0x or 0X prefix. Trailing text, an empty value, infinity, a bare 0x and
// out-of-range numbers all give the default. WindowMode reads false only for 0, so 5, -3 and 0X10
// read true. Section and key names match ignoring case and surrounding blanks, and of two equal
// keys the first wins.
constexpr ReadCase ReadCases[] = {
    {"NoFile", nullptr, 1, true, 0.25},
    {"NoKeys", "[Screen]\n", 1, true, 0.25},
    {"OtherSection", "[Form]\nFPS=2\nWindowMode=0\nSpriteOfs=1\n", 1, true, 0.25},
    {"Decimal", "[Screen]\nFPS=2\nWindowMode=0\nSpriteOfs=0.5\n", 2, false, 0.5},
    {"Hexadecimal", "[Screen]\nFPS=0x2\nWindowMode=0X10\n", 2, true, 0.25},
    {"NotANumber", "[Screen]\nFPS=abc\nWindowMode=abc\nSpriteOfs=abc\n", 1, true, 0.25},
    {"TrailingText", "[Screen]\nFPS=2x\nWindowMode=0 0\nSpriteOfs=0.5.5\n", 1, true, 0.25},
    {"Empty", "[Screen]\nFPS=\nWindowMode=\nSpriteOfs=\n", 1, true, 0.25},
    {"Negative", "[Screen]\nFPS=-1\nWindowMode=-3\nSpriteOfs=-0.5\n", -1, true, -0.5},
    {"BooleanFive", "[Screen]\nWindowMode=5\n", 1, true, 0.25},
    {"RealZero", "[Screen]\nSpriteOfs=0\n", 1, true, 0.0},
    {"Exponent", "[Screen]\nSpriteOfs=1.5E-3\n", 1, true, 0.0015},
    {"NoInfinity", "[Screen]\nSpriteOfs=inf\nFPS=0x\n", 1, true, 0.25},
    {"Overflow", "[Screen]\nFPS=99999999999\nSpriteOfs=1e999\n", 1, true, 0.25},
    {"CaseAndBlanks", "  [ screen ]\r\n fps = 2 \r\nWINDOWMODE=0\r\n", 2, false, 0.25},
    {"FirstKeyWins", "[Screen]\nFPS=2\nFPS=0\n", 2, true, 0.25},
    {"ByteOrderMark", "\xEF\xBB\xBF[Screen]\nFPS=0\n", 0, true, 0.25},
};

class IniRead : public testing::TestWithParam<ReadCase> {};

TEST_P(IniRead, GivesValueOrDefault)
{
    const ScratchDirectory scratch;
    // With no file at all, every read must give its default.
    if (GetParam().file != nullptr)
        scratch.Write("orvik.ini", GetParam().file);
    const TIniFile ini("./orvik.ini");
    EXPECT_EQ(ini.ReadInteger("Screen", "FPS", 1), GetParam().integer);
    EXPECT_EQ(ini.ReadBool("Screen", "WindowMode", true), GetParam().boolean);
    EXPECT_DOUBLE_EQ(ini.ReadFloat("Screen", "SpriteOfs", 0.25), GetParam().real);
}

// Names each instance after its row, e.g. Cases/IniRead.GivesValueOrDefault/Decimal.
INSTANTIATE_TEST_SUITE_P(Cases, IniRead, testing::ValuesIn(ReadCases),
    [](const testing::TestParamInfo<ReadCase>& info) { return std::string(info.param.name); });

// One object, the file changed behind it: every call sees the file as it is now.
TEST(IniRead, EachCallSeesTheFileAsItIsNow)
{
    const ScratchDirectory scratch;
    TIniFile ini("./orvik.ini");
    EXPECT_EQ(ini.ReadInteger("Screen", "FPS", 1), 1);
    // The file appears after the first read; the next read must see 2, so nothing read earlier may
    // be kept.
    scratch.Write("orvik.ini", "[Screen]\nFPS=2\n");
    EXPECT_EQ(ini.ReadInteger("Screen", "FPS", 1), 2);
    scratch.Write("orvik.ini", "[Screen]\nFPS=10\n[Conf]\nTop=3\n");
    // The write edits the file as it now stands: FPS=10 becomes FPS=0 and the [Conf] section
    // stays.
    ini.WriteInteger("Screen", "FPS", 0);
    EXPECT_EQ(scratch.Read("orvik.ini"), "[Screen]\nFPS=0\n[Conf]\nTop=3\n");
    // Once the file is gone, reads give the defaults again.
    std::filesystem::remove("orvik.ini");
    EXPECT_EQ(ini.ReadInteger("Screen", "FPS", 1), 1);
}

// Sections come out in the order of their first write, separated by one blank line. Bools are
// written as 1 or 0, and a real without trailing zeros, so 0.0 becomes "0".
TEST(IniWrite, CreatesFileWithSectionsInWriteOrder)
{
    const ScratchDirectory scratch;
    TIniFile ini("./orvik.ini");
    ini.WriteInteger("Form", "Top", -12);
    ini.WriteInteger("Form", "Left", 30);
    ini.WriteInteger("Screen", "FPS", 1);
    ini.WriteBool("Screen", "WindowMode", true);
    ini.WriteBool("Screen", "NoVSync", false);
    ini.WriteFloat("Screen", "SpriteOfs", 0.0);
    ini.WriteFloat("Etc", "Half", 0.5);
    EXPECT_EQ(scratch.Read("orvik.ini"),
        "[Form]\nTop=-12\nLeft=30\n\n[Screen]\nFPS=1\nWindowMode=1\nNoVSync=0\nSpriteOfs=0\n\n[Etc]\nHalf=0.5\n");
}

// The file has CRLF line ends, a comment, an upper-case section and a key with blanks around '='.
// The matched key keeps its spelling but loses the blanks (fps=2). A new key goes after the
// section's last key, before its blank line, and a new section is appended after a blank line, all
// with CRLF.
TEST(IniWrite, RewritesInPlaceAppendsMissingAndKeepsTheRest)
{
    const ScratchDirectory scratch;
    scratch.Write("orvik.ini",
        "; kept comment\r\n[Conf]\r\nTop=5\r\n\r\n[SCREEN]\r\nfps = 0\r\nSpriteOfs=0.5\r\nOther=x\r\n\r\n[Etc]\r\nHiScore=777\r\n");
    TIniFile ini("./orvik.ini");
    ini.WriteInteger("Screen", "FPS", 2);
    ini.WriteBool("Screen", "NoVSync", true);
    ini.WriteBool("Boot", "Romcheck", false);
    EXPECT_EQ(scratch.Read("orvik.ini"),
        "; kept comment\r\n[Conf]\r\nTop=5\r\n\r\n[SCREEN]\r\nfps=2\r\nSpriteOfs=0.5\r\nOther=x\r\nNoVSync=1\r\n\r\n"
        "[Etc]\r\nHiScore=777\r\n\r\n[Boot]\r\nRomcheck=0\r\n");
    // A section no write touched still reads as before.
    EXPECT_EQ(ini.ReadInteger("Etc", "HiScore", 0), 777);
}

// Reals are written with at most fifteen significant digits, switching to an upper-case E form for
// very small or large values: 1/3 gives 0.333333333333333 and 1e20 gives 1E20.
TEST(IniWrite, RealsRoundTripWithFifteenDigits)
{
    const ScratchDirectory scratch;
    TIniFile ini("./orvik.ini");
    constexpr struct {
        double value;
        const char* text;
    } cases[] = {{0.0, "0"}, {0.5, "0.5"}, {-0.25, "-0.25"}, {0.1, "0.1"}, {1.0 / 3, "0.333333333333333"},
        {1.25e-7, "1.25E-7"}, {1e20, "1E20"}, {123456.0, "123456"}};
    for (const auto& c : cases) {
        ini.WriteFloat("Screen", "SpriteOfs", c.value);
        EXPECT_EQ(scratch.Read("orvik.ini"), std::string("[Screen]\nSpriteOfs=") + c.text + "\n");
        // The tolerance grows with the value: for 1e20 it is about 1e5, while for -0.25 it is
        // 1e-15 * 0.75.
        EXPECT_NEAR(ini.ReadFloat("Screen", "SpriteOfs", 99), c.value, 1e-15 * (1 + c.value)) << c.text;
    }
}

TEST(IniWrite, FailureRaisesAndLeavesNoTrace)
{
    const ScratchDirectory scratch;
    // The parent directories do not exist, so the write cannot create the file.
    TIniFile missingDirectory("./no/such/dir/orvik.ini");
    EXPECT_THROW(missingDirectory.WriteInteger("Screen", "FPS", 1), Exception);

    // A directory now stands at the file's name.
    std::filesystem::create_directory("orvik.ini");
    TIniFile directory("./orvik.ini");
    try {
        directory.WriteInteger("Screen", "FPS", 1);
        FAIL() << "no exception";
    } catch (const Exception& exception) {
        // The message names the path and the system's error text.
        EXPECT_EQ(exception.Message, "Unable to write to ./orvik.ini: Is a directory");
    }
    EXPECT_TRUE(std::filesystem::is_directory("orvik.ini"));
    // The scratch directory must hold only the orvik.ini directory.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator("."), {}), 1) << "a temporary file was left";
}

// Random files and random writes never crash, and a write touches only its own key.
TEST(IniFuzz, RandomContentAndEditsKeepOtherKeys)
{
    const ScratchDirectory scratch;
    // A fixed seed, so every run builds the same 300 files and a failure repeats.
    std::mt19937 random(20260);
    constexpr const char* pieces[] = {"[", "]", "=", "\n", "\r\n", " ", "Screen", "screen", "FPS", "fps",
        "0x", "-", "1", "9", ".", "e", ";", "\t", "[Screen]", "[Etc]", "\xEF\xBB\xBF", "\0"};
    for (int round = 0; round < 300; ++round) {
        std::string content;
        // Each file has up to 39 pieces. About one in three is a random byte, and the rest are INI
        // fragments.
        const int length = static_cast<int>(random() % 40);
        for (int i = 0; i < length; ++i) {
            if (random() % 3 == 0)
                content += static_cast<char>(random() % 256);
            else
                content += pieces[random() % std::size(pieces)];
        }
        scratch.Write("orvik.ini", content);
        TIniFile ini("./orvik.ini");
        (void)ini.ReadInteger("Screen", "FPS", 1);
        (void)ini.ReadFloat("Screen", "FPS", 1);

        ini.WriteInteger("Fuzz", "Kept", round);
        // random() >> 1 lies in 0 to 2^31 - 1, so after subtracting 1000000 the value still fits
        // in an int and may be negative.
        const int value = static_cast<int>(random() >> 1) - 1000000;
        const char* section = random() % 2 ? "Screen" : "Etc";
        ini.WriteInteger(section, "FPS", value);
        ini.WriteFloat(section, "Ofs", value / 7.0);
        // After writes into an arbitrary file, both new keys read back, and Fuzz/Kept, written
        // first, is still there.
        EXPECT_EQ(ini.ReadInteger(section, "FPS", 1), value) << content;
        EXPECT_NEAR(ini.ReadFloat(section, "Ofs", 1e9), value / 7.0, 1e-6) << content;
        EXPECT_EQ(ini.ReadInteger("Fuzz", "Kept", -1), round) << content;
    }
}

}
