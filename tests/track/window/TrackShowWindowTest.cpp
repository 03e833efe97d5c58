// The track showcase in a window: the pieces are drawn and the picture is not empty sky or ground.
// Set RC_TRACKSHOW_PNG to keep the screenshot somewhere to look at.
#include <gtest/gtest.h>
#include <stb_image.h>

#include <cmath>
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
    // The showcase lays two routes that the builder camera sees running away on either side of the
    // screen: each half shows rails on sleepers (brown) and the ballast shoulders (grey), and the top
    // rows show the sky. The on-screen joystick (bottom left) is UI and left out. The frame count is
    // fixed, so the camera pose and the picture are the same on any machine.
    struct Counts {
        int brown = 0, grey = 0;
    } halves[2];
    int sky = 0;
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            if (x > w / 8 && x < w * 5 / 16 && y > h * 4 / 9 && y < h * 7 / 9) continue;  // joystick
            const unsigned char* p = pixels + 3 * (y * w + x);
            const int r = p[0], g = p[1], b = p[2];
            Counts& half = halves[x < w / 2 ? 0 : 1];
            if (r > g + 15 && g > b + 5) ++half.brown;
            else if (std::abs(r - g) < 14 && std::abs(g - b) < 14 && r > 70) ++half.grey;
            if (y < h / 20 && b > r + 20 && b > g) ++sky;
        }
    }
    stbi_image_free(pixels);
    for (int i = 0; i < 2; ++i) {
        SCOPED_TRACE(i == 0 ? "left half" : "right half");
        EXPECT_GT(halves[i].brown, w * h / 400) << "no sleepers drawn";
        EXPECT_GT(halves[i].grey, w * h / 200) << "no ballast drawn";
    }
    EXPECT_GT(sky, w * (h / 20) * 3 / 4) << "the sky is not drawn above the horizon";
    Input::reset();
}
