/*
 * Opens an SDL window with an OpenGL context and runs the game in it until the user, a frame
 * limit, a screenshot or the script ends it. Each pass of the loop turns SDL events into `Input`
 * calls, ticks the runtime, draws the scene with the ImGui overlay on top, saves a requested
 * picture, swaps and sleeps until the next frame is due. `open` must succeed before `run`, and
 * teardown happens in the destructor, so a half-finished start is cleaned up the same way. With
 * statistics on, two extra systems in the physics phase separate its time from the rest of the
 * tick.
 */
#include "platform/app/desktop/DesktopShell.h"

#include <SDL.h>
#include <epoxy/gl.h>
#include <imgui.h>

#include <algorithm>
#include <chrono>
#include <climits>
#include <cstdio>
#include <filesystem>
#include <map>
#include <memory>
#include <thread>

#include "platform/app/Automation.h"
#include "platform/app/desktop/App.h"
#include "platform/app/desktop/Fonts.h"
#include "platform/core/Log.h"
#include "platform/core/Runtime.h"
#include "platform/input/Input.h"
#include "platform/render/gl/Overlay.h"
#include "platform/render/gl/Renderer.h"
#include "platform/render/gl/detail/ImGuiRenderer.h"

namespace rc {
namespace {

using Clock = std::chrono::steady_clock;

double millisecondsBetween(Clock::time_point a, Clock::time_point b) {
    return std::chrono::duration<double, std::milli>(b - a).count();
}

// Leaves `out` unset when it returns false, so callers must test the result first. The codes
// follow the keyboard layout, not the key's position.
bool keyOf(SDL_Keycode code, Key& out) {
    switch (code) {
        case SDLK_ESCAPE:
        case SDLK_AC_BACK: out = Key::Escape; return true;
        case SDLK_SPACE: out = Key::Space; return true;
        case SDLK_RETURN:
        case SDLK_KP_ENTER: out = Key::Enter; return true;
        case SDLK_w: out = Key::W; return true;
        case SDLK_a: out = Key::A; return true;
        case SDLK_s: out = Key::S; return true;
        case SDLK_d: out = Key::D; return true;
        case SDLK_q: out = Key::Q; return true;
        case SDLK_e: out = Key::E; return true;
        case SDLK_UP: out = Key::Up; return true;
        case SDLK_DOWN: out = Key::Down; return true;
        case SDLK_LEFT: out = Key::Left; return true;
        case SDLK_RIGHT: out = Key::Right; return true;
        default: return false;
    }
}

// Frame time split, summed over a reporting window (milliseconds).
struct FrameTimes {
    // A single frame fills one of these with `frames` = 1, and `add` sums them. `frame` also
    // covers event handling and the pacing sleep, so the four parts may add up to less.
    double logic = 0, physics = 0, render = 0, present = 0, frame = 0;
    int frames = 0, drawCalls = 0, culled = 0;
    void add(const FrameTimes& o) {
        logic += o.logic, physics += o.physics, render += o.render, present += o.present, frame += o.frame;
        frames += o.frames, drawCalls += o.drawCalls, culled += o.culled;
    }
    void print(const char* label) const {
        // Guards the divisions below; the closing report may come from a run that ended before its
        // first frame.
        if (frames == 0) return;
        const double n = frames;
        std::printf("%s: %d frames, %.1f fps, frame %.2f ms = logic %.2f + physics %.2f + render submission %.2f + "
                    "present %.2f ms, %d draw calls, %d culled\n",
                    label, frames, frame > 0 ? 1000.0 * n / frame : 0.0, frame / n, logic / n, physics / n, render / n,
                    present / n, drawCalls / frames, culled / frames);
        std::fflush(stdout);
    }
};

// Owns the window, the GL context, the ImGui context and both renderers, but only borrows the
// runtime, which must outlive it because `shutdown` removes systems from it.
class Shell {
public:
    Shell(Runtime& rt, const DesktopOptions& o) : rt_(rt), options_(o) {}
    ~Shell() { shutdown(); }
    bool open();
    int run();

