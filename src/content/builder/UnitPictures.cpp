/*
 * Draws a unit's side view in software and keeps the result for later calls. unitPicture looks the
 * template up in its map and, on a miss, has bake build the unit far below the level, project its
 * mesh triangles along x and pass them to drawTriangle. One Raster carries the depth buffer and
 * the texture through all of them, so meshes can come in any order. The temporary unit is
 * destroyed once its pixels are written.
 */
#include "content/builder/UnitPictures.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <vector>

#include "platform/core/Node.h"
#include "platform/core/Prefab.h"
#include "platform/core/Runtime.h"
#include "platform/render/Material.h"
#include "platform/render/Mesh.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/Texture.h"
#include "train/unitContainer.h"

namespace rc::content {
namespace {

constexpr float kPictureTop = 5.2f;       // metres above the rail shown at the top row
constexpr float kPictureBottom = -0.3f;   // and at the bottom row
constexpr Vec3 kWorkshop{0.f, -4000.f, 0.f};  // where a unit is built for its picture, out of sight

struct Raster {
    int w, h;
    std::vector<float> depth;  // nearest x drawn so far (the viewer stands at +x)
    std::shared_ptr<Texture> texture;
};

float edge(Vec2 a, Vec2 b, Vec2 p) { return (b.x - a.x) * (p.y - a.y) - (b.y - a.y) * (p.x - a.x); }

// Fills one triangle with a single flat colour, testing depth per pixel. The area is signed and
// the edge values are divided by it, so both windings give positive weights inside. A triangle
// seen edge-on has almost no area and is dropped before that division.
void drawTriangle(Raster& r, const Vec3 world[3], const Vec2 screen[3], Vec4 color) {
    const float area = edge(screen[0], screen[1], screen[2]);
    if (std::fabs(area) < 1e-6f) return;
    const Vec3 n = glm::normalize(glm::cross(world[1] - world[0], world[2] - world[0]));
    if (!std::isfinite(n.x)) return;
    const Vec3 sun = glm::normalize(Vec3(1.f, 0.8f, -0.35f));
    // The absolute value lights a face the same from both sides, and the result stays between 0.5
    // and 1, so no face goes black.
    const float light = 0.5f + 0.5f * std::fabs(glm::dot(n, sun));
    const Vec4 shaded(Vec3(color) * light, 1.f);
    const int x0 = std::max(0, static_cast<int>(std::floor(std::min({screen[0].x, screen[1].x, screen[2].x}))));
    const int x1 = std::min(r.w - 1, static_cast<int>(std::ceil(std::max({screen[0].x, screen[1].x, screen[2].x}))));
    const int y0 = std::max(0, static_cast<int>(std::floor(std::min({screen[0].y, screen[1].y, screen[2].y}))));
    const int y1 = std::min(r.h - 1, static_cast<int>(std::ceil(std::max({screen[0].y, screen[1].y, screen[2].y}))));
    for (int y = y0; y <= y1; ++y)
        for (int x = x0; x <= x1; ++x) {
            const Vec2 p(static_cast<float>(x) + 0.5f, static_cast<float>(y) + 0.5f);
            const float w0 = edge(screen[1], screen[2], p) / area, w1 = edge(screen[2], screen[0], p) / area;
            const float w2 = 1.f - w0 - w1;
            if (w0 < 0.f || w1 < 0.f || w2 < 0.f) continue;
            // Depth is world x, and larger means nearer to the viewer. At equal depth the later
            // triangle wins, because only a smaller value is skipped.
            const float d = w0 * world[0].x + w1 * world[1].x + w2 * world[2].x;
            float& nearest = r.depth[static_cast<std::size_t>(y * r.w + x)];
            if (d < nearest) continue;
            nearest = d;
            r.texture->setPixel(x, y, shaded);
        }
}

std::shared_ptr<Texture> bake(const Prefab& prefab, const UnitTemplate& info) {
    Raster r{kUnitPictureWidth, kUnitPictureHeight, {}, std::make_shared<Texture>(kUnitPictureWidth, kUnitPictureHeight)};
    r.depth.assign(static_cast<std::size_t>(r.w * r.h), -1e9f);
    for (int y = 0; y < r.h; ++y)
        for (int x = 0; x < r.w; ++x) r.texture->setPixel(x, y, Vec4(0.f));
    Node* unit = instantiate(prefab, kWorkshop, math::identity());
    if (!unit) return r.texture;
    // The unit fills the width with a small margin, the same scale up and down (metres per pixel).
    const float half = std::max(info.hl + 1.2f, 1.f);
    // The tighter direction sets the scale. With hl = 10, half is 11.2 and the width allows 256 /
    // 22.4 = 11.4 pixels per metre, less than the height's 96 / 5.5 = 17.5, so the width decides.
    const float scale = std::min(static_cast<float>(r.w) / (2.f * half), static_cast<float>(r.h) / (kPictureTop - kPictureBottom));
    std::vector<MeshRenderer*> renderers;
    unit->getComponentsInChildren(renderers);
    for (const MeshRenderer* mr : renderers) {
        if (!mr->mesh) continue;
        const Mesh& mesh = *mr->mesh;
        const Mat4& m = mr->node().localToWorldMatrix();
        const MaterialPtr material = mr->material();
        const Vec4 tint = material ? material->color() : Vec4(1.f);
        for (std::size_t t = 0; t + 2 < mesh.triangles.size(); t += 3) {
            Vec3 world[3];
            Vec2 screen[3];
            Vec4 color(0.f);
            for (int k = 0; k < 3; ++k) {
                const std::uint32_t i = mesh.triangles[t + static_cast<std::size_t>(k)];
                // One index outside the vertex list drops the whole triangle, not just that
                // corner.
                if (i >= mesh.vertices.size()) goto next;
                world[k] = Vec3(m * Vec4(mesh.vertices[i], 1.f)) - kWorkshop;
                // Front (+z) to the right of the picture; a list element facing the consist's
                // front is mirrored, so it points to the list's front at the left.
                screen[k] = Vec2((world[k].z + half) * scale, (world[k].y - kPictureBottom) * scale);
                color += (i < mesh.colors.size() ? mesh.colors[i] : Vec4(1.f)) / 3.f;
            }
            drawTriangle(r, world, screen, color * tint);
        next:;
        }
    }
    destroyNow(unit);
    r.texture->markChanged();
    return r.texture;
}

}  // namespace

// A null result is stored too, so a prefab without unit info is looked up only once. The key is
// the prefab's address, so a template has to stay where it is for the rest of the run.
std::shared_ptr<Texture> unitPicture(const Prefab& unit) {
    static std::map<const Prefab*, std::shared_ptr<Texture>> pictures;
    auto it = pictures.find(&unit);
    if (it != pictures.end()) return it->second;
    const UnitTemplate* info = unitContainer::info(unit);
    std::shared_ptr<Texture> picture = info ? bake(unit, *info) : nullptr;
    pictures.emplace(&unit, picture);
    return picture;
}

}  // namespace rc::content
