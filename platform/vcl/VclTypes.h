#pragma once
// The value types and event signatures the forms and controls are designed with.
#include <functional>
#include <string>

#include "platform/vcl/TObject.h"

class Exception;

using TNotifyEvent = std::function<void(TObject* sender)>;
using TIdleEvent = std::function<void(TObject* sender, bool& done)>;
using TExceptionEvent = std::function<void(TObject* sender, Exception* exception)>;
using TDisplayLostEvent = std::function<void(TObject* sender, const std::string& reason)>;

enum class TColor { clBtnFace, clWindow, clBlack, clWhite };

enum TCursor : int {
    crDefault = 0,
    crNone = -1,
    crArrow = -2,
    crCross = -3,
    crUpArrow = -10,
    crHandPoint = -21,
};

constexpr int DEFAULT_CHARSET = 1;
constexpr int SHIFTJIS_CHARSET = 128;

struct TFont {
    std::string Name = "ＭＳ Ｐゴシック";
    int Height = 12;  // in pixels
    int Charset = DEFAULT_CHARSET;
};

enum class TFormBorderStyle { bsNone, bsSingle, bsSizeable, bsDialog };

// The caption buttons of a form's frame, as a set of bits.
using TBorderIcons = unsigned;
constexpr TBorderIcons biSystemMenu = 1;
constexpr TBorderIcons biMinimize = 2;
constexpr TBorderIcons biMaximize = 4;

enum class TPosition { poDesigned, poScreenCenter };

enum class TBevelCut { bvNone, bvLowered, bvRaised };

using TModalResult = int;
constexpr TModalResult mrNone = 0;
constexpr TModalResult mrOk = 1;
constexpr TModalResult mrCancel = 2;