    // The `screenshot FILE` automation action points here while a shell runs.
    static Shell* running;
    // Filled during the tick and emptied by `run` once that same frame is drawn.
    std::string pendingScreenshot;

private:
    void shutdown();
    void handle(const SDL_Event& e);
    void setPaused(bool paused);
    Vec2 toPixels(float windowX, float windowY) const;
    int fingerFor(SDL_FingerID id);
    void updateSizes();
    void drawFrame(FrameTimes& t);
    bool takeScreenshot(const std::string& path);

    Runtime& rt_;
    DesktopOptions options_;
    SDL_Window* window_ = nullptr;
    SDL_GLContext context_ = nullptr;
    bool gles_ = false;
    bool sdlStarted_ = false;
    ImGuiContext* imgui_ = nullptr;
    std::unique_ptr<gl::Renderer> renderer_;
    std::unique_ptr<gl::detail::ImGuiRenderer> overlay_;
    int pixelWidth_ = 0, pixelHeight_ = 0;   // drawable size
    int windowWidth_ = 0, windowHeight_ = 0; // window size in screen units
    bool quit_ = false;
    // The first two mirror what the window system last reported; `paused_` is what the game was
    // last told.
    bool minimised_ = false, unfocused_ = false, paused_ = false;
    bool leftHeld_ = false, rightHeld_ = false;
    std::map<SDL_FingerID, int> fingers_;
    int nextFinger_ = 1;  // 0 is the mouse
    // Zero stands for "not registered" and is what `shutdown` tests.
    Runtime::SystemId physicsStart_ = 0, physicsEnd_ = 0;
    Clock::time_point physicsBegan_;
    double physicsMs_ = 0;
    int exitCode_ = 0;
};

Shell* Shell::running = nullptr;

// On failure it just returns false and leaves what exists so far to the destructor.
bool Shell::open() {
    SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");  // touches arrive as fingers, not as a mouse too
    SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
    // Keeps a fullscreen window from being minimised when it loses focus.
    SDL_SetHint(SDL_HINT_VIDEO_MINIMIZE_ON_FOCUS_LOSS, "0");
    if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS | SDL_INIT_TIMER) != 0) {
        Log::error(std::string("cannot start the video system: ") + SDL_GetError());
        return false;
    }
    sdlStarted_ = true;
    const char* driver = SDL_GetCurrentVideoDriver();
    const std::string driverName = driver ? driver : "none";
    if (driverName == "offscreen" || driverName == "dummy")
        Log::warning("no display: drawing offscreen with the '" + driverName + "' video driver, nothing is shown");

    Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
    if (options_.fullscreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
    const int w = std::max(64, options_.width), h = std::max(64, options_.height);
    // OpenGL 3.3 core first; OpenGL ES 3.0 where desktop GL is missing.
    for (bool es : {false, true}) {
        // SDL reads these attributes when it creates the window, so each attempt sets them afresh
        // and builds a new window instead of only retrying the context.
        SDL_GL_ResetAttributes();
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, es ? SDL_GL_CONTEXT_PROFILE_ES : SDL_GL_CONTEXT_PROFILE_CORE);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, es ? 0 : 3);
        SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
        SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
        window_ = SDL_CreateWindow(("RailCore " + App::version()).c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                   w, h, flags);
        if (!window_) continue;
        context_ = SDL_GL_CreateContext(window_);
        if (context_) {
            gles_ = es;
            break;
        }
        // Both pointers must be null after the last failed attempt, or the check below the loop
        // would miss the failure.
        SDL_DestroyWindow(window_);
        window_ = nullptr;
    }
    if (!window_ || !context_) {
        Log::error(std::string("cannot open a window with OpenGL 3.3 or OpenGL ES 3.0: ") + SDL_GetError());
        return false;
    }
    // The swap interval, the GL strings and both renderers' setup all need a current context.
    SDL_GL_MakeCurrent(window_, context_);
    if (SDL_GL_SetSwapInterval(App::vSyncCount()) != 0)
        Log::info("this GL driver does not let the game set vertical sync; frames are paced by the shell");
    Log::info(std::string("OpenGL ") + reinterpret_cast<const char*>(glGetString(GL_VERSION)) + " on " +
              reinterpret_cast<const char*>(glGetString(GL_RENDERER)) + " (" + driverName + ")");

    IMGUI_CHECKVERSION();
    imgui_ = ImGui::CreateContext();
    ImGuiIO& io = ImGui::GetIO();
    // ImGui would otherwise write its settings and log files into the working directory.
    io.IniFilename = nullptr;
    io.LogFilename = nullptr;
    io.ConfigFlags |= ImGuiConfigFlags_NoMouseCursorChange;
    loadShellFonts();

    std::string error;
    overlay_ = std::make_unique<gl::detail::ImGuiRenderer>();
    if (!overlay_->init(gles_, &error)) {
        Log::error(error);
        return false;
    }
    gl::RendererOptions ro;
    ro.gles = gles_;
    renderer_ = std::make_unique<gl::Renderer>(ro);
    if (!renderer_->init(&error)) {
        Log::error(error);
        return false;
    }
    updateSizes();

    if (options_.stats) {
        // The lowest and highest order values place these two around all other physics systems.
        // The second adds instead of assigning, so a tick with several physics steps reports their
        // sum.
        physicsStart_ = rt_.addSystem(SystemPhase::PhysicsStep, [this] { physicsBegan_ = Clock::now(); }, INT_MIN);
        physicsEnd_ = rt_.addSystem(
            SystemPhase::PhysicsStep, [this] { physicsMs_ += millisecondsBetween(physicsBegan_, Clock::now()); }, INT_MAX);
    }
    // Set last, so the `screenshot` action cannot reach a shell that is only partly open.
    running = this;
    return true;
}

