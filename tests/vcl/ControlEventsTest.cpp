/*
 * Tests the VCL-style controls built on FLTK. A radio group with three items and a check box sit
 * on one form, and every OnClick records into clicks; the tests set values from code and compare
 * the recorded sequence. Each handler checks its sender and records the state once the change is
 * made, so a recorded value is the new one.
 */
#include <vector>

#include <FL/Fl.H>
#include <gtest/gtest.h>

#include "platform/vcl/TApplication.h"
#include "platform/vcl/TCheckBox.h"
#include "platform/vcl/TForm.h"
#include "platform/vcl/TRadioGroup.h"

namespace {

class ControlEvents : public testing::Test {
protected:
    ControlEvents()
    {
        group = new TRadioGroup(&form);
        for (const char* item : {"120", "60", "40"})
            group->AddItem(item);
        group->OnClick = [this](TObject* sender) {
            EXPECT_EQ(sender, group);
            clicks.push_back(group->ItemIndex());
        };
        box = new TCheckBox(&form);
        box->OnClick = [this](TObject* sender) {
            EXPECT_EQ(sender, box);
            // The box records 101 for checked and 100 for unchecked, apart from the group's
            // indexes 0 to 2.
            clicks.push_back(box->Checked() ? 101 : 100);
        };
    }

    TForm form{nullptr};
    TRadioGroup* group;
    TCheckBox* box;
    std::vector<int> clicks;
};

TEST_F(ControlEvents, RadioGroupFiresOnlyWhenTheClampedIndexChanges)
{
    EXPECT_EQ(group->ItemIndex(), -1);
    constexpr struct {
        int set;
        int index;
        bool fires;
    } steps[] = {{-1, -1, false}, {-5, -1, false}, {1, 1, true}, {1, 1, false}, {7, 2, true}, {3, 2, false},
        {0, 0, true}, {-2, -1, true}, {-1, -1, false}};
    for (const auto& step : steps) {
        clicks.clear();
        group->SetItemIndex(step.set);
        EXPECT_EQ(group->ItemIndex(), step.index) << step.set;
        EXPECT_EQ(clicks, step.fires ? std::vector<int>{step.index} : std::vector<int>{}) << step.set;
    }
}

TEST_F(ControlEvents, CheckBoxFiresOnlyWhenTheStateChanges)
{
    // Unchecking records nothing here, so the box starts out unchecked.
    box->SetChecked(false);
    box->SetChecked(true);
    box->SetChecked(true);
    box->SetChecked(false);
    EXPECT_EQ(clicks, (std::vector<int>{101, 100}));
}

TEST_F(ControlEvents, DisabledControlsKeepTheirValueAndStillFireFromCode)
{
    group->SetItemIndex(1);
    box->SetChecked(true);
    group->SetEnabled(false);
    box->SetEnabled(false);
    EXPECT_FALSE(group->Enabled());
    EXPECT_FALSE(box->Enabled());
    EXPECT_EQ(group->ItemIndex(), 1);
    EXPECT_TRUE(box->Checked());
    box->SetChecked(false);
    group->SetEnabled(true);
    EXPECT_TRUE(group->Enabled());
    // 1 comes from the group, 101 from checking, and 100 from the uncheck done while disabled;
    // enabling again records nothing.
    EXPECT_EQ(clicks, (std::vector<int>{1, 101, 100}));
}

TEST_F(ControlEvents, ControlsSitWhereTheyArePlaced)
{
    form.SetClientWidth(178);
    group->SetBounds(8, 80, 161, 89);
    EXPECT_EQ(group->Left(), 8);
    EXPECT_EQ(group->Top(), 80);
    EXPECT_EQ(group->Width(), 161);
    EXPECT_EQ(group->Height(), 89);
    // Moving the form leaves the group's Left as it was, so a control's position is relative to
    // the form.
    form.SetLeft(300);
    EXPECT_EQ(group->Left(), 8);
    EXPECT_EQ(form.Left(), 300);
}

// The handler may draw into the main form's window, which has gone once the application ended; a
// nested loop that goes on after the end (as a toolkit's menu does until it is taken down) must not
// run it.
TEST(ApplicationIdle, StopsWhenTheApplicationIsTerminated)
{
    int calls = 0;
    Application->OnIdle = [&](TObject*, bool& done) {
        done = false;
        if (++calls == 2)
            Application->Terminate();
    };
    Application->WakeIdle();
    // Five zero-timeout waits leave room for more idle calls; a count of exactly two shows none
    // ran after Terminate.
    for (int wait = 0; wait < 5; ++wait)
        Fl::wait(0.0);
    // Clears the handler, which captures the local calls, so it cannot run after the test returns.
    Application->OnIdle = nullptr;
    EXPECT_EQ(calls, 2);
}

}
