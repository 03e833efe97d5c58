/*
 * Runs short automation scripts against a small runtime with two scenes, and checks what they
 * print, how they fail and what input they produce. Each script is loaded as text and then
 * advanced by ticking the runtime at 30 frames a second until it finishes or a frame limit is
 * reached. Printed lines go to a temporary file that is read back afterwards. Probes and actions
 * are registered through static calls on Automation, and some tests call its helpers directly
 * without running a script.
 */
#include <gtest/gtest.h>

#include <cstdio>

#include "platform/app/Automation.h"
#include "platform/core/Node.h"
#include "platform/core/Runtime.h"
#include "platform/input/Input.h"

using namespace rc;

namespace {

// Gives a script its own runtime, scenes, input and output file. Scenes a and b each create one
// named node, which shows whose builder has run.
struct ScriptRun {
    Runtime rt;
    // Declared before the script, which is constructed with this handle.
    FILE* out = std::tmpfile();
    Automation script{out};
    ScriptRun() {
        rt.registerScene("a", [] { Node::create("inA"); });
        rt.registerScene("b", [] { Node::create("inB"); });
        script.attach(rt);
        rt.addSystem(SystemPhase::Input, [this] { Input::beginFrame(rt.unscaledDeltaTime()); }, 0);
        Input::reset();
    }
    ~ScriptRun() { std::fclose(out); }
    void run(const std::string& text, int maxFrames = 1000) {
        script.loadText(text, "test.txt");
        // Stops at the limit even if the script never finishes: 1000 frames are about 33 s of
        // script time.
        for (int i = 0; i < maxFrames && !script.finished(); ++i) rt.tick(1.0 / 30.0);
    }
    std::string output() {
        // Pushes out buffered text before going back to the start; the same handle is used for
        // writing and reading.
        std::fflush(out);
        std::rewind(out);
        std::string s;
        char buf[256];
        while (std::fgets(buf, sizeof buf, out)) s += buf;
        return s;
    }
};

}  // namespace

TEST(Automation, WaitsCountFramesAndSecondsAndPrintsProbes) {
    ScriptRun r;
    r.run("# start\nprint frame\nwait 3 frames\nprint frame\nwait 1s\nprint frame\n");
    EXPECT_FALSE(r.script.failed()) << r.script.failure();
    // The first line runs in frame 1. Three frames later it is 4, and one second at 30 frames a
    // second adds 30 more, giving 34.
    EXPECT_EQ(r.output(), "frame = 1\nframe = 4\nframe = 34\n");
}

TEST(Automation, FailuresNameTheScriptLine) {
    struct Case { const char* script; const char* message; };
    const Case cases[] = {
        {"wait 1 frames\n\nexpect frame > 100\n", "test.txt:3: expect failed: frame = 2 (wanted > 100)"},
        {"print nosuchprobe\n", "test.txt:1: unknown probe 'nosuchprobe'"},
        {"# c\nfly 3\n", "test.txt:2: unknown command 'fly'"},
        {"wait many frames\n", "test.txt:1: 'many' is not a number"},
        {"scene nowhere\n", "test.txt:1: unknown scene 'nowhere' (known: a, b)"},
        {"key enterr press\n", "test.txt:1: unknown key 'enterr' (known: escape, back, space, enter, w, a, s, d,"},
        {"key Escape hold\n", "test.txt:1: key action must be down, up or press"},
        {"expect scene < 3\n", "test.txt:1: '<' needs numbers"},
    };
    for (const Case& c : cases) {
        // A fresh run for each case, so frame numbers start again at 1 and no earlier failure
        // remains.
        ScriptRun r;
        r.run(c.script);
        EXPECT_TRUE(r.script.failed()) << c.script;
        // Only part of the message has to match: the case for the misspelt key stops partway
        // through the list of known keys.
        EXPECT_NE(r.script.failure().find(c.message), std::string::npos) << r.script.failure();
    }
}

TEST(Automation, AFolderOrAnEmptyNameIsNoScript) {
    // Each bad name gets its own reason. The checks look for the end of the message where it
    // contains the temporary folder's path, which differs between machines.
    Automation script;
    std::string error;
    EXPECT_FALSE(script.loadFile(::testing::TempDir(), &error));
    EXPECT_NE(error.find("': it is a folder"), std::string::npos) << error;
    EXPECT_FALSE(script.loadFile("", &error));
    EXPECT_EQ(error, "no script file named");
    EXPECT_FALSE(script.loadFile(::testing::TempDir() + "/no-such-script.txt", &error));
    EXPECT_NE(error.find("no-such-script.txt': No such file or directory"), std::string::npos) << error;
}

// The minus sign is dropped only from a complete number whose digits are all zero. It stays in
// -0.001 and -05, which are not zero, and in track-0 and -0x, where it is not the sign of a whole
// number. Inside a tuple each number is judged separately.
TEST(Automation, ProbesNeverShowANegativeZero) {
    struct Case {
        const char* raw;
        const char* shown;
    };
    const Case cases[] = {
        {"-0", "0"},
        {"-0.000", "0.000"},
        {"-0e+00", "0e+00"},
        {"(-0, -0.00, -0.5)", "(0, 0.00, -0.5)"},
        {"-0.001", "-0.001"},
        {"-05", "-05"},
        {"-10", "-10"},
        {"track-0", "track-0"},
        {"-0x", "-0x"},
        {"-", "-"},
        {"-.", "-."},
    };
    std::string raw;
    // Captures raw by reference, so the one registered probe returns whatever the loop has just
    // stored.
    Automation::registerProbe("rawValue", [&](const Automation::Args&) -> std::optional<std::string> { return raw; });
    for (const Case& c : cases) {
        raw = c.raw;
        EXPECT_EQ(Automation::evaluate({"rawValue"}), std::optional<std::string>(c.shown)) << c.raw;
    }
    // The same rule must hold for both print and expect in a running script.
    ScriptRun r;
    raw = "-0.0";
    r.run("print rawValue\nexpect rawValue == 0.0\n");
    EXPECT_FALSE(r.script.failed()) << r.script.failure();
    EXPECT_EQ(r.output(), "rawValue = 0.0\n");
}