// The order matters: the renderers go while the GL context still exists, then ImGui, the context,
// the window and SDL itself. Each handle is reset, so a second call does nothing.
void Shell::shutdown() {
    if (running == this) running = nullptr;
    if (physicsStart_) rt_.removeSystem(physicsStart_);
    if (physicsEnd_) rt_.removeSystem(physicsEnd_);
    physicsStart_ = physicsEnd_ = 0;
    renderer_.reset();
    overlay_.reset();
    if (imgui_) ImGui::DestroyContext(imgui_);
    imgui_ = nullptr;
    if (context_) SDL_GL_DeleteContext(context_);
    context_ = nullptr;
    if (window_) SDL_DestroyWindow(window_);
    window_ = nullptr;
    if (sdlStarted_) SDL_Quit();
    sdlStarted_ = false;
}

// On high-density screens the drawable has more pixels than the window has units. `Input` is given
// the pixel size, the same space `toPixels` converts into.
void Shell::updateSizes() {
    SDL_GL_GetDrawableSize(window_, &pixelWidth_, &pixelHeight_);
    SDL_GetWindowSize(window_, &windowWidth_, &windowHeight_);
    Input::setScreenSize(Vec2(static_cast<float>(pixelWidth_), static_cast<float>(pixelHeight_)));
}

// Window coordinates (screen units, origin top-left) to drawable pixels with the origin bottom-left.
Vec2 Shell::toPixels(float x, float y) const {
    // With an 800x600 window and a 1600x1200 drawable both scales are 2, and the point (100, 50)
    // becomes (200, 1100). A size of zero falls back to scale 1 instead of dividing by it.
    const float sx = windowWidth_ > 0 ? static_cast<float>(pixelWidth_) / static_cast<float>(windowWidth_) : 1.f;
    const float sy = windowHeight_ > 0 ? static_cast<float>(pixelHeight_) / static_cast<float>(windowHeight_) : 1.f;
    return {x * sx, static_cast<float>(pixelHeight_) - y * sy};
}

int Shell::fingerFor(SDL_FingerID id) {
    auto it = fingers_.find(id);
    if (it != fingers_.end()) return it->second;
    // SDL's finger ids can be arbitrary large values, so the game gets small numbers in order of
    // arrival. A finger keeps its number until it lifts.
    return fingers_[id] = nextFinger_++;
}

void Shell::setPaused(bool paused) {
    // `run` calls this every pass; the early return makes sure that the game hears only about
    // changes.
    if (paused == paused_) return;
    paused_ = paused;
    rt_.notifyAppPause(paused);
}

