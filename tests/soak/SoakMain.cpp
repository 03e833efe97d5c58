// soak_world: a long headless run of the largest world the game's limits allow. It builds the
// world in the first level (SoakLayout.h), then drives three consists round the loop for the
// simulated time asked for, throwing the passing loops' points ahead of them (and trying to under
// them), and watches every unit: finite poses and velocities, bogies on a track path, grips in the
// rail-guide channel, wheels on the rail heads; memory between the first minute and the end; the
// CPU time of every frame.
//
//   soak_world [--minutes M] [--seed S] [--cruise MPS]
//
// Exits 0 when every check held, 1 with a line per failed check otherwise, 2 on bad arguments.
// Frame times are reported, never judged, apart from the long run's note of frames over 33 ms.
#include <malloc.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "SoakLayout.h"
#include "content/level/Level.h"
#include "game/LayoutEditor.h"
#include "platform/core/Log.h"
#include "platform/core/Node.h"
#include "platform/core/Random.h"
#include "platform/core/Runtime.h"
#include "platform/input/Input.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Physics.h"
#include "platform/physics/RailGrip.h"
#include "platform/physics/RigidBody.h"
#include "platform/physics/WheelCollider.h"
#include "platform/ui/UiSystem.h"
#include "track/TrackElement.h"
#include "track/TrackPeace.h"
#include "track/junction/TrackJunction.h"
#include "train/Bogie.h"
#include "train/devices/switchBox.h"
#include "train/gpControl.h"
#include "train/trainUnit.h"

#if defined(__SANITIZE_ADDRESS__)
#define RC_SOAK_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define RC_SOAK_ASAN 1
#endif
#endif

using namespace rc;
using namespace rc::soak;

namespace {

constexpr double kFrame = 1.0 / 30.0;           // the game's fixed frame
constexpr float kLateralLimit = 0.05f;          // metres a bogie may stand off a track path
constexpr float kHeightLimit = 0.05f;           // metres above or below the rail tops
constexpr int kWheelOffFrames = 2;              // frames in a row a wheel may miss the rail heads
constexpr float kApproachNear = 60.f, kApproachFar = 400.f;  // metres before a facing turnout
constexpr float kFollowClear = 200.f, kFollowStop = 60.f;    // metres to the consist ahead
constexpr double kRssGrowthLimit = 0.05;
constexpr float kNearPoints = 80.f;  // metres from the points to a unit whose end may stand in them

// ---- options ----------------------------------------------------------------------------------

struct Options {
    double minutes = 2;
    std::uint32_t seed = 1;
    float cruise = 15.f;  // m/s
};

bool parse(int argc, char** argv, Options& o) {
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        const bool more = i + 1 < argc;
        if (a == "--minutes" && more) o.minutes = std::atof(argv[++i]);
        else if (a == "--seed" && more) o.seed = static_cast<std::uint32_t>(std::strtoul(argv[++i], nullptr, 10));
        else if (a == "--cruise" && more) o.cruise = static_cast<float>(std::atof(argv[++i]));
        else return false;
    }
    return o.minutes > 0 && o.cruise > 0;
}

// ---- measurements -----------------------------------------------------------------------------

