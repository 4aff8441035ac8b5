/*
 * Checks, on a real X display, that forms and the application loop keep the idle event running,
 * end modal forms, report exceptions thrown in handlers, close on the window manager's close
 * request, type non-ASCII titles as UTF-8, and pass pointer events to a form covered by a child
 * window. The FormDisplay fixture skips each test when no display is set, initializes the shared
 * Application and clears its hooks afterwards. Pointer events come from xdotool running in the
 * background, so they arrive while the test is inside ShowModal, Run or PumpUntil.
 */
#include <chrono>
#include <cstdlib>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include <FL/Fl.H>
#include <FL/Fl_Window.H>
#include <gtest/gtest.h>

#include "platform/vcl/Exception.h"
#include "platform/vcl/TApplication.h"
#include "platform/vcl/TButton.h"
#include "platform/vcl/TForm.h"
#include "platform/vcl/TMenuItem.h"
#include "platform/vcl/TPopupMenu.h"
#include "platform/win32/WindowHandles.h"
#include "tests/support/WindowClose.h"
// After GoogleTest, whose names Xlib's macros would take.
#include <FL/x.H>
#include <X11/Xatom.h>

namespace {

class FormDisplay : public testing::Test {
protected:
    void SetUp() override
    {
        if (std::getenv("DISPLAY") == nullptr)
            GTEST_SKIP() << "needs an X display";
        Application->Initialize();
    }

    void TearDown() override
    {
        // Application outlives each test; handlers left set would capture the locals of a finished
        // test.
        Application->OnIdle = nullptr;
        Application->OnException = nullptr;
    }

    // Real pointer events, sent while the test goes on handling events.
    static void Pointer(const std::string& xdotoolSteps)
    {
        // The trailing & makes the shell return at once, so the 0.3 s sleep gives the caller time
        // to enter its event loop before the first event arrives.
        ASSERT_EQ(std::system(("(sleep 0.3; xdotool " + xdotoolSteps + ") &").c_str()), 0);
    }

