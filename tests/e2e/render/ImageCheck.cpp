// render_image_check: looks at two screenshots of the showroom, one at noon and one at midnight,
// and fails with a reason unless each shows a scene (not a blank or black frame) and they differ
// the way day and night do.
//
//   render_image_check NOON.png MIDNIGHT.png
//   render_image_check SHOT.png        only: shows a scene, not a blank frame
#include <stb_image.h>

#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

namespace {

struct Image {
    int width = 0, height = 0;
    std::vector<unsigned char> rgb;
    bool load(const char* path) {
        int channels = 0;
        unsigned char* data = stbi_load(path, &width, &height, &channels, 3);
        if (!data) return false;
        rgb.assign(data, data + static_cast<std::size_t>(width) * height * 3);
        stbi_image_free(data);
        return true;
    }
};

struct Stats {
    double r = 0, g = 0, b = 0;  // mean, 0..1
    double luminance = 0;        // mean
    double spread = 0;           // standard deviation of luminance
    int distinctColours = 0;     // of 4096 buckets (4 bits per channel)
    double warm = 0;             // fraction of pixels that glow warm (lamps, lit windows)
    double bright = 0;           // fraction of near-white pixels (text)
};

// Statistics of a rectangle given as fractions of the image, y measured from the top.
Stats measure(const Image& img, double x0, double y0, double x1, double y1) {
    Stats s;
    std::vector<bool> seen(4096, false);
    double sum = 0, sumSq = 0;
    long n = 0;
    for (int y = static_cast<int>(y0 * img.height); y < static_cast<int>(y1 * img.height); ++y)
        for (int x = static_cast<int>(x0 * img.width); x < static_cast<int>(x1 * img.width); ++x) {
            const unsigned char* p = &img.rgb[(static_cast<std::size_t>(y) * img.width + x) * 3];
            const double r = p[0] / 255.0, g = p[1] / 255.0, b = p[2] / 255.0;
            const double l = 0.2126 * r + 0.7152 * g + 0.0722 * b;
            s.r += r, s.g += g, s.b += b;
            sum += l;
            sumSq += l * l;
            seen[(p[0] >> 4) << 8 | (p[1] >> 4) << 4 | (p[2] >> 4)] = true;
            if (r > 0.5 && r > b + 0.25) s.warm += 1;
            if (l > 0.8) s.bright += 1;
            ++n;
        }
    if (n == 0) return s;
    s.r /= n, s.g /= n, s.b /= n;
    s.warm /= n;
    s.bright /= n;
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

std::string fmt(const char* f, double a, double b = 0, double c = 0) {
    char buf[200];
    std::snprintf(buf, sizeof buf, f, a, b, c);
    return buf;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc == 2) {
        Image shot;
        if (!shot.load(argv[1])) {
            std::fprintf(stderr, "cannot read the screenshot '%s'\n", argv[1]);
            return 2;
        }
        const Stats all = measure(shot, 0, 0, 1, 1);
        check(shot.width >= 320 && shot.height >= 200, "the screenshot has the window's size");
        check(all.spread > 0.05 && all.distinctColours > 60,
              fmt("the screenshot shows a scene (spread %.3f, %.0f colours)", all.spread, all.distinctColours));
        return failures ? 1 : 0;
    }
    if (argc != 3) {
        std::fprintf(stderr, "usage: render_image_check NOON.png MIDNIGHT.png | render_image_check SHOT.png\n");
        return 2;
    }
    Image noon, night;
    if (!noon.load(argv[1]) || !night.load(argv[2])) {
        std::fprintf(stderr, "cannot read the screenshots '%s' and '%s'\n", argv[1], argv[2]);
        return 2;
    }
    check(noon.width >= 320 && noon.height >= 200 && noon.width == night.width && noon.height == night.height,
          "both screenshots have the window's size");
    if (failures) return 1;

    const Stats noonAll = measure(noon, 0, 0, 1, 1), nightAll = measure(night, 0, 0, 1, 1);
    // The camera looks over the clearing toward the hills: sky above, ground and objects below. The
    // regions keep clear of the showroom's panels; the title panel sits at the top left.
    const Stats noonSky = measure(noon, 0.3, 0.0, 0.7, 0.03), nightSky = measure(night, 0.3, 0.0, 0.7, 0.03);
    const Stats noonGround = measure(noon, 0.43, 0.9, 0.64, 1.0), nightGround = measure(night, 0.43, 0.9, 0.64, 1.0);
    const Stats noonTitle = measure(noon, 0.03, 0.05, 0.38, 0.2), nightTitle = measure(night, 0.03, 0.05, 0.38, 0.2);
    const Stats noonMiddle = measure(noon, 0.25, 0.35, 0.75, 0.85);

    check(noonAll.spread > 0.05 && noonAll.distinctColours > 60,
          fmt("noon is a scene, not a flat frame (spread %.3f, %.0f colours)", noonAll.spread, noonAll.distinctColours));
    check(nightAll.distinctColours > 20 && nightAll.luminance > 0.01,
          fmt("midnight is a scene, not a black frame (mean %.3f, %.0f colours)", nightAll.luminance, nightAll.distinctColours));
    check(noonSky.b > noonSky.r && noonSky.luminance > 0.3,
          fmt("the noon sky is bright and blue (rgb %.2f %.2f %.2f)", noonSky.r, noonSky.g, noonSky.b));
    check(nightSky.luminance < 0.12, fmt("the midnight sky is dark (luminance %.3f)", nightSky.luminance));
    check(noonGround.g > noonGround.b && noonGround.luminance > 0.15,
          fmt("the noon ground is lit grass (rgb %.2f %.2f %.2f)", noonGround.r, noonGround.g, noonGround.b));
    check(nightGround.luminance < noonGround.luminance * 0.5,
          fmt("the ground is darker at midnight (%.3f against %.3f)", nightGround.luminance, noonGround.luminance));
    check(noonMiddle.spread > 0.06 && noonMiddle.distinctColours > 40,
          fmt("lit objects stand out in the middle at noon (spread %.3f, %.0f colours)", noonMiddle.spread, noonMiddle.distinctColours));
    // In the dark nothing but lamps and lit windows is bright and warm.
    check(nightAll.warm > 0.002, fmt("lamps and windows glow at midnight (%.2f%% of the frame)", nightAll.warm * 100.0));
    check(nightAll.luminance < noonAll.luminance * 0.5,
          fmt("midnight is much darker than noon (%.3f against %.3f)", nightAll.luminance, noonAll.luminance));
    for (const Stats* title : {&noonTitle, &nightTitle})
        check(title->luminance < 0.35 && title->bright > 0.01,
              fmt("the title panel is dark with light text (mean %.3f, %.2f%% text)", title->luminance, title->bright * 100.0));
    return failures ? 1 : 0;
}
