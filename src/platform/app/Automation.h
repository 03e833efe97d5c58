#pragma once
// Automation driver: plays a script of lines, each a step a player or tester takes, against the
// running game. Used by end-to-end tests and to reproduce bugs (`railcore --script FILE`).
//
//   # comment
//   scene NAME                 load a scene (at the end of the frame)
//   wait N frames | wait Ns    advance the game (seconds of real frame time)
//   press CONTROL              click a UI control by name
//   slider CONTROL VALUE       set a slider as a finger would
//   tap X Y                    tap a screen point (pixels, origin bottom-left)
//   drag X1 Y1 X2 Y2 SECONDS   drag a finger between two points
//   key NAME down|up|press     hold, release or tap a key (escape, w, a, s, d, ...; any case)
//   axis NAME VALUE            override a virtual axis ("cmX", "cmZ")
//   print PROBE                writes "PROBE = VALUE" to standard output
//   expect PROBE OP VALUE      OP: == != < <= > >= ~ (contains); stops the run when false
//   screenshot FILE            saves the frame (window runs; fails in headless ones)
// Other commands and probes are registered by the subsystems that own them.
#include <cstdio>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace rc {

class Runtime;

class Automation {
public:
    using Args = std::vector<std::string>;
    struct Result {
        bool ok = true;
        std::string error;
        double waitSeconds = 0;  // the driver pauses this long after the command
        int waitFrames = 0;
        // When set, the driver then waits until it returns true (checked once a frame). The action
        // that sets it owns the cap: the condition must turn true by itself in bounded time.
        std::function<bool()> waitUntil;
        static Result fail(std::string message) {
            Result r;
            r.ok = false;
            r.error = std::move(message);
            return r;
        }
    };
    using Action = std::function<Result(const Args& args)>;
    // Returns the value, or nullopt when the probe does not know the name or its arguments.
    using Probe = std::function<std::optional<std::string>(const Args& args)>;

    // Registries are process-wide; a later registration of a name replaces the earlier one.
    static void registerAction(const std::string& name, Action action);
    // `name` is the first word of the probe ("fps", "text"); the rest of the words are its args.
    static void registerProbe(const std::string& name, Probe probe);
    // Dotted probes ("train.0.speed"): a prefix ("train.") gets the whole dotted name as args[0];
    // one that answers nothing leaves the name to the next prefix that matches.
    static void registerProbePrefix(const std::string& prefix, Probe probe);
    static bool hasAction(const std::string& name);
    // Evaluates a probe given as words; nullopt when no probe answers. A negative zero in the value
    // reads as zero ("-0.000" as "0.000").
    static std::optional<std::string> evaluate(const Args& words);

    // Splits a script line into words; "double quoted" words may hold spaces.
    static std::vector<std::string> split(const std::string& line);
    // The comparison of `expect`: numbers compare as numbers, anything else as text.
    static bool compare(const std::string& actual, const std::string& op, const std::string& expected, std::string* error);

    // ---- running a script
    explicit Automation(FILE* out = stdout);
    bool loadFile(const std::string& path, std::string* error);
    void loadText(const std::string& text, const std::string& sourceName);
    // Advances the script by one frame's worth: runs lines until one waits. Call once per frame,
    // in the input phase.
    void step(Runtime& runtime);
    bool finished() const { return finished_; }
    bool failed() const { return failed_; }
    const std::string& failure() const { return failure_; }
    // Installs `step` into the runtime's input phase.
    void attach(Runtime& runtime);

private:
    struct Line {
        int number;
        std::string text;
    };
    bool runLine(Runtime& runtime, const Line& line);
    void fail(const Line& line, const std::string& message);

    FILE* out_;
    std::string source_;
    std::vector<Line> lines_;
    std::size_t next_ = 0;
    int waitFrames_ = 0;
    double waitSeconds_ = 0;
    std::function<bool()> waitUntil_;
    bool finished_ = false;
    bool failed_ = false;
    std::string failure_;
    std::vector<std::pair<int, int>> keyReleases_;  // (key, frames left)
};

}  // namespace rc
