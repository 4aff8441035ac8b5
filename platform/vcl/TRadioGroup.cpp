/*
 * Builds the radio group from a framed group widget that gets one round radio button per item,
 * stacked in equal rows under the caption. Each button takes the box's callback, and a click that
 * WidgetClicked receives becomes a SetItemIndex call. SetItemIndex clamps the index, sets each
 * button's value and fires OnClick. Font changes restyle every button and lay the rows out again;
 * caption changes only redraw.
 */
#include "platform/vcl/TRadioGroup.h"

#include <algorithm>

#include <FL/Fl_Group.H>
#include <FL/Fl_Round_Button.H>
#include <FL/fl_draw.H>

#include "platform/vcl/FltkLook.h"

// The frame with its caption set into the top line, and the radio buttons laid out below it.
class RadioGroupBox : public Fl_Group {
public:
    RadioGroupBox() : Fl_Group(0, 0, 185, 105)
    {
        end();
        align(FL_ALIGN_TOP_LEFT | FL_ALIGN_INSIDE);
    }

    void resize(int x, int y, int w, int h) override
    {
        Fl_Widget::resize(x, y, w, h);
        Arrange();
    }

    void Arrange()
    {
        if (children() == 0)
            return;
        const int top = labelsize() + 2;
        // Rows share the height left under the caption and a 2-pixel bottom margin. For example, a
        // height of 105, label size 12 and 3 items give top 14 and rows of (105-14-2)/3 = 29. The
        // row height is at least 1 in a box too small for the rows.
        const int rowHeight = std::max(1, (h() - top - 2) / children());
        for (int i = 0; i < children(); ++i)
            child(i)->resize(x() + 8, y() + top + i * rowHeight, w() - 12, rowHeight);
        redraw();
    }

protected:
    void draw() override
    {
        if ((damage() & ~FL_DAMAGE_CHILD) != 0) {
            const int half = labelsize() / 2;
            fl_draw_box(FL_FLAT_BOX, x(), y(), w(), h(), color());
            fl_draw_box(FL_ENGRAVED_FRAME, x(), y() + half, w(), h() - half, color());
            if (label() != nullptr && *label() != '\0') {
                int textWidth = 0, textHeight = 0;
                fl_font(labelfont(), labelsize());
                fl_measure(label(), textWidth, textHeight, 0);
                fl_color(color());
                // Paints the background over the frame's top line behind the caption, so the
                // caption looks set into the line.
                fl_rectf(x() + 6, y(), textWidth + 4, textHeight);
                draw_label(x() + 8, y(), textWidth, textHeight, FL_ALIGN_LEFT | FL_ALIGN_INSIDE);
            }
        }
        draw_children();
    }
};

TRadioGroup::TRadioGroup(TComponent* owner) : TControl(owner), box(new RadioGroupBox)
{
    Attach(box);
}

void TRadioGroup::AddItem(const std::string& text)
{
    auto* button = new Fl_Round_Button(0, 0, 10, 10);
    button->type(FL_RADIO_BUTTON);
    button->copy_label(text.c_str());
    button->labelfont(FontOf(Font()));
    button->labelsize(Font().Height);
    // Gives the button the box's callback and data, so its clicks go wherever the box's own go.
    button->callback(box->callback(), box->user_data());
    box->add(button);
    box->Arrange();
}

int TRadioGroup::ItemCount() const
{
    return box->children();
}

void TRadioGroup::SetItemIndex(int index)
{
    index = std::clamp(index, -1, ItemCount() - 1);
    if (index == itemIndex)
        return;
    itemIndex = index;
    for (int i = 0; i < ItemCount(); ++i)
        static_cast<Fl_Round_Button*>(box->child(i))->value(i == itemIndex ? 1 : 0);
    if (OnClick)
        OnClick(this);
}

void TRadioGroup::WidgetClicked(Fl_Widget* source)
{
    const int index = box->find(source);
    // find returns the child count for a widget that is not a child, so the bound turns other
    // widgets away; a button that reports itself turned off changes nothing.
    if (index < ItemCount() && static_cast<Fl_Round_Button*>(source)->value() != 0)
        SetItemIndex(index);
}

void TRadioGroup::FontChanged()
{
    TControl::FontChanged();
    for (int i = 0; i < ItemCount(); ++i) {
        box->child(i)->labelfont(FontOf(Font()));
        box->child(i)->labelsize(Font().Height);
    }
    box->Arrange();
}

void TRadioGroup::CaptionChanged()
{
    TControl::CaptionChanged();
    box->redraw();
}
