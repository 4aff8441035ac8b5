#pragma once
// A picture, drawn at its own size or stretched to the image's bounds.
#include <cstdint>
#include <vector>

#include "platform/vcl/TControl.h"

class PictureBox;

class TImage : public TControl {
public:
    explicit TImage(TComponent* owner);

    // pixels: width × height colours 0xRRGGBB, row by row from the top.
    void SetPicture(int width, int height, const std::vector<std::uint32_t>& pixels);
    void SetStretch(bool value);

private:
    PictureBox* box;
};