void Shell::handle(const SDL_Event& e) {
    switch (e.type) {
        case SDL_QUIT: quit_ = true; break;
        case SDL_WINDOWEVENT:
            switch (e.window.event) {
                case SDL_WINDOWEVENT_CLOSE: quit_ = true; break;
                case SDL_WINDOWEVENT_MINIMIZED: minimised_ = true; break;
                case SDL_WINDOWEVENT_RESTORED:
                case SDL_WINDOWEVENT_MAXIMIZED:
                case SDL_WINDOWEVENT_SHOWN: minimised_ = false; break;
                case SDL_WINDOWEVENT_FOCUS_LOST: unfocused_ = true; break;
                case SDL_WINDOWEVENT_FOCUS_GAINED: unfocused_ = false; break;
                case SDL_WINDOWEVENT_SIZE_CHANGED:
                case SDL_WINDOWEVENT_RESIZED: updateSizes(); break;
                default: break;
            }
            break;
        case SDL_MOUSEBUTTONDOWN:
            // Skips mouse events that SDL makes up from touches, since the same touch arrives as a
            // finger event and would count twice.
            if (e.button.which == SDL_TOUCH_MOUSEID) break;
            if (e.button.button == SDL_BUTTON_LEFT) {
                leftHeld_ = true;
                Input::fingerDown(0, toPixels(static_cast<float>(e.button.x), static_cast<float>(e.button.y)));
            } else if (e.button.button == SDL_BUTTON_RIGHT) {
                rightHeld_ = true;
            }
            break;
        case SDL_MOUSEBUTTONUP:
            if (e.button.which == SDL_TOUCH_MOUSEID) break;
            // A release counts only after a press seen here, so finger 0 never goes up without
            // having gone down.
            if (e.button.button == SDL_BUTTON_LEFT && leftHeld_) {
                leftHeld_ = false;
                Input::fingerUp(0, toPixels(static_cast<float>(e.button.x), static_cast<float>(e.button.y)));
            } else if (e.button.button == SDL_BUTTON_RIGHT) {
                rightHeld_ = false;
            }
            break;
        case SDL_MOUSEMOTION: {
            if (e.motion.which == SDL_TOUCH_MOUSEID) break;
            if (leftHeld_) Input::fingerMove(0, toPixels(static_cast<float>(e.motion.x), static_cast<float>(e.motion.y)));
            if (rightHeld_) {
                // Screen units to pixels, y flipped so that dragging up is positive.
                const Vec2 a = toPixels(0.f, 0.f), b = toPixels(static_cast<float>(e.motion.xrel), static_cast<float>(e.motion.yrel));
                // Subtracting two converted points cancels the height offset and leaves scale and
                // flip: a motion of (3, -4) at scale 2 gives (6, 8).
                Input::addRightDrag(b - a);
            }
            break;
        }
        case SDL_MOUSEWHEEL: {
            if (e.wheel.which == SDL_TOUCH_MOUSEID) break;
            float notches = e.wheel.preciseY;
            // SDL marks events whose values are reversed by the system's scroll setting; negating
            // them restores one direction for the game.
            if (e.wheel.direction == SDL_MOUSEWHEEL_FLIPPED) notches = -notches;
            Input::addWheel(notches);
            break;
        }
        case SDL_FINGERDOWN:
        case SDL_FINGERMOTION:
        case SDL_FINGERUP: {
            // Finger positions are fractions of the window.
            const Vec2 p(e.tfinger.x * static_cast<float>(pixelWidth_), (1.f - e.tfinger.y) * static_cast<float>(pixelHeight_));
            const int id = fingerFor(e.tfinger.fingerId);
            if (e.type == SDL_FINGERDOWN) Input::fingerDown(id, p);
            else if (e.type == SDL_FINGERMOTION) Input::fingerMove(id, p);
            else {
                Input::fingerUp(id, p);
                fingers_.erase(e.tfinger.fingerId);
                // Numbers start over only when no finger is left. If finger 1 lifts while 2 is
                // held, the next one becomes 3, so a number in use is never handed out twice.
                if (fingers_.empty()) nextFinger_ = 1;
            }
            break;
        }
        case SDL_KEYDOWN:
        case SDL_KEYUP: {
            Key k;
            // Auto-repeat is dropped, so holding a key gives one down and one up. `k` is read only
            // if `keyOf` has set it.
            if (e.key.repeat == 0 && keyOf(e.key.keysym.sym, k)) Input::setKey(k, e.type == SDL_KEYDOWN);
            break;
        }
        default: break;
    }
}