TEST(Automation, SceneSwitchIsSeenByTheNextLine) {
    ScriptRun r;
    r.run("scene a\nexpect scene == a\nscene b\nexpect scene == b\n");
    EXPECT_FALSE(r.script.failed()) << r.script.failure();
    // The probe could report the name alone; finding the node proves that scene b was really
    // built.
    EXPECT_NE(r.rt.findNode("inB"), nullptr);
}

TEST(Automation, ComparisonsAreNumericWhenBothSidesAreNumbers) {
    EXPECT_TRUE(Automation::compare("10", ">", "9", nullptr));     // not text order
    EXPECT_TRUE(Automation::compare("3.0", "==", "3", nullptr));
    EXPECT_TRUE(Automation::compare("30 mph", "~", "mph", nullptr));
    EXPECT_FALSE(Automation::compare("abc", "==", "abd", nullptr));
    // Quotes keep words together as one argument and are themselves removed.
    EXPECT_EQ(Automation::split("text \"two words\" x"), (std::vector<std::string>{"text", "two words", "x"}));
}

TEST(Automation, RegisteredActionsAndProbesTakeArguments) {
    ScriptRun r;
    int value = 0;
    Automation::registerAction("setv", [&](const Automation::Args& a) {
        // An action's arguments exclude its own name, so index 0 is the 7. A probe gets its name
        // as the first argument, as the prefix probe below shows.
        value = std::stoi(a.at(0));
        Automation::Result r;
        r.waitFrames = 2;
        return r;
    });
    Automation::registerProbePrefix("thing.", [&](const Automation::Args& a) -> std::optional<std::string> {
        if (a[0] == "thing.value") return std::to_string(value);
        // An empty result means the name is unknown, which makes the script's fifth line fail even
        // though the prefix matches.
        return std::nullopt;
    });
    r.run("setv 7\nexpect thing.value == 7\nprint thing.value\nprint frame\nprint thing.other\n");
    EXPECT_TRUE(r.script.failed());
    // The action runs in frame 1 and waits 2, so the next lines run in frame 3. The expect and the
    // prints take no frames of their own.
    EXPECT_EQ(r.output(), "thing.value = 7\nframe = 3\n") << "an action's wait of 2 frames delays the next lines";
    EXPECT_NE(r.script.failure().find("test.txt:5"), std::string::npos);
}

TEST(Automation, TapDragAndKeysFeedTheInputStream) {
    ScriptRun r;
    // Records what a component would see each frame, so the test checks the input as the game
    // receives it.
    struct Watch : Component {
        std::vector<TouchPhase> phases;
        Vec2 last{0.f};
        bool sawEscape = false;
        void onFrame() override {
            for (const Touch& t : Input::touches()) {
                phases.push_back(t.phase);
                last = t.position;
            }
            // Accumulates, because the key goes down in one frame and later frames would otherwise
            // overwrite the result.
            sawEscape |= Input::keyDown(Key::Escape);
        }
    };
    r.rt.loadSceneNow("a");
    Watch* w = Node::create("watch")->addComponent<Watch>();
    // The drag lasts 0.5 s, about 15 frames, from (10, 10) to (110, 60). The last touch must
    // therefore lie at the end point.
    r.run("drag 10 10 110 60 0.5\nkey ESCAPE press\naxis cmZ 0.5\nwait 1 frames\n");
    ASSERT_FALSE(r.script.failed()) << r.script.failure();
    // At least a beginning, something between and an end; the exact number of frames is left open.
    ASSERT_GE(w->phases.size(), 3u);
    EXPECT_EQ(w->phases.front(), TouchPhase::Began);
    EXPECT_EQ(w->phases.back(), TouchPhase::Ended);
    EXPECT_NEAR(w->last.x, 110.f, 1e-3);
    EXPECT_NEAR(w->last.y, 60.f, 1e-3);
    EXPECT_TRUE(w->sawEscape);
    EXPECT_FLOAT_EQ(Input::axis("cmZ"), 0.5f);
}

TEST(Automation, KeyNamesAreReadInAnyCase) {
    for (const char* name : {"escape", "Escape", "ESCAPE", "Back", "eScApE"}) {
        // Starts as a different key, so a match proves that the lookup wrote its result.
        Key k = Key::Space;
        EXPECT_TRUE(Input::keyFromName(name, k)) << name;
        EXPECT_EQ(k, Key::Escape) << name;
    }
    Key k;
    EXPECT_TRUE(Input::keyFromName("W", k));
    EXPECT_EQ(k, Key::W);
    // Only whole names match: neither an empty name nor one with an extra letter finds a key.
    EXPECT_FALSE(Input::keyFromName("", k));
    EXPECT_FALSE(Input::keyFromName("escapee", k));
    EXPECT_EQ(Input::keyNameList(), "escape, back, space, enter, w, a, s, d, q, e, up, down, left, right");
}
