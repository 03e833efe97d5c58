// Script actions and probes of the menu and the player data:
//   menuPage N             show page N of the main menu
//   option NAME D          step an option: drawD, physicsQ, rotateCtrl, invertY by D; hour and
//                          weather set to D; advTime on (D != 0) or off
//   levelType T            choose the level type and show its level list
//   level N                choose level N and start it (free play)
//   probes: data.FIELD (levelToLoad, lvlType, lvl, lvlMap, loadSavedGame, optDrawD, optPhisycsQ,
//           optRotateCtrlSide, optInvertY, optHour, optAdvTime, optWeather, newVersion, exists),
//           pref KEY, menu.page (-1 without a menu), menu.loadButton (1 when it shows)
#include <cstdlib>
#include <string>

#include "content/menu/MenuScenes.h"
#include "content/menu/mainMenu.h"
#include "game/DATA.h"
#include "platform/app/Automation.h"
#include "platform/core/Node.h"
#include "platform/storage/Prefs.h"
#include "platform/ui/Toggle.h"

namespace rc::content {
namespace {

using Args = Automation::Args;
using Result = Automation::Result;
using Answer = std::optional<std::string>;

std::optional<int> integer(const Args& args, std::size_t i) {
    if (i >= args.size()) return std::nullopt;
    char* end = nullptr;
    const long v = std::strtol(args[i].c_str(), &end, 10);
    if (end == args[i].c_str() || *end != '\0') return std::nullopt;
    return static_cast<int>(v);
}

Result withMenu(const Args& args, std::size_t count, const std::function<Result(mainMenu&)>& f) {
    if (args.size() < count) return Result::fail("missing argument");
    mainMenu* menu = mainMenu::oo;
    if (!menu) return Result::fail("no main menu in this scene");
    return f(*menu);
}

Answer dataField(const std::string& name) {
    const DATA* d = DATA::oo;
    if (name == "data.exists") return d ? "1" : "0";
    if (!d) return std::nullopt;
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

}  // namespace

void registerMenuAutomation() {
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
        return withMenu(args, 1, [&](mainMenu& m) {
            const auto t = integer(args, 0);
            if (!t) return Result::fail("levelType T: T is a whole number");
            m.setLVLType(*t);
            m.backToLevelMenu();
            return Result{};
        });
    });
    Automation::registerAction("level", [](const Args& args) {
        return withMenu(args, 1, [&](mainMenu& m) {
            const auto n = integer(args, 0);
            if (!n || *n != 0) return Result::fail("only level 0 (free play) exists");
            m.setLVL(*n);
            m.setMap(0);
            m.loadLevel();
            return Result{};
        });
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
