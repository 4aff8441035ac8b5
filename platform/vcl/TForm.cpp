#include "platform/vcl/TForm.h"

#include <chrono>
#include <thread>
#include <tuple>
#include <vector>

#include <FL/Fl.H>
#include <FL/Fl_Double_Window.H>
#include <FL/x.H>
#include <X11/Xatom.h>

#include "platform/vcl/EventGuard.h"
#include "platform/vcl/FltkLook.h"
#include "platform/vcl/TPopupMenu.h"
#include "platform/win32/WindowHandles.h"
#include "platform/win32/WindowManager.h"
#include "platform/win32/XDisplay.h"

namespace {

// The widths of the frame's sides around the client area.
struct FrameExtents {
    int left = 0;
    int right = 0;
    int top = 0;
    int bottom = 0;
};

constexpr const char* FrameExtentsName = "_NET_FRAME_EXTENTS";

bool ReadFrameExtents(Window window, FrameExtents& frame)
{
    const std::vector<unsigned long> sides = ListProperty(fl_display, window, FrameExtentsName, XA_CARDINAL);
    if (sides.size() != 4)
        return false;
    frame = {static_cast<int>(sides[0]), static_cast<int>(sides[1]), static_cast<int>(sides[2]),
        static_cast<int>(sides[3])};
    return true;
}

// A window manager that tells its frames sets the extents while it frames a window it was asked to
// map, in a few milliseconds; one that does not answer within a second leaves the form unframed here.
FrameExtents AwaitFrameExtents(Window window)
{
    using namespace std::chrono_literals;
    FrameExtents frame;
    if (!WindowManagerSupports(fl_display, DefaultRootWindow(fl_display), FrameExtentsName))
        return frame;
    constexpr auto step = 5ms;
    for (auto waited = 0ms; waited < 1s; waited += step) {
        if (ReadFrameExtents(window, frame))
            break;
        std::this_thread::sleep_for(step);
    }
    return frame;
}

}

// The form's window. Every event passes the form first, so right clicks and pointer motion reach
// it even over a child window added later (such as the graphics layer's).
class FormWindow : public Fl_Double_Window {
public:
    static FormWindow* Create(TForm& form)
    {
        // A window made while a group is open would become that group's child window.
        Fl_Group::current(nullptr);
        return new FormWindow(form);
    }

    TForm& form;
    // FLTK's place of a window is its client area's; the window manager keeps the client where it is
    // asked to be (the static gravity FLTK sets) and puts its frame around it.
    FrameExtents frame;

    // Moves the shown window's client area. The request is always sent: FLTK sends none for the place
    // it holds, but it may have made the window elsewhere.
    void Place(int clientX, int clientY)
    {
        x(clientX);
        y(clientY);
        XMoveWindow(fl_display, fl_xid(this), clientX, clientY);
    }

private:
    explicit FormWindow(TForm& form) : Fl_Double_Window(0, 0, 200, 200), form(form)
    {
        end();
        static const bool hooked = [] {
            previousDispatch = Fl::event_dispatch();
            Fl::event_dispatch(Dispatch);
            return true;
        }();
        (void)hooked;
    }

    static inline Fl_Event_Dispatch previousDispatch = nullptr;

    static int Dispatch(int event, Fl_Window* window)
    {
        Application->WakeIdle();
        if (window != nullptr)
            if (auto* frame = dynamic_cast<FormWindow*>(window->top_window()))
                if (frame->form.PreviewEvent(event))
                    return 1;
        return previousDispatch != nullptr ? previousDispatch(event, window) : Fl::handle_(event, window);
    }
};

namespace {

TControl* ControlAt(TComponent& parent, int x, int y)
{
    const auto& components = parent.Components();
    for (auto it = components.rbegin(); it != components.rend(); ++it) {
        auto* control = dynamic_cast<TControl*>(*it);
        if (control == nullptr || !control->Widget()->visible())
            continue;
        const Fl_Widget& widget = *control->Widget();
        if (x >= widget.x() && x < widget.x() + widget.w() && y >= widget.y() && y < widget.y() + widget.h()) {
            TControl* inner = ControlAt(*control, x, y);
            return inner != nullptr ? inner : control;
        }
    }
    return nullptr;
}

// Without a system menu the window manager offers no close button, only moving.
void ApplyFrameHints(Fl_Window& window, TBorderIcons icons)
{
    struct MotifHints {
        unsigned long flags, functions, decorations;
        long inputMode;
        unsigned long status;
    };
    constexpr unsigned long functionsAndDecorations = 1 | 2;
    constexpr unsigned long moveOnly = 4, close = 32;
    constexpr unsigned long borderAndTitle = 2 | 8, menu = 16;
    const bool systemMenu = (icons & biSystemMenu) != 0;
    MotifHints hints{functionsAndDecorations, moveOnly | (systemMenu ? close : 0),
        borderAndTitle | (systemMenu ? menu : 0), 0, 0};
    const Atom property = XInternAtom(fl_display, "_MOTIF_WM_HINTS", False);
    XChangeProperty(fl_display, fl_xid(&window), property, property, 32, PropModeReplace,
        reinterpret_cast<unsigned char*>(&hints), 5);
}

}

TForm::TForm(TComponent* owner) : TControl(owner), window(FormWindow::Create(*this))
{
    Attach(window);
    WindowProc = [this](TMessage& message) { WndProc(message); };
}

