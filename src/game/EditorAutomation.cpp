/*
 * Registers named actions and probes through which a script edits track, switches modes, taps the
 * screen and drives a consist. Track elements are addressed by their index in the editor's list.
 * An action that lacks what it needs fails with a message, while a probe without an answer returns
 * an empty optional. Taps and driving continue over later frames in two helper components,
 * ScriptedTap and ScriptedDriver, whose progress the probes `lastTap` and `driver` report. A tap
 * holds the script until it is done; a drive does not.
 */
#include "game/EditorAutomation.h"

#include <charconv>
#include <optional>
#include <string>

#include "camera/TBCamera.h"
#include "game/LayoutEditor.h"
#include "game/_GM_Switch.h"
#include "platform/app/Automation.h"
#include "platform/core/Node.h"
#include "track/TrackAutomation.h"
#include "track/TrackConnector.h"
#include "track/TrackElement.h"
#include "track/TrackPeace.h"
#include "track/junction/FloatText.h"
#include "track/junction/TrackJunction.h"
#include "platform/core/Runtime.h"
#include "platform/input/Input.h"
#include "platform/render/Camera.h"
#include "platform/physics/Physics.h"
#include "platform/physics/RigidBody.h"
#include "train/devices/switchBox.h"
#include "train/gpControl.h"
#include "train/train.h"
#include "train/trainUnit.h"

