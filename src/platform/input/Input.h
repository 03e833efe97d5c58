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

    // ---- feeding (platform sources and the automation driver)
    static void setScreenSize(Vec2 size);
    static void fingerDown(int fingerId, Vec2 position);
    static void fingerMove(int fingerId, Vec2 position);
    static void fingerUp(int fingerId, Vec2 position);
    static void setKey(Key k, bool down);
    static void setStickAxis(std::string_view name, float value);   // on-screen joystick
    static void setScriptAxis(std::string_view name, float value);  // automation override
    static void addMousePinch(float amount);
    // A whole gesture played over the coming frames: press at a, move to b over `seconds`, release.
    static void scriptDrag(Vec2 a, Vec2 b, double seconds);
    static void scriptTap(Vec2 a);
    static bool scriptBusy();
    // Rolls the queued events into this frame's state (called by the input phase).
    static void beginFrame(double deltaSeconds);
    static void reset();
    static bool keyFromName(std::string_view name, Key& out);
};

}  // namespace rc
