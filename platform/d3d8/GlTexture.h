#pragma once
// A texture of the OpenGL device: one level of ARGB pixels, sampled at the nearest texel.
#include "platform/d3d8/D3D8.h"

#include <memory>

class GlDevice;

class GlTexture final : public IDirect3DTexture8 {
public:
    // contextAlive turns false when the device and its GL context go; the texture name goes with it.
    GlTexture(GlDevice& device, std::shared_ptr<const bool> contextAlive, unsigned int name);

    unsigned int Name() const { return name; }

private:
    ~GlTexture() override;

    GlDevice& device;
    std::shared_ptr<const bool> contextAlive;
    unsigned int name;
};
