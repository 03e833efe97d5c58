#include "content/builderui/TemplatePictures.h"

#include <algorithm>
#include <cmath>

#include "content/junctions/JunctionContent.h"
#include "platform/math/Math.h"
#include "platform/render/Texture.h"

namespace rc::content {
namespace {

// A route of the template in metres: x to the right, z forward from the toe.
using Route = std::vector<Vec2>;

// Pixels per metre across the track (x) and along it (z). Across, a turnout's branch parts from
// the straight by only a few metres over its length, so the picture widens that spread to show
// which side it leaves to.
struct Frame {
    float size;
    float alongScale, acrossScale;
    float zMin;
    Vec2 toPixels(Vec2 metres) const {
        return Vec2(size * 0.5f + metres.x * acrossScale, (metres.y - zMin) * alongScale + size * 0.1f);
    }
};

float distanceToSegment(Vec2 p, Vec2 a, Vec2 b) {
    const Vec2 ab = b - a;
    const float len2 = ab.x * ab.x + ab.y * ab.y;
    const float t = len2 > 0.f ? std::clamp(((p.x - a.x) * ab.x + (p.y - a.y) * ab.y) / len2, 0.f, 1.f) : 0.f;
    const Vec2 d = p - (a + ab * t);
    return std::sqrt(d.x * d.x + d.y * d.y);
}

// Paints a polyline (pixels) of half width `half` over what is there, with soft edges.
void stroke(Texture& texture, const std::vector<Vec2>& line, float half, Vec4 color) {
    if (line.size() < 2) return;
    for (int y = 0; y < texture.height(); ++y)
        for (int x = 0; x < texture.width(); ++x) {
            const Vec2 p(static_cast<float>(x) + 0.5f, static_cast<float>(y) + 0.5f);
            float d = 1e9f;
            for (std::size_t i = 0; i + 1 < line.size(); ++i) d = std::min(d, distanceToSegment(p, line[i], line[i + 1]));
            const float cover = std::clamp(half + 0.5f - d, 0.f, 1.f) * color.w;
            if (cover <= 0.f) continue;
            const Vec4 under = texture.pixel(x, y);
            const float alpha = cover + under.w * (1.f - cover);
            const Vec3 rgb = alpha > 0.f
                ? (Vec3(color) * cover + Vec3(under) * under.w * (1.f - cover)) / alpha
                : Vec3(0.f);
            texture.setPixel(x, y, Vec4(rgb, alpha));
        }
}

// The route moved sideways by `offset` pixels (to the right of its direction of travel).
std::vector<Vec2> sideways(const std::vector<Vec2>& line, float offset) {
    std::vector<Vec2> out;
    out.reserve(line.size());
    for (std::size_t i = 0; i < line.size(); ++i) {
        const Vec2 a = line[i > 0 ? i - 1 : i], b = line[i + 1 < line.size() ? i + 1 : i];
        Vec2 t = b - a;
        const float len = std::sqrt(t.x * t.x + t.y * t.y);
        t = len > 0.f ? t / len : Vec2(0.f, 1.f);
        out.push_back(line[i] + Vec2(t.y, -t.x) * offset);
    }
    return out;
}

// Short cross strokes every `spacing` pixels along the route.
void sleepers(Texture& texture, const std::vector<Vec2>& line, float half, float spacing, Vec4 color) {
    float carried = 0.f;
    for (std::size_t i = 0; i + 1 < line.size(); ++i) {
        const Vec2 a = line[i], b = line[i + 1];
        Vec2 t = b - a;
        const float len = std::sqrt(t.x * t.x + t.y * t.y);
        if (len <= 0.f) continue;
        t = t / len;
        const Vec2 across(t.y, -t.x);
        for (float s = spacing - carried; s <= len; s += spacing) {
            const Vec2 c = a + t * s;
            stroke(texture, {c - across * half, c + across * half}, 1.2f, color);
        }
        carried = std::fmod(carried + len, spacing);
    }
}

std::shared_ptr<Texture> picture(const std::vector<Route>& routes, int size) {
    float zMin = 1e9f, zMax = -1e9f, xSpread = 0.f;
    for (const Route& r : routes)
        for (const Vec2 p : r) {
            zMin = std::min(zMin, p.y);
            zMax = std::max(zMax, p.y);
            xSpread = std::max(xSpread, std::fabs(p.x));
        }
    const float s = static_cast<float>(size);
    Frame frame{s, s * 0.8f / std::max(zMax - zMin, 1.f), 0.f, zMin};
    // The widest route ends a third of the picture off the middle.
    frame.acrossScale = xSpread > 0.f ? s * 0.3f / xSpread : frame.alongScale;

    auto texture = std::make_shared<Texture>(size, size);
    std::fill(texture->pixels().begin(), texture->pixels().end(), std::uint8_t{0});
    std::vector<std::vector<Vec2>> lines;
    for (const Route& r : routes) {
        std::vector<Vec2> line;
        for (const Vec2 p : r) line.push_back(frame.toPixels(p));
        lines.push_back(std::move(line));
    }
    const float bed = s * 0.09f, rail = s * 0.045f;
    const Vec4 ballast(0.50f, 0.47f, 0.42f, 1.f), tie(0.36f, 0.27f, 0.19f, 1.f), steel(0.90f, 0.92f, 0.95f, 1.f);
    for (const auto& line : lines) stroke(*texture, line, bed, ballast);
    for (const auto& line : lines) sleepers(*texture, line, bed * 0.85f, s * 0.06f, tie);
    for (const auto& line : lines)
        for (const float side : {rail, -rail}) stroke(*texture, sideways(line, side), s * 0.012f + 0.4f, steel);
    texture->nearestFilter = false;
    texture->repeat = false;
    texture->markChanged();
    return texture;
}

Route straight(float length) { return {Vec2(0.f, 0.f), Vec2(0.f, length)}; }

Route diverging(int side) {
    Route route;
    constexpr int kSteps = 24;
    for (int i = 0; i <= kSteps; ++i) {
        const float a = kTurnoutAngle * math::kDegToRad * static_cast<float>(i) / kSteps;
        route.emplace_back(static_cast<float>(side) * kTurnoutRadius * (1.f - std::cos(a)), kTurnoutRadius * std::sin(a));
    }
    return route;
}

}  // namespace

std::vector<std::shared_ptr<Texture>> buildTemplatePictures(int size) {
    const float length = divergingEnd(1).z;
    return {picture({straight(length)}, size), picture({straight(kTurnoutLength), diverging(-1)}, size),
            picture({straight(kTurnoutLength), diverging(+1)}, size)};
}

}  // namespace rc::content
