#pragma once
// The OpenGL window the device draws into: a child covering its form. It shows only what the
// device presents, and leaves the pointer to the form (its popup menu and cursor).
#include <FL/Fl_Gl_Window.H>

class BackBufferWindow final : public Fl_Gl_Window {
public:
    BackBufferWindow(int width, int height);

    // Stops the X server from delivering pointer and key events here, so that they go up to the form.
    void PassInputToParent();

    int handle(int event) override;
    void draw() override;
    void flush() override;
};
