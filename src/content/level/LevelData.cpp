/*
 * Turns a level's JSON text into a LevelData, or into one message that names the file, the line
 * and the value at fault. Text is parsed first, then read() walks the tree through small checking
 * readers, passing each the path of the value it looks at. The first value that breaks a rule
 * throws a Problem with its path, which ends the reading, so a caller gets a complete level or
 * none. Only then is the text scanned again to turn that path into a line.
 */
#include "content/level/LevelData.h"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <map>
#include <sstream>
#include <stdexcept>

#include <nlohmann/json.hpp>

namespace rc::content {
namespace {

using nlohmann::json;

// Carries the path apart from the message, because the readers know where a value sits in the tree
// but not its line; parseLevelData joins the two.
struct Problem : std::runtime_error {
    std::string path;
    Problem(std::string where, const std::string& what) : std::runtime_error(what), path(std::move(where)) {}
};

// The line each value starts on, by its path ("$.stations[0].maxLength"). The parser keeps no
// positions, so the text is walked once more with a small scanner of its own (only for text the
// parser accepted).
class LineMap {
public:
    // The whole scan runs here, after the member initialisers below have set the position and
    // line. The text is held by reference and must outlive the map.
    explicit LineMap(const std::string& text) : s_(text) { value("$"); }
    // Looks the path up and, while it is unknown, cuts off its last step. With no "yaw" in the
    // first station, "$.stations[0].yaw" is shortened to "$.stations[0]", giving the line of that
    // object's opening brace.
    int line(const std::string& path) const {
        // A missing field is reported on the line of the object that lacks it.
        for (std::string p = path;;) {
            auto it = lines_.find(p);
            if (it != lines_.end()) return it->second;
            const std::size_t cut = p.find_last_of(".[");
            if (cut == std::string::npos || cut == 0) return 1;
            p.resize(cut);
        }
    }

private:
    void skip() {
        while (i_ < s_.size() && (s_[i_] == ' ' || s_[i_] == '\t' || s_[i_] == '\r' || s_[i_] == '\n')) {
            if (s_[i_] == '\n') ++line_;
            ++i_;
        }
    }
    // Drops the backslash of an escape and takes the next character as it is, so an escaped quote
    // doesn't end the string. Lines need no counting here, since valid JSON has no raw line break
    // inside a string.
    std::string string() {
        std::string out;
        ++i_;  // opening quote
        while (i_ < s_.size() && s_[i_] != '"') {
            if (s_[i_] == '\\') ++i_;
            if (i_ < s_.size()) out += s_[i_++];
        }
        ++i_;
        return out;
    }
    // Expects i_ at or before a value and leaves it just past that value, which the loops for
    // objects and arrays rely on to find the next comma or closing bracket.
    void value(const std::string& path) {
        skip();
        if (i_ >= s_.size()) return;
        // Recorded after skip(), so the line is that of the value's first character, even when its
        // key stands on an earlier line.
        lines_.emplace(path, line_);
        const char c = s_[i_];
        if (c == '{') {
            ++i_;
            for (;;) {
                skip();
                if (i_ >= s_.size() || s_[i_] == '}') break;
                if (s_[i_] == ',') { ++i_; continue; }
                const std::string key = string();
                skip();
                ++i_;  // colon
                value(path + "." + key);
            }
            ++i_;
        } else if (c == '[') {
            ++i_;
            int index = 0;
            for (;;) {
                skip();
                if (i_ >= s_.size() || s_[i_] == ']') break;
                if (s_[i_] == ',') { ++i_; continue; }
                // The index is spelled as in each(), names() and vec3(); the lookup compares whole
                // strings, so both sides must build paths alike.
                value(path + "[" + std::to_string(index++) + "]");
            }
            ++i_;
        } else if (c == '"') {
            string();
        } else {
            while (i_ < s_.size() && s_[i_] != ',' && s_[i_] != '}' && s_[i_] != ']' && s_[i_] != '\n' && s_[i_] != ' ') ++i_;
        }
    }

