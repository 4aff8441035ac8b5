/*
 * Draws the back buffer offscreen and reads it back, using an OpenGL framebuffer object with one
 * RGBA8 colour renderbuffer in the context current at creation. Create first checks that the
 * driver offers framebuffer objects and looks up their entry points at run time. It clears stale
 * errors, builds and binds the framebuffer, then keeps it only if nothing failed and it is
 * complete. Drawing and Read go to it from then on. The destructor gives the default framebuffer
 * back and deletes the objects, but only in the context that made them.
 */
#include "platform/d3d8/PictureFramebuffer.h"

#include <GL/gl.h>
#include <GL/glext.h>
#include <GL/glx.h>
#include <cstdlib>
#include <sstream>
#include <string>

// The framebuffer-object entry points, looked up at run time: OpenGL 1.x is all the library
// exports for certain.
struct PictureFramebuffer::Calls {
    PFNGLGENFRAMEBUFFERSPROC genFramebuffers = nullptr;
    PFNGLDELETEFRAMEBUFFERSPROC deleteFramebuffers = nullptr;
    PFNGLBINDFRAMEBUFFERPROC bindFramebuffer = nullptr;
    PFNGLCHECKFRAMEBUFFERSTATUSPROC checkFramebufferStatus = nullptr;
    PFNGLGENRENDERBUFFERSPROC genRenderbuffers = nullptr;
    PFNGLDELETERENDERBUFFERSPROC deleteRenderbuffers = nullptr;
    PFNGLBINDRENDERBUFFERPROC bindRenderbuffer = nullptr;
    PFNGLRENDERBUFFERSTORAGEPROC renderbufferStorage = nullptr;
    PFNGLFRAMEBUFFERRENDERBUFFERPROC framebufferRenderbuffer = nullptr;

    // Create refuses any framebuffer unless all nine entry points resolved, so no call through a
    // null pointer is made.
    bool Complete() const
    {
        return genFramebuffers != nullptr && deleteFramebuffers != nullptr && bindFramebuffer != nullptr &&
               checkFramebufferStatus != nullptr && genRenderbuffers != nullptr && deleteRenderbuffers != nullptr &&
               bindRenderbuffer != nullptr && renderbufferStorage != nullptr && framebufferRenderbuffer != nullptr;
    }
};

namespace {

template <typename Function>
void LookUp(Function& function, const char* name)
{
    function = reinterpret_cast<Function>(glXGetProcAddressARB(reinterpret_cast<const GLubyte*>(name)));
}

bool OffersFramebufferObjects()
{
    const auto* version = reinterpret_cast<const char*>(glGetString(GL_VERSION));
    // atoi reads only the leading major number: a version string beginning "4.6" gives 4, and
    // OpenGL 3.0 and later have framebuffer objects in core.
    if (version != nullptr && std::atoi(version) >= 3)
        return true;
    const auto* extensions = reinterpret_cast<const char*>(glGetString(GL_EXTENSIONS));
    // A null extension string reads as no extensions; whole words are compared, so a longer name
    // starting with the same letters does not match.
    std::istringstream words(extensions != nullptr ? extensions : "");
    std::string word;
    while (words >> word)
        if (word == "GL_ARB_framebuffer_object")
            return true;
    return false;
}

}

std::unique_ptr<PictureFramebuffer> PictureFramebuffer::Create(int width, int height)
{
    if (!OffersFramebufferObjects())
        return nullptr;
    // Looked up once: every context of the process has the same driver.
    static const Calls calls = [] {
        Calls found;
        LookUp(found.genFramebuffers, "glGenFramebuffers");
        LookUp(found.deleteFramebuffers, "glDeleteFramebuffers");
        LookUp(found.bindFramebuffer, "glBindFramebuffer");
        LookUp(found.checkFramebufferStatus, "glCheckFramebufferStatus");
        LookUp(found.genRenderbuffers, "glGenRenderbuffers");
        LookUp(found.deleteRenderbuffers, "glDeleteRenderbuffers");
        LookUp(found.bindRenderbuffer, "glBindRenderbuffer");
        LookUp(found.renderbufferStorage, "glRenderbufferStorage");
        LookUp(found.framebufferRenderbuffer, "glFramebufferRenderbuffer");
        return found;
    }();
    if (!calls.Complete())
        return nullptr;
    // Drains errors left by earlier calls, so the check after construction sees only the
    // constructor's.
    while (glGetError() != GL_NO_ERROR) {
    }
    std::unique_ptr<PictureFramebuffer> made(new PictureFramebuffer(calls, width, height));
    // On failure `made` is destroyed while its own context is still current, so what the
    // constructor made is deleted again.
    if (glGetError() != GL_NO_ERROR || calls.checkFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE)
        return nullptr;
    return made;
}

PictureFramebuffer::PictureFramebuffer(const Calls& calls, int width, int height)
    : calls(calls), context(glXGetCurrentContext()), width(width), height(height),
      pixels(static_cast<std::size_t>(width) * static_cast<std::size_t>(height))
{
    // The storage is sized while the renderbuffer is bound; it is then unbound and attached by
    // name as colour attachment 0.
    calls.genRenderbuffers(1, &colour);
    calls.bindRenderbuffer(GL_RENDERBUFFER, colour);
    calls.renderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, width, height);
    calls.bindRenderbuffer(GL_RENDERBUFFER, 0);
    calls.genFramebuffers(1, &framebuffer);
    // Left bound on purpose: all later drawing and reading go here until the destructor binds
    // framebuffer 0.
    calls.bindFramebuffer(GL_FRAMEBUFFER, framebuffer);
    calls.framebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, colour);
}

PictureFramebuffer::~PictureFramebuffer()
{
    if (glXGetCurrentContext() != context)
        return;
    // Binding 0 first sends later drawing in this context back to the window.
    calls.bindFramebuffer(GL_FRAMEBUFFER, 0);
    calls.deleteFramebuffers(1, &framebuffer);
    calls.deleteRenderbuffers(1, &colour);
}

const std::vector<std::uint32_t>& PictureFramebuffer::Read()
{
    // A row of 4-byte pixels is always a multiple of 4 bytes, so rows pack with no padding into
    // exactly width × height entries.
    glPixelStorei(GL_PACK_ALIGNMENT, 4);
    // BGRA with 8_8_8_8_REV puts blue in the lowest bits of each 32-bit word, which gives
    // 0xAARRGGBB on any byte order; glReadPixels also waits for pending drawing.
    glReadPixels(0, 0, width, height, GL_BGRA, GL_UNSIGNED_INT_8_8_8_8_REV, pixels.data());
    return pixels;
}
