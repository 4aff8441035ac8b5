/*
 * Saves and restores the placement of the desktop's top-level windows. twInitialize enumerates
 * them with Saving, and each visible one gets a record that links itself at the front of List.
 * twDispose enumerates again with Restoring, deleting each window's record, whose destructor puts
 * its placement back, then frees the records of windows that were not enumerated.
 */
#include "engine/TalWin.h"

#include "engine/DebugLog.h"
#include "engine/FrontList.h"

namespace {

// Passed as EnumWindows' LPARAM to tell EnumProc which pass is running.
constexpr LPARAM Saving = 1;
constexpr LPARAM Restoring = 0;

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
        // A window without a record gives null here, and deleting null does nothing.
        delete Find(hwnd);
    }
    return TRUE;
}

TalWin::TalWin(HWND hwnd)
    : Handle(hwnd)
    , Placement{}
{
    PushFront(List, *this);
    // GetWindowPlacement needs the length set before it is called.
    Placement.length = sizeof(WINDOWPLACEMENT);
    GetWindowPlacement(Handle, &Placement);
    DebugLog::Address(" save HWND =", Handle);
}

TalWin::~TalWin()
{
    if (IsWindow(Handle)) {
        DebugLog::Address(" restore HWND =", Handle);
        SetWindowPlacement(Handle, &Placement);
    }
    Unlink(List, *this);
}
