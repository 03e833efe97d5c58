/*
 * Lets scripts work the train builder through the same methods as the panel's buttons, and read
 * its state back as text. Commands on the composed consist pass through withBuilder, which checks
 * the arguments and finds the builder; openBuilder works on the scene's stations and advert on the
 * current advert service. The handlers capture no objects at registration, so each call looks up
 * what exists at that moment.
 */
#include "content/builder/BuilderAutomation.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>

#include "ads/RewardedAds.h"
#include "builder/trainBuilder.h"
#include "builder/trainBuilderElement.h"
#include "builder/trainBuilderStation.h"
#include "platform/ads/OfflineAdvertService.h"
#include "platform/app/Automation.h"
#include "platform/core/Node.h"
#include "platform/core/Runtime.h"

namespace rc::content {
namespace {

using Args = Automation::Args;
using Answer = std::optional<std::string>;
using Result = Automation::Result;

// Accepts text only if strtol consumes all of it: "12" passes, while "12x", "3 " and "" fail.
// `out` is written only on success.
bool integer(const std::string& text, int* out) {
    char* end = nullptr;
    const long v = std::strtol(text.c_str(), &end, 10);
    if (text.empty() || !end || *end != '\0') return false;
    *out = static_cast<int>(v);
    return true;
}

// Shared front end for commands with no argument or one integer. Bad usage is reported before a
// missing builder, and `what` serves as both usage text and error prefix. With a `count` of 0
// nothing is parsed and `fn` receives 0.
Result withBuilder(const char* what, const Args& args, std::size_t count, const std::function<Result(trainBuilder&, int)>& fn) {
    trainBuilder* tb = trainBuilder::oo;
    int value = 0;
    if (args.size() != count || (count == 1 && !integer(args[0], &value)))
        return Result::fail(std::string("usage: ") + what);
    if (!tb) return Result::fail(std::string(what) + ": this scene has no train builder");
    return fn(*tb, value);
}

// Fixed two decimals, so 42.5 becomes "42.50".
std::string number(float v) {
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%.2f", static_cast<double>(v));
    return buffer;
}

}  // namespace

void registerBuilderAutomation() {
    Automation::registerAction("openBuilder", [](const Args& args) {
        int index = 0;
        if (args.size() != 1 || !integer(args[0], &index)) return Result::fail("usage: openBuilder N");
        std::vector<trainBuilderStation*> stations = Runtime::current().findObjectsOfType<trainBuilderStation>();
        // Sorting makes N independent of the order of the search. Names compare as text, so "s10"
        // comes before "s2"; equal names keep their found order.
        std::stable_sort(stations.begin(), stations.end(),
                         [](const trainBuilderStation* a, const trainBuilderStation* b) { return a->node().name() < b->node().name(); });
        if (index < 0 || index >= static_cast<int>(stations.size()))
            return Result::fail("openBuilder: no station " + args[0] + " (" + std::to_string(stations.size()) + " in the scene)");
        stations[static_cast<std::size_t>(index)]->openTrainBuilderPanel();
        return Result{};
    });
    Automation::registerAction("browse", [](const Args& args) {
        return withBuilder("browse D", args, 1, [](trainBuilder& tb, int step) { tb.browseUnits(step); return Result{}; });
    });
    Automation::registerAction("addUnit", [](const Args& args) {
        return withBuilder("addUnit SEL", args, 1, [](trainBuilder& tb, int sel) {
            if (sel < 0 || sel > 3) return Result::fail("addUnit: SEL is 0 to 3");
            tb.addTU_selector(sel);
            return Result{};
        });
    });
    Automation::registerAction("removeUnit", [](const Args& args) {
        return withBuilder("removeUnit K", args, 1, [](trainBuilder& tb, int k) {
            // An entry can be null as well as out of range, so both are refused before the element
            // is used.
            if (k < 0 || k >= static_cast<int>(tb.trainBuild.size()) || !tb.trainBuild[static_cast<std::size_t>(k)])
                return Result::fail("removeUnit: no element " + std::to_string(k));
            tb.trainBuild[static_cast<std::size_t>(k)]->remove();
            return Result{};
        });
    });
    Automation::registerAction("placeTrain", [](const Args& args) {
        return withBuilder("placeTrain", args, 0, [](trainBuilder& tb, int) { tb.spawnTrain(); return Result{}; });
    });
    Automation::registerAction("advert", [](const Args& args) {
        // The cast yields null for any other kind of advert service, and the command then fails as
        // if no advert were showing.
        auto* service = dynamic_cast<OfflineAdvertService*>(AdvertService::current());
        if (args.size() != 1) return Result::fail("usage: advert complete|skip|fail");
        if (!service || !service->showing()) return Result::fail("advert: no advert is showing");
        Result r;
        if (args[0] == "complete") {
            // The countdown runs out by itself within the advert's length.
            r.waitUntil = [] {
                // Fetched again on each check instead of captured, so the wait also ends if the
                // service is replaced by another kind or cleared.
                auto* s = dynamic_cast<OfflineAdvertService*>(AdvertService::current());
                return !s || !s->showing();
            };
        } else if (args[0] == "skip") {
            service->skip();
        } else if (args[0] == "fail") {
            // The placeholder goes as it would with a scene switch: the advert ends unfinished.
            if (Node* placeholder = Runtime::current().findNode("AdPlaceholder")) destroy(placeholder);
            r.waitFrames = 2;
        } else {
            return Result::fail("usage: advert complete|skip|fail");
        }
        return r;
    });
    Automation::registerProbePrefix("builder.", [](const Args& args) -> Answer {
        const trainBuilder* tb = trainBuilder::oo;
        // The full probe name arrives as args[0], so a size other than 1 means extra arguments.
        // Those, a scene without a builder and an unknown name all give no answer.
        if (args.size() != 1 || !tb) return std::nullopt;
        const std::string& name = args[0];
        // points() does not include the cost of the consist being composed: 100 points with units
        // worth 30 answers 70.
        if (name == "builder.points") return std::to_string(tb->points() - tb->getBuldTrainValue());
        if (name == "builder.units") return std::to_string(tb->trainBuild.size());
        if (name == "builder.length") return number(tb->getBuildTrainLength());
        if (name == "builder.msg") return tb->lastMessage();
        // activeSelf is the panel's own flag; an unset panel also answers "0".
        if (name == "builder.open") return std::string(tb->pnl_TrainBuilder && tb->pnl_TrainBuilder->activeSelf() ? "1" : "0");
        return std::nullopt;
    });
    Automation::registerProbe("ads.ready", [](const Args& args) -> Answer {
        // Unlike the builder probes, a missing advert manager here answers "0" rather than
        // nothing.
        if (!args.empty()) return std::nullopt;
        return std::string(RewardedAds::oo && RewardedAds::oo->ready ? "1" : "0");
    });
}

}  // namespace rc::content
