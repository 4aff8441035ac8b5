#pragma once
// A form: a top-level window built in code from its design. Its controls are the components it owns.
#include <string>
#include <utility>

#include "platform/vcl/Messages.h"
#include "platform/vcl/TControl.h"

class FormWindow;
class TPopupMenu;

class TForm : public TControl {
public:
    explicit TForm(TComponent* owner);
    ~TForm() override;

    void SetBorderStyle(TFormBorderStyle style) { borderStyle = style; }
    void SetBorderIcons(TBorderIcons icons) { borderIcons = icons; }
    void SetPosition(TPosition value) { position = value; }
    // Left and Top are the outer corner of the frame a window manager puts around the shown form,
    // where it has told the frame, and the place asked for until it has; the width and height are
    // the client area's.
    int Left() const override;
    int Top() const override;
    void SetBounds(int left, int top, int width, int height) override;
    int ClientWidth() const { return Width(); }
    int ClientHeight() const { return Height(); }
    void SetClientWidth(int width);
    void SetClientHeight(int height);

    // The X window; asking for it the first time creates and shows the window.
    HWND Handle();

    // Every message goes through WindowProc; it starts as the form's own WndProc, which handles
    // WM_SETCURSOR by showing the cursor of the control under the pointer.
    TWndMethod WindowProc;
    virtual void WndProc(TMessage& message);

    TPopupMenu* PopupMenu() const { return popupMenu; }
    void SetPopupMenu(TPopupMenu* menu) { popupMenu = menu; }

    void Show();
    void Hide();
    bool Visible() const;
    // Runs a nested loop until ModalResult is set or the form is closed; the idle event keeps firing.
    TModalResult ShowModal();
    TModalResult ModalResult() const { return modalResult; }
    void SetModalResult(TModalResult result) { modalResult = result; }
    // A modal form ends its loop with mrCancel; the main form ends the application; any other hides.
    void Close();

protected:
    int ChildOriginX() const override { return 0; }
    int ChildOriginY() const override { return 0; }
    Fl_Group* ChildGroup() const override;
    void CaptionChanged() override;
    void WidgetClicked(Fl_Widget* source) override;

private:
    friend class FormWindow;
    bool PreviewEvent(int event);
    // Follows what the X server tells of the form's window: the sides of its frame, its framing by a
    // window manager or its release, and its moves.
    void FollowFrame();
    // Takes the sides the window manager names; the first it names for a window newly shown move
    // the window once, so that its frame's corner is at the place asked for.
    void FrameSidesNamed();
    // The frame's place that centres the form on the screen.
    std::pair<int, int> CentredPlace() const;
    void ShowPointerCursor();

    FormWindow* window;
    TFormBorderStyle borderStyle = TFormBorderStyle::bsSizeable;
    TBorderIcons borderIcons = biSystemMenu | biMinimize | biMaximize;
    TPosition position = TPosition::poDesigned;
    TPopupMenu* popupMenu = nullptr;
    TModalResult modalResult = mrNone;
    bool modal = false;
};
