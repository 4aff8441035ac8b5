/*
 * Builds the about dialog in code: a bevelled panel holding the program icon and four labels, and
 * an OK button whose modal result is mrOk. The icon is drawn from a character map. Each character
 * is turned into a colour value, row by row, and the image stretches the result to fit its bounds.
 */
#include "shell/About.h"

#include <array>
#include <cstdint>
#include <string_view>
#include <vector>

TAboutBox* AboutBox = nullptr;

namespace {

// The program icon: the player's ship over a night sky, one character a pixel.
constexpr std::array<std::string_view, 12> IconRows = {
    "..............",
    "......#.......",
    ".....#o#...*..",
    ".....#o#......",
    ".*..##o##.....",
    "...#######....",
    "..##=###=##...",
    ".###=###=###..",
    ".##..#r#..##..",
    ".....r.r......",
    "..*.......*...",
    "..............",
};

// Any character not listed, such as '.', falls to the default background value.
constexpr std::uint32_t ColourOf(char cell)
{
    switch (cell) {
    case '#':
        return 0xC8D0E0;
    case 'o':
        return 0x3070F0;
    case '=':
        return 0x607090;
    case 'r':
        return 0xF08020;
    case '*':
        return 0xF0F0A0;
    default:
        return 0x101830;
    }
}

// Pixels are row-major. Twelve rows of 14 characters give 168 values.
std::vector<std::uint32_t> IconPixels()
{
    std::vector<std::uint32_t> pixels;
    for (const std::string_view row : IconRows)
        for (const char cell : row)
            pixels.push_back(ColourOf(cell));
    return pixels;
}

TLabel* NewLabel(TComponent* owner, int left, int top, int fontHeight, const char* caption)
{
    auto* label = new TLabel(owner);
    label->SetFont(TFont{"ＭＳ Ｐゴシック", fontHeight, SHIFTJIS_CHARSET});
    // The height follows the font, so a 19-high font gives a 21-high label.
    label->SetBounds(left, top, 0, fontHeight + 2);
    label->SetCaption(caption);
    return label;
}

}

TAboutBox::TAboutBox(TComponent* Owner) : TForm(Owner)
{
    SetCaption("バージョン情報");
    SetBorderStyle(TFormBorderStyle::bsDialog);
    SetColor(TColor::clBtnFace);
    SetFont(TFont{"ＭＳ Ｐゴシック", 12, SHIFTJIS_CHARSET});
    SetClientWidth(298);
    SetClientHeight(211);
    SetPosition(TPosition::poScreenCenter);

    Panel1 = new TPanel(this);
    Panel1->SetBounds(8, 8, 281, 161);
    Panel1->SetBevelInner(TBevelCut::bvRaised);
    Panel1->SetBevelOuter(TBevelCut::bvLowered);
    Panel1->SetCursor(crUpArrow);

    // The image is owned by the panel, not by the form.
    ProgramIcon = new TImage(Panel1);
    ProgramIcon->SetBounds(8, 8, 65, 57);
    // The width comes from the first row, so every row must keep the same length. The 14 by 12
    // picture is stretched to 65 by 57.
    ProgramIcon->SetPicture(static_cast<int>(IconRows[0].size()), static_cast<int>(IconRows.size()), IconPixels());
    ProgramIcon->SetStretch(true);

    ProductName = NewLabel(Panel1, 88, 16, 19, "KorvaneNewVersion");
    Version = NewLabel(Panel1, 120, 48, 16, "Ver2.00");
    Version2 = NewLabel(Panel1, 112, 64, 12, "Linux edition");
    Copyright = NewLabel(Panel1, 80, 136, 13, "2026 orvik developers");

    OKButton = new TButton(this);
    OKButton->SetBounds(111, 180, 75, 25);
    OKButton->SetCaption("OK");
    OKButton->SetDefault(true);
    OKButton->SetModalResult(mrOk);
    OKButton->SetCursor(crHandPoint);
}