TForm::~TForm()
{
    Application->RemoveForm(this);
}

Fl_Group* TForm::ChildGroup() const
{
    return window;
}

void TForm::CaptionChanged()
{
    window->copy_label(Caption().c_str());
}

int TForm::Left() const
{
    return window->x() - window->frame.left;
}

int TForm::Top() const
{
    return window->y() - window->frame.top;
}

void TForm::SetBounds(int left, int top, int width, int height)
{
    window->resize(left + window->frame.left, top + window->frame.top, width, height);
}

void TForm::SetClientWidth(int width)
{
    window->size(width, window->h());
}

void TForm::SetClientHeight(int height)
{
    window->size(window->w(), height);
}

HWND TForm::Handle()
{
    if (!window->shown())
        Show();
    return HandleOfWindow(*window);
}

std::pair<int, int> TForm::CentredPlace() const
{
    int x, y, w, h;
    Fl::screen_xywh(x, y, w, h);
    const FrameExtents& frame = window->frame;
    return {x + (w - (window->w() + frame.left + frame.right)) / 2,
        y + (h - (window->h() + frame.top + frame.bottom)) / 2};
}

void TForm::Show()
{
    if (window->shown()) {
        window->show();
        return;
    }
    // Opened as the window services open it, so that its loss is handled the same way.
    SharedDisplay();
    const bool centred = position == TPosition::poScreenCenter;
    int left = Left();
    int top = Top();
    if (centred) {
        std::tie(left, top) = CentredPlace();
        window->position(left + window->frame.left, top + window->frame.top);
    }
    if (borderStyle == TFormBorderStyle::bsDialog || borderStyle == TFormBorderStyle::bsSingle)
        window->size_range(window->w(), window->h(), window->w(), window->h());
    window->show();
    if (borderStyle == TFormBorderStyle::bsDialog)
        ApplyFrameHints(*window, borderIcons);
    window->frame = AwaitFrameExtents(fl_xid(window));
    if (centred)
        std::tie(left, top) = CentredPlace();
    // FLTK also moves a new window away from the screen's edges to leave room for a frame it
    // assumes; the frame goes exactly where Left and Top say.
    window->Place(left + window->frame.left, top + window->frame.top);
}

void TForm::Hide()
{
    window->hide();
}

bool TForm::Visible() const
{
    return window->shown() && window->visible();
}

TModalResult TForm::ShowModal()
{
    modalResult = mrNone;
    modal = true;
    window->set_modal();
    Show();
    Application->WakeIdle();
    while (modalResult == mrNone && !Application->Terminated())
        Fl::wait();
    modal = false;
    Hide();
    window->clear_modal_states();
    return modalResult;
}

void TForm::Close()
{
    if (modal) {
        modalResult = mrCancel;
        return;
    }
    if (Application->MainForm() == this)
        Application->Terminate();
    Hide();
}

void TForm::WidgetClicked(Fl_Widget*)
{
    // FLTK closes a window on Escape; a form closes only by its frame or by the program.
    if (Fl::event() == FL_SHORTCUT && Fl::event_key() == FL_Escape)
        return;
    Close();
}

void TForm::WndProc(TMessage& message)
{
    if (message.Msg == WM_SETCURSOR) {
        ShowPointerCursor();
        message.Result = TRUE;
    }
}

void TForm::ShowPointerCursor()
{
    const int x = Fl::event_x_root() - window->x_root();
    const int y = Fl::event_y_root() - window->y_root();
    TCursor cursor = Cursor();
    for (TControl* control = ControlAt(*this, x, y); control != nullptr && control != this;
         control = dynamic_cast<TControl*>(control->Owner())) {
        if (control->Cursor() != crDefault) {
            cursor = control->Cursor();
            break;
        }
    }
    window->cursor(CursorOf(cursor));
}

bool TForm::PreviewEvent(int event)
{
    // The window manager changes the frame (none in full screen) and says so.
    if (fl_xevent != nullptr && fl_xevent->type == PropertyNotify && window->shown()
        && fl_xevent->xproperty.window == fl_xid(window) && fl_xevent->xproperty.state == PropertyNewValue
        && fl_xevent->xproperty.atom == XInternAtom(fl_display, FrameExtentsName, False))
        ReadFrameExtents(fl_xid(window), window->frame);
    // FLTK turns the destruction of one of our windows by another program into a close.
    const bool destroyed = event == FL_CLOSE && fl_xevent != nullptr && fl_xevent->type == DestroyNotify;
    if (destroyed && Application->MainForm() == this)
        LoseDisplay("the main window was destroyed by another program");
    if (Fl::modal() != nullptr && Fl::modal() != window)
        return false;
    if (event == FL_ENTER || event == FL_MOVE) {
        TMessage message{WM_SETCURSOR, reinterpret_cast<WPARAM>(HandleOfWindow(*window)),
            HTCLIENT | (static_cast<LPARAM>(WM_MOUSEMOVE) << 16), 0};
        RunGuarded(this, [&] { WindowProc(message); });
        return false;
    }
    if (event == FL_PUSH && Fl::event_button() == FL_RIGHT_MOUSE && popupMenu != nullptr && popupMenu->AutoPopup()) {
        RunGuarded(this, [&] { popupMenu->PopupAtPointer(); });
        return true;
    }
    return false;
}
