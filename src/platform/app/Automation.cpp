/*
 * Plays a test script against the running game, a few lines per frame. loadFile or loadText cuts
 * the text into numbered lines; each call of step then settles the wait left by an earlier line
 * and runs further lines until one waits, asks for a scene or fails. runLine handles the basic
 * commands itself and looks other words up in a process-wide registry of actions, while print and
 * expect read the game through evaluate and the probes in that same registry. A failing line ends
 * the run and leaves a message with the source name and line number.
 */
#include "platform/app/Automation.h"

#include <charconv>
#include <cctype>
#include <cerrno>
#include <cstring>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "platform/core/Log.h"
#include "platform/core/Runtime.h"
#include "platform/input/Input.h"

namespace rc {
namespace {

// Exact names sit in maps, but prefixes keep their order of registration, because evaluate asks
// them in that order and takes the first answer.
struct Registry {
    std::map<std::string, Automation::Action> actions;
    std::map<std::string, Automation::Probe> probes;
    std::vector<std::pair<std::string, Automation::Probe>> prefixes;
};

// Built on first use, so other code may register from a static initialiser without depending on
// the order in which files are initialised.
Registry& registry() {
    static Registry r;
    return r;
}

// Succeeds when the whole text is one number: "12" gives 12, but "12s" stops from_chars at the 's'
// and gives nullopt, as do empty text and a value out of range.
std::optional<double> number(const std::string& s) {
    if (s.empty()) return std::nullopt;
    const char* begin = s.data();
    const char* end = s.data() + s.size();
    // from_chars takes a leading minus but not a plus, so the sign of "+5" is skipped by hand.
    if (*begin == '+') ++begin;
    double v = 0;
    auto [ptr, ec] = std::from_chars(begin, end, v);
    if (ec != std::errc() || ptr != end) return std::nullopt;
    return v;
}

// Keeps six significant digits: 1234.5678 reads as "1234.57", so an exact comparison in a script
// has to use the rounded value. The test against 0 also catches minus zero.
std::string formatNumber(double v) {
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.6g", v == 0 ? 0.0 : v);
    return buf;
}

bool isDigit(char c) { return c >= '0' && c <= '9'; }
// The cast is needed because isalnum is undefined for negative char values.
bool isWordChar(char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == '.'; }

// Drops the sign of every number in the text that is a negative zero ("-0", "-0.000", "-0e+00"),
// however the probe formatted it: a value read back by a person or compared as text must not tell
// zero from minus zero. "-0.5", "x-0" and "-0x" are left alone.
std::string withoutNegativeZeros(std::string text) {
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '-' || (i > 0 && isWordChar(text[i - 1]))) continue;
        std::size_t j = i + 1;
        bool digits = false, nonZero = false;
        while (j < text.size() && (isDigit(text[j]) || text[j] == '.')) {
            digits |= isDigit(text[j]);
            nonZero |= isDigit(text[j]) && text[j] != '0';
            ++j;
        }
        if (!digits || nonZero) continue;
        // Exponent digits do not count as non-zero, since zero times a power of ten is still zero:
        // "-0e+05" becomes "0e+05". An 'e' with no digits after it is left to the word check
        // below, which keeps the sign in "-0ex".
        if (j < text.size() && (text[j] == 'e' || text[j] == 'E')) {
            std::size_t k = j + 1;
            if (k < text.size() && (text[k] == '+' || text[k] == '-')) ++k;
            if (k < text.size() && isDigit(text[k])) {
                while (k < text.size() && isDigit(text[k])) ++k;
                j = k;
            }
        }
        if (j < text.size() && isWordChar(text[j])) continue;
        text.erase(i, 1);
    }
    return text;
}

std::string sceneList(const Runtime& runtime) {
    std::string list;
    for (const std::string& name : runtime.sceneNames()) list += (list.empty() ? "" : ", ") + name;
    return list;
}