// Must run after drawing and before the buffer swap, because the content of the back buffer is
// undefined once it has been swapped.
bool Shell::takeScreenshot(const std::string& path) {
    std::string error;
    if (!gl::saveScreenshot(path, pixelWidth_, pixelHeight_, &error)) {
        Log::error(error);
        return false;
    }
    Log::info("screenshot saved to " + path);
    return true;
}

void Shell::drawFrame(FrameTimes& t) {
    const auto start = Clock::now();
    renderer_->render(pixelWidth_, pixelHeight_);
    const gl::FrameInfo& info = renderer_->lastFrame();
    t.drawCalls += info.drawCalls;
    t.culled += info.culled;

    ImGuiIO& io = ImGui::GetIO();
    // Display size in pixels with a scale of 1 puts the overlay in the same units as the sizes
    // passed to `drawOverlay` and `Input`, whatever the screen density.
    io.DisplaySize = ImVec2(static_cast<float>(pixelWidth_), static_cast<float>(pixelHeight_));
    io.DisplayFramebufferScale = ImVec2(1.f, 1.f);
    // ImGui requires a time step above zero, so a frame without elapsed time gets a tenth of a
    // millisecond.
    io.DeltaTime = static_cast<float>(std::max(rt_.unscaledDeltaTime(), 1e-4));
    // ImGui never sees the pointer: the retained UI reads rc::Input.
    io.MousePos = ImVec2(-FLT_MAX, -FLT_MAX);
    ImGui::NewFrame();
    gl::drawOverlay(pixelWidth_, pixelHeight_);
    ImGui::Render();
    overlay_->render(ImGui::GetDrawData(), pixelWidth_, pixelHeight_);
    // Measures the time spent issuing GL calls; the GPU may still be working on them, and such
    // waiting tends to show up in `present`.
    t.render += millisecondsBetween(start, Clock::now());
}

