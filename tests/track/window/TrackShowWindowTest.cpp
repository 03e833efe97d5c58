// The track showcase in a window: the pieces are drawn and the picture is not empty sky or ground.
// Set RC_TRACKSHOW_PNG to keep the screenshot somewhere to look at.
#include <gtest/gtest.h>
#include <stb_image.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "content/track/TrackContent.h"
#include "platform/app/desktop/DesktopShell.h"
#include "platform/core/Log.h"
#include "platform/core/Runtime.h"
#include "platform/input/Input.h"
#include "platform/ui/UiSystem.h"
#ifdef RC_HAVE_UI_IMGUI
#include "platform/ui/imgui/ImGuiPainter.h"
#endif

using namespace rc;

TEST(TrackShowWindow, ShowsTheGeneratedPiecesFromTheBuilderCamera) {
    const char* keep = std::getenv("RC_TRACKSHOW_PNG");
    const std::string path =
        keep ? std::string(keep) : (std::filesystem::path(::testing::TempDir()) / "rc_trackshow.png").string();
    std::filesystem::remove(path);

    Runtime rt;
    UiSystem ui{rt};
    Log::setQuiet(true);
    Input::reset();
    rt.addSystem(SystemPhase::Input, [&rt] { Input::beginFrame(rt.unscaledDeltaTime()); }, 0);
    rt.registerScene("trackshow", [&rt] { content::buildTrackShowcase(rt); });
    rt.loadSceneNow("trackshow");
#ifdef RC_HAVE_UI_IMGUI
    ui::installImGuiPainter();
#endif
    DesktopOptions options;
    options.width = 1280;
    options.height = 720;
    options.frames = 120;  // the layout is grown piece by piece over the first frames
    options.screenshotPath = path;
    ASSERT_EQ(runDesktop(rt, options), 0);

    int w = 0, h = 0, channels = 0;
    unsigned char* pixels = stbi_load(path.c_str(), &w, &h, &channels, 3);
    ASSERT_NE(pixels, nullptr) << path;
    // Track on grass: a good share of the picture is neither the sky nor the ground's green.
    int grey = 0;
    for (int i = 0; i < w * h; ++i) {
        const int r = pixels[3 * i], g = pixels[3 * i + 1], b = pixels[3 * i + 2];
        const bool greenish = g > r + 12 && g > b + 12;
        const bool bluish = b > r + 20 && b > g;
        grey += !greenish && !bluish ? 1 : 0;
    }
    stbi_image_free(pixels);
    EXPECT_GT(grey, w * h / 50) << "hardly any track in the picture";
    Input::reset();
}
