#pragma once
// The desktop shell: an SDL2 window with an OpenGL context around the runtime. Each frame it turns
// window events into rc::Input, runs one runtime frame, draws the 3D scene and the ImGui overlay,
// and swaps. It aims for App::targetFrameRate() (30) with App::vSyncCount() (off), pauses the game
// while the window is minimised or loses focus, and quits when the window closes.
#include <string>

namespace rc {

class Automation;
class Runtime;

struct DesktopOptions {
    int width = 1280, height = 720;  // window size in screen units (high-DPI screens get more pixels)
    bool fullscreen = false;
    int frames = 0;  // 0: run until the window closes (or the automation script ends)
    // Saved after `frames` frames (or after kScreenshotFrames without --frames), then the shell quits.
    std::string screenshotPath;
    bool stats = false;  // print frame time split into logic, physics and render submission
    // When given, the shell registers the `screenshot FILE` action and quits once the script ends.
    Automation* automation = nullptr;
};

constexpr int kScreenshotFrames = 60;

// Runs until quit; returns the process exit code (0, or 1 when no window or GL context opens).
int runDesktop(Runtime& runtime, const DesktopOptions& options);

}  // namespace rc
