#pragma once
// Event handlers run from FLTK's callbacks: an exception they raise goes to the application's
// exception handling and the message loop goes on. Used only inside the class library.
#include "platform/vcl/TApplication.h"

template <class Action>
void RunGuarded(TObject* sender, Action&& action)
{
    try {
        action();
    } catch (...) {
        Application->HandleException(sender);
    }
}
