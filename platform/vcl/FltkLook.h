#pragma once
// How the designed fonts, colours and cursors look on FLTK. Used only inside the class library.
#include <FL/Enumerations.H>

#include "platform/vcl/VclTypes.h"

Fl_Font FontOf(const TFont& font);
Fl_Color ColorOf(TColor color);
Fl_Cursor CursorOf(TCursor cursor);
