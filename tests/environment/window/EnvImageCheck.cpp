// env_image_check: looks at the long line's pictures at noon, at midnight, at the driver's desk at
// midnight and in snow, taken from the same place, and fails with a reason unless they show what
// the environment does: a dark sky with stars at midnight and a bright one at noon, lamps and
// windows glowing in the dark at midnight, the engine's headlight throwing light on the track
// ahead of it, the cab's dials glowing, and white flakes over the ground in snow. With --steam it
// looks at the yard's steam engine at work instead: smoke above its chimney.
//
//   env_image_check NOON.png MIDNIGHT.png CAB.png SNOW.png
//   env_image_check --steam STEAM.png
//
// Regions are pixels of the 1280x720 frame (y from the top) where the driving panels leave the
// scene uncovered: the sky above the horizon, the two houses and the lamp beside the line, the
// grass right of the track, the track just ahead of the engine, the desk's dials, the sky above
// the steam engine's chimney.
#include "Picture.h"

#include <algorithm>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

namespace {

using Image = rc::test::Picture;

struct Region {
    int x0, y0, x1, y1;
};

constexpr Region kSky{400, 0, 1100, 230};
constexpr Region kHouses{540, 250, 900, 345};
constexpr Region kGrass{720, 340, 850, 420};
constexpr Region kBeam{660, 338, 760, 356};       // the track and ground the front headlight lights
constexpr Region kDarkGround{900, 380, 1100, 420}; // ground beside the line, out of every light
constexpr Region kDials{340, 350, 940, 470};
constexpr Region kAboveChimney{480, 0, 700, 130};  // sky only: the horizon is lower

double luminance(const unsigned char* p) { return 0.2126 * p[0] + 0.7152 * p[1] + 0.0722 * p[2]; }

// Pixels of the region that pass the test, and the region's mean luminance.
int count(const Image& im, Region r, const std::function<bool(const unsigned char*)>& test, double* mean = nullptr) {
    int n = 0;
    double sum = 0;
    for (int y = r.y0; y < r.y1; ++y)
        for (int x = r.x0; x < r.x1; ++x) {
            const unsigned char* p = &im.rgb[(static_cast<std::size_t>(y) * im.width + x) * 3];
            n += test(p) ? 1 : 0;
            sum += luminance(p);
        }
    if (mean) *mean = sum / ((r.x1 - r.x0) * (r.y1 - r.y0));
    return n;
}

bool bright(const unsigned char* p) { return luminance(p) > 150; }
// A flake: light and without the grass's green cast.
bool white(const unsigned char* p) {
    const int lo = std::min({p[0], p[1], p[2]}), hi = std::max({p[0], p[1], p[2]});
    return lo > 150 && hi - lo < 30;
}

// Smoke: light and grey, where the sky is strongly blue.
bool smoke(const unsigned char* p) {
    const int lo = std::min({p[0], p[1], p[2]}), hi = std::max({p[0], p[1], p[2]});
    return luminance(p) > 140 && hi - lo < 45;
}

int failures = 0;
void require(bool ok, const std::string& what) {
    std::printf("%s: %s\n", ok ? "ok" : "FAILED", what.c_str());
    failures += ok ? 0 : 1;
}

bool load(Image& image, const char* path) {
    if (image.load(path) && image.width == 1280 && image.height == 720) return true;
    std::fprintf(stderr, "%s: not a 1280x720 picture\n", path);
    return false;
}

int checkSteam(const char* path) {
    Image steam;
    if (!load(steam, path)) return 1;
    const int puffs = count(steam, kAboveChimney, smoke);
    std::printf("smoke pixels above the chimney %d\n", puffs);
    require(puffs >= 1500, "smoke rises from the working steam engine's chimney");
    return failures ? 1 : 0;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc == 3 && std::string(argv[1]) == "--steam") return checkSteam(argv[2]);
    if (argc != 5) {
        std::fprintf(stderr, "usage: env_image_check NOON.png MIDNIGHT.png CAB.png SNOW.png | --steam STEAM.png\n");
        return 2;
    }
    Image noon, midnight, cab, snow;
    for (auto [image, path] : {std::pair{&noon, argv[1]}, {&midnight, argv[2]}, {&cab, argv[3]}, {&snow, argv[4]}})
        if (!load(*image, path)) return 1;
    double noonSky = 0, midnightSky = 0, midnightHouses = 0, beam = 0, dark = 0, dials = 0;
    count(noon, kSky, bright, &noonSky);
    const int stars = count(midnight, kSky, bright, &midnightSky);
    const int lit = count(midnight, kHouses, bright, &midnightHouses);
    const int flakes = count(snow, kGrass, white);
    const int flakesNoon = count(noon, kGrass, white);
    count(midnight, kBeam, bright, &beam);
    count(midnight, kDarkGround, bright, &dark);
    const int glowing = count(cab, kDials, bright, &dials);
    std::printf("sky %.1f / %.1f, stars %d, houses at midnight %.1f with %d lit pixels, flakes %d / %d\n", noonSky,
                midnightSky, stars, midnightHouses, lit, flakesNoon, flakes);
    std::printf("headlit track %.1f against dark ground %.1f; cab dials %.1f with %d glowing pixels\n", beam, dark, dials,
                glowing);
    require(noonSky > 120, "the noon sky is bright");
    require(midnightSky < 40, "the midnight sky is dark");
    require(stars >= 20, "stars at midnight");
    require(midnightHouses < 40, "the houses and lamps stand in the dark at midnight");
    require(lit >= 15, "their windows and lamp heads glow at midnight");
    require(beam > 2 * dark + 15, "the headlight lights the track ahead of the engine at midnight");
    require(glowing >= 20000, "the dials glow in the dark cab");
    require(flakesNoon < 5, "no snow on a clear noon");
    require(flakes >= 40, "snowflakes over the grass");
    return failures ? 1 : 0;
}
