// Plays a script against the first level in a desktop window: level_window SCRIPT [OUTPUT_DIR].
// Screenshots named in the script are written relative to OUTPUT_DIR (default: the current folder).
// Once the script has passed, the screenshots the mouse flow takes (builder.png, map.png,
// gameplay.png) are checked for what each must show, in parts of the screen no UI covers.
#include <stb_image.h>

#include <cstdio>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "content/level/Level.h"
#include "content/menu/MenuScenes.h"
#include "content/yard/DrivingAutomation.h"
#include "platform/app/Automation.h"
#include "platform/app/desktop/DesktopShell.h"
#include "platform/core/Random.h"
#include "platform/core/Runtime.h"
#include "platform/input/Input.h"
#include "platform/ui/UiAutomation.h"
#include "platform/ui/UiSystem.h"
#include "platform/ui/imgui/ImGuiPainter.h"

namespace {

struct Pixel {
    int r, g, b;
};

// What one screenshot must show: at least `minShare` of the pixels of a rectangle (fractions of the
// picture, y from the top) pass `test`.
struct ShotCheck {
    const char* file;
    const char* what;
    float x0, y0, x1, y1;
    double minShare;
    std::function<bool(Pixel)> test;
};

bool trackColour(Pixel p) {  // sleepers (olive to brown), rails and ballast (greys): not grass
    const bool grass = p.g > p.r + 10 && p.g > p.b + 30;
    return !grass && p.r > 40;
}
bool mapLine(Pixel p) { return p.r > 200 && p.g > 170 && p.b < 120; }
bool rollingStock(Pixel p) { return p.r > 40 && p.r * 10 > p.g * 14 && p.r * 10 > p.b * 16; }  // red and brown bodies
bool notSky(Pixel p) { return !(p.b > 150 && p.b > p.r + 20 && p.b > p.g); }
bool sky(Pixel p) { return p.b > 180 && p.b > p.r + 20 && p.b > p.g; }

const std::vector<ShotCheck>& shotChecks() {
    // The builder panel (right), the mode buttons (top left), the map's buttons and the
    // speedometer (bottom middle) are left out of every rectangle.
    static const std::vector<ShotCheck> checks = {
        {"builder.png", "track pieces drawn by the builder camera", 0.f, 0.16f, 0.70f, 1.f, 0.08, trackColour},
        {"map.png", "the layout's map lines", 0.15f, 0.16f, 0.85f, 0.86f, 0.004, mapLine},
        // Gameplay: the player on foot at the level's start, looking along the siding at its train.
        {"gameplay.png", "the level's train on the siding", 0.1f, 0.38f, 0.35f, 0.56f, 0.08, rollingStock},
        {"gameplay.png", "the ground below the horizon", 0.f, 0.6f, 0.35f, 0.8f, 0.95, notSky},
        {"gameplay.png", "the sky above the horizon", 0.3f, 0.f, 0.85f, 0.12f, 0.9, sky},
    };
    return checks;
}

// Returns an empty string when every screenshot the script took shows what it must.
std::string checkShots() {
    std::string failures;
    for (const ShotCheck& c : shotChecks()) {
        if (!std::filesystem::exists(c.file)) continue;  // another script, other pictures
        int w = 0, h = 0, channels = 0;
        unsigned char* data = stbi_load(c.file, &w, &h, &channels, 3);
        if (!data) {
            failures += std::string(c.file) + ": cannot be read\n";
            continue;
        }
        long hits = 0, total = 0;
        for (int y = static_cast<int>(c.y0 * h); y < static_cast<int>(c.y1 * h); ++y)
            for (int x = static_cast<int>(c.x0 * w); x < static_cast<int>(c.x1 * w); ++x, ++total) {
                const unsigned char* p = data + 3 * (static_cast<long>(y) * w + x);
                hits += c.test(Pixel{p[0], p[1], p[2]}) ? 1 : 0;
            }
        stbi_image_free(data);
        const double share = total > 0 ? static_cast<double>(hits) / total : 0.0;
        std::printf("%s: %.4f of the region shows %s (wanted at least %.4f)\n", c.file, share, c.what, c.minShare);
        if (share < c.minShare)
            failures += std::string(c.file) + ": does not show " + c.what + " (" + std::to_string(share) +
                        " of the region, wanted " + std::to_string(c.minShare) + ")\n";
    }
    return failures;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: level_window SCRIPT [OUTPUT_DIR]\n");
        return 2;
    }
    if (argc > 2) std::filesystem::current_path(argv[2]);
    rc::Random::seed(7);
    rc::Runtime rt;
    rc::content::registerLevels(rt);
    rc::content::registerMenuScenes(rt);  // "menu" and "loadlevel"
    rt.addSystem(rc::SystemPhase::Input, [&rt] { rc::Input::beginFrame(rt.unscaledDeltaTime()); }, 0);
    rc::UiSystem ui(rt);
    rc::ui::installImGuiPainter();
    rc::Automation script(stdout);
    rc::registerDrivingAutomation(script);
    rc::ui::registerAutomation(script);
    std::string error;
    if (!script.loadFile(argv[1], &error)) {
        std::fprintf(stderr, "level_window: %s\n", error.c_str());
        return 2;
    }
    for (const ShotCheck& c : shotChecks()) std::filesystem::remove(c.file);
    script.attach(rt);
    rt.loadSceneNow("menu");
    rc::DesktopOptions options;
    options.automation = &script;
    const int code = rc::runDesktop(rt, options);
    if (script.failed()) {
        std::fprintf(stderr, "level_window: %s\n", script.failure().c_str());
        return 1;
    }
    if (code != 0) return code;
    if (const std::string failures = checkShots(); !failures.empty()) {
        std::fprintf(stderr, "level_window: %s", failures.c_str());
        return 1;
    }
    return 0;
}
