#include "platform/vcl/TPopupMenu.h"

#include <FL/Fl.H>
#include <FL/Fl_Menu_Item.H>
#include <FL/Fl_Window.H>
#include <FL/x.H>

#include "platform/vcl/FltkLook.h"
#include "platform/vcl/TMenuItem.h"
#include "platform/vcl/WindowIdentity.h"

namespace {

bool shown = false;
Window named = None;

// The toolkit's menu window carries no name or class of its own; it is the window holding the grab
// once the menu's loop waits, which calls this before each wait.
void NameMenuWindow(void*)
{
    Fl_Window* const menu = Fl::grab();
    if (menu == nullptr || !menu->shown() || fl_xid(menu) == named)
        return;
    named = fl_xid(menu);
    GiveProgramClass(*menu);
}

}

TPopupMenu::TPopupMenu(TComponent* owner) : TComponent(owner) {}

std::vector<TMenuItem*> TPopupMenu::Items() const
{
    std::vector<TMenuItem*> items;
    for (TComponent* component : Components())
        if (auto* item = dynamic_cast<TMenuItem*>(component))
            items.push_back(item);
    return items;
}

void TPopupMenu::PopupAtPointer()
{
    const TFont look;
    const Fl_Font font = FontOf(look);
    std::vector<Fl_Menu_Item> entries;
    for (TMenuItem* item : Items()) {
        if (item->IsSeparator()) {
            if (!entries.empty())
                entries.back().flags |= FL_MENU_DIVIDER;
            continue;
        }
        entries.push_back(Fl_Menu_Item{item->Caption().c_str(), 0, nullptr, item, 0,
            FL_NORMAL_LABEL, font, static_cast<Fl_Fontsize>(look.Height), FL_FOREGROUND_COLOR});
    }
    if (entries.empty())
        return;
    entries.push_back(Fl_Menu_Item{});
    shown = true;
    Fl::add_check(NameMenuWindow);
    const Fl_Menu_Item* chosen = entries.front().popup(Fl::event_x(), Fl::event_y());
    Fl::remove_check(NameMenuWindow);
    named = None;
    shown = false;
    if (chosen != nullptr)
        static_cast<TMenuItem*>(chosen->user_data())->Click();
}

void TPopupMenu::CloseShown()
{
    // The toolkit's menu holds the grab while it waits; it has no call to end that wait, so it is
    // handed the Escape key a user would press.
    Fl_Window* const menu = Fl::grab();
    if (!shown || menu == nullptr)
        return;
    const int key = Fl::e_keysym;
    Fl::e_keysym = FL_Escape;
    menu->handle(FL_KEYBOARD);
    Fl::e_keysym = key;
}