double threadCpuSeconds() {
    timespec ts{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
    return static_cast<double>(ts.tv_sec) + static_cast<double>(ts.tv_nsec) * 1e-9;
}

long rssKiB() {
    long pages = 0, resident = 0;
    if (FILE* f = std::fopen("/proc/self/statm", "r")) {
        if (std::fscanf(f, "%ld %ld", &pages, &resident) != 2) resident = 0;
        std::fclose(f);
    }
    return resident * (sysconf(_SC_PAGESIZE) / 1024);
}

bool finite(Vec3 v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }
bool finite(Quat q) { return std::isfinite(q.x) && std::isfinite(q.y) && std::isfinite(q.z) && std::isfinite(q.w); }

std::string at(Vec3 p) {
    char b[96];
    std::snprintf(b, sizeof b, "(%.2f, %.2f, %.2f)", static_cast<double>(p.x), static_cast<double>(p.y), static_cast<double>(p.z));
    return b;
}

// The layout's centre lines (rail-top level), segment by segment with the element each belongs to,
// in a grid for quick nearest-segment lookups.
class TrackPaths {
public:
    void addElement(const TrackElement& te, int id) {
        std::vector<Vec3> points;
        for (const Ref<Node>& p : te.pathPoints)
            if (p) points.push_back(p->position());
        if (const auto* piece = dynamic_cast<const TrackPeace*>(&te))
            if (piece->endPoint) points.push_back(piece->endPoint->position());
        if (points.size() < 2) return;
        // A junction lists its straight route from the toe, then its diverging route without the
        // toe: a jump between neighbours starts the second route, which starts at the toe.
        for (std::size_t i = 1; i < points.size(); ++i) {
            Vec3 a = points[i - 1];
            const Vec3 b = points[i];
            if (dynamic_cast<const TrackJunction*>(&te) && glm::length(b - a) > 1.5f) a = points[0];
            addSegment(a, b, id);
        }
    }
    struct Near {
        float lateral = 1e30f;
        float height = 0.f;
        int element = -1;
    };
    Near nearest(Vec3 p) const {
        Near best;
        const auto [cx, cz] = cellOf(p);
        for (int dx = -1; dx <= 1; ++dx)
            for (int dz = -1; dz <= 1; ++dz) {
                const auto it = cells_.find({cx + dx, cz + dz});
                if (it == cells_.end()) continue;
                for (int s : it->second) {
                    const Segment& g = segments_[static_cast<std::size_t>(s)];
                    const Vec3 ab(g.b.x - g.a.x, 0.f, g.b.z - g.a.z), ap(p.x - g.a.x, 0.f, p.z - g.a.z);
                    const float f = std::clamp(glm::dot(ap, ab) / std::max(glm::dot(ab, ab), 1e-9f), 0.f, 1.f);
                    const float lateral = glm::length(ap - ab * f);
                    if (lateral < best.lateral) best = {lateral, p.y - (g.a.y + (g.b.y - g.a.y) * f), g.element};
                }
            }
        return best;
    }
    std::size_t size() const { return segments_.size(); }

private:
    struct Segment {
        Vec3 a, b;
        int element;
    };
    static constexpr float kCell = 6.f;  // metres; no segment is longer
    static std::pair<int, int> cellOf(Vec3 p) {
        return {static_cast<int>(std::floor(p.x / kCell)), static_cast<int>(std::floor(p.z / kCell))};
    }
    void addSegment(Vec3 a, Vec3 b, int element) {
        const int index = static_cast<int>(segments_.size());
        segments_.push_back({a, b, element});
        // Long segments (a connecting piece's run-in) are entered in every cell along them.
        const int steps = std::max(1, static_cast<int>(std::ceil(glm::length(b - a) / kCell)));
        std::pair<int, int> last{INT32_MIN, INT32_MIN};
        for (int i = 0; i <= steps; ++i) {
            const auto cell = cellOf(a + (b - a) * (static_cast<float>(i) / static_cast<float>(steps)));
            if (cell == last) continue;
            auto& list = cells_[cell];
            if (list.empty() || list.back() != index) list.push_back(index);
            last = cell;
        }
    }
    std::vector<Segment> segments_;
    std::map<std::pair<int, int>, std::vector<int>> cells_;
};

// ---- the drivers ------------------------------------------------------------------------------

// Drives the three consists round the loop: the first from its cab through the gameplay
// controller's throttle, brake and reverser, the other two through their consists' own axes. Each
// holds the cruising speed and backs off behind the consist ahead of it. Consists start one
// after another so that they spread round the loop.
class SoakDriver : public Component {
public:
    std::vector<TrainPtr> trains;
    std::vector<double> startAt;  // seconds of game time
    float cruise = 15.f;
    std::vector<double> distance;  // metres run, per consist

    void onPhysicsStep() override {
        gpControl* gp = gpControl::oo;
        distance.resize(trains.size(), 0.0);
        for (std::size_t i = 0; i < trains.size(); ++i) {
            train& t = *trains[i];
            const trainUnit* front = t.firstUnit();
            const RigidBody* body = front ? front->RB.get() : nullptr;
            if (!body) continue;
            const float speed = glm::length(body->velocity());
            distance[i] += speed * Runtime::kFixedStep;
            float target = Time::time() >= startAt[i] ? cruise : 0.f;
            const float gap = gapAhead(i);
            if (gap < kFollowClear) target = std::min(target, cruise * std::max(0.f, gap - kFollowStop) / (kFollowClear - kFollowStop));
            const float throttle = target > 0.f ? std::clamp((target + 0.1f - speed) * 10.f, 0.f, 10.f) : 0.f;
            const float brake = target > 0.f ? std::clamp((speed - target - 0.4f) * 0.5f, 0.f, 1.f) : 1.f;
            if (i == 0 && gp && gp->plrTrain == trains[0]) {
                gp->rAxis = 1.f;
                gp->tAxis = throttle;
                gp->bAxis = brake;
            } else {
                t.rAxis = 1.f;
                t.tAxis = throttle / 10.f;
                t.bAxis = brake;
            }
        }
    }

private:
    // Metres from consist i's front to the rear of the nearest other driven consist ahead of it.
    float gapAhead(std::size_t i) const {
        const trainUnit* front = trains[i]->firstUnit();
        const Vec3 p = front->node().position(), heading = front->node().forward();
        float best = 1e30f;
        for (std::size_t j = 0; j < trains.size(); ++j) {
            if (j == i || !trains[j]->lastUnit()) continue;
            const Vec3 rear = trains[j]->lastUnit()->node().position();
            if (glm::dot(rear - p, heading) <= 0.f) continue;
            best = std::min(best, glm::length(rear - p));
        }
        return best;
    }
};

// ---- the checks -------------------------------------------------------------------------------

struct Figures {
    long frames = 0;
    long physicsSteps = 0;
    int nanFrames = 0;
    int derailments = 0;
    float worstLateral = 0.f, worstHeight = 0.f;
    int longestWheelOff = 0;
    int throwsAhead = 0, throwsRefusedUnder = 0;
    int branchRuns = 0;  // times a driven consist's front bogie came onto a passing track
    std::vector<std::string> failures;
    void fail(const std::string& what) {
        if (failures.size() < 20) failures.push_back(what);
    }
};

class Watch {
public:
    Watch(const World& world, Figures& figures) : world_(world), f_(figures) {
        railLayer_ = Physics::layer("railCM");
        const LayoutEditor* ed = LayoutEditor::current();
        for (std::size_t i = 0; ed && i < ed->trackElementList.size(); ++i)
            if (const TrackElement* te = ed->trackElementList[i].get()) {
                paths_.addElement(*te, static_cast<int>(i));
                index_[te] = static_cast<int>(i);
            }
        for (const PassingLoop& loop : world.passing) {
            std::vector<int> ids;
            for (const Ref<TrackElement>& te : loop.section)
                if (te) ids.push_back(index_[te.get()]);
            sections_.push_back(ids);
        }
        for (const PassingLoop& loop : world.passing)
            for (const Ref<TrackElement>& te : loop.branch)
                if (te) branch_.insert(index_[te.get()]);
        decided_.assign(world.passing.size(), false);
        onBranch_.assign(world.driven.size(), false);
        // Every consist in the world, the driven ones first (their indices are the drivers').
        consists_ = world.driven;
        if (const gpControl* gp = gpControl::oo)
            for (const TrainPtr& t : gp->trains)
                if (t && std::find(consists_.begin(), consists_.end(), t) == consists_.end()) consists_.push_back(t);
    }

    std::size_t segments() const { return paths_.size(); }
    std::size_t consists() const { return consists_.size(); }
    int units() const {
        int n = 0;
        for (const TrainPtr& t : consists_) n += t->size();
        return n;
    }

    // Every unit on the rails with finite numbers. False once something has failed.
    bool check() {
        occupied_.clear();
        for (std::size_t c = 0; c < consists_.size(); ++c) {
            const train& t = *consists_[c];
            for (int u = 0; u < t.size(); ++u) {
                const trainUnit* unit = t.units[static_cast<std::size_t>(u)].get();
                const std::string who = "consist " + std::to_string(c) + " unit " + std::to_string(u);
                if (!unit) {
                    f_.fail(who + " is gone");
                    continue;
                }
                const RigidBody* rb = unit->RB.get();
                const Node& n = unit->node();
                if (!finite(n.position()) || !finite(n.rotation()) || (rb && (!finite(rb->velocity()) || !finite(rb->angularVelocity())))) {
                    ++f_.nanFrames;
                    f_.fail("NaN/Inf in the pose or velocity of " + who + " at frame " + std::to_string(f_.frames));
                    continue;
                }
                if (unit->derailed) derail(who + " is flagged derailed at " + at(n.position()));
                for (std::size_t b = 0; b < unit->bogies.size(); ++b) checkBogie(*unit->bogies[b], who + " bogie " + std::to_string(b));
            }
            if (c < onBranch_.size() && t.firstUnit() && !t.firstUnit()->bogies.empty()) {
                const bool on = branch_.count(paths_.nearest(t.firstUnit()->bogies[0]->node().position()).element) > 0;
                f_.branchRuns += on && !onBranch_[c];
                onBranch_[c] = on;
            }
        }
        return f_.failures.empty();
    }

    // Throws each passing loop's points ahead of an approaching consist, to the other route each
    // time, while nothing stands between them; tries to throw points that have a consist in them, which must refuse.
    void dispatch() {
        for (std::size_t i = 0; i < world_.passing.size(); ++i) {
            const PassingLoop& loop = world_.passing[i];
            switchBox* facing = points(loop.facing.get());
            switchBox* trailing = points(loop.trailing.get());
            if (!facing || !trailing) continue;
            for (switchBox* sb : {facing, trailing}) {
                tryUnder(*sb, loop.name);
                if (sb->load > 0 && !unitNear(sb->node().position()))
                    f_.fail(loop.name + ": the points count " + std::to_string(sb->load) + " objects in them with no consist near");
            }
            // A consist's end overhangs its last bogie: the points' own count says when it has left.
            const bool occupied = facing->load > 0 || trailing->load > 0
                || std::any_of(sections_[i].begin(), sections_[i].end(), [&](int id) { return occupied_.count(id) > 0; });
            if (occupied) {
                decided_[i] = false;
                continue;
            }
            if (decided_[i] || !approaching(*loop.facing)) continue;
            decided_[i] = true;
            // Each consist that comes up to the points finds them set the other way.
            const int route = 1 - facing->pos;
            for (switchBox* sb : {facing, trailing}) {
                if (sb->pos == route) continue;
                sb->switchTrack();
                if (sb->pos != route) f_.fail(loop.name + ": free points refused to move (load " + std::to_string(sb->load) + ")");
                else ++f_.throwsAhead;
            }
        }
    }

private:
    static switchBox* points(const TrackJunction* j) {
        return j && !j->switchboxes.empty() ? j->switchboxes[0].get() : nullptr;
    }

    void tryUnder(switchBox& sb, const std::string& name) {
        bool& tried = triedUnder_[&sb];
        if (sb.load == 0) {
            tried = false;
            return;
        }
        if (tried) return;
        tried = true;
        const int before = sb.pos;
        sb.switchTrack();
        if (sb.pos != before) {
            f_.fail(name + ": points were thrown with a consist standing in them (load " + std::to_string(sb.load) + ")");
            sb.switchTrack();
        } else {
            ++f_.throwsRefusedUnder;
        }
    }

    bool approaching(const TrackJunction& facing) const {
        const Vec3 toe = facing.node().position(), heading = facing.node().forward();
        for (const TrainPtr& t : world_.driven) {
            const trainUnit* front = t->firstUnit();
            if (!front) continue;
            const Vec3 p = front->node().position();
            const float d = glm::length(toe - p);
            if (glm::dot(toe - p, heading) > 0.f && d > kApproachNear && d < kApproachFar) return true;
        }
        return false;
    }

    bool unitNear(Vec3 p) const {
        for (const TrainPtr& t : consists_)
            for (const Ref<trainUnit>& u : t->units)
                if (u && glm::length(u->node().position() - p) < kNearPoints) return true;
        return false;
    }

    void derail(const std::string& what) {
        ++f_.derailments;
        f_.fail("derailment: " + what + " at frame " + std::to_string(f_.frames));
    }

    void checkBogie(const Bogie& bogie, const std::string& who) {
        const Vec3 p = bogie.node().position();
        const TrackPaths::Near near = paths_.nearest(p);
        f_.worstLateral = std::max(f_.worstLateral, std::min(near.lateral, 1e3f));
        if (near.lateral > kLateralLimit) {
            derail(who + " stands " + std::to_string(near.lateral) + " m off the nearest track path at " + at(p));
            return;
        }
        f_.worstHeight = std::max(f_.worstHeight, std::fabs(near.height));
        if (std::fabs(near.height) > kHeightLimit)
            derail(who + " stands " + std::to_string(near.height) + " m off the rail tops at " + at(p));
        occupied_.insert(near.element);
        if (const Node* grips = bogie.railGrips.get())
            if (const RailGrip* g = grips->getComponent<RailGrip>())
                for (int i = 0; i < 2; ++i)
                    if (!g->isGuided(i)) derail(who + " grip point " + std::to_string(i) + " is outside the rail-guide channel at " + at(p));
        for (const Ref<WheelCollider>& wc : bogie.wheelColliders) {
            WheelHit hit;
            int& off = wheelOff_[wc.get()];
            if (wc->getGroundHit(hit) && hit.collider && hit.collider->node().layer() == railLayer_) {
                off = 0;
                continue;
            }
            f_.longestWheelOff = std::max(f_.longestWheelOff, ++off);
            if (off > kWheelOffFrames) derail(who + " has a wheel off the rail heads for " + std::to_string(off) + " frames at " + at(p));
        }
    }

    const World& world_;
    Figures& f_;
    int railLayer_ = -1;
    TrackPaths paths_;
    std::map<const TrackElement*, int> index_;
    std::vector<std::vector<int>> sections_;
    std::vector<bool> decided_;
    std::vector<TrainPtr> consists_;
    std::set<int> occupied_;  // element ids with a bogie on them this frame
    std::set<int> branch_;    // element ids of the passing tracks
    std::vector<bool> onBranch_;
    std::map<const switchBox*, bool> triedUnder_;
    std::map<const WheelCollider*, int> wheelOff_;
};

double percentile(std::vector<float> v, double q) {
    if (v.empty()) return 0;
    const std::size_t k = std::min(v.size() - 1, static_cast<std::size_t>(q * static_cast<double>(v.size())));
    std::nth_element(v.begin(), v.begin() + static_cast<std::ptrdiff_t>(k), v.end());
    return v[k];
}

}  // namespace

