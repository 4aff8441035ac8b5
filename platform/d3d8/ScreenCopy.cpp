/*
 * Puts a scaled picture into an X window through an XImage, using MIT shared memory when the
 * server takes it and the connection otherwise. Create accepts only 24-bit 0xRRGGBB visuals whose
 * pixels the server keeps as 32-bit words in host order, so scaled words go into the image
 * unchanged. Each frame calls Scale and then Put. Scale remakes the image when the size changes
 * and waits if the server may still be reading the shared image. Put paints the black bars, sends
 * the image and records the request number that Scale waits on.
 */
#include "platform/d3d8/ScreenCopy.h"

#include "platform/win32/XDisplay.h"

#include <X11/Xutil.h>
#include <bit>
#include <sys/ipc.h>
#include <sys/shm.h>

std::unique_ptr<ScreenCopy> ScreenCopy::Create(Display* display, ::Window window)
{
    XWindowAttributes attributes{};
    if (XGetWindowAttributes(display, window, &attributes) == 0 || attributes.visual == nullptr)
        return nullptr;
    const Visual& visual = *attributes.visual;
    if (attributes.depth != 24 || visual.red_mask != 0xFF0000 || visual.green_mask != 0xFF00 ||
        visual.blue_mask != 0xFF)
        return nullptr;
    // A probe image tells how the server lays out this visual's pixels.
    XImage* probe = XCreateImage(display, attributes.visual, 24, ZPixmap, 0, nullptr, 1, 1, 32, 0);
    if (probe == nullptr)
        return nullptr;
    // Both conditions let a uint32 written by NearestScale be the server's pixel as it stands.
    const bool hostOrder = probe->bits_per_pixel == 32 &&
                           (probe->byte_order == LSBFirst) == (std::endian::native == std::endian::little);
    XDestroyImage(probe);
    if (!hostOrder)
        return nullptr;
    return std::unique_ptr<ScreenCopy>(new ScreenCopy(display, window, attributes.visual, attributes.depth));
}

ScreenCopy::ScreenCopy(Display* display, ::Window window, Visual* visual, int depth)
    : display(display), window(window), visual(visual), depth(depth), gc(XCreateGC(display, window, 0, nullptr)),
      serverSharesMemory(XShmQueryExtension(display) != False)
{
    // Pixel 0 is black in the visual checked by Create, so the bars are black.
    XSetForeground(display, gc, 0);
}

ScreenCopy::~ScreenCopy()
{
    FreeImage();
    XFreeGC(display, gc);
}

void ScreenCopy::MakeImage(const Place& wanted)
{
    FreeImage();
    place = wanted;
    if (serverSharesMemory) {
        // Cleared so a failed attempt leaves no stale id or address for FreeImage.
        segment = {};
        image = XShmCreateImage(display, visual, static_cast<unsigned int>(depth), ZPixmap, nullptr, &segment,
                                static_cast<unsigned int>(place.Width), static_cast<unsigned int>(place.Height));
        if (image != nullptr) {
            const std::size_t bytes =
                static_cast<std::size_t>(image->bytes_per_line) * static_cast<std::size_t>(place.Height);
            // Sized from the server's line stride, which may be wider than Width × 4.
            segment.shmid = shmget(IPC_PRIVATE, bytes, IPC_CREAT | 0600);
            void* const memory = segment.shmid >= 0 ? shmat(segment.shmid, nullptr, 0) : nullptr;
            const bool mapped = memory != nullptr && memory != reinterpret_cast<void*>(-1);
            if (mapped) {
                segment.shmaddr = image->data = static_cast<char*>(memory);
                segment.readOnly = False;
                // A server on another machine cannot reach our memory: it refuses the segment, and
                // later images go over the connection.
                XErrorTrap trap(display);
                // Both the call's result and any error caught by the trap must be clean; clearing
                // serverSharesMemory makes every later MakeImage skip straight to own pixels.
                shared = XShmAttach(display, &segment) != False && !trap.Failed();
                serverSharesMemory = shared;
            }
            // Marked for removal now, the segment goes once both sides detach, even if the process
            // dies without FreeImage.
            if (segment.shmid >= 0)
                shmctl(segment.shmid, IPC_RMID, nullptr);
            if (shared)
                return;
            if (mapped)
                shmdt(memory);
            // Nulled so that XDestroyImage frees no pixel memory it does not own.
            image->data = nullptr;
            XDestroyImage(image);
            image = nullptr;
        }
    }
    // Fallback pixels in ownPixels, rows Width × 4 bytes apart, with a bitmap pad of 32.
    ownPixels.assign(static_cast<std::size_t>(place.Width) * static_cast<std::size_t>(place.Height), 0);
    image = XCreateImage(display, visual, static_cast<unsigned int>(depth), ZPixmap, 0,
                         reinterpret_cast<char*>(ownPixels.data()), static_cast<unsigned int>(place.Width),
                         static_cast<unsigned int>(place.Height), 32, place.Width * 4);
}

