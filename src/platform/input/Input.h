#pragma once
// Input state for one frame: touches, the primary pointer, keys and the virtual axes.
//
// Positions are screen pixels with the origin at the bottom-left corner (y grows upward), the way
// touch screens report them to the game. Sources (SDL events, the automation driver) feed events;
// `beginFrame` turns them into this frame's state, once per frame in the input phase.
#include <string>
#include <string_view>
#include <vector>

#include "platform/math/Math.h"

namespace rc {

enum class TouchPhase { Began, Moved, Stationary, Ended, Canceled };

struct Touch {
    int fingerId = 0;
    TouchPhase phase = TouchPhase::Began;
    Vec2 position{0.f};
    Vec2 deltaPosition{0.f};  // movement since the previous frame, pixels
    // The press landed on a UI control: the UI owns this finger until it lifts, so camera and
    // world-tap code must leave it alone (set by the UI in the input phase, kept for the touch's life).
    bool consumedByUi = false;
};

enum class Key { Escape, Space, Enter, W, A, S, D, Q, E, Up, Down, Left, Right, Count };

class Input {
public:
    // ---- reading (game code)
    static int touchCount();
    static const Touch& touch(int index);
    static const std::vector<Touch>& touches();
    // The primary pointer: the mouse, or the first finger.
    static bool pointerHeld();
    static bool pointerPressedThisFrame();
    static bool pointerReleasedThisFrame();
    static Vec2 pointerPosition();
    static bool key(Key k);           // held
    static bool keyDown(Key k);       // pressed this frame
    static bool keyUp(Key k);         // released this frame
    // Virtual axes, -1..1: "cmX" (sideways), "cmZ" (forward). The larger of the keyboard and the
    // on-screen stick wins.
    static float axis(std::string_view name);
    static Vec2 screenSize();
    // Pinch of this frame from the mouse wheel or right-drag (positive = fingers apart), pixels.
    static float mousePinch();
    // This frame's change of distance between two fingers (positive = fingers apart), pixels: only
    // when exactly two fingers touch and neither belongs to the UI; 0 otherwise. The distance before
    // is taken from each finger's position minus its movement this frame.
    static float touchPinch();
    // touchPinch() plus mousePinch(): the zoom gesture however it was made.
    static float pinch();
    // This frame's movement of the first finger that is still down and not owned by the UI, pixels;
    // zero while two free fingers pinch.
    static Vec2 dragDelta();

    // ---- feeding (platform sources and the automation driver)
    static void setScreenSize(Vec2 size);
    static void fingerDown(int fingerId, Vec2 position);
    static void fingerMove(int fingerId, Vec2 position);
    static void fingerUp(int fingerId, Vec2 position);
    static void setKey(Key k, bool down);
    static void setStickAxis(std::string_view name, float value);   // on-screen joystick
    static void setScriptAxis(std::string_view name, float value);  // automation override
    static void addMousePinch(float amount);
    // Desktop stand-ins for the two-finger pinch: wheel notches (positive = away from the user,
    // zooming in, as fingers moving apart) and right-button drags (upward = apart).
    static constexpr float kWheelPinchPixels = 40.f;  // pinch pixels per wheel notch
    static void addWheel(float notches);
    static void addRightDrag(Vec2 delta);
    // Marks a finger as owned by the UI for the rest of its touch (see Touch::consumedByUi).
    static void consumeTouch(int fingerId);
    // A whole gesture played over the coming frames: press at a, move to b over `seconds`, release.
    static void scriptDrag(Vec2 a, Vec2 b, double seconds);
    static void scriptTap(Vec2 a);
    static bool scriptBusy();
    // Rolls the queued events into this frame's state (called by the input phase).
    static void beginFrame(double deltaSeconds);
    static void reset();
    // Script key names, in any case: "escape" (or "back"), "space", "enter", the letters and the
    // arrow names.
    static bool keyFromName(std::string_view name, Key& out);
    // Every name keyFromName knows, in lower case, comma-separated ("escape, back, space, ...").
    static std::string keyNameList();
};

}  // namespace rc