namespace rc {
namespace {

using Args = Automation::Args;
using Result = Automation::Result;

// Accepts the text only if the whole of it is one int: "12" gives 12, while "12a", an empty text
// and a number too large for int give nothing. from_chars stops quietly at the first foreign
// character, so the end pointer is checked as well as the error code.
std::optional<int> integer(const std::string& text) {
    int value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end != text.data() + text.size()) return std::nullopt;
    return value;
}

// A missing argument and a malformed one look the same to the caller, so value_or supplies its
// default for both.
std::optional<int> intArg(const Args& args, std::size_t index) {
    return index < args.size() ? integer(args[index]) : std::nullopt;
}

// Null stands for an index outside the list as well as for an empty entry, so callers need only
// one check.
TrackElement* element(const LayoutEditor& editor, int index) {
    if (index < 0 || index >= static_cast<int>(editor.trackElementList.size())) return nullptr;
    return editor.trackElementList[static_cast<std::size_t>(index)].get();
}

// Finds ELEMENT CONNECTOR in the arguments, or explains what is wrong.
TrackConnector* connectorArg(const Args& args, std::string* error) {
    LayoutEditor* editor = LayoutEditor::current();
    // The comma expression stores the message and then returns null, so `error` must point to a
    // string.
    if (!editor) return *error = "no track editor in this scene", nullptr;
    const auto e = intArg(args, 0), c = intArg(args, 1);
    if (!e || !c) return *error = "expected ELEMENT CONNECTOR (list indices)", nullptr;
    // Both arguments have parsed by now, so args[0] and args[1] exist for the messages below.
    TrackElement* te = element(*editor, *e);
    if (!te) return *error = "no element " + args[0], nullptr;
    if (*c < 0 || *c >= static_cast<int>(te->connectors.size()) || !te->connectors[static_cast<std::size_t>(*c)])
        return *error = "element " + args[0] + " has no connector " + args[1], nullptr;
    return te->connectors[static_cast<std::size_t>(*c)].get();
}

// Null has to be answered before the search, because it would otherwise match the first empty
// entry of the list.
int indexOf(const LayoutEditor& editor, const TrackElement* te) {
    if (!te) return -1;
    for (std::size_t i = 0; i < editor.trackElementList.size(); ++i)
        if (editor.trackElementList[i].get() == te) return static_cast<int>(i);
    return -1;
}

// Looks the editor up for each call and turns its absence into a failed result, so `fn` can take a
// reference.
Result withEditor(const std::function<Result(LayoutEditor&)>& fn) {
    LayoutEditor* editor = LayoutEditor::current();
    return editor ? fn(*editor) : Result::fail("no track editor in this scene");
}

Result withModes(const std::function<Result(_GM_Switch&)>& fn) {
    _GM_Switch* modes = _GM_Switch::instance;
    return modes ? fn(*modes) : Result::fail("no game mode switch in this scene");
}

// Answers a dotted query: the first part picks the family, the second the list index, the third
// the field. "element.3.linked.0" asks what connector 0 of element 3 is joined to. A bad index or
// an unknown field gives an empty result, which lets the caller try another source.
std::optional<std::string> elementProbe(const std::string& dotted) {
    // element.N.field[.C] / piece.N.field
    const LayoutEditor* editor = LayoutEditor::current();
    if (!editor) return std::nullopt;
    std::vector<std::string> parts;
    std::size_t start = 0;
    // Each part is stored before the test for the last dot, so the tail is kept too. With no dot
    // left, `dot - start` exceeds the remaining length and substr cuts it to the rest of the text.
    while (true) {
        const std::size_t dot = dotted.find('.', start);
        parts.push_back(dotted.substr(start, dot - start));
        if (dot == std::string::npos) break;
        start = dot + 1;
    }
    if (parts.size() < 3) return std::nullopt;
    const auto index = integer(parts[1]);
    TrackElement* te = index ? element(*editor, *index) : nullptr;
    if (!te) return std::nullopt;
    const std::string& field = parts[2];
    if (parts[0] == "piece") {
        // An element of another class has none of these fields, so the query stays unanswered.
        const auto* piece = dynamic_cast<const TrackPeace*>(te);
        if (!piece) return std::nullopt;
        if (field == "angle") return floatText(piece->pathAngle);
        if (field == "distance") return floatText(piece->pathDistance);
        if (field == "radius") return floatText(piece->radius);
        if (field == "grade") return floatText(piece->grade);
        if (field == "direction") return std::to_string(piece->direction);
        if (field == "generating") return piece->generating ? "1" : "0";
        return std::nullopt;
    }
    if (field == "type") return std::to_string(te->type);
    if (field == "noDelete") return te->noDelete ? "1" : "0";
    if (field == "free") {
        int free = 0;
        for (const Ref<TrackConnector>& c : te->connectors) free += c && c->isFree() ? 1 : 0;
        return std::to_string(free);
    }
    if (field == "linked" && parts.size() == 4) {
        const auto c = integer(parts[3]);
        if (!c || *c < 0 || *c >= static_cast<int>(te->connectors.size())) return std::nullopt;
        const TrackConnector* connector = te->connectors[static_cast<std::size_t>(*c)].get();
        if (!connector) return std::nullopt;
        // A connector with no connected element gives "-1", through indexOf's answer for null; a
        // connector that does not exist gives no value at all.
        return std::to_string(indexOf(*editor, connector->connectedtrackElement.get()));
    }
    if (field == "switch") {
        const auto* junction = dynamic_cast<const TrackJunction*>(te);
        // "element.2.switch" means the same as "element.2.switch.0". A negative index becomes a
        // huge size_t and fails the range check below.
        const std::size_t which = parts.size() == 4 ? static_cast<std::size_t>(integer(parts[3]).value_or(0)) : 0;
        if (!junction || which >= junction->switchboxes.size() || !junction->switchboxes[which]) return std::nullopt;
        return std::to_string(junction->switchboxes[which]->pos);
    }
    return std::nullopt;
}

// The list index of the track element under a unit (its rails), or -1.
int elementUnder(const trainUnit& unit) {
    const LayoutEditor* editor = LayoutEditor::current();
    if (!editor) return -1;
    // The first track element below the unit's centre (past the unit's own colliders).
    const Vec3 from = unit.node().position() + Vec3(0.f, 2.f, 0.f);
    // Starting 2 m above the unit's position, the 6 m ray reaches 4 m below it. Each hit is
    // resolved to its root node, since a collider may sit deeper in an element's hierarchy; roots
    // without a TrackElement are passed over.
    for (const RaycastHit& hit : Physics::raycastAll(from, Vec3(0.f, -1.f, 0.f), 6.f, Physics::kDefaultRaycastLayers,
                                                     QueryTriggers::Ignore))
        if (hit.node)
            if (const TrackElement* te = hit.node->root()->getComponent<TrackElement>()) return indexOf(*editor, te);
    return -1;
}

// Both indices are checked before they are cast to an unsigned type, and an empty slot gives null
// just as a bad index does.
trainUnit* unitOf(int consist, int unit) {
    const gpControl* gp = gpControl::oo;
    if (!gp || consist < 0 || consist >= static_cast<int>(gp->trains.size())) return nullptr;
    const train* t = gp->trains[static_cast<std::size_t>(consist)].get();
    if (!t || unit < 0 || unit >= t->size()) return nullptr;
    return t->units[static_cast<std::size_t>(unit)].get();
}

// A stand-in for the player's hand on the controls: drives the player's consist at a steady speed
// in one direction until one of its units stands on a given element, then brakes to a stand.
class ScriptedDriver : public Component {
public:
    static inline ScriptedDriver* current = nullptr;
    static constexpr float kCruise = 8.f;  // metres per second

