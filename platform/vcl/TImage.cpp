/*
 * Turns the 0xRRGGBB pixels given to SetPicture into an RGB byte buffer in the box and wraps it in
 * an FLTK image; drawing shows it at its own size, or as a stretched copy kept until the box's
 * size changes.
 */
#include "platform/vcl/TImage.h"

#include <memory>

#include <FL/Fl_Box.H>
#include <FL/Fl_RGB_Image.H>

class PictureBox : public Fl_Box {
public:
    PictureBox() : Fl_Box(0, 0, 105, 105) { box(FL_NO_BOX); }

    std::vector<unsigned char> rgb;
    std::unique_ptr<Fl_RGB_Image> picture;
    std::unique_ptr<Fl_Image> scaled;
    bool stretch = false;

protected:
    void draw() override
    {
        if (!picture)
            return;
        if (!stretch) {
            picture->draw(x(), y(), w(), h());
            return;
        }
        // A 105×105 copy is reused until the box is resized, say to 210×105, when a new copy is
        // made.
        if (!scaled || scaled->w() != w() || scaled->h() != h())
            scaled.reset(picture->copy(w(), h()));
        scaled->draw(x(), y());
    }
};

TImage::TImage(TComponent* owner) : TControl(owner), box(new PictureBox)
{
    Attach(box);
}

void TImage::SetPicture(int width, int height, const std::vector<std::uint32_t>& pixels)
{
    box->rgb.clear();
    for (const std::uint32_t colour : pixels) {
        box->rgb.push_back(static_cast<unsigned char>(colour >> 16));
        box->rgb.push_back(static_cast<unsigned char>(colour >> 8));
        box->rgb.push_back(static_cast<unsigned char>(colour));
    }
    // Pads with black or cuts short when the pixel count differs from width × height.
    box->rgb.resize(static_cast<std::size_t>(width) * height * 3);
    // The old copy was scaled from the previous picture.
    box->scaled.reset();
    box->picture = std::make_unique<Fl_RGB_Image>(box->rgb.data(), width, height, 3);
    box->redraw();
}

void TImage::SetStretch(bool value)
{
    box->stretch = value;
    box->redraw();
}
