/*
 * The ticked state lives in a field that is mirrored into an FLTK check button; a click reads the
 * widget back through SetChecked.
 */
#include "platform/vcl/TCheckBox.h"

#include <FL/Fl_Check_Button.H>

TCheckBox::TCheckBox(TComponent* owner) : TControl(owner)
{
    Attach(new Fl_Check_Button(0, 0, 97, 17));
}

void TCheckBox::SetChecked(bool value)
{
    if (value == checked)
        return;
    checked = value;
    static_cast<Fl_Check_Button*>(Widget())->value(checked ? 1 : 0);
    if (OnClick)
        OnClick(this);
}

void TCheckBox::WidgetClicked(Fl_Widget*)
{
    // By now the widget has toggled itself, so its value differs from checked and OnClick fires.
    SetChecked(static_cast<Fl_Check_Button*>(Widget())->value() != 0);
}
