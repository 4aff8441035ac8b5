#pragma once
// The placement of the desktop's other windows, saved at start-up and put back at shut-down.
#include "platform/win32/WindowPlacement.h"

class TalWin {
public:
    // Empties the list and saves every visible top-level window.
    static void twInitialize();
    // Restores every saved window that still exists and deletes every record.
    static void twDispose();
    static TalWin* Find(HWND hwnd);
    static BOOL EnumProc(HWND hwnd, LPARAM value);

    explicit TalWin(HWND hwnd);
    // Restores the window if it still exists, then unlinks the record.
    virtual ~TalWin();

    TalWin(const TalWin&) = delete;
    TalWin& operator=(const TalWin&) = delete;

    // Newest first.
    static TalWin* List;

    HWND Handle;
    WINDOWPLACEMENT Placement;
    TalWin* Prev;
    TalWin* Next;
};
