// The level file: the first level's own file reads, and a malformed file is refused with a message
// that names the file, the line and the field.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "content/level/LevelData.h"

using namespace rc::content;

namespace {

// The counts and names are compared exactly, so adding a spawner, station, locked area or place to
// the level's own file makes this test fail until it is updated as well.
TEST(LevelDataTest, TheFirstLevelsFileHoldsItsPlacements) {
    std::string error;
    const auto level = readLevelData(levelFolder() + "/P2_0.json", &error);
    ASSERT_TRUE(level) << error;
    ASSERT_EQ(level->mapTrack.size(), 1u);
    EXPECT_FLOAT_EQ(level->mapTrack[0].length, 420.f);
    ASSERT_EQ(level->trainSpawners.size(), 1u);
    // Each unit of a spawner has its own reversed flag, paired by index; the parser refuses a file
    // whose two lists differ in length.
    EXPECT_EQ(level->trainSpawners[0].units.size(), level->trainSpawners[0].reversed.size());
    ASSERT_EQ(level->stations.size(), 1u);
    // The spawn track must hold the longest consist the station allows; equal lengths pass, as
    // only a shorter track is refused.
    EXPECT_GE(level->stations[0].trackBehind, level->stations[0].maxLength);
    EXPECT_EQ(level->lockedAreas.size(), 1u);
    EXPECT_EQ(level->roads, "P2_0_roads.json");
    // A set makes the order of the places in the file irrelevant. It would also hide a repeated
    // name, but the reader already refuses those.
    std::set<std::string> places;
    for (const LevelData::Place& p : level->places) places.insert(p.name);
    EXPECT_EQ(places, (std::set<std::string>{"mine", "power", "station1", "station2", "yard1", "yard2"}));
}

TEST(LevelDataTest, AMalformedFileIsRefusedNamingFileLineAndField) {
    struct Case {
        const char* what;
        const char* text;
        const char* message;
    };
    const Case cases[] = {
        {"a number as text", "{\n  \"stations\": [\n    {\"name\": \"s\", \"spawn\": [0, 0, 0], \"yaw\": 0,\n     \"maxLength\": \"long\", \"trackBehind\": 200, \"trackAhead\": 10}\n  ]\n}",
         "lvl.json:4: $.stations[0].maxLength: expected a number"},
        {"a missing field, on its object's line", "{\n  \"mapTrack\": [\n    {\"name\": \"a\", \"at\": [0, 0, 0], \"yaw\": 0, \"angle\": 0, \"grade\": 0}\n  ]\n}",
         "lvl.json:3: $.mapTrack[0].length: missing"},
        {"a short vector", "{\"lockedAreas\": [\n{\"name\": \"box\",\n \"centre\": [1, 2],\n \"size\": [1, 1, 1]}]}",
         "lvl.json:3: $.lockedAreas[0].centre: expected [x, y, z]"},
        {"reversed flags not one per unit", "{\"trainSpawners\": [{\"name\": \"t\", \"at\": [0, 0, 0], \"yaw\": 0,\n\n \"units\": [\"u\"], \"reversed\": [true, false]}]}",
         "lvl.json:3: $.trainSpawners[0].reversed: expected one true or false per unit"},
        {"a spawn track shorter than the longest consist", "{\"stations\": [{\"name\": \"s\", \"spawn\": [0, 0, 0], \"yaw\": 0, \"maxLength\": 120,\n \"trackBehind\": 50, \"trackAhead\": 10}]}",
         "lvl.json:2: $.stations[0].trackBehind: shorter than maxLength"},
        {"a place named twice", "{\"places\": [{\"name\": \"mine\", \"at\": [0, 0, 0]},\n {\"name\": \"mine\", \"at\": [0, 0, 9]}]}",
         "lvl.json:2: $.places[1].name: a second place named mine"},
        {"not JSON", "{\n  \"roads\": \"a.json\",\n  \"stations\": [\n}", "lvl.json:4: not JSON"},
        {"not an object", "[1, 2]", "lvl.json:1: $: expected an object"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Declared inside the loop, so a message left by one case can never satisfy the next.
        std::string error;
        EXPECT_FALSE(parseLevelData(c.text, "lvl.json", &error));
        // rfind from position 0 is a "starts with" test: the parser may add detail after the
        // expected text, but nothing before it.
        EXPECT_EQ(error.rfind(c.message, 0), 0u) << error;
    }
    std::string error;
    // A file that can't be read has no line or field to name, so the message is the path and the
    // reason alone, compared whole.
    EXPECT_FALSE(readLevelData("/nonexistent/level.json", &error));
    EXPECT_EQ(error, "/nonexistent/level.json: cannot be read");
}

}  // namespace
