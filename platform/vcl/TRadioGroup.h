#pragma once
// A group box of radio buttons, one per item, top to bottom. ItemIndex -1 selects none.
// Changing ItemIndex, by a click or by SetItemIndex, fires OnClick; setting the index it already
// has fires nothing. An index below -1 is taken as -1, one above the last item as the last item.
#include <string>

#include "platform/vcl/TControl.h"

class RadioGroupBox;

class TRadioGroup : public TControl {
public:
    explicit TRadioGroup(TComponent* owner);

    void AddItem(const std::string& text);
    int ItemCount() const;
    int ItemIndex() const { return itemIndex; }
    void SetItemIndex(int index);

    TNotifyEvent OnClick;

protected:
    void FontChanged() override;
    void CaptionChanged() override;
    void WidgetClicked(Fl_Widget* source) override;

private:
    RadioGroupBox* box;
    int itemIndex = -1;
};
