/*
 * Checks the settings dialog TForm1 against orvik.ini. Each case optionally writes the file, then
 * constructs the form, which reads the file. It applies clicks through the control setters and
 * checks both the controls and the form's WindowMode, NoVSync and Romcheck fields. Deleting the
 * form writes the file, which is read back with TIniFile. The DialogFile tests cover the key order
 * on a first close, keeping other sections and keys in place, and reporting a failed write through
 * Application->OnException.
 */
#include <functional>
#include <string>

#include <gtest/gtest.h>

#include "platform/vcl/Exception.h"
#include "platform/vcl/TApplication.h"
#include "platform/vcl/TIniFile.h"
#include "settings-tool/Config.h"
#include "tests/support/ScratchDirectory.h"

namespace {

using Config::TForm1;

struct DialogState {
    int screenMode;  // RadioGroup1's item
    // Whether the ignore-vsync box is ticked, and whether it can be clicked.
    bool noVSyncTicked, noVSyncEnabled;
    int frameRate;  // RadioGroup2's item
    bool frameRateEnabled;
    bool romcheckTicked;
};

struct Written {
    // The values expected in the file after the close; each is read with a default of 9, so a
    // missing key fails the check.
    int windowMode, noVSync, fps, romcheck;
};

struct DialogCase {
    const char* name;
    const char* file;  // nullptr: no file
    // Empty means no clicks; runs after construction, as a user's clicks would.
    std::function<void(TForm1&)> clicks;
    DialogState shown;  // after the clicks
    Written written;
};

// With no file, the dialog shows window mode and a ticked but disabled box, rate item 1 and the
// boot check ticked, and writes 1,1,1,1. FPS=7 opens at rate item 2 and writes 2. FPS=-1 selects
// no item and writes -1 until a rate is picked. In full screen with the box clear, the rate group
// is disabled.
const DialogCase DialogCases[] = {
    {"NoFile", nullptr, nullptr, {0, true, false, 1, true, true}, {1, 1, 1, 1}},
    {"FullScreenWithTheBoxClear", "[Screen]\nNoVSync=0\n",
        [](TForm1& form) { form.RadioGroup1->SetItemIndex(1); }, {1, false, true, 1, false, true}, {0, 0, 1, 1}},
    {"TickingTheBoxEnablesTheRate", "[Screen]\nNoVSync=0\n",
        [](TForm1& form) {
            form.RadioGroup1->SetItemIndex(1);
            form.CheckBox2->SetChecked(true);
        },
        {1, true, true, 1, true, true}, {0, 1, 1, 1}},
    {"WindowModeAgainKeepsTheTick", "[Screen]\nWindowMode=0\nNoVSync=1\n",
        [](TForm1& form) { form.RadioGroup1->SetItemIndex(0); }, {0, true, false, 1, true, true}, {1, 1, 1, 1}},
    {"WindowModeAgainKeepsTheClearBox", "[Screen]\nWindowMode=0\nNoVSync=0\n",
        [](TForm1& form) { form.RadioGroup1->SetItemIndex(0); }, {0, false, false, 1, true, true}, {1, 0, 1, 1}},
    {"RateSevenOpensAtForty", "[Screen]\nFPS=7\n", nullptr, {0, true, false, 2, true, true}, {1, 1, 2, 1}},
    {"NegativeRateSelectsNothingAndStays", "[Screen]\nFPS=-1\n", nullptr, {0, true, false, -1, true, true},
        {1, 1, -1, 1}},
    {"NegativeRateUntilARateIsPicked", "[Screen]\nFPS=-1\n",
        [](TForm1& form) { form.RadioGroup2->SetItemIndex(0); }, {0, true, false, 0, true, true}, {1, 1, 0, 1}},
    {"FullScreenWithVSync", "[Screen]\nWindowMode=0\nNoVSync=0\n", nullptr, {1, false, true, 1, false, true},
        {0, 0, 1, 1}},
    {"BootCheckOff", "[Boot]\nRomcheck=0\n", [](TForm1& form) { form.RadioGroup2->SetItemIndex(2); },
        {0, true, false, 2, true, false}, {1, 1, 2, 0}},
};

class Dialog : public testing::TestWithParam<DialogCase> {};

TEST_P(Dialog, OpensFromTheFileFollowsClicksAndWritesAtClose)
{
    const DialogCase& c = GetParam();
    const ScratchDirectory scratch;
    if (c.file != nullptr)
        scratch.Write("orvik.ini", c.file);
    // The file is read while the form is constructed, so it must be written before this line.
    auto* form = new TForm1(nullptr);
    if (c.clicks)
        c.clicks(*form);
    EXPECT_EQ(form->RadioGroup1->ItemIndex(), c.shown.screenMode);
    EXPECT_EQ(form->CheckBox2->Checked(), c.shown.noVSyncTicked);
    EXPECT_EQ(form->CheckBox2->Enabled(), c.shown.noVSyncEnabled);
    EXPECT_EQ(form->RadioGroup2->ItemIndex(), c.shown.frameRate);
    EXPECT_EQ(form->RadioGroup2->Enabled(), c.shown.frameRateEnabled);
    EXPECT_EQ(form->CheckBox1->Checked(), c.shown.romcheckTicked);
    // The form's fields must follow the controls: WindowMode is true exactly when screen mode is
    // item 0.
    EXPECT_EQ(form->WindowMode, c.shown.screenMode == 0);
    EXPECT_EQ(form->NoVSync, c.shown.noVSyncTicked);
    EXPECT_EQ(form->Romcheck, c.shown.romcheckTicked);
    // Deleting the form writes the file, so the reads below must come after this.
    delete form;

    const TIniFile ini("./orvik.ini");
    EXPECT_EQ(ini.ReadInteger("Screen", "WindowMode", 9), c.written.windowMode);
    EXPECT_EQ(ini.ReadInteger("Screen", "NoVSync", 9), c.written.noVSync);
    EXPECT_EQ(ini.ReadInteger("Screen", "FPS", 9), c.written.fps);
    EXPECT_EQ(ini.ReadInteger("Boot", "Romcheck", 9), c.written.romcheck);
}

// Each case takes its name field as the test name, so that field must be a valid gtest name.
INSTANTIATE_TEST_SUITE_P(Cases, Dialog, testing::ValuesIn(DialogCases),
    [](const testing::TestParamInfo<DialogCase>& info) { return std::string(info.param.name); });

TEST(DialogFile, FirstCloseWritesItsKeysInOrder)
{
    const ScratchDirectory scratch;
    // With no file, closing writes Conf with position 0,0 first, then Screen and Boot, each
    // section followed by a blank line.
    delete new TForm1(nullptr);
    EXPECT_EQ(scratch.Read("orvik.ini"),
        "[Conf]\nTop=0\nLeft=0\n\n[Screen]\nWindowMode=1\nNoVSync=1\nFPS=1\n\n[Boot]\nRomcheck=1\n");
}

TEST(DialogFile, OpensAtItsPositionAndKeepsTheGamesKeys)
{
    const ScratchDirectory scratch;
    scratch.Write("orvik.ini", "[Form]\nTop=7\nLeft=8\n[Screen]\nSpriteOfs=0.5\nFPS=0\n[Etc]\nHiScore=4321\n"
                               "[Conf]\nTop=40\nLeft=30\n");
    auto* form = new TForm1(nullptr);
    EXPECT_EQ(form->Top(), 40);
    EXPECT_EQ(form->Left(), 30);
    EXPECT_EQ(form->ClientWidth(), 178);
    EXPECT_EQ(form->ClientHeight(), 343);
    // The moved Top (55) is saved into the existing Conf section, while Form keeps its own Top and
    // Left. New Screen keys follow its existing keys, and the new Boot section goes at the end.
    form->SetTop(55);
    delete form;
    EXPECT_EQ(scratch.Read("orvik.ini"), "[Form]\nTop=7\nLeft=8\n[Screen]\nSpriteOfs=0.5\nFPS=0\nWindowMode=1\n"
                                         "NoVSync=1\n[Etc]\nHiScore=4321\n[Conf]\nTop=55\nLeft=30\n\n[Boot]\nRomcheck=1\n");
}

TEST(DialogFile, AFailedWriteIsReportedAndTheOldFileStays)
{
    const ScratchDirectory scratch;
    // A directory at the file's path makes the write at close fail.
    std::filesystem::create_directory("orvik.ini");
    std::string reported;
    // The exception reaches this handler; it is reset afterwards so no later code calls a lambda
    // bound to this test's local.
    Application->OnException = [&](TObject*, Exception* exception) { reported = exception->Message; };
    delete new TForm1(nullptr);
    Application->OnException = nullptr;
    EXPECT_EQ(reported, "Unable to write to ./orvik.ini: Is a directory");
    EXPECT_TRUE(std::filesystem::is_directory("orvik.ini"));
}

}
