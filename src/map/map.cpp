/*
 * Converts world positions to panel positions for two pins, steps a selection through trains and
 * building stations, and paints a ground picture. Both pins go through mapped(), so its scale must
 * agree with the extent the shown picture covers. A selection step stores its index and target
 * node and sets selBS, which later decides the kind of jump. setMap() moves the player's pin and
 * arms the timer that onFrame() uses to call it again. paintLevelPicture() uses no panel state: it
 * colours the ground first, then stamps track over it.
 */
#include "map/map.h"

#include <algorithm>
#include <cmath>

#include "platform/core/Node.h"
#include "platform/core/Runtime.h"
#include "platform/physics/Physics.h"
#include "platform/render/LineRenderer.h"
#include "platform/render/Mesh.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/RenderRegistry.h"
#include "platform/render/Terrain.h"
#include "platform/render/Texture.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "train/gpControl.h"
#include "train/train.h"
#include "train/trainUnit.h"

namespace rc {
namespace {

constexpr int kMapLineLayer = 15;  // the layer the track's map lines are drawn on
constexpr int kRouteLevel = 2;

void placeAt(RectTransform* rect, Vec2 at) {
    if (rect) rect->anchoredPosition = at;
}

Vec2 pictureSize(const RectTransform* rect) { return rect ? rect->sizeDelta : Vec2(0.f); }

}  // namespace

void map::onStart() {
    pos1 = Runtime::current().findNode("character");
    if (const gpControl* gp = gpControl::oo; gp && gp->lvlType == kRouteLevel)
        if (Node* b = btn_map.get()) b->setActive(false);
    // Without this node mapped() measures from the world origin.
    mc = Runtime::current().findNode("MapCenter");
    // The selection pin shows once something is selected.
    if (RectTransform* pin = tsPin.get()) pin->node().setActive(false);
    // A square picture as tall as the panel, whatever the screen's shape.
    if (RectTransform* pan = mapPan.get()) {
        // Read before sizeDelta is overwritten below. This old height stays as the width only when
        // the parent has no RectTransform.
        const float side = pan->sizeDelta.y;
        pan->anchorMin = Vec2(0.5f, 0.f);
        pan->anchorMax = Vec2(0.5f, 1.f);
        pan->sizeDelta = Vec2(side, 0.f);
        pan->anchoredPosition = Vec2(0.f);
        if (const RectTransform* parent = pan->node().parent() ? pan->node().parent()->getComponent<RectTransform>() : nullptr)
            pan->sizeDelta = Vec2(parent->sizeDelta.y, 0.f);
    }
}

// A negative nextPin_ means no move is due. Once the panel is hidden, setMap() leaves it negative
// and the repetition stops until setMap() is called again.
void map::onFrame() {
    if (nextPin_ >= 0.0 && Time::time() >= nextPin_) {
        nextPin_ = -1.0;
        setMap();
    }
}

// World height is ignored and nothing is clamped, so a point beyond the extent lands outside the
// picture. On a 1000-unit square over 5000 m, a point 500 m along x from the centre gives x = 100.
Vec2 map::mapped(Vec3 p) const {
    const Vec3 centre = mc ? mc->position() : Vec3(0.f);
    Vec2 size = pictureSize(mapPan.get());
    // A picture stretched to its parent's height is as tall as that parent.
    if (const RectTransform* pan = mapPan.get(); pan && pan->anchorMin.y != pan->anchorMax.y)
        if (const Node* parent = pan->node().parent())
            if (const RectTransform* pr = parent->getComponent<RectTransform>()) size = Vec2(pr->sizeDelta.y);
    return Vec2(size.x * (p.x - centre.x) / wdX, size.y * (p.z - centre.z) / wdY);
}

void map::setMap() {
    // Looked up on every call, so a character node that appears after onStart() is still found.
    pos1 = Runtime::current().findNode("character");
    if (const Node* player = pos1.get()) placeAt(pin1.get(), mapped(player->position()));
    const Node* panel = pnlMap.get();
    nextPin_ = panel && panel->activeInHierarchy() ? Time::time() + kPinInterval : -1.0;
}

void map::pinSelection(Vec4 color) {
    RectTransform* pin = tsPin.get();
    if (!pin) return;
    pin->node().setActive(tPos.get() != nullptr);
    if (const Node* at = tPos.get()) placeAt(pin, mapped(at->position()));
    if (Image* image = pin->node().getComponent<Image>()) image->color = color;
}

namespace {
// Goes to the opposite end rather than taking a remainder: with 5 entries, 4 + 1 gives 0 and 0 - 1
// gives 4, but 4 + 3 also gives 0. The count must be above zero, which callers check first.
int wrap(int index, int count) {
    if (index >= count) return 0;
    if (index < 0) return count - 1;
    return index;
}
}  // namespace

void map::selTrain(int d) {
    const gpControl* gp = gpControl::oo;
    if (!gp || gp->trains.empty()) return;
    tSel = wrap(tSel + d, static_cast<int>(gp->trains.size()));
    const TrainPtr& consist = gp->trains[static_cast<std::size_t>(tSel)];
    // Cleared first, so a consist without units hides the pin and jumpTrain() does nothing instead
    // of using the previous target.
    tPos = nullptr;
    if (consist && !consist->units.empty())
        if (trainUnit* first = consist->units.front().get()) tPos = &first->node();
    pinSelection(Vec4(1.f, 1.f, 1.f, 1.f));
    selBS = false;
}

void map::selBuildSTation(int d) {
    const gpControl* gp = gpControl::oo;
    if (!gp || gp->trainBuildPos.empty()) return;
    bpSel = wrap(bpSel + d, static_cast<int>(gp->trainBuildPos.size()));
    tPos = gp->trainBuildPos[static_cast<std::size_t>(bpSel)];
    pinSelection(Vec4(0.f, 1.f, 0.f, 1.f));
    selBS = true;
}

// Before any selection selBS is false, so this reaches jumpTrain(), which stops at the null tPos.
void map::jumpToSelection() {
    if (selBS) jumpBuildStation();
    else jumpTrain();
}

void map::jumpBuildStation() {
    gpControl* gp = gpControl::oo;
    if (!gp || bpSel < 0 || bpSel >= static_cast<int>(gp->trainBuildPos.size())) return;
    if (Node* station = gp->trainBuildPos[static_cast<std::size_t>(bpSel)].get()) gp->jumpToBuildStation(station);
}

void map::jumpTrain() {
    gpControl* gp = gpControl::oo;
    // The index is checked again because the list may have shrunk since the selection was made.
    if (!gp || !tPos || tSel < 0 || tSel >= static_cast<int>(gp->trains.size())) return;
    const TrainPtr& consist = gp->trains[static_cast<std::size_t>(tSel)];
    if (consist && !consist->units.empty())
        if (trainUnit* first = consist->units.front().get()) gp->jumpToTrain(first);
}

std::shared_ptr<Texture> paintLevelPicture(Vec3 centre, float extent, int size) {
    auto texture = std::make_shared<Texture>(size, size);
    texture->repeat = false;
    const Terrain* terrain = nullptr;
    for (const Terrain* t : RenderRegistry<Terrain>::all()) {
        terrain = t;
        break;
    }
    auto world = [&](int px, int py) {
        // Half a pixel is added to sample at the pixel's centre. With 256 pixels over 5000 m,
        // pixel 0 lies about 2490 m below the centre coordinate, and row 0 has the lowest z.
        return Vec3(centre.x + (static_cast<float>(px) + 0.5f - size * 0.5f) * extent / size, 0.f,
                    centre.z + (static_cast<float>(py) + 0.5f - size * 0.5f) * extent / size);
    };
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            const Vec3 at = world(x, y);
            const float h = terrain ? terrain->sampleHeight(at) : 0.f;
            // Ground at 0 m or below takes the low colour, 60 m or above the high one, and 30 m an
            // even mix.
            const float t = std::clamp(h / 60.f, 0.f, 1.f);
            const Vec4 low(0.33f, 0.52f, 0.27f, 1.f), high(0.55f, 0.5f, 0.36f, 1.f);
            texture->setPixel(x, y, low + (high - low) * t);
        }
    // The lines of the map layer and the rails of every track, stamped along each segment (the
    // lines a level lays when it is built have no map line of their own).
    const float perPixel = extent / size;
    const Vec4 ink(0.18f, 0.18f, 0.2f, 1.f);
    auto stamp = [&](Vec3 a, Vec3 b) {
        // Stamps stay less than a pixel apart, so a line has no gaps. At about 19.5 m per pixel, a
        // 100 m segment gets 10 steps. The minimum of one step also avoids dividing by zero for
        // very short segments.
        const int steps = std::max(1, static_cast<int>(glm::length(b - a) / (perPixel * 0.5f)));
        for (int s = 0; s <= steps; ++s) {
            const Vec3 p = a + (b - a) * (static_cast<float>(s) / steps);
            // Floor is needed because a plain cast rounds -0.4 to 0, which would pull points just
            // outside the picture onto its edge.
            const int px = static_cast<int>(std::floor((p.x - centre.x) / perPixel + size * 0.5f));
            const int py = static_cast<int>(std::floor((p.z - centre.z) / perPixel + size * 0.5f));
            texture->setPixel(px, py, ink);
        }
    };
    for (const LineRenderer* line : RenderRegistry<LineRenderer>::all()) {
        if (line->node().layer() != kMapLineLayer) continue;
        const auto& points = line->points;
        // Starts at 1 to pair each point with the one before, so an empty or single-point line
        // draws nothing.
        for (std::size_t i = 1; i < points.size(); ++i)
            stamp(line->useWorldSpace ? points[i - 1] : line->node().transformPoint(points[i - 1]),
                  line->useWorldSpace ? points[i] : line->node().transformPoint(points[i]));
    }
    const int railLayer = Physics::layer("railCM");
    for (const MeshRenderer* rails : RenderRegistry<MeshRenderer>::all()) {
        if (rails->node().layer() != railLayer || !rails->mesh || !rails->node().activeInHierarchy()) continue;
        const Mesh& mesh = *rails->mesh;
        // Written as t + 2 < size so that an empty mesh or an incomplete last triple is skipped
        // without unsigned underflow.
        for (std::size_t t = 0; t + 2 < mesh.triangles.size(); t += 3)
            for (int e = 0; e < 3; ++e) {
                // The remainder closes the triangle: edges run 0-1, 1-2 and 2-0.
                const std::uint32_t i = mesh.triangles[t + e], j = mesh.triangles[t + (e + 1) % 3];
                if (i >= mesh.vertices.size() || j >= mesh.vertices.size()) continue;
                stamp(rails->node().transformPoint(mesh.vertices[i]), rails->node().transformPoint(mesh.vertices[j]));
            }
    }
    texture->markChanged();
    return texture;
}

}  // namespace rc
