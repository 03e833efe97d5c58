/*
 * Answers text queries about the live track layout. registerTrackAutomation() installs two
 * whole-layout probes and one prefix probe; the latter splits its dotted name, finds the element
 * by list position and reads one property from it. State comes from TrackSpawner::instance at the
 * moment of the query, so a missing editor gives "0", "false" or no value rather than an error. No
 * value also stands for a malformed name, an index out of range or an unknown property.
 */
#include "track/TrackAutomation.h"

#include <cstdio>
#include <string>

#include "editor/TrackSpawner.h"
#include "platform/app/Automation.h"
#include "platform/core/Node.h"
#include "track/MeshHolder.h"
#include "track/TrackConnector.h"
#include "track/TrackElement.h"
#include "track/TrackPeace.h"

namespace rc {

namespace {
std::string boolText(bool b) { return b ? "true" : "false"; }

// Fixed three decimals, so 1.5 reads "1.500"; snprintf cuts longer text to the buffer instead of
// overrunning it.
std::string number(float v) {
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%.3f", static_cast<double>(v));
    return buffer;
}

std::vector<std::string> splitDots(const std::string& s) {
    std::vector<std::string> parts;
    std::size_t start = 0;
    // Runs one step past the last character so that the final part is stored too. "element.3.type"
    // gives three parts, and "a..b" keeps an empty middle one.
    for (std::size_t i = 0; i <= s.size(); ++i)
        if (i == s.size() || s[i] == '.') {
            parts.push_back(s.substr(start, i - start));
            start = i + 1;
        }
    return parts;
}

// Digits only, so signs and spaces are refused. The limit of six characters keeps stoul from
// throwing on an oversized number.
bool parseIndex(const std::string& s, std::size_t* out) {
    if (s.empty() || s.size() > 6) return false;
    for (char c : s)
        if (c < '0' || c > '9') return false;
    *out = static_cast<std::size_t>(std::stoul(s));
    return true;
}

TrackElement* elementAt(std::size_t index) {
    TrackSpawner* editor = TrackSpawner::instance;
    if (!editor) return nullptr;
    // Pruned before indexing, as in the "elements" probe, so N is counted over the same list that
    // probe measures. Positions can shift when elements go away.
    editor->pruneElementList();
    return index < editor->trackElementList.size() ? editor->trackElementList[index].get() : nullptr;
}

std::optional<std::string> elementProbe(const std::vector<std::string>& p) {
    // p[0] == "element", p[1] == N, p[2...] the property.
    std::size_t index = 0;
    if (p.size() < 3 || !parseIndex(p[1], &index)) return std::nullopt;
    TrackElement* te = elementAt(index);
    if (!te) return std::nullopt;
    const std::string& what = p[2];
    if (what == "type" && p.size() == 3) return std::to_string(te->type);
    if (what == "pathPoints" && p.size() == 3) return std::to_string(te->pathPoints.size());
    if (what == "generating" && p.size() == 3) {
        // An element that is not a TrackPeace, such as a junction, answers "false" here, whereas
        // endPoint gives it no value.
        auto* piece = dynamic_cast<TrackPeace*>(te);
        return boolText(piece && piece->generating);
    }
    // Five parts: "element.3.connector.1.linked" asks about end 1 of element 3. An index past the
    // connectors gives no value, but an empty connector handle reads "false".
    if (what == "connector" && p.size() == 5 && p[4] == "linked") {
        std::size_t k = 0;
        if (!parseIndex(p[3], &k) || k >= te->connectors.size()) return std::nullopt;
        TrackConnector* c = te->connectors[k].get();
        return boolText(c && !c->isFree());
    }
    if (what == "endPoint") {
        auto* piece = dynamic_cast<TrackPeace*>(te);
        const Node* end = piece ? piece->endPoint.get() : nullptr;
        if (!end) return std::nullopt;
        const Vec3 e = end->position();
        if (p.size() == 3) return number(e.x) + "," + number(e.y) + "," + number(e.z);
        if (p.size() == 4 && p[3] == "x") return number(e.x);
        if (p.size() == 4 && p[3] == "y") return number(e.y);
        if (p.size() == 4 && p[3] == "z") return number(e.z);
        return std::nullopt;
    }
    if (what == "vertices" && p.size() == 4) {
        // Points at the handle rather than the node, to tell an unknown mesh name (null, no value)
        // from a known object that is absent or has no mesh (count 0).
        const Ref<Node>* object = p[3] == "track" ? &te->trackObj
                                 : p[3] == "rail" ? &te->railObj
                                 : p[3] == "railgrab" ? &te->railgrabObj
                                 : p[3] == "base" ? &te->baseObj : nullptr;
        if (!object) return std::nullopt;
        const Node* n = object->get();
        const MeshHolder* holder = n ? n->getComponent<MeshHolder>() : nullptr;
        return std::to_string(holder && holder->mesh ? holder->mesh->vertices.size() : 0);
    }
    return std::nullopt;
}
}  // namespace

std::optional<std::string> trackElementProbe(const std::string& dotted) { return elementProbe(splitDots(dotted)); }

void registerTrackAutomation(Automation&) {
    Automation::registerProbe("elements", [](const Automation::Args&) -> std::optional<std::string> {
        TrackSpawner* editor = TrackSpawner::instance;
        if (!editor) return std::string("0");
        editor->pruneElementList();
        return std::to_string(editor->trackElementList.size());
    });
    Automation::registerProbe("cantPlaceTrack", [](const Automation::Args&) -> std::optional<std::string> {
        TrackSpawner* editor = TrackSpawner::instance;
        return boolText(editor && editor->cantPlaceTrack);
    });
    Automation::registerProbePrefix("element.", [](const Automation::Args& args) -> std::optional<std::string> {
        if (args.empty()) return std::nullopt;
        return trackElementProbe(args[0]);
    });
}

}  // namespace rc
