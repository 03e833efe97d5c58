// route_image_check: looks at the route's three pictures (1280x720, y from the top) and fails with
// a reason unless they show what they should: the signal panel's red lamp lit and a distance
// written beside it; at midnight a red lamp glowing somewhere outside the panel and its red light
// on the ground; the end panel's message written in its middle.
//
//   route_image_check PANEL.png NIGHT.png END.png
#include "Picture.h"

#include <cstdio>
#include <functional>
#include <string>
#include <vector>

namespace {

struct Image : rc::test::Picture {
    // Pixels of the box [x0, x1) x [y0, y1) for which `f(r, g, b)` holds.
    int count(int x0, int y0, int x1, int y1, const std::function<bool(int, int, int)>& f) const {
        int n = 0;
        for (int y = y0; y < y1 && y < height; ++y)
            for (int x = x0; x < x1 && x < width; ++x) {
                const unsigned char* p = &rgb[(static_cast<std::size_t>(y) * width + x) * 3];
                if (f(p[0], p[1], p[2])) ++n;
            }
        return n;
    }
};

bool red(int r, int g, int b) { return r > 190 && g < 90 && b < 90; }
bool white(int r, int g, int b) { return r > 200 && g > 200 && b > 200; }

int failures = 0;
void expect(bool ok, const std::string& what) {
    if (!ok) {
        std::fprintf(stderr, "route_image_check: %s\n", what.c_str());
        ++failures;
    }
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 4) {
        std::fprintf(stderr, "usage: route_image_check PANEL.png NIGHT.png END.png\n");
        return 2;
    }
    Image panel, night, end;
    if (!panel.load(argv[1]) || !night.load(argv[2]) || !end.load(argv[3])) {
        std::fprintf(stderr, "route_image_check: a picture could not be read\n");
        return 2;
    }
    // The signal panel's box: top middle-left of the screen.
    expect(panel.count(415, 55, 470, 150, red) > 80, "the signal panel shows no lit red lamp");
    expect(panel.count(455, 85, 560, 125, white) > 40, "no distance is written beside the panel's lamp");
    // Midnight: the sky is dark, a red lamp glows outside the panels, and its light reddens the
    // ground below the horizon.
    // The sky right of the panels, clear of the cab and of the lineside signals.
    const int sky = (1050 - 880) * (250 - 60);
    const int dark = night.count(880, 60, 1050, 250, [](int r, int g, int b) { return r + g + b < 150; });
    expect(dark > sky * 9 / 10, "the night sky is not dark");
    const int lampsOutside = night.count(0, 0, night.width, night.height, red) - night.count(415, 55, 560, 152, red);
    expect(lampsOutside > 60, "no red signal lamp glows beside the line at night");
    const int reddened = night.count(0, 300, night.width, night.height, [](int r, int g, int b) { return r > g + 25 && r > b + 10; });
    expect(reddened > 2000, "the lamp throws no red light on the ground");
    // The end panel: its message in the middle of the screen, above the two buttons.
    expect(end.count(480, 320, 800, 365, white) > 150, "the end panel shows no message");
    expect(end.count(400, 365, 880, 440, white) > 100, "the end panel shows no buttons");
    return failures == 0 ? 0 : 1;
}
