#pragma once
// A popup menu: its items are the menu items it owns, top to bottom in creation order.
#include <vector>

#include "platform/vcl/TComponent.h"

class TMenuItem;

class TPopupMenu : public TComponent {
public:
    explicit TPopupMenu(TComponent* owner);

    // With AutoPopup on, a right click on the form that holds the menu pops it up.
    bool AutoPopup() const { return autoPopup; }
    void SetAutoPopup(bool value) { autoPopup = value; }

    std::vector<TMenuItem*> Items() const;
    // Pops the menu up at the pointer of the event being handled and clicks the item chosen.
    void PopupAtPointer();
    // Takes down a menu that is popped up, as Escape does there: no item is chosen, and the toolkit's
    // loop that waits for the choice returns after the events being handled.
    static void CloseShown();

private:
    bool autoPopup = true;
};