int Shell::run() {
    FrameTimes window, total;
    auto windowStart = Clock::now();
    auto last = Clock::now();
    int frame = 0;
    // Zero means no picture. With a path and a limit of 120 frames it is taken on frame 120, the
    // last one; without a limit, on frame `kScreenshotFrames`.
    const int screenshotFrame = options_.screenshotPath.empty() ? 0 : (options_.frames > 0 ? options_.frames : kScreenshotFrames);
    const bool scripted = options_.automation != nullptr;
    // Scripted runs, and runs that stop after a number of frames or take a screenshot, advance the
    // game by a fixed frame (as headless runs do), so what they see does not depend on how fast the
    // machine draws or how loaded it is.
    const bool fixedFrames = scripted || options_.frames > 0 || !options_.screenshotPath.empty();
    // A target of zero or less means "unlimited", and the `max` keeps it from becoming a division
    // by zero. The step is worked out once, so changing the target during the run alters the
    // pacing but not this value.
    const double fixedDelta = 1.0 / std::max(1, App::targetFrameRate());
    while (!quit_) {
        const auto frameStart = Clock::now();
        SDL_Event e;
        while (SDL_PollEvent(&e)) handle(e);
        if (quit_) break;
        // A scripted run plays on whatever the window manager or the X server does with focus and
        // minimising; other runs pause like the game on a phone sent to the background.
        const bool shouldPause = !scripted && (minimised_ || unfocused_);
        setPaused(shouldPause);
        if (paused_) {
            // Sleeps until an event arrives or 100 ms pass, instead of spinning. With a null
            // pointer SDL leaves the event in the queue for the poll at the top of the loop.
            SDL_WaitEventTimeout(nullptr, 100);
            // Keeps the time spent paused out of the first delta afterwards.
            last = Clock::now();
            continue;
        }
        updateSizes();

        FrameTimes t;
        t.frames = 1;
        const double delta = std::chrono::duration<double>(frameStart - last).count();
        last = frameStart;
        physicsMs_ = 0;
        const auto tickStart = Clock::now();
        // `last` is taken just before the loop, so the first measured delta would be almost
        // nothing; that frame gets the fixed step instead.
        rt_.tick(frame == 0 || fixedFrames ? fixedDelta : delta);
        const double tickMs = millisecondsBetween(tickStart, Clock::now());
        t.physics = physicsMs_;
        // The tick contains the physics steps, so the rest counts as logic. Without statistics
        // `physicsMs_` stays 0 and the whole tick lands here.
        t.logic = std::max(0.0, tickMs - physicsMs_);

        drawFrame(t);
        ++frame;
        if (!pendingScreenshot.empty()) {
            // A picture that cannot be saved makes the exit code 1 but does not stop the run.
            if (!takeScreenshot(pendingScreenshot)) exitCode_ = 1;
            pendingScreenshot.clear();
        }
        if (screenshotFrame > 0 && frame == screenshotFrame) {
            if (!takeScreenshot(options_.screenshotPath)) exitCode_ = 1;
            // Only sets the flag: this frame is still presented, paced and added to the totals
            // before the loop ends.
            quit_ = true;
        }
        const auto presentStart = Clock::now();
        SDL_GL_SwapWindow(window_);
        t.present = millisecondsBetween(presentStart, Clock::now());

        if (options_.frames > 0 && frame >= options_.frames) quit_ = true;
        // A failed script counts as finished too; `failed()` tells the two apart.
        if (scripted && options_.automation->finished()) quit_ = true;

        // Pace to the target frame rate.
        const int fps = App::targetFrameRate();
        // The due time is measured from the start of the frame. At 30 fps a frame that took 20 ms
        // sleeps about 13 ms; one that took 40 ms does not sleep, and the lost time is not made
        // up.
        if (fps > 0) {
            const auto due = frameStart + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(1.0 / fps));
            if (Clock::now() < due) std::this_thread::sleep_until(due);
        }
        t.frame = millisecondsBetween(frameStart, Clock::now());
        window.add(t);
        total.add(t);
        if (options_.stats && millisecondsBetween(windowStart, Clock::now()) >= 1000.0) {
            window.print("stats");
            window = {};
            windowStart = Clock::now();
        }
    }
    // Reached by every way out of the loop and before the destructor runs, so the game hears of
    // the end while window and context still exist.
    rt_.notifyAppQuit();
    if (options_.stats) total.print("stats total");
    return exitCode_;
}

// The action only notes the path; `run` saves the picture after drawing. It is registered even
// before a window exists, hence the test of `Shell::running`.
void registerScreenshotAction() {
    Automation::registerAction("screenshot", [](const Automation::Args& args) {
        if (args.size() != 1) return Automation::Result::fail("usage: screenshot FILE");
        if (!Shell::running) return Automation::Result::fail("screenshots need a window (run without --headless)");
        const std::filesystem::path dir = std::filesystem::path(args[0]).parent_path();
        // A bare file name has an empty parent and goes to the working directory. Testing the
        // folder here makes the script stop at this very line, with its number.
        if (!dir.empty() && !std::filesystem::is_directory(dir))
            return Automation::Result::fail("cannot save a screenshot into '" + dir.string() + "': no such folder");
        Shell::running->pendingScreenshot = args[0];
        // The picture is this frame's; the next line runs on the next frame.
        Automation::Result r;
        r.waitFrames = 1;
        return r;
    });
}

}  // namespace

// The shell lives on the stack, so its destructor releases everything both after a normal run and
// after a failed `open`.
int runDesktop(Runtime& runtime, const DesktopOptions& options) {
    Shell shell(runtime, options);
    if (options.automation) registerScreenshotAction();
    if (!shell.open()) return 1;
    return shell.run();
}

}  // namespace rc
