#include "platform/vcl/TLabel.h"

#include <FL/Fl_Box.H>

// The box has no width: its caption is drawn outside to its right, as wide as the text.
TLabel::TLabel(TComponent* owner) : TControl(owner)
{
    auto* box = new Fl_Box(0, 0, 0, 13);
    box->box(FL_NO_BOX);
    box->align(FL_ALIGN_RIGHT);
    Attach(box);
}

void TLabel::FontChanged()
{
    TControl::FontChanged();
    Widget()->size(0, Font().Height + 2);
}
