// Script actions and probes of the menu and the player data:
//   menuPage N             show page N of the main menu
//   option NAME D          step an option: drawD, physicsQ, rotateCtrl, invertY by D; hour and
//                          weather set to D; advTime on (D != 0) or off
//   levelType T            choose the level type and show its level list (outside the menu:
//                          set the player data's level type for the next level opened)
//   level N                start level N of the shown level list, as a tap on its entry would
//                          (outside the menu: set the player data's level number)
//   map N                  in the menu: choose map number N; in a level: open (1) or close (0)
//                          the map panel of the gameplay screen
//   mapSel train|station D step the map's selection; mapJump: jump to it
//   probes: map.pin (the player pin's place on the picture, "x y"), map.sel ("train N",
//           "station N" or "none"), data.FIELD (levelToLoad, lvlType, lvl, lvlMap, loadSavedGame, optDrawD, optPhisycsQ,
//           optRotateCtrlSide, optInvertY, optHour, optAdvTime, optWeather, newVersion, exists),
//           pref KEY, menu.page (-1 without a menu), menu.loadButton (1 when it shows)
#include <cstdio>
#include <cstdlib>
#include <string>

#include "content/menu/MenuScenes.h"
#include "content/menu/mainMenu.h"
#include "game/DATA.h"
#include "map/map.h"
#include "platform/ui/Button.h"
#include "platform/ui/RectTransform.h"
#include "train/gpControl.h"
#include "platform/app/Automation.h"
#include "platform/core/Node.h"
#include "platform/storage/Prefs.h"
#include "platform/ui/Toggle.h"

