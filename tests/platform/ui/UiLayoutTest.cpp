/*
 * Checks where UI nodes land on the screen and what they draw there. Each test sets or inherits a
 * 1920x1080 screen, builds a canvas with the ui helpers, and reads rectangles straight from the
 * components or paints into a recorder. No frame is run, so layout has to answer at once after a
 * change of screen size, scale or visibility. Screen coordinates have y pointing up, so an anchor
 * of (1, 1) is the top right corner.
 */
#include <gtest/gtest.h>

#include "UiFixture.h"
#include "platform/render/Texture.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/Panel.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiBuilder.h"

using namespace rc;
using namespace rc::test;

using UiLayout = UiFixture;

TEST_F(UiLayout, CanvasScalesFromItsReferenceResolution) {
    Canvas* canvas = ui::addCanvas("canvas");
    struct Case { Vec2 screen; float match; float scale; };
    // The reference is 1920x1080. Match 0 follows the width alone and 1 the height alone:
    // 1280x1080 gives 1280/1920 = 2/3 with the first and 1080/1080 = 1 with the second.
    const Case cases[] = {
        {{1920, 1080}, 0.5f, 1.f},
        {{1280, 720}, 0.5f, 2.f / 3.f},
        {{3840, 2160}, 0.5f, 2.f},
        {{2340, 1080}, 0.5f, 1.10397f},  // 19.5:9: halfway from 1.21875 to 1 in log2 steps, so sqrt 1.21875
        {{1280, 1080}, 0.f, 2.f / 3.f},
        {{1280, 1080}, 1.f, 1.f},
    };
    for (const Case& c : cases) {
        Input::setScreenSize(c.screen);
        canvas->matchWidthOrHeight = c.match;
        EXPECT_NEAR(canvas->scaleFactor(), c.scale, 1e-5f) << c.screen.x << "x" << c.screen.y;
        // The canvas's own rectangle is the screen divided by the scale, so 1280x1080 at 2/3 is
        // 1920x1620 units.
        expectRect(canvas->referenceRect(), Vec2(0.f), c.screen / canvas->scaleFactor(), 0.05f);
    }
}

TEST_F(UiLayout, AnchoredRectanglesFollowTheScreenCornerTheyArePinnedTo) {
    Input::setScreenSize(Vec2(1280.f, 720.f));
    Canvas* canvas = ui::addCanvas("canvas");
    // Place takes anchor, offset and size, and the node's pivot sits at its anchor. In reference
    // units the right edge is 1920 - 20 = 1900 and the left 1900 - 200 = 1700; the 2/3 scale then
    // applies to all of it.
    Node* topRight = ui::addNode(&canvas->node(), "topRight", {Vec2(1.f), Vec2(-20.f), Vec2(200.f, 100.f)});
    Node* bottomLeft = ui::addNode(&canvas->node(), "bottomLeft", {Vec2(0.f), Vec2(20.f), Vec2(200.f, 100.f)});
    Node* filled = ui::addNode(&canvas->node(), "filled", ui::Place::fill());
    // The insets go left, bottom, right, top: the far corner is 1920 - 30 = 1890 and 1080 - 40 =
    // 1040.
    filled->getComponent<RectTransform>()->stretch(10.f, 20.f, 30.f, 40.f);

    const float s = 2.f / 3.f;
    expectRect(topRight->getComponent<RectTransform>()->screenRect(), Vec2(1700.f, 960.f) * s, Vec2(1900.f, 1060.f) * s);
    expectRect(bottomLeft->getComponent<RectTransform>()->screenRect(), Vec2(20.f) * s, Vec2(220.f, 120.f) * s);
    expectRect(filled->getComponent<RectTransform>()->screenRect(), Vec2(10.f, 20.f) * s, Vec2(1890.f, 1040.f) * s);

    // A wider screen keeps the corner pins at their corners.
    Input::setScreenSize(Vec2(2340.f, 1080.f));
    // The margin scales too: 20 units at 1.10397 are about 22.1 pixels, which puts the right edge
    // near 2317.9.
    const float w = canvas->scaleFactor();
    const UiRect r = topRight->getComponent<RectTransform>()->screenRect();
    EXPECT_NEAR(r.max.x, 2340.f - 20.f * w, 0.05f);
    EXPECT_NEAR(r.max.y, 1080.f - 20.f * w, 0.05f);
}

