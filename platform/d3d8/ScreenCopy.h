#pragma once
// The full-screen window's picture put by the X server from an image of ours: the back buffer read
// back from OpenGL and scaled into it by nearest pixels, with black bars around it. On a software
// renderer one such copy costs less than drawing every sprite at the screen's scale. The image is
// shared memory where the server offers it.
#include "platform/d3d8/NearestScale.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include <X11/Xlib.h>
#include <X11/extensions/XShm.h>

class ScreenCopy {
public:
    // Where the scaled picture lands in the window, in the window's pixels from its top-left.
    struct Place {
        int X, Y, Width, Height;
    };

    // Null where the window's pixels are not 32-bit 0xRRGGBB in this machine's byte order.
    static std::unique_ptr<ScreenCopy> Create(Display* display, ::Window window);

    ~ScreenCopy();
    ScreenCopy(const ScreenCopy&) = delete;
    ScreenCopy& operator=(const ScreenCopy&) = delete;

    // Scales the picture (`width` × `height`, bottom row first) into the image for `place`.
    void Scale(const std::vector<std::uint32_t>& picture, int width, int height, const Place& place);

    // Sends the image and the bars beside or above and below it to the window; the server copies
    // the image while the program goes on, and says when it is done.
    void Put(int windowWidth, int windowHeight);

private:
    ScreenCopy(Display* display, ::Window window, Visual* visual, int depth);

    // An image of the size of `place`, in shared memory where it can be.
    void MakeImage(const Place& place);
    void FreeImage();

    Display* const display;
    const ::Window window;
    Visual* const visual;
    const int depth;
    const GC gc;
    bool serverSharesMemory;
    Place place{};
    XImage* image = nullptr;
    // The image's shared memory, where the server took it; the image keeps its address.
    XShmSegmentInfo segment{};
    bool shared = false;
    // The image's pixels where they are not shared.
    std::vector<std::uint32_t> ownPixels;
    std::optional<NearestScale> scale;
    // The server may still be reading the shared image for the request of this number.
    bool putPending = false;
    unsigned long putRequest = 0;
};
