#pragma once
// Command line of the railcore executable.
#include <optional>
#include <string>
#include <vector>

namespace rc {

struct Options {
    bool headless = false;
    int frames = 0;  // 0: run until closed (window) or until the script ends
    std::string dataDir;
    std::string script;
    std::string scene;
    std::string screenshot;
    std::optional<unsigned> seed;
    int width = 1280, height = 720;
    bool fullscreen = false;
    bool stats = false;
    bool verbose = false;  // every log line to standard error too, not only warnings and errors
    bool help = false;
};

// Parses argv; on bad input returns nullopt and sets `error` to a message naming the option.
std::optional<Options> parseOptions(const std::vector<std::string>& args, std::string& error);
std::string usageText();

}  // namespace rc
