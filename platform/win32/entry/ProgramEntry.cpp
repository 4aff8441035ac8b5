// The C entry of a program whose own entry is WinMain.
#include "platform/win32/WinMain.h"

int main()
{
    return WinMain(nullptr, nullptr, nullptr, 1);
}