// Called from the constructor and from evaluate, so probes also work without a driver. The guard
// protects later registrations: a second pass would overwrite a probe registered since under one
// of these names. The lambdas ask for the current runtime when evaluated, not when registered.
void registerBuiltins() {
    static bool done = false;
    if (done) return;
    done = true;
    Automation::registerProbe("fps", [](const Automation::Args&) -> std::optional<std::string> {
        return formatNumber(Runtime::current().fps());
    });
    Automation::registerProbe("frame", [](const Automation::Args&) -> std::optional<std::string> {
        return std::to_string(Runtime::current().frameCount());
    });
    Automation::registerProbe("time", [](const Automation::Args&) -> std::optional<std::string> {
        return formatNumber(Runtime::current().time());
    });
    Automation::registerProbe("scene", [](const Automation::Args&) -> std::optional<std::string> {
        return Runtime::current().activeScene();
    });
    Automation::registerProbe("timeScale", [](const Automation::Args&) -> std::optional<std::string> {
        return formatNumber(Runtime::current().timeScale());
    });
}

}  // namespace

void Automation::registerAction(const std::string& name, Action action) { registry().actions[name] = std::move(action); }
void Automation::registerProbe(const std::string& name, Probe probe) { registry().probes[name] = std::move(probe); }
void Automation::registerProbePrefix(const std::string& prefix, Probe probe) {
    auto& list = registry().prefixes;
    // Registering a prefix again removes the old entry and appends the new one, so it also moves
    // to the back of the order evaluate follows.
    std::erase_if(list, [&](const auto& p) { return p.first == prefix; });
    list.emplace_back(prefix, std::move(probe));
}
// Knows registered actions; a command built into runLine, such as "wait", gives false unless an
// action was registered under that name too.
bool Automation::hasAction(const std::string& name) { return registry().actions.count(name) > 0; }

std::optional<std::string> Automation::evaluate(const Args& words) {
    registerBuiltins();
    if (words.empty()) return std::nullopt;
    Registry& r = registry();
    std::optional<std::string> value;
    // An exact name wins outright: if its probe returns nullopt, no prefix is asked. It receives
    // the words after the name, whereas a prefix probe receives all of them.
    if (auto it = r.probes.find(words[0]); it != r.probes.end()) {
        value = it->second(Args(words.begin() + 1, words.end()));
    } else {
        // A prefix probe that does not know the name leaves it to the next one that matches.
        for (const auto& [prefix, probe] : r.prefixes)
            if (words[0].rfind(prefix, 0) == 0) {
                value = probe(words);
                if (value) break;
            }
    }
    if (value) *value = withoutNegativeZeros(std::move(*value));
    return value;
}

// A quote opens a quoted word just at the start of a word, so ab"c d" splits at the space into
// ab"c and d". An empty pair of quotes yields an empty word.
std::vector<std::string> Automation::split(const std::string& line) {
    std::vector<std::string> words;
    std::size_t i = 0;
    while (i < line.size()) {
        while (i < line.size() && std::isspace(static_cast<unsigned char>(line[i]))) ++i;
        if (i >= line.size()) break;
        std::string word;
        if (line[i] == '"') {
            ++i;
            // Without a closing quote the word runs to the end of the line, and i ends one past
            // the size, which the outer loop's condition still handles.
            while (i < line.size() && line[i] != '"') {
                if (line[i] == '\\' && i + 1 < line.size()) ++i;
                word += line[i++];
            }
            ++i;  // closing quote
        } else {
            while (i < line.size() && !std::isspace(static_cast<unsigned char>(line[i]))) word += line[i++];
        }
        words.push_back(std::move(word));
    }
    return words;
}

