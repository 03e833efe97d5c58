#pragma once
// Texture: CPU-side RGBA pixels shared by materials. The renderer uploads it on demand (it watches
// `version`), so content can generate or edit pixels at any time.
#include <cstdint>
#include <memory>
#include <vector>

#include "platform/math/Math.h"

namespace rc {

class Texture {
public:
    Texture(int width, int height);

    int width() const { return width_; }
    int height() const { return height_; }
    // Row 0 is the bottom row (texture coordinate v = 0); four bytes per pixel, RGBA.
    std::vector<std::uint8_t>& pixels() { return pixels_; }
    const std::vector<std::uint8_t>& pixels() const { return pixels_; }
    void setPixel(int x, int y, Vec4 color);  // colour 0..1 per channel; outside the texture: ignored
    Vec4 pixel(int x, int y) const;

    bool nearestFilter = false;  // pixel art and masks; otherwise bilinear with mipmaps
    bool repeat = true;          // wrap, or clamp to the edge

    // Bump after editing the pixels so the renderer uploads them again.
    void markChanged() { ++version_; }
    std::uint64_t version() const { return version_; }

    // One colour everywhere (a white 1x1 texture multiplies nothing).
    static std::shared_ptr<Texture> solid(Vec4 color);

private:
    int width_, height_;
    std::vector<std::uint8_t> pixels_;
    std::uint64_t version_ = 1;
};

using TexturePtr = std::shared_ptr<Texture>;

}  // namespace rc
