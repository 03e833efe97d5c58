/*
 * Stores colours as bytes, converting from and to floats in setPixel() and pixel(). Writes outside
 * the texture are dropped, while reads clamp to the nearest edge pixel. setPixel() leaves the
 * version alone, so call markChanged() once after a run of edits.
 */
#include "platform/render/Texture.h"

#include <algorithm>
#include <cassert>

namespace rc {
namespace {
// Adding 0.5 rounds to nearest instead of down: 0.5 becomes 128, and 1 still gives 255.
std::uint8_t toByte(float v) { return static_cast<std::uint8_t>(std::clamp(v, 0.f, 1.f) * 255.f + 0.5f); }
}  // namespace

Texture::Texture(int width, int height) : width_(std::max(1, width)), height_(std::max(1, height)) {
    assert(width > 0 && height > 0 && "a texture needs at least one pixel");
    pixels_.assign(static_cast<std::size_t>(width_) * height_ * 4, 255);
}

void Texture::setPixel(int x, int y, Vec4 c) {
    if (x < 0 || y < 0 || x >= width_ || y >= height_) return;
    std::uint8_t* p = &pixels_[(static_cast<std::size_t>(y) * width_ + x) * 4];
    p[0] = toByte(c.x);
    p[1] = toByte(c.y);
    p[2] = toByte(c.z);
    p[3] = toByte(c.w);
}

Vec4 Texture::pixel(int x, int y) const {
    x = std::clamp(x, 0, width_ - 1);
    y = std::clamp(y, 0, height_ - 1);
    const std::uint8_t* p = &pixels_[(static_cast<std::size_t>(y) * width_ + x) * 4];
    return Vec4(p[0], p[1], p[2], p[3]) / 255.f;
}

TexturePtr Texture::solid(Vec4 color) {
    auto t = std::make_shared<Texture>(1, 1);
    t->setPixel(0, 0, color);
    return t;
}

}  // namespace rc