    const std::string& s_;
    std::size_t i_ = 0;
    int line_ = 1;
    std::map<std::string, int> lines_;
};

const json& field(const json& object, const char* key, const std::string& path) {
    if (!object.is_object()) throw Problem(path, "expected an object");
    auto it = object.find(key);
    // The path names the absent key, which LineMap never recorded, so the message says what is
    // missing while the line falls back to the enclosing object.
    if (it == object.end()) throw Problem(path + "." + key, "missing");
    return *it;
}

float number(const json& value, const std::string& path) {
    if (!value.is_number()) throw Problem(path, "expected a number");
    const double v = value.get<double>();
    // Checked as a double before narrowing. Exactly 100000 still passes, on either side of zero.
    if (!std::isfinite(v) || std::fabs(v) > 1e5) throw Problem(path, "out of range");
    return static_cast<float>(v);
}

float positive(const json& value, const std::string& path) {
    const float v = number(value, path);
    // Tests the narrowed value, so a positive number too small for a float, such as 1e-60, is
    // refused as 0.
    if (v <= 0.f) throw Problem(path, "expected a number above 0");
    return v;
}

std::string text(const json& value, const std::string& path) {
    if (!value.is_string() || value.get<std::string>().empty()) throw Problem(path, "expected a non-empty string");
    return value.get<std::string>();
}

Vec3 vec3(const json& value, const std::string& path) {
    if (!value.is_array() || value.size() != 3) throw Problem(path, "expected [x, y, z]");
    return Vec3(number(value[0], path + "[0]"), number(value[1], path + "[1]"), number(value[2], path + "[2]"));
}

std::vector<std::string> names(const json& value, const std::string& path) {
    if (!value.is_array()) throw Problem(path, "expected an array of names");
    std::vector<std::string> out;
    for (std::size_t i = 0; i < value.size(); ++i) out.push_back(text(value[i], path + "[" + std::to_string(i) + "]"));
    return out;
}

// An optional array of objects under `key`, each read by `fn(object, path)`.
template <class F>
void each(const json& root, const char* key, F fn) {
    const std::string path = std::string("$.") + key;
    auto it = root.find(key);
    // An absent array is no error and leaves its list empty; a key that is present must hold an
    // array, so null is refused.
    if (it == root.end()) return;
    if (!it->is_array()) throw Problem(path, "expected an array");
    for (std::size_t i = 0; i < it->size(); ++i) fn((*it)[i], path + "[" + std::to_string(i) + "]");
}

LevelData read(const json& root) {
    // Lookups on a JSON value that isn't an object find nothing, so without this test a file
    // holding just [] would read as an empty level.
    if (!root.is_object()) throw Problem("$", "expected an object");
    LevelData d;
    each(root, "mapTrack", [&](const json& o, const std::string& p) {
        LevelData::TrackPiece t;
        t.name = text(field(o, "name", p), p + ".name");
        t.at = vec3(field(o, "at", p), p + ".at");
        t.yaw = number(field(o, "yaw", p), p + ".yaw");
        t.length = positive(field(o, "length", p), p + ".length");
        t.angle = number(field(o, "angle", p), p + ".angle");
        t.grade = number(field(o, "grade", p), p + ".grade");
        d.mapTrack.push_back(t);
    });
    each(root, "trainSpawners", [&](const json& o, const std::string& p) {
        LevelData::Spawner s;
        s.name = text(field(o, "name", p), p + ".name");
        s.at = vec3(field(o, "at", p), p + ".at");
        s.yaw = number(field(o, "yaw", p), p + ".yaw");
        s.units = names(field(o, "units", p), p + ".units");
        if (o.contains("reversed")) {
            const json& r = o["reversed"];
            // The flags run parallel to the units: the level's track setup indexes both lists with
            // the same i, so their lengths must match. Without the key, every unit gets false.
            if (!r.is_array() || r.size() != s.units.size())
                throw Problem(p + ".reversed", "expected one true or false per unit");
            for (std::size_t i = 0; i < r.size(); ++i) {
                if (!r[i].is_boolean()) throw Problem(p + ".reversed[" + std::to_string(i) + "]", "expected true or false");
                s.reversed.push_back(r[i].get<bool>());
            }
        } else {
            s.reversed.assign(s.units.size(), false);
        }
        d.trainSpawners.push_back(s);
    });
    each(root, "stations", [&](const json& o, const std::string& p) {
        LevelData::Station s;
        s.name = text(field(o, "name", p), p + ".name");
        s.spawn = vec3(field(o, "spawn", p), p + ".spawn");
        s.yaw = number(field(o, "yaw", p), p + ".yaw");
        s.maxLength = positive(field(o, "maxLength", p), p + ".maxLength");
        s.trackBehind = positive(field(o, "trackBehind", p), p + ".trackBehind");
        s.trackAhead = positive(field(o, "trackAhead", p), p + ".trackAhead");
        // Equal lengths pass: a maxLength of 180 accepts a trackBehind of 180 but not 179.
        if (s.trackBehind < s.maxLength)
            throw Problem(p + ".trackBehind", "shorter than maxLength: a consist would stand off the spawn track");
        // Left empty when absent, which makes the level's buildStation fall back to
        // stationUnits().
        if (o.contains("units")) s.units = names(o["units"], p + ".units");
        d.stations.push_back(s);
    });
    each(root, "lockedAreas", [&](const json& o, const std::string& p) {
        LevelData::LockedArea a;
        a.name = text(field(o, "name", p), p + ".name");
        a.centre = vec3(field(o, "centre", p), p + ".centre");
        a.size = vec3(field(o, "size", p), p + ".size");
        if (a.size.x <= 0.f || a.size.y <= 0.f || a.size.z <= 0.f) throw Problem(p + ".size", "every edge must be above 0");
        d.lockedAreas.push_back(a);
    });
    each(root, "places", [&](const json& o, const std::string& p) {
        LevelData::Place place;
        place.name = text(field(o, "name", p), p + ".name");
        place.at = vec3(field(o, "at", p), p + ".at");
        // Compares with the places already read, so the later of two equal names is the one
        // reported.
        for (const LevelData::Place& other : d.places)
            if (other.name == place.name) throw Problem(p + ".name", "a second place named " + place.name);
        d.places.push_back(place);
    });
    if (root.contains("roads")) d.roads = text(root["roads"], "$.roads");
    each(root, "levelStuff", [&](const json& o, const std::string& p) {
        LevelData::LevelStuff s;
        const float type = number(field(o, "levelType", p), p + ".levelType");
        // 2.0 passes and 2.5 doesn't. The limit in number() keeps the cast to int within range.
        if (type != std::floor(type)) throw Problem(p + ".levelType", "expected a whole number");
        s.levelType = static_cast<int>(type);
        s.content = text(field(o, "content", p), p + ".content");
        d.levelStuff.push_back(s);
    });
    return d;
}

}  // namespace

// On success the error string is left untouched, and buildLevelP2_0 depends on that: it logs
// whenever its string isn't empty. A null error pointer drops the message.
std::optional<LevelData> parseLevelData(const std::string& textIn, const std::string& name, std::string* error) {
    json root;
    try {
        root = json::parse(textIn);
    } catch (const json::parse_error& e) {
        // The parser counts bytes; the message gives the line of that byte.
        const std::size_t at = std::min(e.byte, textIn.size());
        const int line = 1 + static_cast<int>(std::count(textIn.begin(), textIn.begin() + static_cast<std::ptrdiff_t>(at > 0 ? at - 1 : 0), '\n'));
        if (error) *error = name + ":" + std::to_string(line) + ": not JSON: " + e.what();
        return std::nullopt;
    }
    try {
        return read(root);
    } catch (const Problem& p) {
        const LineMap lines(textIn);
        if (error) *error = name + ":" + std::to_string(lines.line(p.path)) + ": " + p.path + ": " + p.what();
        return std::nullopt;
    }
}

std::optional<LevelData> readLevelData(const std::string& path, std::string* error) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        if (error) *error = path + ": cannot be read";
        return std::nullopt;
    }
    std::ostringstream text;
    text << in.rdbuf();
    return parseLevelData(text.str(), path, error);
}

// Set at compile time through RC_ASSET_DIR. The result has no trailing slash; the level code adds
// one before a file name.
std::string levelFolder() { return std::string(RC_ASSET_DIR) + "/levels"; }

}  // namespace rc::content
