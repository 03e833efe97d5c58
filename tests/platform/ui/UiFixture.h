/*
 * Runs the UI without a window: a test puts fingers down through Input, steps the runtime, and
 * looks at the rectangles or the recorded paint calls that result. Input's state is static and
 * outlives a fixture, so it is reset on both construction and destruction. The recording painter
 * turns each shape into a kind, a bounding rectangle and a colour, which lets a test check drawing
 * by value.
 */
#pragma once
// A headless UI scene: a runtime whose input phase rolls Input and routes fingers to the UI, a
// screen size, and helpers that play taps and drags frame by frame.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/core/Node.h"
#include "platform/core/Runtime.h"
#include "platform/input/Input.h"
#include "platform/ui/UiPainter.h"
#include "platform/ui/UiSystem.h"

namespace rc::test {

struct UiFixture : ::testing::Test {
    Runtime rt;
    // Declared after rt because it is built from it; members are destroyed in reverse, so the UI
    // goes before its runtime.
    UiSystem ui{rt};

    UiFixture() {
        Input::reset();
        Input::setScreenSize(Vec2(1920.f, 1080.f));
        rt.addSystem(SystemPhase::Input, [this] { Input::beginFrame(rt.unscaledDeltaTime()); }, 0);
    }
    ~UiFixture() override { Input::reset(); }

    void frame(int n = 1) { rt.runFrames(n); }
    // The frame between press and lift lets the UI see the finger down; without it both events
    // would fall into one frame.
    void tap(Vec2 p, int finger = 0) {
        Input::fingerDown(finger, p);
        frame();
        Input::fingerUp(finger, p);
        frame();
    }
    // Press at a, move to b in `steps` frames, then lift.
    void drag(Vec2 a, Vec2 b, int steps = 4, int finger = 0) {
        Input::fingerDown(finger, a);
        frame();
        for (int i = 1; i <= steps; ++i) {
            // With 4 steps the finger stands at 0.25, 0.5, 0.75 and 1 of the way, so it is already
            // at b when it lifts, and the drag takes 6 frames in all.
            Input::fingerMove(finger, a + (b - a) * (static_cast<float>(i) / static_cast<float>(steps)));
            frame();
        }
        Input::fingerUp(finger, b);
        frame();
    }
};

// Records what the UI paints, one line per call.
struct RecordingPainter : UiPainter {
    // a, b and c hold a triangle's corners; for an image a and b hold the top-left and
    // bottom-right texture coordinates. Other kinds leave them zero.
    struct Call {
        std::string kind;
        UiRect rect;
        Vec4 color{0.f};
        std::string text;
        Vec2 a{0.f}, b{0.f}, c{0.f};
    };
    std::vector<Call> calls;

    void add(std::string kind, const UiRect& r, Vec4 color, std::string text = {}, Vec2 a = Vec2(0.f), Vec2 b = Vec2(0.f),
             Vec2 c = Vec2(0.f)) {
        calls.push_back({std::move(kind), r, color, std::move(text), a, b, c});
    }

    // Clips are not recorded, so a call is listed even where its clip would cut it off.
    void setClip(const UiRect&) override {}
    void fillRect(const UiRect& r, Vec4 color, float) override { add("fillRect", r, color); }
    void strokeRect(const UiRect& r, Vec4 color, float, float) override { add("strokeRect", r, color); }
    // Stored as the bounding square: centre (50, 50) with radius 10 becomes (40, 40) to (60, 60).
    void fillCircle(Vec2 c, float radius, Vec4 color) override { add("fillCircle", {c - Vec2(radius), c + Vec2(radius)}, color); }
    void strokeCircle(Vec2 c, float radius, Vec4 color, float) override {
        add("strokeCircle", {c - Vec2(radius), c + Vec2(radius)}, color);
    }
    void fillTriangle(Vec2 a, Vec2 b, Vec2 c, Vec4 color) override {
        add("fillTriangle", {glm::min(glm::min(a, b), c), glm::max(glm::max(a, b), c)}, color, {}, a, b, c);
    }
    void line(Vec2 a, Vec2 b, Vec4 color, float) override { add("line", UiRect::fromCorners(a, b), color); }
    void image(const UiRect& r, const std::shared_ptr<Texture>&, Vec2 uvTopLeft, Vec2 uvBottomRight, Vec4 tint) override {
        add("image", r, tint, {}, uvTopLeft, uvBottomRight);
    }
    void text(const UiRect& r, std::string_view text, float, Vec4 color, TextAlign, bool, bool) override {
        add("text", r, color, std::string(text));
    }
    // Lists texts in paint order. The alpha test also drops a text faded to 0.9 or less.
    std::vector<std::string> texts() const {
        std::vector<std::string> out;
        for (const Call& c : calls)
            if (c.kind == "text" && c.color.w > 0.9f) out.push_back(c.text);  // skip drop shadows
        return out;
    }
};

inline void expectRect(const UiRect& r, Vec2 min, Vec2 max, float tolerance = 0.01f) {
    EXPECT_NEAR(r.min.x, min.x, tolerance);
    EXPECT_NEAR(r.min.y, min.y, tolerance);
    EXPECT_NEAR(r.max.x, max.x, tolerance);
    EXPECT_NEAR(r.max.y, max.y, tolerance);
}

}  // namespace rc::test
