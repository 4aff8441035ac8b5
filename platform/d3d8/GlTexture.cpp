/*
 * Deletes the texture's OpenGL name when the texture goes, but only while the device's context
 * lives.
 */
#include "platform/d3d8/GlTexture.h"

#include "platform/d3d8/GlDevice.h"

#include <GL/gl.h>
#include <utility>

GlTexture::GlTexture(GlDevice& device, std::shared_ptr<const bool> contextAlive, unsigned int name)
    : device(device), contextAlive(std::move(contextAlive)), name(name)
{
}

GlTexture::~GlTexture()
{
    if (!*contextAlive)
        return;
    // The name belongs to the device's context, and the device hears of the texture before its
    // name is gone.
    device.MakeCurrent();
    device.ForgetTexture(this);
    const GLuint names[] = {name};
    glDeleteTextures(1, names);
}
