/*
 * Runs the desktop shell's real loop against a small scene and checks input, pausing, quitting and
 * screenshots. A Driver component acts from inside the loop: on chosen frame numbers it pushes SDL
 * events or reads Input, and it keeps a journal of the pause and quit calls it receives. Tests
 * fill in the steps and options first, then call runDesktop, which returns when the frame limit, a
 * close event or the end of a script is reached. Checks on the collected values follow after that.
 */
#include <SDL.h>
#include <gtest/gtest.h>
#include <stb_image.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <map>

#include "platform/app/Automation.h"
#include "platform/app/desktop/DesktopShell.h"
#include "platform/core/Node.h"
#include "platform/core/Runtime.h"
#include "platform/input/Input.h"
#include "platform/render/Camera.h"

using namespace rc;

namespace {

// Runs a scripted list of steps, one per frame number, and records what the app told it.
struct Driver : Component {
    // Keyed by the driver's own frame count, which starts at 1 and carries on through later runs
    // of the same test.
    std::map<int, std::function<void()>> steps;
    std::vector<std::string> journal;
    int frame = 0;
    void onFrame() override {
        ++frame;
        if (auto it = steps.find(frame); it != steps.end()) it->second();
    }
    void onAppPause(bool paused) override { journal.push_back(paused ? "pause" : "resume"); }
    void onAppQuit() override { journal.push_back("quit"); }
};

// Zeroes the event before filling it, so fields a test does not set are 0. SDL copies the event
// into its queue, so the local may go out of scope.
void push(Uint32 type, const std::function<void(SDL_Event&)>& fill = {}) {
    SDL_Event e{};
    e.type = type;
    if (fill) fill(e);
    SDL_PushEvent(&e);
}

void pushWindowEvent(Uint8 which) {
    push(SDL_WINDOWEVENT, [which](SDL_Event& e) { e.window.event = which; });
}

struct ShellTest : ::testing::Test {
    Runtime rt;
    Driver* driver = nullptr;
    DesktopOptions options;

    ShellTest() {
        // Without a display the offscreen driver is used, unless the environment already names
        // one, since the last argument of 0 forbids overwriting. It must be set before the shell
        // starts SDL video.
        if (!std::getenv("DISPLAY")) setenv("SDL_VIDEODRIVER", "offscreen", 0);
        Input::reset();
        // Input is advanced on unscaled time in the Input phase, so the steps read values
        // refreshed for their frame.
        rt.addSystem(SystemPhase::Input, [this] { Input::beginFrame(rt.unscaledDeltaTime()); }, 0);
        Node* n = Node::create("camera");
        Camera* cam = n->addComponent<Camera>();
        cam->clearFlags = ClearFlags::SolidColor;
        cam->backgroundColor = {0.f, 0.f, 1.f, 1.f};
        driver = Node::create("driver")->addComponent<Driver>();
        options.width = 320;
        options.height = 200;
    }
    ~ShellTest() override { Input::reset(); }
};

}  // namespace

TEST_F(ShellTest, MouseWheelAndKeysArriveAsInputWithTheOriginBottomLeft) {
    Vec2 pressed(-1.f), released(-1.f);
    float pinch = 0.f;
    bool wHeld = false;
    int touchesWhilePressed = 0;
    // Events pushed during one frame are read in the next: those from frame 2 show up in frame 3,
    // and those from frame 3 in frame 4.
    driver->steps[2] = [] {
        push(SDL_MOUSEBUTTONDOWN, [](SDL_Event& e) {
            e.button.button = SDL_BUTTON_LEFT;
            e.button.x = 10;
            e.button.y = 20;
        });
        push(SDL_MOUSEWHEEL, [](SDL_Event& e) {
            e.wheel.y = 1;
            e.wheel.preciseY = 1.f;
        });
        push(SDL_KEYDOWN, [](SDL_Event& e) { e.key.keysym.sym = SDLK_w; });
    };
    driver->steps[3] = [&] {
        touchesWhilePressed = Input::touchCount();
        if (Input::touchCount() > 0) pressed = Input::touch(0).position;
        pinch = Input::mousePinch();
        wHeld = Input::key(Key::W);
        push(SDL_MOUSEMOTION, [](SDL_Event& e) {
            e.motion.x = 30;
            e.motion.y = 50;
        });
        push(SDL_MOUSEBUTTONUP, [](SDL_Event& e) {
            e.button.button = SDL_BUTTON_LEFT;
            e.button.x = 30;
            e.button.y = 50;
        });
    };
    driver->steps[4] = [&] {
        // The touch is still listed in the frame that reports its release, at its last position.
        if (Input::touchCount() > 0) released = Input::touch(0).position;
    };
    options.frames = 6;
    ASSERT_EQ(runDesktop(rt, options), 0);
    EXPECT_EQ(touchesWhilePressed, 1);
    // SDL counts y from the top and Input from the bottom, so in a window 200 high 20 becomes 200
    // - 20 = 180, and 50 becomes 150.
    EXPECT_EQ(pressed, Vec2(10.f, 180.f));
    EXPECT_EQ(released, Vec2(30.f, 150.f));
    EXPECT_EQ(Input::screenSize(), Vec2(320.f, 200.f));
    EXPECT_FLOAT_EQ(pinch, Input::kWheelPinchPixels);
    EXPECT_TRUE(wHeld);
    EXPECT_EQ(driver->journal, std::vector<std::string>{"quit"});
}