    int element = -1, unit = 0, direction = 1;
    // driveTo sets "driving"; the physics step then moves on to "braking" and "arrived". On
    // arrival the axes are no longer written here, so the brake value of 1 stays until something
    // else changes it.
    std::string state = "idle";

    void onCreate() override { current = this; }
    void onDestroy() override {
        if (current == this) current = nullptr;
    }
    void onPhysicsStep() override {
        gpControl* gp = gpControl::oo;
        if (!gp || !gp->plrTrain || state == "idle") return;
        const trainUnit* watched = unit < gp->plrTrain->size() ? gp->plrTrain->units[static_cast<std::size_t>(unit)].get() : nullptr;
        // The watched unit decides when braking starts, while the first unit's rigid body supplies
        // the speed, so the two may be different units.
        const trainUnit* lead = gp->plrTrain->firstUnit();
        const RigidBody* body = lead ? lead->RB.get() : nullptr;
        const float speed = body ? glm::length(body->velocity()) : 0.f;
        // Tested before the axes are set, so the step that finds the element already brakes
        // instead of applying power once more.
        if (state == "driving" && watched && elementUnder(*watched) == element) state = "braking";
        if (state == "driving") {
            gp->rAxis = static_cast<float>(direction);
            gp->bAxis = 0.f;
            // Simple on-off control: at 7.9 m/s tAxis is 10, at 8 it is 0, and it returns to 10
            // once the speed drops below kCruise again.
            gp->tAxis = speed < kCruise ? 10.f : 0.f;
        } else if (state == "braking") {
            gp->tAxis = 0.f;
            gp->bAxis = 1.f;
            // Simulated speed may never reach exactly zero, so anything under 0.05 m/s counts as
            // standing.
            if (speed < 0.05f) state = "arrived";
        }
    }
};

// The depth test matters because a point behind the camera can still project inside the screen
// rectangle. The borders count as on screen.
bool onScreen(Vec3 screen) {
    const Vec2 size = Input::screenSize();
    return screen.z > 0.f && screen.x >= 0.f && screen.y >= 0.f && screen.x <= size.x && screen.y <= size.y;
}

// A point of an element's track bed that the main camera shows near the middle of the screen, away
// from the element's ends (where a neighbour's bed may lie on top): the middle half of its centre
// line first, else all but a tenth at each end.
std::optional<Vec3> bedPointOnScreen(const TrackElement& te) {
    const Camera* camera = Camera::main();
    if (!camera) return std::nullopt;
    const Vec2 middle = Input::screenSize() * 0.5f;
    const std::size_t n = te.pathPoints.size();
    // Each pass leaves out `margin` points at both ends: with 40 points the first covers indices
    // 10 to 29, the second 4 to 35. The second runs only if the first found nothing on screen.
    for (const std::size_t margin : {n / 4, n / 10}) {
        std::optional<Vec3> best;
        float bestMiss = 1e30f;
        for (std::size_t i = margin; i + margin < n; ++i) {
            const Node* p = te.pathPoints[i].get();
            if (!p) continue;
            const Vec3 world = p->position() + Vec3(0.f, -0.19f, 0.f);
            const Vec3 screen = camera->worldToScreenPoint(world);
            if (!onScreen(screen)) continue;
            // The point nearest the middle of the screen wins; on a tie the earlier one stays, as
            // the comparison below is strict.
            const float miss = glm::length(Vec2(screen.x, screen.y) - middle);
            if (miss < bestMiss) bestMiss = miss, best = world;
        }
        if (best) return best;
    }
    return std::nullopt;
}

// Pans the builder camera to a point, waits until the camera has settled there (its focus on the
// target and the camera itself at rest), then taps the screen where a world point shows. One at a
// time; the script waits for it. Settling is counted in frames, so a slow or loaded machine sees the
// same taps as a fast one.
class ScriptedTap : public Component {
public:
    static constexpr int kMaxSettleFrames = 300;  // 10 s of game time: 500 m of panning, or a jump
    static constexpr int kAfterTapFrames = 4;     // press, release, and the UI's answer
    static constexpr float kSettledMetres = 0.01f;
    // Static because the outcome must outlive the component: the probe reads it after the tap's
    // node has been destroyed.
    static inline std::string lastTap = "none";
    static inline bool busy = false;

