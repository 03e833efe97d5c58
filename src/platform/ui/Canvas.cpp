/*
 * Keeps the list of enabled canvases and turns the screen size into a layout scale. Enabling adds
 * a canvas to the list, and disabling or destroying removes it; drawOrder() filters and sorts a
 * copy.
 */
#include "platform/ui/Canvas.h"

#include <algorithm>
#include <cmath>

#include "platform/input/Input.h"

namespace rc {
namespace {

std::vector<Canvas*>& enabledCanvases() {
    static std::vector<Canvas*> list;
    return list;
}

std::uint64_t nextSequence = 1;

}  // namespace

Canvas::Canvas() : sequence_(nextSequence++) {}

Canvas::~Canvas() { std::erase(enabledCanvases(), this); }

void Canvas::onEnable() {
    auto& list = enabledCanvases();
    if (std::find(list.begin(), list.end(), this) == list.end()) list.push_back(this);
}

void Canvas::onDisable() { std::erase(enabledCanvases(), this); }

float Canvas::scaleFactor() const {
    const Vec2 screen = Input::screenSize();
    // A scale of 1 for an empty size keeps log2 away from zero and gives referenceRect() a divisor
    // that is not zero.
    if (screen.x <= 0 || screen.y <= 0 || referenceResolution.x <= 0 || referenceResolution.y <= 0) return 1.f;
    const float byWidth = std::log2(screen.x / referenceResolution.x);
    const float byHeight = std::log2(screen.y / referenceResolution.y);
    const float match = std::clamp(matchWidthOrHeight, 0.f, 1.f);
    // Blends in powers of two: 960x1080 against 1920x1080 gives -1 and 0, so match 0.5 yields
    // 2^-0.5, about 0.71.
    return std::exp2(byWidth + (byHeight - byWidth) * match);
}

UiRect Canvas::referenceRect() const { return {Vec2(0.f), Input::screenSize() / scaleFactor()}; }

std::vector<Canvas*> Canvas::drawOrder() {
    std::vector<Canvas*> out;
    for (Canvas* c : enabledCanvases())
        if (c->isActiveAndEnabled() && !c->destroyed()) out.push_back(c);
    std::sort(out.begin(), out.end(), [](const Canvas* a, const Canvas* b) {
        return a->sortOrder != b->sortOrder ? a->sortOrder < b->sortOrder : a->sequence_ < b->sequence_;
    });
    return out;
}

}  // namespace rc
