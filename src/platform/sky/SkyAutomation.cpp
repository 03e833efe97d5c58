/*
 * Registers the text commands and probes through which automation drives and reads the scene's
 * sky. Commands share one helper that checks the argument count and finds the sky; they then parse
 * their word and call the sky's setters, and a bad argument returns a failure text before any
 * setter runs. The sky is looked up anew on each call, so registration can come before one exists.
 */
#include "platform/sky/SkyAutomation.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "platform/app/Automation.h"
#include "platform/sky/Sky.h"

namespace rc {
namespace {

using Args = Automation::Args;
using Result = Automation::Result;

// On success `out` is non-null. The count is checked first, so callers may read args[0] once this
// returns ok.
Result withSky(const Args& args, std::size_t count, const char* usage, Sky** out) {
    if (args.size() != count) return Result::fail(std::string("usage: ") + usage);
    *out = Sky::current();
    if (!*out) return Result::fail("the scene has no sky");
    return {};
}

}  // namespace

void registerSkyAutomation(Automation&) {
    Automation::registerAction("sky.hour", [](const Args& args) -> Result {
        Sky* sky = nullptr;
        if (Result r = withSky(args, 1, "sky.hour H", &sky); !r.ok) return r;
        char* end = nullptr;
        const double h = std::strtod(args[0].c_str(), &end);
        // strtod leaves `end` at the first character it did not take, so "12x" fails on the x.
        // Empty text would pass that test as 0, and NaN would pass both range comparisons, hence
        // their own checks. 24 is accepted; setHour wraps it to 0.
        if (args[0].empty() || *end != '\0' || !std::isfinite(h) || h < 0 || h > 24)
            return Result::fail("'" + args[0] + "' is not an hour from 0 to 24");
        sky->setHour(static_cast<float>(h));
        return {};
    });
    Automation::registerAction("sky.clock", [](const Args& args) -> Result {
        Sky* sky = nullptr;
        if (Result r = withSky(args, 1, "sky.clock on|off", &sky); !r.ok) return r;
        if (args[0] != "on" && args[0] != "off") return Result::fail("usage: sky.clock on|off");
        sky->setClockRunning(args[0] == "on");
        return {};
    });
    Automation::registerAction("sky.weather", [](const Args& args) -> Result {
        Sky* sky = nullptr;
        if (Result r = withSky(args, 1, "sky.weather clear|overcast|dust|fog", &sky); !r.ok) return r;
        const std::string& w = args[0];
        if (w == "clear") {
            sky->setClouds(Clouds::None);
            sky->setAtmosphere(Atmosphere::Clear);
        } else if (w == "overcast" || w == "dust") {
            sky->setClouds(w == "overcast" ? Clouds::Overcast : Clouds::None);
            sky->setAtmosphere(Atmosphere::Dust);
        } else if (w == "fog") {
            sky->setClouds(Clouds::None);
            sky->setAtmosphere(Atmosphere::Fog);
        } else {
            return Result::fail("unknown weather '" + w + "' (clear, overcast, dust or fog)");
        }
        return {};
    });
    Automation::registerProbePrefix("sky.", [](const Args& args) -> std::optional<std::string> {
        if (args.size() != 1) return std::nullopt;
        const Sky* sky = Sky::current();
        // Answered before the null check: without a sky this probe says "false" while the others
        // give no value.
        if (args[0] == "sky.exists") return std::string(sky ? "true" : "false");
        if (!sky) return std::nullopt;
        if (args[0] == "sky.night") return std::string(sky->isNight() ? "true" : "false");
        if (args[0] == "sky.hour") {
            char buf[32];
            // Six significant digits: 13.5 reads "13.5", but 23.99999 rounds to "24" although the
            // stored hour stays below 24.
            std::snprintf(buf, sizeof buf, "%.6g", sky->hour());
            return std::string(buf);
        }
        return std::nullopt;
    });
}

}  // namespace rc
