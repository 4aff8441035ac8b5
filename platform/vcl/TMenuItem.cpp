/*
 * Fires the item's OnClick handler, if one is set, with the item as sender.
 */
#include "platform/vcl/TMenuItem.h"

#include "platform/vcl/TPopupMenu.h"

TMenuItem::TMenuItem(TPopupMenu* menu) : TComponent(menu) {}

void TMenuItem::Click()
{
    if (OnClick)
        OnClick(this);
}
