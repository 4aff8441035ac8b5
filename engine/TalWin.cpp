#include "engine/TalWin.h"

#include "engine/DebugLog.h"
#include "engine/FrontList.h"

#include <cstdint>

namespace {

constexpr LPARAM Saving = 1;
constexpr LPARAM Restoring = 0;

std::uint32_t HandleValue(HWND hwnd)
{
    return static_cast<std::uint32_t>(reinterpret_cast<std::uintptr_t>(hwnd));
}

}

TalWin* TalWin::List = nullptr;

void TalWin::twInitialize()
{
    DebugLog::Line("<TalWin::twInitialize>");
    List = nullptr;
    EnumWindows(EnumProc, Saving);
}

void TalWin::twDispose()
{
    DebugLog::Line("<TalWin::twDispose>");
    EnumWindows(EnumProc, Restoring);
    DeleteFromFront(List);
}

TalWin* TalWin::Find(HWND hwnd)
{
    for (TalWin* record = List; record != nullptr; record = record->Next)
        if (record->Handle == hwnd)
            return record;
    return nullptr;
}

BOOL TalWin::EnumProc(HWND hwnd, LPARAM value)
{
    if (value == Saving) {
        if (IsWindowVisible(hwnd))
            new TalWin(hwnd);
    } else {
        delete Find(hwnd);
    }
    return TRUE;
}

TalWin::TalWin(HWND hwnd)
    : Handle(hwnd)
    , Placement{}
{
    PushFront(List, *this);
    Placement.length = sizeof(WINDOWPLACEMENT);
    GetWindowPlacement(Handle, &Placement);
    DebugLog::Hex(" save HWND =", HandleValue(Handle));
}

TalWin::~TalWin()
{
    if (IsWindow(Handle)) {
        DebugLog::Hex(" restore HWND =", HandleValue(Handle));
        SetWindowPlacement(Handle, &Placement);
    }
    Unlink(List, *this);
}
