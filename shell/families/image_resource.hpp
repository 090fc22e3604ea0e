#pragma once

// An image that a page made, held in its web view's resource table. It never
// changes once made, so any thread may read it.

#include "shell/image_decode.hpp"
#include "shell/resources.hpp"

#include <utility>

namespace shell {

class ImageResource final : public Resource {
public:
    explicit ImageResource(RgbaImage image) : m_image(std::move(image)) {}

    const RgbaImage& image() const { return m_image; }
    std::size_t held_bytes() const override { return m_image.pixels.size(); }

private:
    const RgbaImage m_image;
};

}  // namespace shell
