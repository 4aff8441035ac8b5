#include "platform/vcl/FltkLook.h"

#include <FL/Fl.H>

namespace {

// IPAPGothic has the metrics of the forms' Japanese face. FLTK's Xft font names begin with a style
// character; the leading blank asks for the plain style.
constexpr const char* JapaneseFace = "ＭＳ Ｐゴシック";
constexpr const char* JapaneseFaceOnLinux = " IPAPGothic";
constexpr Fl_Font JapaneseFont = FL_FREE_FONT;

}

Fl_Font FontOf(const TFont& font)
{
    if (font.Name != JapaneseFace)
        return FL_HELVETICA;
    static const bool registered = [] {
        Fl::set_font(JapaneseFont, JapaneseFaceOnLinux);
        return true;
    }();
    (void)registered;
    return JapaneseFont;
}

Fl_Color ColorOf(TColor color)
{
    switch (color) {
    case TColor::clBtnFace:
        return fl_rgb_color(212, 208, 200);
    case TColor::clWindow:
    case TColor::clWhite:
        return FL_WHITE;
    case TColor::clBlack:
        return FL_BLACK;
    }
    return FL_BACKGROUND_COLOR;
}

Fl_Cursor CursorOf(TCursor cursor)
{
    switch (cursor) {
    case crNone:
        return FL_CURSOR_NONE;
    case crArrow:
        return FL_CURSOR_ARROW;
    case crCross:
        return FL_CURSOR_CROSS;
    case crUpArrow:
        return FL_CURSOR_N;
    case crHandPoint:
        return FL_CURSOR_HAND;
    case crDefault:
        break;
    }
    return FL_CURSOR_DEFAULT;
}
