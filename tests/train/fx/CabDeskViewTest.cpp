// What the driver sees from the cab: the desk's dials and levers in the screen's middle band, clear
// of the driving panels along the bottom, the line ahead through the front window above them, and
// no headlight lens glaring in through the window.
#include <algorithm>
#include <string>
#include <vector>

#include "FxFixture.h"
#include "camera/camFollow.h"
#include "character/characterX.h"
#include "content/hud/GameplayHud.h"
#include "content/rollingstock/PlayerFittings.h"
#include "platform/input/Input.h"
#include "platform/render/Camera.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Panel.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Selectable.h"

namespace rc::test {
namespace {

using namespace content::stock;

struct CabDesk : FxFixture {
    Camera* cam = Node::create("cabCamera")->addComponent<Camera>();

    // The walking character's head over the cab floor at the cab's standing point, turned as the
    // standing point, seen through the gameplay camera's cab eye.
    void sitAt(const trainUnit& engine) {
        const Node& seat = *engine.cabPos;
        const Node& body = *seat.parent();
        Vec3 local = seat.localPosition();
        local.y = content::kCabFloor + characterX::kStandingHeight;
        const Vec3 head = body.transformPoint(local);
        cam->node().setPose(camFollow::cabEyePosition(head, seat.rotation()), camFollow::cabEyeRotation(seat.rotation()));
    }
    // The screen rectangle a world-space box's corners project to.
    UiRect projected(const Node& n, Vec3 half, Vec3 centre = Vec3(0.f)) const {
        Vec2 lo(1e9f), hi(-1e9f);
        for (float x : {-1.f, 1.f})
            for (float y : {-1.f, 1.f})
                for (float z : {-1.f, 1.f}) {
                    const Vec3 p = cam->worldToScreenPoint(n.transformPoint(centre + half * Vec3(x, y, z)));
                    EXPECT_GT(p.z, 0.f) << n.name() << " behind the eye";
                    lo = glm::min(lo, Vec2(p));
                    hi = glm::max(hi, Vec2(p));
                }
        return UiRect::fromCorners(lo, hi);
    }
};

// The HUD's panels and controls on screen while driving a passenger train: the most it shows.
std::vector<std::pair<std::string, UiRect>> drivingHud(Canvas& hud, gpControl& gp) {
    gp.pnl_TrainControl->setActive(true);
    gp.pnl_paxDoorCtrls->setActive(true);
    std::vector<std::pair<std::string, UiRect>> rects;
    std::vector<Panel*> panels;
    hud.node().getComponentsInChildren(panels);
    for (const Panel* p : panels)
        if (const RectTransform* r = p->node().getComponent<RectTransform>()) rects.emplace_back(p->node().name(), r->screenRect());
    std::vector<Selectable*> controls;
    hud.node().getComponentsInChildren(controls);
    for (const Selectable* s : controls) rects.emplace_back(s->node().name(), s->screenRect());
    return rects;
}

TEST_F(CabDesk, DialsAndLeversShowAboveTheDrivingPanelsAndTheLineAheadAboveThem) {
    Canvas* hud = content::buildGameplayHud(*gp);
    struct Case {
        const char* engine;
        const char* desk;
    };
    const Case engines[] = {{kDieselRoad, "cabDesk"}, {kDieselSwitcher, "cabDesk"}, {kSteamEngine, "cabDesk"}};
    // Wide screens keep every dial and lever whole and clear; on 4:3 the panels reach further in
    // and each dial's middle is kept clear.
    struct Screen {
        Vec2 size;
        bool whole;
    };
    const Screen screens[] = {{Vec2(1280.f, 720.f), true}, {Vec2(1920.f, 1080.f), true}, {Vec2(2340.f, 1080.f), true},
                              {Vec2(1024.f, 768.f), false}};
    float x = 0.f;
    for (const Case& c : engines) {
        TrainPtr t = place({c.engine}, x, 0.f);
        x += 10.f;
        settle();
        trainUnit& engine = unit(t, 0);
        Node* desk = engine.node().find(c.desk);
        ASSERT_TRUE(desk) << c.engine;
        sitAt(engine);
        for (const auto& [screen, whole] : screens) {
            Input::setScreenSize(screen);
            rt.runFrames(1);
            SCOPED_TRACE(std::string(c.engine) + " on " + std::to_string(int(screen.x)) + "x" + std::to_string(int(screen.y)));
            const UiRect all{Vec2(0.f), screen};
            const auto panels = drivingHud(*hud, *gp);
            float deskTop = 0.f;
            for (const char* what : {"gaugeBrake", "gaugePower", "gaugeSpeed", "leverThrottle", "leverBrake", "leverRev"}) {
                const Node* n = desk->find(what);
                ASSERT_TRUE(n) << what;
                const bool isLever = std::string(what).rfind("lever", 0) == 0;
                if (isLever && !whole) continue;
                const UiRect shape = isLever ? projected(*n->find("handle"), Vec3(0.015f, 0.08f, 0.015f))
                                             : projected(*n->find("dial"), Vec3(0.1f, 0.1f, 0.01f));
                const Vec2 middle = (shape.min + shape.max) * 0.5f;
                const UiRect r = whole ? shape : UiRect{middle - 1.f, middle + 1.f};
                deskTop = std::max(deskTop, shape.max.y);
                EXPECT_EQ(r.intersect(all).size(), r.size()) << what << " off the screen";
                for (const auto& [name, p] : panels)
                    if (p.size().x < screen.x * 0.9f)
                        EXPECT_TRUE(r.intersect(p).empty())
                            << what << " [" << r.min.x << "," << r.min.y << " .. " << r.max.x << "," << r.max.y << "] under " << name
                            << " [" << p.min.x << "," << p.min.y << " .. " << p.max.x << "," << p.max.y << "]";
            }
            // The rails 40 m ahead show above the desk, in the upper part of the screen.
            const Vec3 ahead = cam->worldToScreenPoint(engine.node().transformPoint(Vec3(0.f, 0.f, 40.f)));
            EXPECT_GT(ahead.y, deskTop) << "the line ahead is behind the desk";
            EXPECT_LT(ahead.y, screen.y) << "the line ahead is above the screen";
        }
    }
    Input::setScreenSize(Vec2(1280.f, 720.f));
}

// Where a ray from `from` to `to` first enters the box of half size `half` round `centre` in the
// frame of `n`, as a fraction of the way; 2 when it misses.
float entry(const Node& n, Vec3 half, Vec3 centre, Vec3 from, Vec3 to) {
    const Vec3 a = n.inverseTransformPoint(from) - centre, b = n.inverseTransformPoint(to) - centre;
    const Vec3 d = b - a;
    float t0 = 0.f, t1 = 1.f;
    for (int i = 0; i < 3; ++i) {
        if (std::abs(d[i]) < 1e-9f) {
            if (std::abs(a[i]) > half[i]) return 2.f;
            continue;
        }
        float lo = (-half[i] - a[i]) / d[i], hi = (half[i] - a[i]) / d[i];
        if (lo > hi) std::swap(lo, hi);
        t0 = std::max(t0, lo);
        t1 = std::min(t1, hi);
        if (t0 > t1) return 2.f;
    }
    return t0;
}

TEST_F(CabDesk, TheHeadlightsLensIsHiddenFromTheCabAndShowsAhead) {
    float x = 0.f;
    for (const char* name : {kDieselRoad, kDieselSwitcher, kSteamEngine}) {
        SCOPED_TRACE(name);
        TrainPtr t = place({name}, x, 0.f);
        x += 10.f;
        settle();
        trainUnit& engine = unit(t, 0);
        lights(engine).setHLF();
        sitAt(engine);
        const Node* lamp = engine.node().find("hlF");
        const Node* housing = engine.node().find("hlFHousing");
        ASSERT_TRUE(lamp && housing);
        const Node* lens = lamp->find("lens");
        const Node* shell = housing->find("shell");
        ASSERT_TRUE(lens && shell);
        const Vec3 centre = lens->position();
        // Seen from the cab the housing stands in front of the lens; seen from the line ahead the
        // lens stands in front of the housing.
        const Vec3 eye = cam->node().position();
        EXPECT_LT(entry(*shell, Vec3(0.19f, 0.19f, 0.05f), Vec3(0.f), eye, centre), 1.f) << "the lens glares into the cab";
        const Vec3 outside = engine.node().transformPoint(Vec3(1.f, 2.5f, 30.f));
        EXPECT_GT(entry(*shell, Vec3(0.19f, 0.19f, 0.05f), Vec3(0.f), outside, centre), 1.f) << "the lens is hidden from ahead";
    }
}

}  // namespace
}  // namespace rc::test
