#pragma once
// Window messages as a form's window procedure receives them.
#include <functional>

#include "platform/win32/WinTypes.h"

constexpr UINT WM_SETCURSOR = 0x0020;
constexpr UINT WM_MOUSEMOVE = 0x0200;
constexpr LPARAM HTCLIENT = 1;

struct TMessage {
    UINT Msg;
    WPARAM WParam;
    LPARAM LParam;
    LRESULT Result;
};

using TWndMethod = std::function<void(TMessage& message)>;