    // Sends the camera off, creates a node to carry the tap and returns a result that holds the
    // script until `busy` drops. `where` is called only once the camera has settled, so it gives
    // the target's position at that moment, not at the time of the command.
    static Automation::Result start(Vec3 focus, std::function<std::optional<Vec3>()> where) {
        TBCamera* camera = nullptr;
        if (LayoutEditor* editor = LayoutEditor::current()) camera = editor->tbCamera.get();
        if (camera) camera->targetPosition = focus;
        ScriptedTap* tap = Node::create("ScriptedTap")->addComponent<ScriptedTap>();
        tap->where_ = std::move(where);
        tap->camera_ = Ref<TBCamera>(camera);
        lastTap = "pending";
        // Must be set before the script starts polling, or waitUntil would see an idle tap and let
        // it continue at once.
        busy = true;
        Automation::Result r;
        r.waitFrames = 1;
        r.waitUntil = [] { return !busy; };
        return r;
    }
    void onFrame() override {
        // Once the tap is made, the component only counts frames, which keeps the script waiting
        // while the press is handled.
        if (tapped_) {
            if (++afterTap_ >= kAfterTapFrames) finish();
            return;
        }
        ++frames_;
        const float remaining = remainingMetres();
        // The distance ends the wait normally and the frame count ends it when the camera never
        // arrives. On frame 300 a distance still above 0.01 m falls through to the first failure
        // message below.
        if (remaining > kSettledMetres && frames_ < kMaxSettleFrames) return;
        const std::optional<Vec3> world = where_ ? where_() : std::nullopt;
        const Camera* camera = Camera::main();
        if (remaining > kSettledMetres) {
            lastTap = "not on screen: the camera is still " + floatText(remaining) + " m from its target";
        } else if (!world || !camera) {
            // Also the answer when bedPointOnScreen finds no visible point, not just when the
            // target was destroyed.
            lastTap = "target gone";
        } else if (const Vec3 screen = camera->worldToScreenPoint(*world); !onScreen(screen)) {
            lastTap = "not on screen";
        } else {
            Input::scriptTap(Vec2(screen.x, screen.y));
            lastTap = "ok";
            tapped_ = true;
            // Leaves without finish(), which runs only after the frames counted at the top of this
            // method.
            return;
        }
        finish();
    }
    // Releases the script as well when the node is destroyed from outside in mid-wait; otherwise
    // waitUntil would never come true.
    void onDestroy() override { busy = false; }

private:
    // How far the builder camera still has to go: its focus to the target, and the camera's own
    // movement in the last frame (it eases towards its orbit position).
    float remainingMetres() {
        const TBCamera* camera = camera_.get();
        const Node* focus = camera ? camera->target.get() : nullptr;
        // With no builder camera or focus there is nothing to wait for, and 0 lets the tap go
        // ahead on the first frame.
        if (!focus) return 0.f;
        const Vec3 at = camera->node().position();
        // The first frame has no earlier position to compare with. Reporting 1 m, well above
        // kSettledMetres, forces at least one more frame.
        const float moved = frames_ > 1 ? glm::length(at - lastCameraPosition_) : 1.f;
        lastCameraPosition_ = at;
        // Taking the larger value requires both to be at rest: a focus already on target with the
        // camera still moving 0.2 m per frame gives 0.2, and the wait goes on.
        return std::max(glm::length(focus->position() - camera->targetPosition), moved);
    }
    void finish() {
        // Cleared here too, so the script's release does not depend on when the destruction takes
        // effect.
        busy = false;
        destroy(&node());
    }

