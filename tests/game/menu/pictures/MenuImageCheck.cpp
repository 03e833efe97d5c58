// menu_image_check: looks at the menu's pictures and the map panel's, and fails with a reason
// unless they show what they must: the world behind every menu page (a sky above the ground at
// the screen's edges, where no page covers it, never one flat colour), and on the map panel's
// pictures the player's red pin and the selection's pin (white for a train, green for a station).
//
//   menu_image_check menu PAGE.png...       every page of the menu
//   menu_image_check map TRAIN.png STATION.png
//
// The regions are fractions of the frame, so any window size will do.
#include "Picture.h"

#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

namespace {

struct Picture : rc::test::Picture {
    // Colour at fractions (fx, fy) of the frame, y from the top, 0..1 per channel.
    void at(int x, int y, float c[3]) const {
        const unsigned char* p = &rgb[(static_cast<std::size_t>(y) * width + x) * 3];
        for (int i = 0; i < 3; ++i) c[i] = p[i] / 255.f;
    }
};

// A region in fractions of the frame, y from the top.
struct Region {
    float x0, y0, x1, y1;
};

struct Stats {
    float mean[3] = {0, 0, 0};
    float spread = 0;  // mean distance from the mean colour
};

Stats stats(const Picture& p, Region r) {
    Stats s;
    const int x0 = static_cast<int>(r.x0 * p.width), x1 = static_cast<int>(r.x1 * p.width);
    const int y0 = static_cast<int>(r.y0 * p.height), y1 = static_cast<int>(r.y1 * p.height);
    int n = 0;
    float c[3];
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x, ++n) {
            p.at(x, y, c);
            for (int i = 0; i < 3; ++i) s.mean[i] += c[i];
        }
    if (n == 0) return s;
    for (float& m : s.mean) m /= static_cast<float>(n);
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x) {
            p.at(x, y, c);
            s.spread += std::fabs(c[0] - s.mean[0]) + std::fabs(c[1] - s.mean[1]) + std::fabs(c[2] - s.mean[2]);
        }
    s.spread /= static_cast<float>(n);
    return s;
}

// Pixels of a region whose colour passes `test`.
template <typename Test>
int count(const Picture& p, Region r, Test test) {
    int n = 0;
    float c[3];
    for (int y = static_cast<int>(r.y0 * p.height); y < static_cast<int>(r.y1 * p.height); ++y)
        for (int x = static_cast<int>(r.x0 * p.width); x < static_cast<int>(r.x1 * p.width); ++x) {
            p.at(x, y, c);
            if (test(c)) ++n;
        }
    return n;
}

// The strips left and right of the pages: a bluish sky in the upper part, a greener ground below.
std::string checkBackdrop(const Picture& p) {
    for (const Region side : {Region{0.f, 0.f, 0.18f, 1.f}, Region{0.82f, 0.f, 1.f, 1.f}}) {
        const Stats sky = stats(p, Region{side.x0, 0.05f, side.x1, 0.3f});
        const Stats ground = stats(p, Region{side.x0, 0.55f, side.x1, 0.8f});
        if (sky.mean[2] <= sky.mean[1] || sky.mean[2] < 0.4f) return "no sky at the top of the screen's edge";
        if (ground.mean[1] <= ground.mean[2]) return "no ground at the bottom of the screen's edge";
        const float apart = std::fabs(sky.mean[0] - ground.mean[0]) + std::fabs(sky.mean[1] - ground.mean[1]) +
                            std::fabs(sky.mean[2] - ground.mean[2]);
        if (apart < 0.25f) return "the sky and the ground are one colour";
    }
    return {};
}

bool red(const float* c) { return c[0] > 0.85f && c[1] < 0.35f && c[2] < 0.3f; }
bool white(const float* c) { return c[0] > 0.92f && c[1] > 0.92f && c[2] > 0.92f; }
bool green(const float* c) { return c[1] > 0.85f && c[0] < 0.2f && c[2] < 0.2f; }

int fail(const Picture& p, const std::string& why) {
    std::fprintf(stderr, "%s: %s\n", p.name.c_str(), why.c_str());
    return 1;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 3) {
        std::fprintf(stderr, "usage: menu_image_check menu PAGE.png... | map TRAIN.png STATION.png\n");
        return 2;
    }
    const std::string mode = argv[1];
    std::vector<Picture> pictures(static_cast<std::size_t>(argc - 2));
    for (int i = 2; i < argc; ++i)
        if (!pictures[static_cast<std::size_t>(i - 2)].load(argv[i])) {
            std::fprintf(stderr, "%s: cannot be read\n", argv[i]);
            return 1;
        }
    int failures = 0;
    if (mode == "menu") {
        for (const Picture& p : pictures)
            if (const std::string why = checkBackdrop(p); !why.empty()) failures += fail(p, why);
    } else if (mode == "map" && pictures.size() == 2) {
        // The map's picture fills the left part of the panel; the pins are a few pixels wide.
        const Region picture{0.1f, 0.1f, 0.62f, 0.97f};
        const int minPixels = std::max(4, pictures[0].width * pictures[0].height / 40000);
        for (const Picture& p : pictures)
            if (count(p, picture, red) < minPixels) failures += fail(p, "no player pin on the map");
        if (count(pictures[0], picture, white) < minPixels) failures += fail(pictures[0], "no train pin on the map");
        if (count(pictures[1], picture, green) < minPixels) failures += fail(pictures[1], "no station pin on the map");
        // The picture is of the level, not a flat fill.
        if (stats(pictures[0], Region{0.2f, 0.2f, 0.55f, 0.9f}).spread < 0.02f)
            failures += fail(pictures[0], "the map picture is one flat colour");
    } else {
        std::fprintf(stderr, "unknown mode '%s'\n", mode.c_str());
        return 2;
    }
    return failures == 0 ? 0 : 1;
}