    static bool PumpUntil(const std::function<bool()>& done, double seconds = 5)
    {
        // Each wait lasts at most 0.02 s, and done() is checked once more after the loop so that a
        // condition met on the last pass still counts.
        const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
        while (!done() && std::chrono::steady_clock::now() < end)
            Fl::wait(0.02);
        return done();
    }
};

TEST_F(FormDisplay, IdleEventKeepsFiringDuringAModalForm)
{
    TForm dialog(nullptr);
    dialog.SetClientWidth(120);
    dialog.SetClientHeight(80);
    int calls = 0;
    // Setting done to false keeps the idle event firing without any input; the 50th call ends the
    // modal loop, so a 51st call would break the count below.
    Application->OnIdle = [&](TObject* sender, bool& done) {
        EXPECT_EQ(sender, Application);
        if (++calls == 50)
            dialog.SetModalResult(mrOk);
        done = false;
    };
    EXPECT_EQ(dialog.ShowModal(), mrOk);
    EXPECT_EQ(calls, 50);
    EXPECT_FALSE(dialog.Visible());
}

TEST_F(FormDisplay, IdleHandlerLeavingDoneWaitsForTheNextEvent)
{
    TForm dialog(nullptr);
    dialog.SetClientWidth(120);
    dialog.SetClientHeight(80);
    auto* ok = new TButton(&dialog);
    ok->SetBounds(20, 20, 80, 40);
    ok->SetModalResult(mrOk);
    int calls = 0;
    // Leaving done untouched makes the loop wait for the next event, so the calls stay few:
    // between 3 and 20 over the roughly one second of pointer steps.
    Application->OnIdle = [&](TObject*, bool&) { ++calls; };
    Pointer("mousemove 30 30 sleep 0.5 mousemove 40 40 sleep 0.5 click 1");
    const auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(dialog.ShowModal(), mrOk);
    // The 0.3 s delay plus the two 0.5 s sleeps put the click more than one second after the
    // start.
    EXPECT_GT(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(1000));
    EXPECT_GE(calls, 3) << "the pointer events should wake the idle event";
    EXPECT_LE(calls, 20) << "without events the idle event should wait";
}

class RecordedForm : public TForm {
public:
    RecordedForm(TComponent* owner) : TForm(owner)
    {
        SetClientWidth(200);
        SetClientHeight(150);
    }
    ~RecordedForm() override { ++destroyed; }
    // Counts destructions across all tests, so each test compares against the value read before
    // Run.
    static inline int destroyed = 0;
};

// Ends a test's loop should the events it waits for never come.
void CloseForm(void* form)
{
    // Used as a toolkit timeout callback, with the form passed as void*.
    static_cast<TForm*>(form)->Close();
}

TEST_F(FormDisplay, ExceptionsInHandlersAreShownAndTheLoopGoesOn)
{
    RecordedForm* form = nullptr;
    Application->CreateForm(form);
    ASSERT_EQ(Application->MainForm(), form);
    auto* button = new TButton(form);
    button->SetBounds(50, 50, 80, 30);
    button->OnClick = [](TObject*) { throw Exception("from a click"); };
    std::vector<std::string> shown;
    Application->OnException = [&](TObject*, Exception* exception) { shown.push_back(exception->Message); };
    int calls = 0;
    // Calls 1 and 2 throw and give two idle messages. Call 3 clicks the button's centre (50+40,
    // 50+15 = 90,65). Once the click's message is the third one shown, the next call closes the
    // form.
    Application->OnIdle = [&](TObject*, bool& done) {
        done = false;
        ++calls;
        if (calls <= 2)
            throw Exception("from the idle event");
        if (calls == 3)
            Pointer("mousemove 90 65 click 1");
        if (shown.size() == 3)
            form->Close();
    };
    // Ends Run after 10 s if the click never comes. It is removed afterwards so it cannot fire on
    // a destroyed form.
    Fl::add_timeout(10, CloseForm, form);
    const int destroyedBefore = RecordedForm::destroyed;
    Application->Run();
    Fl::remove_timeout(CloseForm, form);
    EXPECT_EQ(shown, (std::vector<std::string>{"from the idle event", "from the idle event", "from a click"}));
    // Closing the main form destroys it exactly once and clears MainForm.
    EXPECT_EQ(RecordedForm::destroyed, destroyedBefore + 1);
    EXPECT_EQ(Application->MainForm(), nullptr);
}

TEST_F(FormDisplay, EscapeKeepsTheMainFormAndTheWindowManagerClosesIt)
{
    RecordedForm* form = nullptr;
    Application->CreateForm(form);
    int calls = 0;
    bool escapeReleased = false;
    Application->OnIdle = [&](TObject*, bool& done) {
        done = false;
        if (++calls == 1)
            Pointer("mousemove 20 20 key Escape");
        // Escape must leave the main form open, so it is still visible at key-up; only then does
        // the delete-window message close it.
        if (!escapeReleased && Fl::event() == FL_KEYUP && Fl::event_key() == FL_Escape) {
            escapeReleased = true;
            EXPECT_TRUE(form->Visible());
            // As the window manager's close button does: the toolkit handles the message as an event.
            EXPECT_TRUE(SendDeleteWindow(XidOf(form->Handle())));
        }
    };
    Fl::add_timeout(10, CloseForm, form);
    const int destroyedBefore = RecordedForm::destroyed;
    Application->Run();
    Fl::remove_timeout(CloseForm, form);
    EXPECT_TRUE(escapeReleased) << "the form closed before the Escape key was released";
    EXPECT_EQ(RecordedForm::destroyed, destroyedBefore + 1);
}

// A title property as tools read it: its type's name and its bytes.
std::pair<std::string, std::string> Property(HWND window, Atom property)
{
    Atom type = None;
    int format = 0;
    unsigned long count = 0;
    unsigned long after = 0;
    unsigned char* data = nullptr;
    std::pair<std::string, std::string> read;
    // Reads at most 1024 32-bit units. For 8-bit data, count is the byte count. An absent property
    // gives an empty pair.
    if (XGetWindowProperty(fl_display, XidOf(window), property, 0, 1024, False, AnyPropertyType, &type, &format,
                           &count, &after, &data) == Success && type != None) {
        char* name = XGetAtomName(fl_display, type);
        read = {name, std::string(reinterpret_cast<const char*>(data), count)};
        XFree(name);
    }
    if (data != nullptr)
        XFree(data);
    return read;
}

// The toolkit writes a title as STRING (Latin-1) whatever it holds; one that is not plain ASCII is
// UTF-8 and typed so, from the show on and after a change.
TEST_F(FormDisplay, ATitleThatIsNotAsciiIsTypedUtf8)
{
    TForm form(nullptr);
    form.SetClientWidth(120);
    form.SetClientHeight(80);
    // The second caption is set after the first has been shown, which tests a title change as well
    // as a title at first show.
    for (const char* caption : {"バージョン情報", "Window モードの設定"}) {
        SCOPED_TRACE(caption);
        form.SetCaption(caption);
        const HWND window = form.Handle();
        const std::pair<std::string, std::string> wanted{"UTF8_STRING", caption};
        EXPECT_EQ(Property(window, XA_WM_NAME), wanted);
        EXPECT_EQ(Property(window, XA_WM_ICON_NAME), wanted);
    }
}

// The graphics layer adds its own window inside the form; the form still gets the pointer.
class FormWithChildWindow : public FormDisplay {
protected:
    void SetUp() override
    {
        FormDisplay::SetUp();
        if (IsSkipped())
            return;
        form.SetClientWidth(300);
        form.SetClientHeight(200);
        // The child window covers the whole client area, so the pointer events land on it rather
        // than on the form's own window.
        Fl_Window* window = WindowOfHandle(form.Handle());
        ASSERT_NE(window, nullptr);
        window->begin();
        auto* child = new Fl_Window(0, 0, 300, 200);
        child->end();
        window->end();
        child->show();
        menu = new TPopupMenu(&form);
        // The "-" item is a separator between the two rows the right-click test uses.
        for (const char* caption : {"120フレーム/秒", "-", "バージョン情報"}) {
            auto* item = new TMenuItem(menu);
            item->SetCaption(caption);
            item->OnClick = [this, caption](TObject*) { clicked.push_back(caption); };
        }
        form.SetPopupMenu(menu);
        // Handles events for 0.3 s so the windows are mapped before any pointer event is sent.
        PumpUntil([] { return false; }, 0.3);
    }