    std::function<std::optional<Vec3>()> where_;
    Ref<TBCamera> camera_;
    Vec3 lastCameraPosition_{0.f};
    int frames_ = 0, afterTap_ = 0;
    bool tapped_ = false;
};

}  // namespace

// The callbacks look up the editor, mode switch and controller on each call rather than capturing
// them, so they keep working when a scene change replaces those objects.
void registerEditorAutomation() {
    Automation::registerAction("newLayout", [](const Args&) {
        return withEditor([](LayoutEditor& editor) {
            // A missing mode switch or panel is no failure: only the hiding is skipped, and the
            // new layout still starts.
            if (_GM_Switch* modes = _GM_Switch::instance)
                if (Node* panel = modes->pnl_StartGame.get()) panel->setActive(false);
            editor.StartNewTrackBuilder();
            return Result{};
        });
    });
    Automation::registerAction("grow", [](const Args& args) {
        std::string error;
        TrackConnector* c = connectorArg(args, &error);
        if (!c) return Result::fail(error);
        // connectorArg returns a connector only when there is a current editor, so the pointer
        // needs no check of its own.
        LayoutEditor::current()->SpawnNewTrackPeace(*c);
        return Result{};
    });
    Automation::registerAction("connect", [](const Args& args) {
        std::string error;
        TrackConnector* c = connectorArg(args, &error);
        if (!c) return Result::fail(error);
        // Success here means only that the attempt was made; "element.N.linked.C" tells whether
        // the connector is now joined.
        LayoutEditor::current()->TryToConnect(*c);
        return Result{};
    });
    Automation::registerAction("select", [](const Args& args) {
        return withEditor([&](LayoutEditor& editor) {
            const auto e = intArg(args, 0);
            TrackElement* te = e ? element(editor, *e) : nullptr;
            if (!te) return Result::fail("expected ELEMENT (a list index)");
            editor.SelectTrack(*te);
            return Result{};
        });
    });
    Automation::registerAction("template", [](const Args& args) {
        return withEditor([&](LayoutEditor& editor) {
            const auto t = intArg(args, 0);
            // The bound is exclusive: with 5 templates, 0 to 4 are accepted.
            if (!t || *t < 0 || *t >= static_cast<int>(editor.trackElementPrefabs.size()))
                return Result::fail("expected a template index below " + std::to_string(editor.trackElementPrefabs.size()));
            editor.SelectTEToSpawn(*t);
            return Result{};
        });
    });
    Automation::registerAction("deleteSelected", [](const Args&) {
        return withEditor([](LayoutEditor& editor) {
            editor.DeleteSelectedTrackPeace();
            return Result{};
        });
    });
    Automation::registerAction("throw", [](const Args& args) {
        return withEditor([&](LayoutEditor& editor) {
            const auto e = intArg(args, 0);
            // dynamic_cast passes null through, so a bad index, an empty entry and an element that
            // is no junction all end in the same failure.
            auto* junction = dynamic_cast<TrackJunction*>(e ? element(editor, *e) : nullptr);
            const std::size_t which = static_cast<std::size_t>(intArg(args, 1).value_or(0));
            if (!junction || which >= junction->switchboxes.size() || !junction->switchboxes[which])
                return Result::fail("expected a junction's list index (and a switch index)");
            junction->switchboxes[which]->switchTrack();
            return Result{};
        });
    });
    Automation::registerAction("mode", [](const Args& args) {
        return withModes([&](_GM_Switch& modes) {
            const auto m = intArg(args, 0);
            if (!m) return Result::fail("expected a mode: 0 gameplay, 1 track builder, 2 map");
            modes.SwitchGameMode(*m);
            return Result{};
        });
    });
    Automation::registerAction("buildTool", [](const Args& args) {
        return withModes([&](_GM_Switch& modes) {
            const auto t = intArg(args, 0);
            if (!t) return Result::fail("expected a build tool: 0 track editor, 1 scenery placer, -1 toggle");
            modes.SetBuildMode(*t);
            return Result{};
        });
    });

    // Taps as a finger would: the builder camera first pans to the target (as a player pans to
    // what they want to touch), then the tap lands where the main camera shows it. The probe
    // `lastTap` tells whether it could be made ("ok") or what stood in the way.
    Automation::registerAction("tapButton", [](const Args& args) {
        std::string error;
        TrackConnector* c = connectorArg(args, &error);
        if (!c) return Result::fail(error);
        // The grow button is the default; a third argument other than "grow" selects the connect
        // button.
        const bool grow = args.size() < 3 || args[2] == "grow";
        const Ref<Node> button = grow ? c->btn_NewTrackPeace : c->btn_Connect;
        if (!button || !button->activeInHierarchy()) return Result::fail("tapButton: that button is not shown");
        const Vec3 focus = c->node().position();
        return ScriptedTap::start(focus, [button]() -> std::optional<Vec3> {
            // Checked a second time because the button may have been hidden or destroyed while the
            // camera was panning.
            if (!button || !button->activeInHierarchy()) return std::nullopt;
            return button->position();
        });
    });
    Automation::registerAction("tapElement", [](const Args& args) {
        return withEditor([&](LayoutEditor& editor) {
            const auto e = intArg(args, 0);
            TrackElement* te = e ? element(editor, *e) : nullptr;
            // The camera aims a quarter of the way along the path: 40 points give index 10, the
            // first one that bedPointOnScreen tries in its narrow pass.
            if (!te || te->pathPoints.empty() || !te->pathPoints[te->pathPoints.size() / 4])
                return Result::fail("tapElement: expected a built element's list index");
            // The callback runs frames later, so it holds a Ref it can test instead of the raw
            // pointer.
            const Ref<TrackElement> target(te);
            return ScriptedTap::start(te->pathPoints[te->pathPoints.size() / 4]->position(),
                                      [target]() -> std::optional<Vec3> { return target ? bedPointOnScreen(*target) : std::nullopt; });
        });
    });
    Automation::registerAction("look", [](const Args& args) {
        std::string error;
        TrackConnector* c = connectorArg(args, &error);
        if (!c) return Result::fail(error);
        TBCamera* camera = LayoutEditor::current()->tbCamera.get();
        if (!camera) return Result::fail("look: the scene has no builder camera");
        // Starts the pan and returns at once; unlike a tap, it does not wait for the camera to
        // settle.
        camera->targetPosition = c->node().position();
        return Result{};
    });
    Automation::registerAction("driveTo", [](const Args& args) {
        // driveTo ELEMENT [DIRECTION [UNIT]]: the player's consist runs until unit UNIT is on ELEMENT.
        const auto e = intArg(args, 0);
        if (!e || !gpControl::oo || !gpControl::oo->plrTrain) return Result::fail("driveTo: expected ELEMENT while a consist is driven");
        ScriptedDriver* driver = ScriptedDriver::current;
        // A living driver takes the new order in place, even in mid-run, so two drivers never
        // compete for the axes through this action.
        if (!driver) driver = Node::create("ScriptedDriver")->addComponent<ScriptedDriver>();
        driver->element = *e;
        // Only the sign counts: -5 gives -1, while 0 or a missing value gives 1.
        driver->direction = intArg(args, 1).value_or(1) < 0 ? -1 : 1;
        driver->unit = intArg(args, 2).value_or(0);
        // The action ends here while the consist is still moving; a script follows the run by
        // reading `driver` until it says "arrived".
        driver->state = "driving";
        return Result{};
    });
    Automation::registerProbe("lastTap", [](const Args&) -> std::optional<std::string> { return ScriptedTap::lastTap; });
    Automation::registerProbe("driver", [](const Args&) -> std::optional<std::string> {
        return ScriptedDriver::current ? std::optional(ScriptedDriver::current->state) : std::optional<std::string>("idle");
    });
    Automation::registerProbePrefix("unitElement.", [](const Args& args) -> std::optional<std::string> {
        // unitElement.N.M: the element under unit M of consist N
        const std::string& name = args.at(0);
        // In "unitElement.0.2" the dots are at 11 and 13, which leaves "0" as the consist and "2"
        // as the unit.
        const std::size_t a = name.find('.'), b = name.find('.', a + 1);
        if (b == std::string::npos) return std::nullopt;
        const auto n = integer(name.substr(a + 1, b - a - 1)), m = integer(name.substr(b + 1));
        const trainUnit* u = n && m ? unitOf(*n, *m) : nullptr;
        // An unknown unit gives no value, whereas a unit with no listed element under it gives
        // "-1".
        return u ? std::optional(std::to_string(elementUnder(*u))) : std::nullopt;
    });

    // Adapts a function without parameters to the probe signature. The function is moved into the
    // registered lambda, since that outlives this local helper.
    auto probe = [](const std::string& name, std::function<std::optional<std::string>()> fn) {
        Automation::registerProbe(name, [fn = std::move(fn)](const Args&) { return fn(); });
    };
    probe("mode", [] { return _GM_Switch::instance ? std::optional(std::to_string(_GM_Switch::instance->mode)) : std::nullopt; });
    probe("tbMode", [] { return _GM_Switch::instance ? std::optional(std::to_string(_GM_Switch::instance->tbMode)) : std::nullopt; });
    probe("gameStarted", [] {
        return _GM_Switch::instance ? std::optional(std::string(_GM_Switch::instance->gameStarted ? "1" : "0")) : std::nullopt;
    });
    probe("selected", [] {
        const LayoutEditor* e = LayoutEditor::current();
        // "-1" means that nothing in the list is selected; an empty result means that the scene
        // has no editor.
        return e ? std::optional(std::to_string(indexOf(*e, e->selectedTE.get()))) : std::nullopt;
    });
    probe("approved", [] {
        const LayoutEditor* e = LayoutEditor::current();
        if (!e) return std::optional<std::string>();
        // Empty entries can remain in the list, so its size could exceed the number of connectors
        // still there.
        int live = 0;
        for (const Ref<TrackConnector>& c : e->approvedTrackConnectros) live += c ? 1 : 0;
        return std::optional(std::to_string(live));
    });
    probe("TEL", [] { return LayoutEditor::current() ? std::optional(std::to_string(LayoutEditor::current()->TEL)) : std::nullopt; });
    probe("elements", [] {
        return LayoutEditor::current() ? std::optional(std::to_string(LayoutEditor::current()->trackElementList.size())) : std::nullopt;
    });
    probe("searching", [] {
        return LayoutEditor::current() ? std::optional(std::string(LayoutEditor::current()->searching() ? "1" : "0")) : std::nullopt;
    });
    probe("cantPlace", [] {
        return LayoutEditor::current() ? std::optional(std::string(LayoutEditor::current()->cantPlaceTrack ? "1" : "0")) : std::nullopt;
    });
    // The editor's element probes come first; the track network's answer the rest.
    Automation::registerProbePrefix("element.", [](const Args& args) {
        // Falls through for a bad index and for a scene without an editor as well as for an
        // unknown field.
        if (auto value = elementProbe(args.at(0))) return value;
        return trackElementProbe(args.at(0));
    });
    // There is no second source here, so a field that elementProbe does not know stays unanswered.
    Automation::registerProbePrefix("piece.", [](const Args& args) { return elementProbe(args.at(0)); });
}

}  // namespace rc
