/*
 * Draws a panel as a flat box framed by up to two thin bevels, the outer one at the edge and the
 * inner one a pixel inside it, and hosts the panel's child controls in that same group. Each bevel
 * setter stores the cut and asks for a redraw.
 */
#include "platform/vcl/TPanel.h"

#include <FL/Fl_Group.H>
#include <FL/fl_draw.H>

class BevelPanel : public Fl_Group {
public:
    BevelPanel() : Fl_Group(0, 0, 185, 41) { end(); }

    TBevelCut outer = TBevelCut::bvRaised;
    TBevelCut inner = TBevelCut::bvNone;

protected:
    void draw() override
    {
        if ((damage() & ~FL_DAMAGE_CHILD) != 0) {
            fl_draw_box(FL_FLAT_BOX, x(), y(), w(), h(), color());
            DrawBevel(outer, 0);
            // The inner bevel moves one pixel in only when an outer bevel already takes the edge.
            DrawBevel(inner, outer == TBevelCut::bvNone ? 0 : 1);
        }
        draw_children();
    }

private:
    void DrawBevel(TBevelCut cut, int inset) const
    {
        if (cut == TBevelCut::bvNone)
            return;
        const Fl_Boxtype frame = cut == TBevelCut::bvRaised ? FL_THIN_UP_FRAME : FL_THIN_DOWN_FRAME;
        fl_draw_box(frame, x() + inset, y() + inset, w() - 2 * inset, h() - 2 * inset, color());
    }
};

TPanel::TPanel(TComponent* owner) : TControl(owner), panel(new BevelPanel)
{
    Attach(panel);
}

Fl_Group* TPanel::ChildGroup() const
{
    return panel;
}

void TPanel::SetBevelOuter(TBevelCut cut)
{
    panel->outer = cut;
    panel->redraw();
}

void TPanel::SetBevelInner(TBevelCut cut)
{
    panel->inner = cut;
    panel->redraw();
}