// False with `error` untouched means a plain mismatch; false with a message means the operator
// could not be applied. The expect command tells the two apart that way.
bool Automation::compare(const std::string& actual, const std::string& op, const std::string& expected, std::string* error) {
    if (op == "~") return actual.find(expected) != std::string::npos;
    const auto a = number(actual), e = number(expected);
    if (a && e) {
        // The tolerance grows with the expected value but not below 1e-9: 2000 allows 2e-6, 0.5
        // allows 1e-9. The ordering operators below have none.
        if (op == "==") return std::abs(*a - *e) <= 1e-9 * std::max(1.0, std::abs(*e));
        if (op == "!=") return std::abs(*a - *e) > 1e-9 * std::max(1.0, std::abs(*e));
        if (op == "<") return *a < *e;
        if (op == "<=") return *a <= *e;
        if (op == ">") return *a > *e;
        if (op == ">=") return *a >= *e;
    } else {
        if (op == "==") return actual == expected;
        if (op == "!=") return actual != expected;
        if (op == "<" || op == "<=" || op == ">" || op == ">=") {
            if (error) *error = "'" + op + "' needs numbers, got '" + actual + "' and '" + expected + "'";
            return false;
        }
    }
    if (error) *error = "unknown comparison '" + op + "' (use == != < <= > >= ~)";
    return false;
}

Automation::Automation(FILE* out) : out_(out) { registerBuiltins(); }

// The failure paths return before loadText, so a script loaded earlier stays in place.
bool Automation::loadFile(const std::string& path, std::string* error) {
    std::error_code ignored;
    // A folder opens as a stream on Linux and reads as nothing: it would pass as an empty script.
    if (path.empty()) {
        if (error) *error = "no script file named";
        return false;
    }
    if (std::filesystem::is_directory(path, ignored)) {
        if (error) *error = "cannot open script '" + path + "': it is a folder";
        return false;
    }
    // Cleared so that a leftover value is not reported as the reason; if opening leaves it at 0,
    // the message names none.
    errno = 0;
    std::ifstream in(path);
    if (!in) {
        if (error) *error = "cannot open script '" + path + "'" + (errno != 0 ? std::string(": ") + std::strerror(errno) : "");
        return false;
    }
    std::stringstream ss;
    ss << in.rdbuf();
    if (in.bad()) {
        if (error) *error = "cannot read script '" + path + "'";
        return false;
    }
    loadText(ss.str(), path);
    return true;
}

void Automation::loadText(const std::string& text, const std::string& sourceName) {
    source_ = sourceName;
    lines_.clear();
    std::istringstream in(text);
    std::string line;
    int number = 0;
    while (std::getline(in, line)) {
        // Counts blank and comment lines too, so failure messages match the line in the source
        // text.
        ++number;
        const std::size_t hash = line.find('#');
        // A '#' inside quotes is text, not a comment.
        std::size_t quotes = 0;
        std::size_t cut = std::string::npos;
        for (std::size_t i = 0; i < line.size(); ++i) {
            if (line[i] == '"') ++quotes;
            if (line[i] == '#' && quotes % 2 == 0) { cut = i; break; }
        }
        (void)hash;
        if (cut != std::string::npos) line.erase(cut);
        // Dropping blank lines here is what lets runLine read words[0] without a check.
        if (split(line).empty()) continue;
        lines_.push_back({number, line});
    }
    next_ = 0;
    // A script with nothing to run is finished at once, and not as a failure.
    finished_ = lines_.empty();
    failed_ = false;
}

void Automation::attach(Runtime& runtime) {
    // The installed step keeps `this` and a reference to the runtime, so both must live for as
    // long as it can be called.
    runtime.addSystem(SystemPhase::Input, [this, &runtime] { step(runtime); }, -100);
}

// Does not stop the caller, and a second call would replace the message, so a command returns
// false right after it.
void Automation::fail(const Line& line, const std::string& message) {
    failed_ = true;
    finished_ = true;
    failure_ = source_ + ":" + std::to_string(line.number) + ": " + message;
}

