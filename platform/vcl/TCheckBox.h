#pragma once
// A check box. Its ticked state fires OnClick whenever it changes, by a click or by SetChecked;
// setting the state it already has fires nothing.
#include "platform/vcl/TControl.h"

class TCheckBox : public TControl {
public:
    explicit TCheckBox(TComponent* owner);

    bool Checked() const { return checked; }
    void SetChecked(bool value);

    TNotifyEvent OnClick;

protected:
    void WidgetClicked(Fl_Widget* source) override;

private:
    bool checked = false;
};
