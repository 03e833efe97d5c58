// walk_image_check: looks at the walking pictures (1280x720 frames of P2_0) and fails with a reason
// unless each shows what it must:
//   walk_ground.png     the sky over the engine's red side, with the prompt's green tap target
//   walk_cab.png        the desk below the front window, the sky and the ground ahead through it
//   walk_climbpanel.png the climb panel offering "Climb up" and "Close door", its other two
//                       places empty
//   walk_riding.png     the sky, and the roofs of the train ahead below the eye
//
//   walk_image_check FOLDER
#include "Picture.h"

#include <cstdio>
#include <functional>
#include <string>
#include <vector>

namespace {

using Image = rc::test::Picture;

struct Region {
    int x0, y0, x1, y1;  // pixels, y from the top
};

using Test = std::function<bool(int r, int g, int b)>;

// The share of a region's pixels that pass a test.
double share(const Image& im, Region reg, const Test& test) {
    long hits = 0, all = 0;
    for (int y = reg.y0; y < reg.y1; ++y)
        for (int x = reg.x0; x < reg.x1; ++x) {
            const unsigned char* p = &im.rgb[(static_cast<std::size_t>(y) * im.width + x) * 3];
            ++all;
            if (test(p[0], p[1], p[2])) ++hits;
        }
    return all ? static_cast<double>(hits) / static_cast<double>(all) : 0.0;
}

const Test sky = [](int r, int g, int b) { return b > 150 && b > r + 30 && b > g; };
const Test red = [](int r, int g, int b) { return r > 60 && r > g * 2 && r > b * 2; };
const Test green = [](int r, int g, int b) { return g > 120 && g > r + 60 && g > b + 40; };
const Test outside = [](int r, int g, int b) { return (g > 120 && g > b) || (b > 150 && b > r + 30); };
const Test ground = [](int r, int g, int b) { return g > 110 && g > b + 20 && g >= r; };
const Test text = [](int r, int g, int b) { return r > 200 && g > 200 && b > 200; };

struct Check {
    const char* what;
    Region region;
    const Test* test;
    double least;  // the share that must pass
    bool none;     // the share must stay below `least` instead
};

bool checkPicture(const std::string& folder, const char* name, const std::vector<Check>& checks) {
    Image im;
    if (!im.load(folder + "/" + name)) {
        std::printf("FAILED: %s cannot be read\n", name);
        return false;
    }
    if (im.width != 1280 || im.height != 720) {
        std::printf("FAILED: %s is %dx%d, not 1280x720\n", name, im.width, im.height);
        return false;
    }
    bool ok = true;
    for (const Check& c : checks) {
        const double s = share(im, c.region, *c.test);
        const bool pass = c.none ? s < c.least : s >= c.least;
        if (!pass) {
            std::printf("FAILED: %s: %s (%.3f of the region)\n", name, c.what, s);
            ok = false;
        }
    }
    return ok;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::printf("usage: walk_image_check FOLDER\n");
        return 2;
    }
    const std::string folder = argv[1];
    bool ok = true;
    ok &= checkPicture(folder, "walk_ground.png",
                       {{"no sky above the far end of the track", {900, 100, 1200, 180}, &sky, 0.9, false},
                        {"no engine's red side on the left", {100, 180, 500, 320}, &red, 0.6, false},
                        {"no green tap target ahead", {500, 180, 900, 360}, &green, 0.02, false}});
    ok &= checkPicture(folder, "walk_cab.png",
                       {{"the outside below the windows, where the desk must be", {440, 370, 840, 460}, &outside, 0.1, true},
                        {"nothing of the outside through the front window", {520, 20, 900, 190}, &outside, 0.8, false},
                        {"no ground ahead over the desk (the line ahead hidden)", {520, 250, 900, 310}, &ground, 0.5, false}});
    ok &= checkPicture(folder, "walk_climbpanel.png",
                       {{"no \"Climb up\" button", {950, 255, 1080, 300}, &text, 0.03, false},
                        {"no \"Close door\" button", {1110, 335, 1240, 380}, &text, 0.03, false},
                        {"an \"Open door\" button", {1110, 255, 1240, 300}, &text, 0.005, true},
                        {"a \"Climb down\" button", {950, 335, 1080, 380}, &text, 0.005, true}});
    ok &= checkPicture(folder, "walk_riding.png",
                       {{"no sky above the horizon", {900, 100, 1200, 180}, &sky, 0.9, false},
                        {"no red roof of the coach ahead", {300, 520, 700, 580}, &red, 0.6, false}});
    if (ok) std::printf("the walking pictures show what they must\n");
    return ok ? 0 : 1;
}
