/*
 * Turns finger, key and pinch input into one snapshot per frame, and plays scripted gestures
 * through the same event queue. Feeding calls write to the pending part of a single shared State,
 * and beginFrame moves that into the part the reading calls look at. Between two beginFrame calls,
 * touches, keys and mouse pinch therefore read the same however often they are asked, unless
 * consumeTouch or reset steps in. Axis values and the screen size skip the queue and take effect
 * at once.
 */
#include "platform/input/Input.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cmath>
#include <deque>
#include <map>

namespace rc {
namespace {

struct Event {
    enum Kind { Down, Move, Up } kind;
    int finger;
    Vec2 position;
};

struct Gesture {
    Vec2 a, b;
    double seconds;
    double elapsed = 0;
    bool pressed = false;
};

struct State {
    std::vector<Touch> touches;
    std::vector<Event> queued;
    // held and prevHeld are this frame and the one before, compared to find presses and releases;
    // queuedHeld collects setKey calls until beginFrame copies it.
    std::array<bool, static_cast<int>(Key::Count)> held{}, prevHeld{}, queuedHeld{};
    // std::less<> lets axis() search with a string_view without building a std::string.
    std::map<std::string, float, std::less<>> stick, script;
    bool scriptAxisSet = false;
    Vec2 screen{1280.f, 720.f};
    float pinch = 0, queuedPinch = 0;
    bool pointerHeld = false, pointerPressed = false, pointerReleased = false;
    Vec2 pointer{0.f};
    std::deque<Gesture> gestures;
    static constexpr int kScriptFinger = 90;
};

State& s() {
    static State st;
    return st;
}

int idx(Key k) { return static_cast<int>(k); }

}  // namespace

int Input::touchCount() { return static_cast<int>(s().touches.size()); }
// Throws std::out_of_range on a bad index. The reference points into the live vector, so don't
// keep it across beginFrame, which erases and appends touches.
const Touch& Input::touch(int index) { return s().touches.at(static_cast<std::size_t>(index)); }
const std::vector<Touch>& Input::touches() { return s().touches; }
bool Input::pointerHeld() { return s().pointerHeld; }
bool Input::pointerPressedThisFrame() { return s().pointerPressed; }
bool Input::pointerReleasedThisFrame() { return s().pointerReleased; }
Vec2 Input::pointerPosition() { return s().pointer; }
bool Input::key(Key k) { return s().held[idx(k)]; }
bool Input::keyDown(Key k) { return s().held[idx(k)] && !s().prevHeld[idx(k)]; }
bool Input::keyUp(Key k) { return !s().held[idx(k)] && s().prevHeld[idx(k)]; }
Vec2 Input::screenSize() { return s().screen; }
float Input::mousePinch() { return s().pinch; }

float Input::axis(std::string_view name) {
    State& st = s();
    // A scripted value replaces keys and stick, even when it is 0, and stays in force until
    // reset().
    if (auto it = st.script.find(name); it != st.script.end()) return it->second;
    float keys = 0;
    // Opposite keys cancel: A and D held together give 0.
    if (name == "cmX") keys = (key(Key::D) || key(Key::Right) ? 1.f : 0.f) - (key(Key::A) || key(Key::Left) ? 1.f : 0.f);
    else if (name == "cmZ") keys = (key(Key::W) || key(Key::Up) ? 1.f : 0.f) - (key(Key::S) || key(Key::Down) ? 1.f : 0.f);
    float stick = 0;
    if (auto it = st.stick.find(name); it != st.stick.end()) stick = it->second;
    // The larger magnitude wins and a tie goes to the keys: D held (1) against a stick at -0.4
    // gives 1.
    return std::abs(stick) > std::abs(keys) ? stick : keys;
}

void Input::setScreenSize(Vec2 size) { s().screen = size; }
void Input::fingerDown(int f, Vec2 p) { s().queued.push_back({Event::Down, f, p}); }
void Input::fingerMove(int f, Vec2 p) { s().queued.push_back({Event::Move, f, p}); }
void Input::fingerUp(int f, Vec2 p) { s().queued.push_back({Event::Up, f, p}); }
void Input::setKey(Key k, bool down) { s().queuedHeld[idx(k)] = down; }
void Input::setStickAxis(std::string_view name, float v) { s().stick[std::string(name)] = std::clamp(v, -1.f, 1.f); }
void Input::setScriptAxis(std::string_view name, float v) { s().script[std::string(name)] = std::clamp(v, -1.f, 1.f); }
void Input::addMousePinch(float amount) { s().queuedPinch += amount; }

void Input::addWheel(float notches) { s().queuedPinch += notches * kWheelPinchPixels; }
void Input::addRightDrag(Vec2 delta) { s().queuedPinch += delta.y; }

// Searches the current touches, not the queue, so a new finger can be marked only after the
// beginFrame that applied its press. The mark disappears with the touch.
void Input::consumeTouch(int fingerId) {
    for (Touch& t : s().touches)
        if (t.fingerId == fingerId) t.consumedByUi = true;
}

float Input::touchPinch() {
    const auto& touches = s().touches;
    if (touches.size() != 2 || touches[0].consumedByUi || touches[1].consumedByUi) return 0.f;
    const Touch& a = touches[0];
    const Touch& b = touches[1];
    // Fingers now 200 pixels apart that each moved 10 outward along their line were 180 apart
    // before, so the result is 20. A finger that just landed has no movement yet and causes no
    // jump.
    const float before = glm::length((a.position - a.deltaPosition) - (b.position - b.deltaPosition));
    return glm::length(a.position - b.position) - before;
}

float Input::pinch() { return touchPinch() + mousePinch(); }

Vec2 Input::dragDelta() {
    const auto& touches = s().touches;
    if (touches.size() == 2 && !touches[0].consumedByUi && !touches[1].consumedByUi) return Vec2(0.f);
    for (const Touch& t : touches) {
        if (t.phase == TouchPhase::Ended || t.phase == TouchPhase::Canceled || t.consumedByUi) continue;
        return t.deltaPosition;
    }
    return Vec2(0.f);
}

void Input::scriptDrag(Vec2 a, Vec2 b, double seconds) { s().gestures.push_back({a, b, std::max(0.0, seconds)}); }
void Input::scriptTap(Vec2 a) { scriptDrag(a, a, 0.0); }
bool Input::scriptBusy() { return !s().gestures.empty(); }

void Input::beginFrame(double dt) {
    State& st = s();
    // Scripted gestures become finger events: press on the first frame, move, release at the end.
    if (!st.gestures.empty()) {
        Gesture& g = st.gestures.front();
        // The press gets a frame of its own, so even a tap of zero seconds shows Began in one
        // frame and Ended in the next.
        if (!g.pressed) {
            g.pressed = true;
            st.queued.push_back({Event::Down, State::kScriptFinger, g.a});
        } else {
            g.elapsed += dt;
            // Zero seconds would divide by zero, so it jumps straight to the end. With 0.1 s and
            // frames of 0.04 s, t runs 0.4, 0.8, 1 after the press frame, and the last one also
            // releases.
            const float t = g.seconds <= 0 ? 1.f : static_cast<float>(std::min(1.0, g.elapsed / g.seconds));
            const Vec2 p = g.a + (g.b - g.a) * t;
            st.queued.push_back({Event::Move, State::kScriptFinger, p});
            if (t >= 1.f) {
                st.queued.push_back({Event::Up, State::kScriptFinger, p});
                st.gestures.pop_front();
            }
        }
    }

    // Ended touches of the last frame leave; the rest become stationary until they move.
    std::erase_if(st.touches, [](const Touch& t) { return t.phase == TouchPhase::Ended || t.phase == TouchPhase::Canceled; });
    for (Touch& t : st.touches) {
        t.phase = TouchPhase::Stationary;
        t.deltaPosition = Vec2(0.f);
    }
    for (const Event& e : st.queued) {
        auto it = std::find_if(st.touches.begin(), st.touches.end(), [&](const Touch& t) { return t.fingerId == e.finger; });
        switch (e.kind) {
            case Event::Down:
                // Ended touches were erased above, so a finger id can be used again in the frame
                // after its release. A press for a finger still in the list is ignored.
                if (it == st.touches.end()) st.touches.push_back({e.finger, TouchPhase::Began, e.position, Vec2(0.f)});
                break;
            case Event::Move:
                if (it != st.touches.end()) {
                    // Several moves in one frame add up: 10 to 13 to 18 gives 8.
                    it->deltaPosition += e.position - it->position;
                    it->position = e.position;
                    // Began must survive a move in the same frame, or pointerPressed below would
                    // miss the press.
                    if (it->phase == TouchPhase::Stationary) it->phase = TouchPhase::Moved;
                }
                break;
            case Event::Up:
                if (it != st.touches.end()) {
                    it->deltaPosition += e.position - it->position;
                    it->position = e.position;
                    it->phase = TouchPhase::Ended;
                }
                break;
        }
    }
    st.queued.clear();

    const bool wasHeld = st.pointerHeld;
    // New touches are appended, so the front is the oldest one. When it leaves, the next finger
    // becomes the pointer.
    const Touch* primary = st.touches.empty() ? nullptr : &st.touches.front();
    st.pointerPressed = primary && primary->phase == TouchPhase::Began;
    st.pointerReleased = (wasHeld && !primary) || (primary && primary->phase == TouchPhase::Ended);
    st.pointerHeld = primary && primary->phase != TouchPhase::Ended && primary->phase != TouchPhase::Canceled;
    // With no touch left, the pointer keeps its last position.
    if (primary) st.pointer = primary->position;

    // Must come before held is overwritten, or keyDown and keyUp would never see a change.
    st.prevHeld = st.held;
    st.held = st.queuedHeld;
    st.pinch = st.queuedPinch;
    // Pinch is an amount for one frame and is cleared once taken; queuedHeld is a lasting state
    // and stays.
    st.queuedPinch = 0;
}

// Also drops queued events, gestures, axis overrides and the screen size set earlier. Held keys
// vanish without a keyUp, since prevHeld is cleared too.
void Input::reset() { s() = State{}; }

namespace {
// A key missing from this table can't be reached by name. Names may share a key, as "back" and
// "escape" do.
constexpr std::pair<std::string_view, Key> kKeyNames[] = {
    {"escape", Key::Escape}, {"back", Key::Escape}, {"space", Key::Space}, {"enter", Key::Enter},
    {"w", Key::W}, {"a", Key::A}, {"s", Key::S}, {"d", Key::D}, {"q", Key::Q}, {"e", Key::E},
    {"up", Key::Up}, {"down", Key::Down}, {"left", Key::Left}, {"right", Key::Right}};

bool sameIgnoringCase(std::string_view a, std::string_view b) {
    // The size check comes first because std::equal reads as many characters from b as a has. The
    // cast is needed because tolower is undefined for negative char values.
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
           });
}
}  // namespace

// On an unknown name, out is left untouched.
bool Input::keyFromName(std::string_view name, Key& out) {
    for (const auto& [n, k] : kKeyNames)
        if (sameIgnoringCase(n, name)) { out = k; return true; }
    return false;
}

std::string Input::keyNameList() {
    std::string list;
    for (const auto& [n, k] : kKeyNames) {
        if (!list.empty()) list += ", ";
        list += n;
    }
    return list;
}

}  // namespace rc