namespace rc::content {
namespace {

using Args = Automation::Args;
using Result = Automation::Result;
using Answer = std::optional<std::string>;

// The whole argument has to be a decimal number: "3" and "-1" pass, while "", "abc" and "3x" give
// nothing, as does an index past the end. Callers can therefore ask for an argument before
// checking how many there are.
std::optional<int> integer(const Args& args, std::size_t i) {
    if (i >= args.size()) return std::nullopt;
    char* end = nullptr;
    const long v = std::strtol(args[i].c_str(), &end, 10);
    if (end == args[i].c_str() || *end != '\0') return std::nullopt;
    return static_cast<int>(v);
}

// Shared checks of the menu actions: too few arguments are reported before a missing menu, so f
// may read its first `count` arguments freely. f is called before this returns, which is what lets
// the callers' lambdas capture args by reference.
Result withMenu(const Args& args, std::size_t count, const std::function<Result(mainMenu&)>& f) {
    if (args.size() < count) return Result::fail("missing argument");
    mainMenu* menu = mainMenu::oo;
    if (!menu) return Result::fail("no main menu in this scene");
    return f(*menu);
}

// Takes the full probe name, prefix included. data.exists is answered even without player data;
// the other fields then give no answer, as an unknown name does.
Answer dataField(const std::string& name) {
    const DATA* d = DATA::oo;
    if (name == "data.exists") return d ? "1" : "0";
    if (!d) return std::nullopt;
    // Writes six decimals, so an hour of 6 reads "6.000000", unlike the whole-number fields.
    auto num = [](double v) { return std::to_string(v); };
    if (name == "data.levelToLoad") return d->levelToLoad;
    if (name == "data.lvlType") return std::to_string(d->lvlType);
    if (name == "data.lvl") return std::to_string(d->lvl);
    if (name == "data.lvlMap") return std::to_string(d->lvlMap);
    if (name == "data.loadSavedGame") return d->loadSavedGame ? "1" : "0";
    if (name == "data.optDrawD") return std::to_string(d->optDrawD);
    if (name == "data.optPhisycsQ") return std::to_string(d->optPhisycsQ);
    if (name == "data.optRotateCtrlSide") return std::to_string(d->optRotateCtrlSide);
    if (name == "data.optInvertY") return std::to_string(d->optInvertY);
    if (name == "data.optHour") return num(d->optHour);
    if (name == "data.optAdvTime") return d->optAdvTime ? "1" : "0";
    if (name == "data.optWeather") return std::to_string(d->optWeather);
    if (name == "data.newVersion") return d->newVersion ? "1" : "0";
    return std::nullopt;
}

// The map component sits on gpControl's own node, where addMapPanel puts it, so there is none to
// find without a gpControl or before that has run.
map* mapPanel() {
    gpControl* gp = gpControl::oo;
    return gp ? gp->node().getComponent<map>() : nullptr;
}

// One decimal each: (-12.34, 5) reads "-12.3 5.0".
std::string pair(Vec2 v) {
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%.1f %.1f", v.x, v.y);
    return buffer;
}

}  // namespace

void registerMenuAutomation() {
    Automation::registerAction("map", [](const Args& args) {
        const auto open = integer(args, 0);
        // In the menu it is the choice of the map number.
        if (mainMenu* menu = mainMenu::oo) {
            if (!open) return Result::fail("map N: N is a whole number");
            menu->setMap(*open);
            return Result{};
        }
        map* m = mapPanel();
        if (!m) return Result::fail("no map panel in this scene");
        if (!open) return Result::fail("map N: 1 opens, 0 closes");
        // Opening goes through the map button, as a tap on it would.
        Button* button = m->btn_map ? m->btn_map->getComponent<Button>() : nullptr;
        if (*open && button) {
            button->invoke();
        } else {
            if (Node* p = m->pnlMap.get()) p->setActive(*open != 0);
            if (*open) m->setMap();
        }
        return Result{};
    });
    Automation::registerAction("mapSel", [](const Args& args) {
        map* m = mapPanel();
        const auto d = integer(args, 1);
        if (!m) return Result::fail("no map panel in this scene");
        if (args.empty() || !d) return Result::fail("mapSel train|station D");
        if (args[0] == "train") m->selTrain(*d);
        else if (args[0] == "station") m->selBuildSTation(*d);
        else return Result::fail("mapSel train|station D");
        return Result{};
    });
    Automation::registerAction("mapJump", [](const Args&) {
        map* m = mapPanel();
        if (!m) return Result::fail("no map panel in this scene");
        m->jumpToSelection();
        Result r;
        r.waitFrames = 2;
        return r;
    });
    Automation::registerProbePrefix("map.", [](const Args& args) -> Answer {
        const map* m = mapPanel();
        if (args.empty() || !m) return std::nullopt;
        if (args[0] == "map.pin") {
            const RectTransform* pin = m->pin1.get();
            return pin ? pair(pin->anchoredPosition) : std::string("none");
        }
        if (args[0] == "map.sel") {
            if (!m->selection()) return std::string("none");
            return m->stationSelected() ? "station " + std::to_string(m->selectedStation())
                                        : "train " + std::to_string(m->selectedTrain());
        }
        return std::nullopt;
    });
    Automation::registerAction("menuPage", [](const Args& args) {
        return withMenu(args, 1, [&](mainMenu& m) {
            const auto n = integer(args, 0);
            if (!n || *n < 0 || *n >= static_cast<int>(m.panels.size())) return Result::fail("no such page");
            m.setPanel(*n);
            return Result{};
        });
    });
    Automation::registerAction("option", [](const Args& args) {
        return withMenu(args, 2, [&](mainMenu& m) {
            const auto d = integer(args, 1);
            if (!d) return Result::fail("option NAME D: D is a whole number");
            const std::string& name = args[0];
            if (name == "drawD") m.setDrawD(*d);
            else if (name == "physicsQ") m.setPhysicsQ(*d);
            else if (name == "rotateCtrl") m.setRotateCtrl(*d);
            else if (name == "invertY") m.setInvertY(*d);
            else if (name == "hour") m.setOptTime(*d);
            else if (name == "weather") m.setOptWeather(*d);
            else if (name == "advTime") {
                if (Toggle* t = m.tglAdvTime.get()) t->setIsOn(*d != 0);
                m.setAdvTime();
            } else
                return Result::fail("unknown option '" + name + "'");
            return Result{};
        });
    });
    Automation::registerAction("levelType", [](const Args& args) {
        const auto t = integer(args, 0);
        if (!t || args.size() != 1) return Result::fail("levelType T: T is a whole number");
        // Outside the menu it only sets the player data (made if there is none), for the level a
        // later `scene` line opens.
        if (mainMenu* m = mainMenu::oo) {
            m->setLVLType(*t);
            m->backToLevelMenu();
        } else {
            DATA::create()->lvlType = *t;
        }
        return Result{};
    });
    Automation::registerAction("level", [](const Args& args) {
        const auto n = integer(args, 0);
        if (!n || args.size() != 1) return Result::fail("level N: N is a whole number");
        mainMenu* m = mainMenu::oo;
        if (!m) {
            DATA::create()->lvl = *n;
            return Result{};
        }
        // In the menu it is the tap on the shown list's entry for that level.
        const mainMenu::LevelEntry* entry = m->shownEntry(*n);
        Button* button = entry ? entry->button->getComponent<Button>() : nullptr;
        if (!button) return Result::fail("the shown page lists no level " + std::to_string(*n));
        if (!button->interactable) return Result::fail("level " + std::to_string(*n) + " of this list is not built yet");
        button->invoke();
        return Result{};
    });
    Automation::registerProbePrefix("data.", [](const Args& args) -> Answer {
        return args.empty() ? std::nullopt : dataField(args[0]);
    });
    Automation::registerProbe("pref", [](const Args& args) -> Answer {
        if (args.empty()) return std::nullopt;
        if (!storage::Prefs::hasKey(args[0])) return std::string("absent");
        const std::string s = storage::Prefs::getString(args[0], "\x01");
        if (s != "\x01") return s;
        return std::to_string(storage::Prefs::getInt(args[0]));
    });
    Automation::registerProbePrefix("menu.", [](const Args& args) -> Answer {
        if (args.empty()) return std::nullopt;
        const mainMenu* m = mainMenu::oo;
        if (args[0] == "menu.page") return std::to_string(m ? m->page() : -1);
        if (args[0] == "menu.loadButton") {
            const Node* b = m ? m->btn_LoadGame.get() : nullptr;
            return b && b->activeSelf() ? "1" : "0";
        }
        return std::nullopt;
    });
}

}  // namespace rc::content