TEST_F(ShellTest, ClosingTheWindowQuitsOnce) {
    driver->steps[3] = [] { pushWindowEvent(SDL_WINDOWEVENT_CLOSE); };
    options.frames = 0;  // until closed
    ASSERT_EQ(runDesktop(rt, options), 0);
    // The close event is pushed during frame 3 and no further frame runs.
    EXPECT_EQ(driver->frame, 3);
    EXPECT_EQ(driver->journal, std::vector<std::string>{"quit"});
}

TEST_F(ShellTest, LosingFocusPausesTheGameUntilItComesBack) {
    std::uint64_t framesAtPause = 0;
    driver->steps[2] = [&] {
        pushWindowEvent(SDL_WINDOWEVENT_FOCUS_LOST);
        framesAtPause = rt.frameCount();
        // Steps run only in frames, which stand still during the pause, so a timer has to bring
        // the focus back. SDL takes a plain function pointer, hence the lambda without captures,
        // and the returned 0 makes the timer fire once.
        SDL_AddTimer(
            300,
            [](Uint32, void*) -> Uint32 {
                pushWindowEvent(SDL_WINDOWEVENT_FOCUS_GAINED);
                return 0;
            },
            nullptr);
    };
    options.frames = 5;
    const auto start = std::chrono::steady_clock::now();
    ASSERT_EQ(runDesktop(rt, options), 0);
    EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(300));  // the pause held
    EXPECT_EQ(driver->journal, (std::vector<std::string>{"pause", "resume", "quit"}));
    // Paused time adds no frames: the limit of 5 counts the frames really run.
    EXPECT_EQ(rt.frameCount(), 5u);
    EXPECT_EQ(framesAtPause, 2u);
}

TEST_F(ShellTest, ScreenshotsComeFromTheOptionAndFromTheScript) {
    const std::filesystem::path dir = std::filesystem::path(::testing::TempDir()) / "rc_shell_shots";
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    const std::string scripted = (dir / "scripted.png").string();
    Automation script(stdout);
    // The waits leave frames before and after the shot; no frame limit is set here, so the
    // script's end stops the run.
    script.loadText("wait 2 frames\nscreenshot " + scripted + "\nwait 2 frames\n", "shots.txt");
    script.attach(rt);
    options.automation = &script;
    ASSERT_EQ(runDesktop(rt, options), 0);
    EXPECT_TRUE(script.finished());
    EXPECT_FALSE(script.failed()) << script.failure();
    int w = 0, h = 0, channels = 0;
    unsigned char* pixels = stbi_load(scripted.c_str(), &w, &h, &channels, 3);
    ASSERT_NE(pixels, nullptr);
    EXPECT_EQ(w, 320);
    EXPECT_EQ(h, 200);
    // Start of the centre pixel, with three bytes per pixel as asked of stbi_load: (100 * 320 +
    // 160) * 3 = 96480. Byte 0 is red and byte 2 blue.
    const unsigned char* mid = pixels + (static_cast<std::size_t>(h / 2) * w + w / 2) * 3;
    EXPECT_LT(mid[0], 10);
    EXPECT_GT(mid[2], 245);  // the camera's blue background
    stbi_image_free(pixels);
    EXPECT_LT(driver->frame, 10);  // the run ended with the script

    // A folder that does not exist fails the script line instead of pretending.
    Automation bad(stdout);
    bad.loadText("screenshot " + (dir / "missing" / "x.png").string() + "\n", "bad.txt");
    bad.attach(rt);
    options.automation = &bad;
    runDesktop(rt, options);
    EXPECT_TRUE(bad.failed());
    EXPECT_NE(bad.failure().find("no such folder"), std::string::npos) << bad.failure();

    // --screenshot: saved after the given frames, then the shell quits.
    options.automation = nullptr;
    options.screenshotPath = (dir / "option.png").string();
    options.frames = 3;
    // The driver has already counted the frames of the two earlier runs, so only the difference
    // tells how long this one lasted.
    const int before = driver->frame;
    ASSERT_EQ(runDesktop(rt, options), 0);
    EXPECT_TRUE(std::filesystem::exists(options.screenshotPath));
    EXPECT_EQ(driver->frame - before, 3);
    std::filesystem::remove_all(dir);
}