void Automation::step(Runtime& runtime) {
    // Handled ahead of the finished test and the waits, so a pressed key is released on time even
    // while the script is waiting.
    for (auto it = keyReleases_.begin(); it != keyReleases_.end();) {
        if (--it->second <= 0) {
            Input::setKey(static_cast<Key>(it->first), false);
            it = keyReleases_.erase(it);
        } else {
            ++it;
        }
    }
    if (finished_) return;
    // The waits run one after another: frames, then seconds, then the condition. With waitFrames_
    // at 2, the next step returns and the one after it goes on.
    if (waitFrames_ > 0 && --waitFrames_ > 0) return;
    if (waitSeconds_ > 0) {
        // A frame that reports no time counts as 1/30 s, so the wait still ends.
        waitSeconds_ -= runtime.unscaledDeltaTime() > 0 ? runtime.unscaledDeltaTime() : 1.0 / 30.0;
        // The margin absorbs rounding: 0.1 s at 1/30 s per frame should end on the third frame,
        // and a tiny remainder would otherwise cost a fourth.
        if (waitSeconds_ > 1e-9) return;
        waitSeconds_ = 0;
    }
    if (waitUntil_) {
        if (!waitUntil_()) return;
        waitUntil_ = nullptr;
    }
    // A scene switch takes effect at the end of the frame; lines after `scene` see the new scene.
    while (next_ < lines_.size() && waitFrames_ == 0 && waitSeconds_ <= 0 && !waitUntil_) {
        // The index moves on before the line runs, so a line that waits is not repeated when its
        // wait ends.
        const Line& line = lines_[next_++];
        if (!runLine(runtime, line)) return;
        if (!runtime.pendingScene().empty()) break;
    }
    // If the last line waits, the script is finished only once that wait is over.
    if (next_ >= lines_.size() && waitFrames_ == 0 && waitSeconds_ <= 0 && !waitUntil_) finished_ = true;
}

