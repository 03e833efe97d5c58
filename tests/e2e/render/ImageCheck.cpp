// render_image_check: looks at screenshots of the showroom and fails with a reason unless they show
// the 3D scene as it must look: a sky gradient above lit ground and coloured objects, lamps and
// windows glowing at night and only then, the lamps' light on the ground, and the light of an
// afternoon between that of noon, dusk and midnight.
//
//   render_image_check scene SHOT.png                                 a daytime frame of the scene
//   render_image_check day NOON.png AFTERNOON.png DUSK.png MIDNIGHT.png
//
// Every region below lies where the showroom's panels leave the scene uncovered, so the UI alone
// (drawn over a blank or flat frame) meets none of the scene's checks. Regions are pixels of the
// 1280x720 frame the tests take (the lamp heads are only a few pixels tall), so that is the only
// size accepted.
#include "Picture.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

namespace {

using Image = rc::test::Picture;

// A rectangle in pixels, y from the top.
struct Region {
    int x0, y0, x1, y1;
};

// The panels of the showroom's UI at 1280x720: title (27,27)-(507,160), advert button
// (547,27)-(813,100), stock list (907,27)-(1253,347), sky controls (27,380)-(533,693), buttons
// (840,380)-(1253,693). The panels are translucent, so nothing under them is looked at.
constexpr Region kSkyTop{30, 0, 1250, 22};        // above every panel
constexpr Region kSkyHigh{820, 0, 900, 40};       // between the advert button and the list
constexpr Region kSkyLow{820, 110, 900, 150};     //   ... lower down, still above the hills
constexpr Region kBand{0, 170, 900, 375};         // hills, trees, the house and a lamp
constexpr Region kMiddle{545, 170, 835, 720};     // between the two lower panels: the boxes
constexpr Region kGround{550, 640, 830, 720};     // open grass near the camera
constexpr Region kLampPool{640, 512, 800, 542};   // the grass under the lamp by the boxes
// The sides of the lamp heads (their tops catch the sun and can look as bright as glowing glass).
constexpr Region kLamps[] = {{328, 329, 350, 335}, {742, 360, 768, 367}};
constexpr Region kWindows[] = {{466, 344, 490, 366}, {542, 340, 566, 364}};  // the house's windows

struct Stats {
    double r = 0, g = 0, b = 0;  // mean, 0..1
    double luminance = 0;        // mean
    double spread = 0;           // standard deviation of luminance
    int distinctColours = 0;     // of 4096 buckets (4 bits per channel)
    double glow = 0;             // fraction of pixels glowing yellow (lit lamp glass, windows)
    double red = 0, blue = 0;    // fractions of strongly red and strongly blue pixels
    double orange = 0;           // fraction of the unlit orange of the track loop
    double white = 0;            // fraction of near-white pixels (text)
    double edges = 0;            // fraction of pixels at a sharp step in luminance from their right neighbour
};

Stats measure(const Image& img, Region area) {
    Stats s;
    std::vector<bool> seen(4096, false);
    double sum = 0, sumSq = 0, previous = 0;
    long n = 0;
    for (int y = area.y0; y < area.y1; ++y)
        for (int x = area.x0; x < area.x1; ++x) {
            const unsigned char* p = &img.rgb[(static_cast<std::size_t>(y) * img.width + x) * 3];
            const double r = p[0] / 255.0, g = p[1] / 255.0, b = p[2] / 255.0;
            const double l = 0.2126 * r + 0.7152 * g + 0.0722 * b;
            if (x > area.x0 && std::abs(l - previous) > 0.08) s.edges += 1;
            previous = l;
            s.r += r, s.g += g, s.b += b;
            sum += l;
            sumSq += l * l;
            seen[(p[0] >> 4) << 8 | (p[1] >> 4) << 4 | (p[2] >> 4)] = true;
            // Glowing glass saturates to yellow; the sunlit sides of the glass stay below it in
            // green, as do the orange line and the UI's orange.
            if (r >= 0.9 && g >= 0.85 && b < 0.5) s.glow += 1;
            if (r > 0.4 && r > 2.0 * g && r > 2.0 * b) s.red += 1;
            if (b > 0.4 && b > 1.8 * r && b > 1.5 * g) s.blue += 1;
            if (r > 0.8 && g > 0.4 && g < 0.7 && b < 0.25) s.orange += 1;
            if (r > 0.8 && g > 0.8 && b > 0.8) s.white += 1;
            ++n;
        }
    if (n == 0) return s;
    s.r /= n, s.g /= n, s.b /= n;
    s.glow /= n, s.red /= n, s.blue /= n, s.orange /= n, s.white /= n, s.edges /= n;
    s.luminance = sum / n;
    s.spread = std::sqrt(std::max(0.0, sumSq / n - s.luminance * s.luminance));
    for (bool b : seen) s.distinctColours += b;
    return s;
}

int failures = 0;

void check(bool ok, const std::string& what) {
    std::printf("%s %s\n", ok ? "ok  " : "FAIL", what.c_str());
    if (!ok) ++failures;
}

std::string fmt(const char* f, double a = 0, double b = 0, double c = 0, double d = 0) {
    char buf[240];
    std::snprintf(buf, sizeof buf, f, a, b, c, d);
    return buf;
}

std::string label(const Image& img, const std::string& what) { return img.name + ": " + what; }

bool sizeOk(const Image& img) {
    const bool ok = img.width == 1280 && img.height == 720;
    check(ok, label(img, fmt("is a 1280x720 frame (%.0fx%.0f)", img.width, img.height)));
    return ok;
}

// A lit daytime frame: a sky that fades from blue above to pale at the horizon, green grass, the
// scene's coloured boxes and the track loop, and hills crowded with trees, not a flat clear colour.
void checkDaylitScene(const Image& img) {
    const Stats top = measure(img, kSkyTop), high = measure(img, kSkyHigh), low = measure(img, kSkyLow);
    const Stats band = measure(img, kBand), middle = measure(img, kMiddle), ground = measure(img, kGround);
    check(top.b > top.r + 0.15 && top.luminance > 0.3,
          label(img, fmt("the sky is bright and blue (rgb %.2f %.2f %.2f)", top.r, top.g, top.b)));
    check(low.luminance > high.luminance + 0.04 && high.spread < 0.03 && low.spread < 0.03,
          label(img, fmt("the sky grows lighter toward the horizon, smoothly (%.3f above, %.3f below; spread %.3f, %.3f)",
                         high.luminance, low.luminance, high.spread, low.spread)));
    check(ground.g > ground.r + 0.03 && ground.g > ground.b + 0.12 && ground.luminance > 0.25,
          label(img, fmt("the ground is sunlit grass (rgb %.2f %.2f %.2f)", ground.r, ground.g, ground.b)));
    check(band.spread > 0.06 && band.distinctColours > 80 && band.g > band.b,
          label(img, fmt("green hills and the house fill the view (spread %.3f, %.0f colours)", band.spread,
                         band.distinctColours)));
    // Bare hills are smooth; the trees on them break the view into many small shapes.
    check(band.edges > 0.02, label(img, fmt("trees stand on the hills (%.2f%% of the view at a sharp edge)", band.edges * 100.0)));
    check(middle.red > 0.01 && middle.blue > 0.002,
          label(img, fmt("the red and the blue boxes stand in the middle (%.2f%% red, %.2f%% blue)", middle.red * 100.0,
                         middle.blue * 100.0)));
    check(middle.orange > 0.012, label(img, fmt("the orange loop crosses the middle (%.2f%%)", middle.orange * 100.0)));
}

// Lamp heads and windows: glowing over most of the glass, or (bar a stray pixel) not at all.
void checkGlow(const Image& img, bool lit) {
    struct Glass {
        const char* name;
        Region area;
    };
    const Glass glass[] = {{"the lamp by the house", kLamps[0]},
                           {"the lamp by the boxes", kLamps[1]},
                           {"the left window", kWindows[0]},
                           {"the right window", kWindows[1]}};
    std::string report;
    bool ok = true;
    for (const Glass& g : glass) {
        const double glow = measure(img, g.area).glow;
        ok = ok && (lit ? glow > 0.5 : glow < 0.05);
        report += std::string(report.empty() ? "" : ", ") + g.name + fmt(" %.0f%%", glow * 100.0);
    }
    check(ok, label(img, std::string(lit ? "both lamps and both windows glow" : "the lamps and windows are unlit") + " (" + report +
                             " glowing)"));
}

// The title panel over the scene: dark, with light text on it.
void checkTitle(const Image& img) {
    const Stats title = measure(img, {40, 36, 486, 144});
    check(title.luminance < 0.35 && title.white > 0.01,
          label(img, fmt("the title panel is dark with light text (mean %.3f, %.2f%% text)", title.luminance,
                         title.white * 100.0)));
}

double redness(const Stats& s) { return s.r - s.b; }

int runScene(const char* path) {
    Image shot;
    if (!shot.load(path)) {
        std::fprintf(stderr, "cannot read the screenshot '%s'\n", path);
        return 2;
    }
    if (!sizeOk(shot)) return 1;
    checkDaylitScene(shot);
    checkGlow(shot, false);
    checkTitle(shot);
    return failures ? 1 : 0;
}

int runDay(char** paths) {
    Image noon, afternoon, dusk, night;
    for (auto [img, path] : {std::pair{&noon, paths[0]}, {&afternoon, paths[1]}, {&dusk, paths[2]}, {&night, paths[3]}})
        if (!img->load(path)) {
            std::fprintf(stderr, "cannot read the screenshot '%s'\n", path);
            return 2;
        }
    for (const Image* img : {&noon, &afternoon, &dusk, &night})
        if (!sizeOk(*img)) return 1;

    checkDaylitScene(noon);
    checkDaylitScene(afternoon);
    checkGlow(noon, false);
    checkGlow(afternoon, false);
    checkGlow(night, true);
    checkTitle(noon);
    checkTitle(night);

    const Stats noonLow = measure(noon, kSkyLow), afterLow = measure(afternoon, kSkyLow), duskLow = measure(dusk, kSkyLow);
    const Stats noonGround = measure(noon, kGround), afterGround = measure(afternoon, kGround),
                nightGround = measure(night, kGround);
    const Stats noonBand = measure(noon, kBand), afterBand = measure(afternoon, kBand), nightBand = measure(night, kBand);
    const Stats nightTop = measure(night, kSkyTop), nightPool = measure(night, kLampPool);

    // Afternoon: the horizon warms on its way to the orange of dusk, and the low sun lights the
    // scene less than at noon but far more than the moon.
    check(redness(afterLow) > redness(noonLow) + 0.1 && redness(afterLow) < redness(duskLow) - 0.2,
          fmt("the afternoon horizon is warmer than noon's and cooler than dusk's (red minus blue %.2f, against %.2f "
              "and %.2f)",
              redness(afterLow), redness(noonLow), redness(duskLow)));
    check(duskLow.r > duskLow.b + 0.3, fmt("the dusk horizon glows orange (rgb %.2f %.2f %.2f)", duskLow.r, duskLow.g, duskLow.b));
    check(afterGround.luminance < noonGround.luminance - 0.05 && afterGround.luminance > nightGround.luminance * 2.0,
          fmt("the afternoon grass is darker than at noon and far brighter than at midnight (%.3f, against %.3f and %.3f)",
              afterGround.luminance, noonGround.luminance, nightGround.luminance));
    check(afterBand.luminance < noonBand.luminance * 0.85 && afterBand.luminance > nightBand.luminance * 2.0,
          fmt("the afternoon view is darker than at noon and far brighter than at midnight (%.3f, against %.3f and %.3f)",
              afterBand.luminance, noonBand.luminance, nightBand.luminance));

    // Midnight: a dark sky over a dim but visible scene, lit where the lamps shine.
    check(nightTop.luminance < 0.12 && nightTop.b > nightTop.r,
          fmt("the midnight sky is dark blue (rgb %.3f %.3f %.3f)", nightTop.r, nightTop.g, nightTop.b));
    check(nightBand.luminance < noonBand.luminance * 0.35 && nightGround.luminance < noonGround.luminance * 0.35,
          fmt("the scene is much darker at midnight than at noon (view %.3f against %.3f, grass %.3f against %.3f)",
              nightBand.luminance, noonBand.luminance, nightGround.luminance, noonGround.luminance));
    check(nightBand.luminance > 0.01 && nightBand.distinctColours > 12,
          fmt("the hills and trees still show at midnight (mean %.3f, %.0f colours)", nightBand.luminance,
              nightBand.distinctColours));
    check(nightPool.luminance > nightGround.luminance * 2.5 && nightPool.r > nightPool.b + 0.1,
          fmt("the lamp lights the grass below it warm at midnight (%.3f against %.3f away from it)", nightPool.luminance,
              nightGround.luminance));
    return failures ? 1 : 0;
}

}  // namespace

int main(int argc, char** argv) {
    const std::string mode = argc > 1 ? argv[1] : "";
    if (mode == "scene" && argc == 3) return runScene(argv[2]);
    if (mode == "day" && argc == 6) return runDay(argv + 2);
    std::fprintf(stderr,
                 "usage: render_image_check scene SHOT.png\n"
                 "       render_image_check day NOON.png AFTERNOON.png DUSK.png MIDNIGHT.png\n");
    return 2;
}