    TForm form{nullptr};
    TPopupMenu* menu = nullptr;
    std::vector<std::string> clicked;
};

TEST_F(FormWithChildWindow, PointerMotionSendsSetCursorThroughTheWindowProc)
{
    int setCursor = 0;
    // Counts WM_SETCURSOR, then passes every message on to WndProc so the form keeps its own
    // handling.
    form.WindowProc = [&](TMessage& message) {
        if (message.Msg == WM_SETCURSOR)
            ++setCursor;
        form.WndProc(message);
    };
    Pointer("mousemove 100 100 sleep 0.1 mousemove 120 110");
    EXPECT_TRUE(PumpUntil([&] { return setCursor >= 2; }));
}

TEST_F(FormWithChildWindow, RightClickPopsTheMenuUpOnlyWithAutoPopup)
{
    // The right-click opens the menu at 100,100, and the left-click at 130,108 chooses its first
    // row.
    Pointer("mousemove 100 100 click 3 sleep 0.4 mousemove 130 108 click 1");
    EXPECT_TRUE(PumpUntil([&] { return !clicked.empty(); }));
    EXPECT_EQ(clicked, std::vector<std::string>{"120フレーム/秒"});

    clicked.clear();
    menu->SetAutoPopup(false);
    Pointer("mousemove 100 100 click 3 sleep 0.4 mousemove 130 108 click 1");
    // Waits the full 1.5 s because nothing should happen; an empty list shows the menu never
    // opened.
    PumpUntil([] { return false; }, 1.5);
    EXPECT_TRUE(clicked.empty());
}

}
