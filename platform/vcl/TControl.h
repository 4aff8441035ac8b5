#pragma once
// A control on a form: its place inside its parent, font, caption, cursor and enabled state.
// The owner is also the parent: a control sits inside the form or panel that owns it.
#include <string>

#include "platform/vcl/TComponent.h"
#include "platform/vcl/VclTypes.h"

class Fl_Group;
class Fl_Widget;
class TForm;

class TControl : public TComponent {
public:
    explicit TControl(TComponent* owner);
    ~TControl() override;

    // A form places its frame rather than its widget.
    virtual int Left() const;
    virtual int Top() const;
    int Width() const;
    int Height() const;
    void SetLeft(int left);
    void SetTop(int top);
    virtual void SetBounds(int left, int top, int width, int height);

    bool Enabled() const;
    void SetEnabled(bool enabled);
    TCursor Cursor() const { return cursor; }
    void SetCursor(TCursor value) { cursor = value; }
    const TFont& Font() const { return font; }
    void SetFont(const TFont& value);
    const std::string& Caption() const { return caption; }
    void SetCaption(const std::string& text);
    void SetColor(TColor color);

    // The form this control sits on (the form itself for a form).
    TForm* ParentForm();

    Fl_Widget* Widget() const { return widget; }

protected:
    // Takes the widget over and places it inside the parent's group.
    void Attach(Fl_Widget* created);
    // Where the children's coordinates start, in the coordinates of the window holding them.
    virtual int ChildOriginX() const;
    virtual int ChildOriginY() const;
    virtual Fl_Group* ChildGroup() const { return nullptr; }
    virtual void FontChanged();
    virtual void CaptionChanged();
    // A click on the widget or on one of its parts.
    virtual void WidgetClicked(Fl_Widget* source);

private:
    TControl* ParentControl() const;
    static void WidgetCallback(Fl_Widget* source, void* control);

    Fl_Widget* widget = nullptr;
    TFont font;
    TCursor cursor = crDefault;
    std::string caption;
};
