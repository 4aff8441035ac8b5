#pragma once
// A menu item; the caption "-" makes it a separator. Owned by its popup menu, in which it is listed.
#include <string>

#include "platform/vcl/TComponent.h"
#include "platform/vcl/VclTypes.h"

class TPopupMenu;

class TMenuItem : public TComponent {
public:
    explicit TMenuItem(TPopupMenu* menu);

    const std::string& Caption() const { return caption; }
    void SetCaption(const std::string& text) { caption = text; }
    bool IsSeparator() const { return caption == "-"; }
    void Click();

    TNotifyEvent OnClick;

private:
    std::string caption;
};
