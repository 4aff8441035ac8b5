/*
 * Each control wraps one FLTK widget. Attach stores the widget, adds it to the parent's child
 * group and routes its callback through RunGuarded to WidgetClicked. Positions are relative: Left,
 * Top and SetBounds convert between a coordinate measured from the parent's child origin and the
 * widget's absolute x and y. That origin defaults to the parent widget's own corner.
 */
#include "platform/vcl/TControl.h"

#include <FL/Fl_Group.H>
#include <FL/Fl_Widget.H>

#include "platform/vcl/EventGuard.h"
#include "platform/vcl/FltkLook.h"
#include "platform/vcl/TForm.h"

TControl::TControl(TComponent* owner) : TComponent(owner)
{
    // The parent's font is copied at construction, so later changes to the parent's font do not
    // reach children already made.
    if (const TControl* parent = ParentControl())
        font = parent->font;
}

TControl::~TControl()
{
    // Children first: their widgets leave this widget's group before it goes.
    DestroyComponents();
    // DestroyComponents has already run, so no child widget is still inside this one when it is
    // deleted.
    delete widget;
}

TControl* TControl::ParentControl() const
{
    return dynamic_cast<TControl*>(Owner());
}

void TControl::Attach(Fl_Widget* created)
{
    widget = created;
    widget->callback(WidgetCallback, this);
    if (const TControl* parent = ParentControl(); parent != nullptr && parent->ChildGroup() != nullptr) {
        parent->ChildGroup()->add(widget);
        // The widget was made at coordinates relative to its parent and is shifted into place
        // here; for example, a parent origin of (10,20) and a widget at (5,5) put it at (15,25).
        widget->position(parent->ChildOriginX() + widget->x(), parent->ChildOriginY() + widget->y());
    }
    // Every widget gets the control's current font, inherited or the default, as soon as it is
    // attached.
    FontChanged();
}

void TControl::WidgetCallback(Fl_Widget* source, void* control)
{
    auto* self = static_cast<TControl*>(control);
    RunGuarded(self, [&] { self->WidgetClicked(source); });
}

void TControl::WidgetClicked(Fl_Widget*) {}

int TControl::ChildOriginX() const
{
    return widget->x();
}

int TControl::ChildOriginY() const
{
    return widget->y();
}

int TControl::Left() const
{
    const TControl* parent = ParentControl();
    // A control without a parent control measures from 0, so its result is the widget's own x.
    return widget->x() - (parent != nullptr ? parent->ChildOriginX() : 0);
}

int TControl::Top() const
{
    const TControl* parent = ParentControl();
    return widget->y() - (parent != nullptr ? parent->ChildOriginY() : 0);
}

int TControl::Width() const
{
    return widget->w();
}

int TControl::Height() const
{
    return widget->h();
}

void TControl::SetLeft(int left)
{
    // Each single-edge setter keeps the other three values by reading them back through the
    // relative getters.
    SetBounds(left, Top(), Width(), Height());
}

void TControl::SetTop(int top)
{
    SetBounds(Left(), top, Width(), Height());
}

void TControl::SetBounds(int left, int top, int width, int height)
{
    const TControl* parent = ParentControl();
    const int originX = parent != nullptr ? parent->ChildOriginX() : 0;
    const int originY = parent != nullptr ? parent->ChildOriginY() : 0;
    widget->resize(originX + left, originY + top, width, height);
}

bool TControl::Enabled() const
{
    return widget->active() != 0;
}

void TControl::SetEnabled(bool enabled)
{
    if (enabled)
        widget->activate();
    else
        widget->deactivate();
}

void TControl::SetFont(const TFont& value)
{
    font = value;
    FontChanged();
}

void TControl::FontChanged()
{
    widget->labelfont(FontOf(font));
    widget->labelsize(font.Height);
    widget->redraw();
}

void TControl::SetCaption(const std::string& text)
{
    caption = text;
    CaptionChanged();
}

void TControl::CaptionChanged()
{
    widget->copy_label(caption.c_str());
    widget->redraw();
}

void TControl::SetColor(TColor color)
{
    widget->color(ColorOf(color));
    widget->redraw();
}

TForm* TControl::ParentForm()
{
    // The search starts with the control itself, so a form returns itself.
    for (TControl* control = this; control != nullptr; control = control->ParentControl())
        if (auto* form = dynamic_cast<TForm*>(control))
            return form;
    return nullptr;
}
