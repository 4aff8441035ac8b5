#include "platform/vcl/TForm.h"

#include <cerrno>
#include <optional>
#include <utility>
#include <vector>

#include <FL/Fl.H>
#include <FL/Fl_Double_Window.H>
#include <FL/x.H>
#include <X11/Xatom.h>

#include "platform/vcl/EventGuard.h"
#include "platform/vcl/FltkLook.h"
#include "platform/vcl/TPopupMenu.h"
#include "platform/vcl/WindowIdentity.h"
#include "platform/win32/WindowHandles.h"
#include "platform/win32/WindowManager.h"
#include "platform/win32/XDisplay.h"

namespace {

// The sides of a shown form's frame may yet be named: by the window manager that runs, or, while
// none runs, by one that starts later. Under one that names none the frame counts as having none.
bool SidesMayBeNamed()
{
    const Window root = DefaultRootWindow(fl_display);
    return !WindowManagerRuns(fl_display, root) || WindowManagerSupports(fl_display, root, FrameExtentsName);
}

// The window manager's state of the window; FLTK learns it only when it dispatches the change.
bool FullScreenOnServer(Window window)
{
    const Atom fullScreen = XInternAtom(fl_display, "_NET_WM_STATE_FULLSCREEN", False);
    for (const unsigned long atom : ListProperty(fl_display, window, "_NET_WM_STATE", XA_ATOM))
        if (atom == fullScreen)
            return true;
    return false;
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
    // asked to be (the static gravity FLTK sets) and puts its frame around it. These are the sides it
    // named last: until it names those of a window newly shown, they place it.
    FrameExtents frame;
    // The frame's place asked for, kept from the showing of the window until the window manager has
    // named its sides; the window is then moved there once, and from then on it is where it is.
    std::optional<std::pair<int, int>> asked;
    // A window manager holds the window in a frame of its own.
    bool framed = false;

    bool AtAskedPlace() const { return x() == asked->first + frame.left && y() == asked->second + frame.top; }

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
            // Desktops name and group windows by their class: the forms' and the toolkit's own
            // boxes are the program's, under the name it was started as.
            Fl_Window::default_xclass(program_invocation_short_name);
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
    RetypeTitle(*window);
}

// In full screen the form covers its screen, with no frame, wherever it was asked to be.
int TForm::Left() const
{
    if (window->fullscreen_active())
        return window->x();
    return window->asked ? window->asked->first : window->x() - window->frame.left;
}

int TForm::Top() const
{
    if (window->fullscreen_active())
        return window->y();
    return window->asked ? window->asked->second : window->y() - window->frame.top;
}

void TForm::SetBounds(int left, int top, int width, int height)
{
    if (window->asked)
        window->asked = {left, top};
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
    const std::pair<int, int> place = centred ? CentredPlace() : std::pair{Left(), Top()};
    window->framed = false;
    if (SidesMayBeNamed()) {
        window->asked = place;
    } else {
        window->asked.reset();
        window->frame = {};
    }
    window->position(place.first + window->frame.left, place.second + window->frame.top);
    if (borderStyle == TFormBorderStyle::bsDialog || borderStyle == TFormBorderStyle::bsSingle)
        window->size_range(window->w(), window->h(), window->w(), window->h());
    window->show();
    RetypeTitle(*window);
    if (borderStyle == TFormBorderStyle::bsDialog)
        ApplyFrameHints(*window, borderIcons);
    // FLTK also moves a new window away from the screen's edges to leave room for a frame it
    // assumes; the frame goes exactly where Left and Top say.
    window->Place(place.first + window->frame.left, place.second + window->frame.top);
}

void TForm::FollowFrame()
{
    const XEvent& event = *fl_xevent;
    if (event.type == PropertyNotify && event.xproperty.state == PropertyNewValue
        && event.xproperty.atom == XInternAtom(fl_display, FrameExtentsName, False))
        FrameSidesNamed();
    else if (event.type == ReparentNotify)
        window->framed = event.xreparent.parent != DefaultRootWindow(fl_display);
    // Unframed, the window moves only where a program puts it, and that is its place from then on.
    else if (event.type == ConfigureNotify && window->asked && !window->framed && !window->AtAskedPlace())
        window->asked.reset();
}

void TForm::FrameSidesNamed()
{
    if (!ReadFrameExtents(fl_display, fl_xid(window), window->frame) || !window->asked)
        return;
    const std::pair<int, int> place = position == TPosition::poScreenCenter ? CentredPlace() : *window->asked;
    window->asked.reset();
    if (!window->fullscreen_active() && !FullScreenOnServer(fl_xid(window)))
        window->Place(place.first + window->frame.left, place.second + window->frame.top);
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
    // The window manager names the frame's sides when it frames the window, however late it comes,
    // and again when they change (none in full screen) or another one takes over.
    if (fl_xevent != nullptr && window->shown() && fl_xevent->xany.window == fl_xid(window))
        FollowFrame();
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