int main(int argc, char** argv) {
    Options o;
    if (!parse(argc, argv, o)) {
        std::fprintf(stderr, "usage: soak_world [--minutes M] [--seed S] [--cruise MPS]\n");
        return 2;
    }
    std::setvbuf(stdout, nullptr, _IOLBF, 0);
    Random::seed(o.seed);
    Log::setQuiet(true);
    Runtime rt;
    content::registerLevels(rt);
    Input::reset();
    Input::setScreenSize(Vec2(1920.f, 1080.f));
    rt.addSystem(SystemPhase::Input, [&rt] { Input::beginFrame(rt.unscaledDeltaTime()); }, 0);
    UiSystem ui(rt);

    World world;
    std::string error;
    if (!buildWorld(rt, world, &error)) {
        std::printf("FAILED: building the world: %s\n", error.c_str());
        return 1;
    }
    std::printf("world: %d track elements (%d limit raises), %zu consists driven, %zu parked, level consist of %d; built in %d frames, %.1f s\n",
                world.elements, world.advertsWatched, world.driven.size(), world.parked.size(),
                world.levelTrain ? world.levelTrain->size() : 0, world.buildFrames, world.buildSeconds);
    std::printf("%s\n%s\n", placeScenery(world).c_str(), saveAndReload(world).c_str());

    Figures f;
    Watch watch(world, f);
    std::printf("units: %d in %zu consists; track paths: %zu segments\n", watch.units(), watch.consists(), watch.segments());
    if (watch.units() != 60) {
        std::printf("FAILED: the world holds %d units, not 60\n", watch.units());
        return 1;
    }

    gpControl* gp = gpControl::oo;
    gp->enterCab(world.driven[0]->firstUnit());
    gp->rCab = 1;
    for (std::size_t i = 1; i < world.driven.size(); ++i) {
        world.driven[i]->aiTrain = true;
        world.driven[i]->free = false;
    }
    SoakDriver* driver = Node::create("SoakDriver")->addComponent<SoakDriver>();
    driver->trains = world.driven;
    driver->cruise = o.cruise;
    const double t0 = rt.time();
    // The consist behind the one in front of it on the loop starts later, so they spread out.
    driver->startAt = {t0 + 50.0, t0, t0};

    const long frames = static_cast<long>(std::llround(o.minutes * 60.0 / kFrame));
    const long minuteFrame = std::min(frames, static_cast<long>(std::llround(60.0 / kFrame)));
    std::vector<float> cpuMs;
    cpuMs.reserve(static_cast<std::size_t>(frames));
    long rssMinute = 0;
    int over33 = 0;
    const std::uint64_t steps0 = rt.physicsStepCount();
    const auto wall0 = std::chrono::steady_clock::now();
    for (long frame = 0; frame < frames; ++frame) {
        const double c0 = threadCpuSeconds();
        rt.tick(kFrame);
        const float ms = static_cast<float>((threadCpuSeconds() - c0) * 1e3);
        cpuMs.push_back(ms);
        over33 += ms > 33.f;
        f.frames = frame + 1;
        if (!watch.check()) break;
        watch.dispatch();
        if (frame + 1 == minuteFrame) rssMinute = rssKiB();
        if ((frame + 1) % (30 * 60) == 0)
            std::printf("  %5.1f min: distance %.0f / %.0f / %.0f m, RSS %ld KiB, heap in use %zu KiB\n", static_cast<double>(frame + 1) * kFrame / 60.0,
                        driver->distance.size() > 0 ? driver->distance[0] : 0.0, driver->distance.size() > 1 ? driver->distance[1] : 0.0,
                        driver->distance.size() > 2 ? driver->distance[2] : 0.0, rssKiB(),
                        static_cast<std::size_t>(mallinfo2().uordblks) / 1024);
    }
    const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - wall0).count();
    f.physicsSteps = static_cast<long>(rt.physicsStepCount() - steps0);
    const long rssEnd = rssKiB();

    double sum = 0;
    for (float ms : cpuMs) sum += ms;
    const double mean = cpuMs.empty() ? 0 : sum / static_cast<double>(cpuMs.size());
    const double longest = cpuMs.empty() ? 0 : *std::max_element(cpuMs.begin(), cpuMs.end());
    std::printf("ran %ld frames (%.1f simulated min, %ld physics steps) in %.1f s wall\n", f.frames,
                static_cast<double>(f.frames) * kFrame / 60.0, f.physicsSteps, wall);
    std::printf("frame CPU: longest %.2f ms, mean %.2f ms, p99 %.2f ms; frames over 33 ms: %d\n", longest, mean,
                percentile(cpuMs, 0.99), over33);
    const double growth = rssMinute > 0 ? static_cast<double>(rssEnd - rssMinute) / static_cast<double>(rssMinute) : 0.0;
    std::printf("RSS: %ld KiB at 1 min, %ld KiB at the end (%+.2f %%)\n", rssMinute, rssEnd, growth * 100.0);
    for (std::size_t i = 0; i < driver->distance.size(); ++i)
        std::printf("consist %zu ran %.0f m\n", i, driver->distance[i]);
    std::printf("points: %d throws ahead of a consist, %d throws under a consist refused; %d runs over a passing track\n",
                f.throwsAhead, f.throwsRefusedUnder, f.branchRuns);
    std::printf("derailments: %d, NaN frames: %d; worst bogie offset %.1f mm sideways, %.1f mm in height; longest wheel off the rail heads %d frames\n",
                f.derailments, f.nanFrames, static_cast<double>(f.worstLateral) * 1e3, static_cast<double>(f.worstHeight) * 1e3,
                f.longestWheelOff);

    // What must hold however long the run.
    if (f.frames < frames) f.fail("the run stopped at frame " + std::to_string(f.frames) + " of " + std::to_string(frames));
    for (std::size_t i = 0; i < driver->distance.size(); ++i)
        if (driver->distance[i] < 100.0) f.fail("consist " + std::to_string(i) + " hardly moved (" + std::to_string(driver->distance[i]) + " m)");
    if (o.minutes > 1.0 && f.throwsAhead == 0) f.fail("no points were thrown ahead of a consist");
    if (o.minutes > 3.0 && f.branchRuns == 0) f.fail("no consist ran over a passing track");
#ifndef RC_SOAK_ASAN
    if (o.minutes > 1.0 && growth > kRssGrowthLimit)
        f.fail("RSS grew " + std::to_string(growth * 100.0) + " % between the first minute and the end");
#else
    std::printf("(address sanitizer build: its quarantine holds freed memory, so RSS growth is reported only)\n");
#endif
    if (!f.failures.empty()) {
        for (const std::string& what : f.failures) std::printf("FAILED: %s\n", what.c_str());
        return 1;
    }
    std::printf("soak passed\n");
    return 0;
}
