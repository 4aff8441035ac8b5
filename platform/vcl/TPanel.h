#pragma once
// A panel framed by an outer and an inner bevel; the controls it owns sit inside it.
#include "platform/vcl/TControl.h"

class BevelPanel;

class TPanel : public TControl {
public:
    explicit TPanel(TComponent* owner);

    void SetBevelOuter(TBevelCut cut);
    void SetBevelInner(TBevelCut cut);

protected:
    Fl_Group* ChildGroup() const override;

private:
    BevelPanel* panel;
};