bool Automation::runLine(Runtime& runtime, const Line& line) {
    const Args words = split(line.text);
    const std::string& cmd = words[0];
    const Args args(words.begin() + 1, words.end());
    auto needs = [&](std::size_t n, const char* usage) {
        if (args.size() == n) return true;
        fail(line, std::string("usage: ") + usage);
        return false;
    };
    auto num = [&](const std::string& s, double& v) {
        if (auto n = number(s)) { v = *n; return true; }
        fail(line, "'" + s + "' is not a number");
        return false;
    };

    if (cmd == "scene") {
        if (!needs(1, "scene NAME")) return false;
        if (!runtime.hasScene(args[0])) {
            fail(line, "unknown scene '" + args[0] + "' (known: " + sceneList(runtime) + ")");
            return false;
        }
        runtime.loadScene(args[0]);
        return true;
    }
    if (cmd == "wait") {
        // wait N frames | wait N frame | wait Ns | wait N s | wait N seconds
        if (args.empty() || args.size() > 2) { fail(line, "usage: wait N frames | wait Ns"); return false; }
        std::string amount = args[0], unit = args.size() == 2 ? args[1] : "";
        if (unit.empty() && !amount.empty() && amount.back() == 's') { unit = "s"; amount.pop_back(); }
        double v = 0;
        // `num` may already have reported the bad text; the test of failed_ keeps that message
        // from being replaced.
        if (!num(amount, v) || v < 0) { if (!failed_) fail(line, "wait needs a non-negative amount"); return false; }
        // Fractions are cut off, so 1.5 frames waits one; 0 lets the next line run in the same
        // frame.
        if (unit == "frames" || unit == "frame") waitFrames_ = static_cast<int>(v);
        else if (unit == "s" || unit == "seconds" || unit == "second") waitSeconds_ = v;
        else { fail(line, "unknown unit '" + unit + "' (frames or s)"); return false; }
        return true;
    }
    if (cmd == "tap") {
        double x, y;
        if (!needs(2, "tap X Y") || !num(args[0], x) || !num(args[1], y)) return false;
        Input::scriptTap(Vec2(static_cast<float>(x), static_cast<float>(y)));
        waitFrames_ = 2;  // press frame, release frame
        return true;
    }
    if (cmd == "drag") {
        double x1, y1, x2, y2, s;
        if (!needs(5, "drag X1 Y1 X2 Y2 SECONDS") || !num(args[0], x1) || !num(args[1], y1) || !num(args[2], x2) ||
            !num(args[3], y2) || !num(args[4], s))
            return false;
        Input::scriptDrag(Vec2(x1, y1), Vec2(x2, y2), s);
        // Seconds start counting on the step that uses up the two frames. At 1/30 s per frame, a
        // drag of 0.1 s lets the next line run on the fourth step after this one.
        waitSeconds_ = s;
        waitFrames_ = 2;
        return true;
    }
    if (cmd == "key") {
        if (!needs(2, "key NAME down|up|press")) return false;
        Key k;
        if (!Input::keyFromName(args[0], k)) {
            fail(line, "unknown key '" + args[0] + "' (known: " + Input::keyNameList() + ")");
            return false;
        }
        if (args[1] == "down") Input::setKey(k, true);
        else if (args[1] == "up") Input::setKey(k, false);
        else if (args[1] == "press") {
            Input::setKey(k, true);
            // The next step takes this count from 1 to 0 and releases the key; the wait of 2 holds
            // the next line until the step after that.
            keyReleases_.emplace_back(static_cast<int>(k), 1);
            waitFrames_ = 2;
        } else { fail(line, "key action must be down, up or press"); return false; }
        return true;
    }
    if (cmd == "axis") {
        double v;
        if (!needs(2, "axis NAME VALUE") || !num(args[1], v)) return false;
        Input::setScriptAxis(args[0], static_cast<float>(v));
        return true;
    }
    if (cmd == "print") {
        if (args.empty()) { fail(line, "usage: print PROBE"); return false; }
        auto value = evaluate(args);
        if (!value) { fail(line, "unknown probe '" + line.text.substr(line.text.find(args[0])) + "'"); return false; }
        std::string name;
        for (std::size_t i = 0; i < args.size(); ++i) name += (i ? " " : "") + args[i];
        std::fprintf(out_, "%s = %s\n", name.c_str(), value->c_str());
        // Flushed so that output reaches a pipe or file right away, even if the game later stops
        // abruptly.
        std::fflush(out_);
        return true;
    }
    if (cmd == "expect") {
        if (args.size() < 3) { fail(line, "usage: expect PROBE OP VALUE"); return false; }
        // Read from the end, so a probe may have arguments of its own: in `expect text lbl ~ ok`
        // the probe is "text lbl". A value with spaces needs quotes, or its second-last word is
        // taken for the operator.
        const std::string& expected = args.back();
        const std::string& op = args[args.size() - 2];
        const Args probe(args.begin(), args.end() - 2);
        auto value = evaluate(probe);
        std::string name;
        for (std::size_t i = 0; i < probe.size(); ++i) name += (i ? " " : "") + probe[i];
        if (!value) { fail(line, "unknown probe '" + name + "'"); return false; }
        std::string error;
        if (!compare(*value, op, expected, &error)) {
            fail(line, error.empty() ? "expect failed: " + name + " = " + *value + " (wanted " + op + " " + expected + ")" : error);
            return false;
        }
        return true;
    }
    // Reached after the built-in commands, so an action registered as "wait" or "key" would not
    // run from a script.
    auto& actions = registry().actions;
    auto it = actions.find(cmd);
    if (it == actions.end()) { fail(line, "unknown command '" + cmd + "'"); return false; }
    Result r = it->second(args);
    if (!r.ok) { fail(line, r.error); return false; }
    // A default Result sets no wait, and the next line runs in the same frame. If several are set,
    // the condition is first checked after the frames and seconds have passed.
    waitSeconds_ = r.waitSeconds;
    waitFrames_ = r.waitFrames;
    waitUntil_ = std::move(r.waitUntil);
    return true;
}

}  // namespace rc
