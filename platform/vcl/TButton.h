#pragma once
// A push button. Clicking it sets its form's ModalResult (when its own is not mrNone), then fires OnClick.
#include "platform/vcl/TControl.h"

class TButton : public TControl {
public:
    explicit TButton(TComponent* owner);

    // The default button is clicked by the Enter key.
    void SetDefault(bool value);
    TModalResult ModalResult() const { return modalResult; }
    void SetModalResult(TModalResult result) { modalResult = result; }
    void Click();

    TNotifyEvent OnClick;

protected:
    void WidgetClicked(Fl_Widget* source) override;

private:
    TModalResult modalResult = mrNone;
};