void ScreenCopy::FreeImage()
{
    if (image == nullptr)
        return;
    if (shared) {
        // The server lets go of the segment before it goes.
        XShmDetach(display, &segment);
        // The round trip makes sure the server has handled the detach before shmdt unmaps the
        // memory.
        XSync(display, False);
        shmdt(segment.shmaddr);
        shared = false;
    }
    image->data = nullptr;
    XDestroyImage(image);
    image = nullptr;
    ownPixels.clear();
    // No put can be pending for an image that is gone.
    putPending = false;
}

void ScreenCopy::Scale(const std::vector<std::uint32_t>& picture, int width, int height, const Place& wanted)
{
    // Only a change of size remakes the image; a move just updates place.
    if (image == nullptr || wanted.Width != place.Width || wanted.Height != place.Height)
        MakeImage(wanted);
    place = wanted;
    if (image == nullptr)
        return;
    // The lookup tables are reused while the output size stays the same.
    if (!scale || scale->OutWidth() != place.Width || scale->OutHeight() != place.Height)
        scale.emplace(width, height, place.Width, place.Height);
    // The server's notice that the last copy is done has usually been read by now (the keyboard
    // reads the connection every tick); otherwise the image waits for the server.
    if (putPending && LastKnownRequestProcessed(display) < putRequest)
        XSync(display, False);
    putPending = false;
    // The stride in pixels is bytes_per_line / 4, since Create made sure each pixel is 4 bytes.
    scale->Apply(picture.data(), reinterpret_cast<std::uint32_t*>(image->data),
                 static_cast<std::size_t>(image->bytes_per_line) / 4);
}

void ScreenCopy::Put(int windowWidth, int windowHeight)
{
    if (image == nullptr)
        return;
    const auto fill = [this](int x, int y, int width, int height) {
        if (width > 0 && height > 0)
            XFillRectangle(display, window, gc, x, y, static_cast<unsigned int>(width),
                           static_cast<unsigned int>(height));
    };
    // Full-width bars above and below, then left and right bars at the picture's height, so no
    // area is filled twice; with a 1920 × 1080 window and place {240, 0, 1440, 1080}, only the two
    // 240-wide side bars are drawn.
    const int right = place.X + place.Width;
    const int bottom = place.Y + place.Height;
    fill(0, 0, windowWidth, place.Y);
    fill(0, bottom, windowWidth, windowHeight - bottom);
    fill(0, place.Y, place.X, place.Height);
    fill(right, place.Y, windowWidth - right, place.Height);
    const auto width = static_cast<unsigned int>(place.Width);
    const auto height = static_cast<unsigned int>(place.Height);
    if (shared) {
        // The last argument asks for a completion event, and the number of the request just queued
        // is kept so that Scale can tell whether the server is done reading.
        XShmPutImage(display, window, gc, image, 0, 0, place.X, place.Y, width, height, True);
        putRequest = NextRequest(display) - 1;
        putPending = true;
    } else {
        // XPutImage copies the pixels into the request, so the image is free again at once.
        XPutImage(display, window, gc, image, 0, 0, place.X, place.Y, width, height);
    }
    // Sends the queued requests without waiting for the server.
    XFlush(display);
}
