/*
 * Turns the argument list into an Options value in one pass from left to right, and builds the
 * help text. A flag either sets a field at once or takes the argument after it through the value
 * lambda, which moves the loop index past it. The first problem ends the pass with nullopt and a
 * message in error, so a caller gets a full result or none. A repeated option overwrites its
 * earlier value, and the rule that joins two options waits until the loop is done.
 */
#include "Options.h"

#include <charconv>

#include "platform/input/Input.h"

namespace rc {
namespace {
// True only if the whole string is one decimal number. from_chars skips no spaces and takes no
// plus sign, and the end pointer test refuses leftovers: "12a" stops at the a and fails. Empty
// text and numbers too large for long long fail through ec.
bool toInt(const std::string& s, long long& out) {
    auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
    return ec == std::errc() && p == s.data() + s.size();
}
}  // namespace

std::string usageText() {
    return std::string("usage: railcore [options]\n") +
           "  --headless          run without a window (tests, scripts)\n"
           "  --frames N          stop after N frames\n"
           "  --script FILE       play an automation script (see README)\n"
           "  --scene NAME        start in this scene instead of the menu\n"
           "  --data-dir DIR      where saves, preferences and logs live\n"
           "                      (default $XDG_DATA_HOME/railcore or ~/.local/share/railcore)\n"
           "  --seed N            seed of the game's random numbers\n"
           "  --size WxH          window size in pixels (default 1280x720)\n"
           "  --fullscreen        full-screen window\n"
           "  --screenshot FILE   save the last frame as PNG (window runs)\n"
           "  --stats             print frame time split into logic, physics and render\n"
           "  --verbose           every log line on standard error too (the log file is\n"
           "                      DIR/logs/railcore.log; warnings and errors are always shown)\n"
           "  --help              this text\n"
           "script keys (key NAME down|up|press, any case):\n  " +
           Input::keyNameList() + "\n";
}

std::optional<Options> parseOptions(const std::vector<std::string>& args, std::string& error) {
    Options o;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        // Fetches the argument of option a, or sets error and returns null. It captures i by
        // reference because it has to advance the loop.
        auto value = [&](const char* what) -> const std::string* {
            // A following "--" word counts as a missing value, so "--script --stats" is an error.
            // A single dash passes, so "--seed -5" reaches the range check and gets that message.
            if (i + 1 >= args.size() || args[i + 1].rfind("--", 0) == 0) {
                error = a + " needs " + what;
                return nullptr;
            }
            if (args[i + 1].empty()) {
                error = a + " needs " + what + ", not an empty argument";
                return nullptr;
            }
            // Stepping i here keeps the loop from reading the value as an option of its own.
            return &args[++i];
        };
        long long n = 0;
        // These flags let the pass go on, so a bad option after --help still fails.
        if (a == "--headless") o.headless = true;
        else if (a == "--fullscreen") o.fullscreen = true;
        else if (a == "--stats") o.stats = true;
        else if (a == "--verbose") o.verbose = true;
        else if (a == "--help" || a == "-h") o.help = true;
        else if (a == "--frames") {
            const std::string* v = value("a number of frames");
            if (!v) return std::nullopt;
            // The upper bound also keeps the cast to int below lossless.
            if (!toInt(*v, n) || n < 1 || n > 100000000) { error = "--frames needs a whole number of frames above 0, not '" + *v + "'"; return std::nullopt; }
            o.frames = static_cast<int>(n);
        } else if (a == "--seed") {
            const std::string* v = value("a number");
            if (!v) return std::nullopt;
            if (!toInt(*v, n) || n < 0 || n > 0xFFFFFFFFll) { error = "--seed needs a whole number 0..4294967295, not '" + *v + "'"; return std::nullopt; }
            o.seed = static_cast<unsigned>(n);
        } else if (a == "--size") {
            const std::string* v = value("WIDTHxHEIGHT");
            if (!v) return std::nullopt;
            const std::size_t x = v->find('x');
            long long w = 0, h = 0;
            // "800x600" splits at the first x into 800 and 600, while "800x600x2" leaves "600x2",
            // which toInt refuses. The npos test must come first, since the substr calls rely on a
            // found x.
            if (x == std::string::npos || !toInt(v->substr(0, x), w) || !toInt(v->substr(x + 1), h) || w < 320 || h < 200 || w > 16384 || h > 16384) {
                error = "--size needs WIDTHxHEIGHT, at least 320x200, not '" + *v + "'";
                return std::nullopt;
            }
            o.width = static_cast<int>(w);
            o.height = static_cast<int>(h);
        } else if (a == "--data-dir") {
            const std::string* v = value("a folder");
            if (!v) return std::nullopt;
            o.dataDir = *v;
        } else if (a == "--script") {
            const std::string* v = value("a file");
            if (!v) return std::nullopt;
            o.script = *v;
        } else if (a == "--scene") {
            const std::string* v = value("a scene name");
            if (!v) return std::nullopt;
            o.scene = *v;
        } else if (a == "--screenshot") {
            const std::string* v = value("a file");
            if (!v) return std::nullopt;
            o.screenshot = *v;
        } else {
            error = "unknown option '" + a + "'";
            return std::nullopt;
        }
    }
    // Tested after the loop so that the two options conflict in either order.
    if (o.headless && !o.screenshot.empty()) {
        error = "--screenshot needs a window (run without --headless)";
        return std::nullopt;
    }
    return o;
}

}  // namespace rc
