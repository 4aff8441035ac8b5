#pragma once
// What a window of the program tells the desktop of itself, where the toolkit leaves it untold or
// says it wrongly: the program's name and class, and the type of its title.
class Fl_Window;

// Gives a shown window the name and class the toolkit gives the program's other windows (its
// default class, capitalised for the class as the toolkit does), which it leaves off the windows
// no window manager manages, such as its menus'.
void GiveProgramClass(Fl_Window& window);

// The toolkit writes a shown top-level window's title (WM_NAME, WM_ICON_NAME) as STRING, which is
// Latin-1, whatever its text: a title that is not plain ASCII is written again as the UTF-8 it is,
// typed UTF8_STRING. Called after each time the toolkit writes the title (at show, at each change).
void RetypeTitle(Fl_Window& window);
