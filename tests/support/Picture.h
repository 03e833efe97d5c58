#pragma once
// A screenshot read back for the window tests' picture checkers: 8-bit RGB, rows from the top.
#include <stb_image.h>

#include <cstddef>
#include <string>
#include <vector>

namespace rc::test {

struct Picture {
    std::string name;
    int width = 0, height = 0;
    std::vector<unsigned char> rgb;

    bool load(const std::string& path) {
        name = path;
        int channels = 0;
        unsigned char* data = stbi_load(path.c_str(), &width, &height, &channels, 3);
        if (!data) return false;
        rgb.assign(data, data + static_cast<std::size_t>(width) * height * 3);
        stbi_image_free(data);
        return true;
    }
    // The pixel at (x, y), y from the top: red, green, blue.
    const unsigned char* pixel(int x, int y) const { return &rgb[(static_cast<std::size_t>(y) * width + x) * 3]; }
};

}  // namespace rc::test