TEST_F(UiLayout, NegativeScaleMirrorsAGroupAboutItsPivotAndFlipsWhatItDraws) {
    Canvas* canvas = ui::addCanvas("canvas");
    // Centred on the screen, the group spans x 760 to 1160 and y 440 to 640. The arrow sits at its
    // left edge and the picture at its right.
    Node* group = ui::addNode(&canvas->node(), "group", {Vec2(0.5f), Vec2(0.f), Vec2(400.f, 200.f)});
    Image* arrow = ui::addImage(group, "arrow", {Vec2(0.f, 0.5f), Vec2(0.f), Vec2(100.f)});
    arrow->shape = Image::Shape::Triangle;
    Image* picture = ui::addImage(group, "picture", {Vec2(1.f, 0.5f), Vec2(0.f), Vec2(100.f)});
    picture->texture = Texture::solid(Vec4(1.f));

    // Paints the whole scene afresh on each call, so it shows the current scale, and returns a
    // copy of the first call of that kind. If there is none the test fails but goes on with a
    // blank call.
    auto paintOf = [](const std::string& kind) {
        RecordingPainter p;
        UiSystem::paint(p);
        for (const auto& c : p.calls)
            if (c.kind == kind) return c;
        ADD_FAILURE() << "nothing painted as " << kind;
        return RecordingPainter::Call{};
    };

    expectRect(arrow->screenRect(), Vec2(760.f, 490.f), Vec2(860.f, 590.f));
    RecordingPainter::Call tri = paintOf("fillTriangle");
    EXPECT_FLOAT_EQ(tri.b.x, 860.f);  // the tip points right
    RecordingPainter::Call img = paintOf("image");
    EXPECT_EQ(img.a, Vec2(0.f, 1.f));  // top-left corner shows the texture's top-left
    EXPECT_EQ(img.b, Vec2(1.f, 0.f));

    Vec3 s = group->localScale();
    s.x = -1.f;
    group->setLocalScale(s);
    // Mirrored about the group's pivot at x 960, the edges 760 and 860 become 1160 and 1060. The
    // rectangle keeps min below max, so the flip itself shows only in the triangle's corners and
    // the image's texture coordinates.
    expectRect(arrow->screenRect(), Vec2(1060.f, 490.f), Vec2(1160.f, 590.f));
    tri = paintOf("fillTriangle");
    EXPECT_FLOAT_EQ(tri.b.x, 1060.f);  // now it points left
    img = paintOf("image");
    // Only the horizontal coordinate swaps, from 0..1 to 1..0; the vertical one stays.
    EXPECT_EQ(img.a, Vec2(1.f, 1.f));
    EXPECT_EQ(img.b, Vec2(0.f, 0.f));

    // One image mirrored through its own scale turns about its own pivot (here its left edge).
    group->setLocalScale(Vec3(1.f));
    arrow->setMirrored(true);
    EXPECT_TRUE(arrow->mirrored());
    // About the pivot at x 760 the right edge goes from 860 to 660, while the other edge stays
    // put.
    expectRect(arrow->screenRect(), Vec2(660.f, 490.f), Vec2(760.f, 590.f));
    EXPECT_FLOAT_EQ(paintOf("fillTriangle").b.x, 660.f);
}

TEST_F(UiLayout, PaintsActiveCanvasesInSortOrderAndSkipsHiddenNodes) {
    Canvas* front = ui::addCanvas("front");
    // This canvas is made first yet must paint last, so creation order alone could not pass the
    // test.
    front->sortOrder = 5;
    Canvas* back = ui::addCanvas("back");
    ui::addText(&front->node(), "a", "front text", ui::Place::fill());
    ui::addText(&back->node(), "b", "back text", ui::Place::fill());
    Text* hidden = ui::addText(&back->node(), "c", "hidden", ui::Place::fill());
    hidden->node().setActive(false);
    Canvas* off = ui::addCanvas("off");
    ui::addText(&off->node(), "d", "disabled canvas", ui::Place::fill());
    // Disabling the canvas component hides its texts while its node stays active, unlike the
    // hidden text above, whose own node is switched off.
    off->setEnabled(false);

    RecordingPainter p;
    UiSystem::paint(p);
    EXPECT_EQ(p.texts(), (std::vector<std::string>{"back text", "front text"}));
}
