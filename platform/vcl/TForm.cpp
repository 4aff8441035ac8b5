#include "platform/vcl/TForm.h"

#include <FL/Fl.H>
#include <FL/Fl_Double_Window.H>
#include <FL/x.H>

#include "platform/vcl/EventGuard.h"
#include "platform/vcl/FltkLook.h"
#include "platform/vcl/TPopupMenu.h"
#include "platform/win32/WindowHandles.h"
#include "platform/win32/XDisplay.h"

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

void TForm::PrepareShow()
{
    if (window->shown())
        return;
    // Opened as the window services open it, so that its loss is handled the same way.
    SharedDisplay();
    if (position == TPosition::poScreenCenter) {
        int x, y, w, h;
        Fl::screen_xywh(x, y, w, h);
        window->position(x + (w - window->w()) / 2, y + (h - window->h()) / 2);
    }
    if (borderStyle == TFormBorderStyle::bsDialog || borderStyle == TFormBorderStyle::bsSingle)
        window->size_range(window->w(), window->h(), window->w(), window->h());
}

void TForm::Show()
{
    const bool first = !window->shown();
    PrepareShow();
    window->show();
    if (!first)
        return;
    // FLTK moves a new window away from the screen's edges to leave room for a frame it assumes;
    // the form goes exactly where its Top and Left say.
    XMoveWindow(fl_display, fl_xid(window), window->x(), window->y());
    if (borderStyle == TFormBorderStyle::bsDialog)
        ApplyFrameHints(*window, borderIcons);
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
