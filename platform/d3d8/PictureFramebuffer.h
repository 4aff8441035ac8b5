#pragma once
// An OpenGL framebuffer object of the back buffer's size, bound for drawing and reading while it
// lives: the picture is drawn here at its own size and read back whole.
#include <cstdint>
#include <memory>
#include <vector>

class PictureFramebuffer {
public:
    // In the current context; null where the driver offers no framebuffer objects (OpenGL 3.0 or
    // ARB_framebuffer_object) or cannot draw into this one.
    static std::unique_ptr<PictureFramebuffer> Create(int width, int height);

    // Deletes the framebuffer where the context it was made in is current; a context that has gone
    // took it along.
    ~PictureFramebuffer();
    PictureFramebuffer(const PictureFramebuffer&) = delete;
    PictureFramebuffer& operator=(const PictureFramebuffer&) = delete;

    // The picture as 0xAARRGGBB pixels, bottom row first; waits for the drawing.
    const std::vector<std::uint32_t>& Read();

private:
    struct Calls;

    PictureFramebuffer(const Calls& calls, int width, int height);

    const Calls& calls;
    void* const context;
    const int width;
    const int height;
    unsigned int framebuffer = 0;
    unsigned int colour = 0;
    std::vector<std::uint32_t> pixels;
};
