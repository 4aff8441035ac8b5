/*
 * Each button wraps an FLTK button whose callback reaches WidgetClicked, then Click, which gives a
 * non-mrNone ModalResult to the nearest enclosing form.
 */
#include "platform/vcl/TButton.h"

#include <FL/Fl_Button.H>

#include "platform/vcl/TForm.h"

TButton::TButton(TComponent* owner) : TControl(owner)
{
    Attach(new Fl_Button(0, 0, 75, 25));
}

void TButton::SetDefault(bool value)
{
    Widget()->box(value ? FL_BORDER_BOX : FL_UP_BOX);
    static_cast<Fl_Button*>(Widget())->shortcut(value ? FL_Enter : 0);
}

void TButton::Click()
{
    // The form's result is set before OnClick runs, so the handler already sees it.
    if (modalResult != mrNone)
        if (TForm* form = ParentForm())
            form->SetModalResult(modalResult);
    if (OnClick)
        OnClick(this);
}

void TButton::WidgetClicked(Fl_Widget*)
{
    Click();
}
