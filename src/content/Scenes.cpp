#include "content/Scenes.h"

#include <string>
#include <utility>

#include "platform/core/Node.h"
#include "platform/core/Runtime.h"

#ifdef RC_HAVE_SHOWROOM
#include "content/showroom/Showroom.h"
#endif
#ifdef RC_HAVE_SHOWROOM_UI
#include "content/showroom_ui/ShowroomUi.h"
#endif
#ifdef RC_HAVE_YARD
#include "content/yard/Yard.h"
#endif
#ifdef RC_HAVE_CONTENT_TRACK
#include "content/track/TrackContent.h"
#endif
#ifdef RC_HAVE_LEVEL
#include "content/level/Level.h"
#endif
#ifdef RC_HAVE_MENU
#include "content/menu/MenuScenes.h"
#endif
#ifdef RC_HAVE_TRACKYARD
#include "content/trackyard/TrackYard.h"
#endif
#ifdef RC_HAVE_CONTENT_FREIGHT
#include "content/freight/FreightYard.h"
#include "content/freight/LevelFreight.h"
#else
namespace rc::content { inline void addLevelFreight() {} }
#endif
#ifdef RC_HAVE_CONTENT_ROUTE
#include "content/route/MainLine.h"
#include "content/route/Route.h"
#else
namespace rc::content { inline void addMainLine() {} }
#endif
#ifdef RC_HAVE_CONTENT_ENVIRONMENT
#include "content/environment/EnvironmentContent.h"
#else
namespace rc::content { inline void addEnvironment() {} }
#endif

namespace rc::content {
namespace {

// The boot scene only hands over to the menu, at the end of its first frame.
struct SceneForwarder : Component {
    explicit SceneForwarder(std::string target) : target(std::move(target)) {}
    // A scene asked for in the same frame (a script's `scene` line) goes first.
    void onStart() override {
        if (Runtime::current().pendingScene().empty()) SceneManager::load(target);
    }
    std::string target;
};

}  // namespace

void registerScenes(Runtime& runtime) {
    runtime.registerScene("boot", [] { Node::create("boot")->addComponent<SceneForwarder>("menu"); });
#if defined(RC_HAVE_LEVEL)
    registerLevels(runtime);  // the levels
#ifdef RC_HAVE_MENU
    registerMenuScenes(runtime);  // "boot" with the player data, "menu", "loadlevel"
#endif
    // The first level with the environment every level carries (night lights, snow, relocation).
#ifdef RC_HAVE_MENU
    runtime.registerScene(kLevelScene, [] { buildLevelP2_0(); addMainLine(); addLevelFreight(); addEnvironment(); addLevelOptions(); });
    runtime.registerScene(kSavedGameScene, [] { buildLevelM3(); addMainLine(); addLevelFreight(); addLevelOptions(); });
#else
    runtime.registerScene(kLevelScene, [] { buildLevelP2_0(); addMainLine(); addLevelFreight(); addEnvironment(); });
#endif
#ifdef RC_HAVE_CONTENT_ROUTE
    registerRouteScene(runtime);  // "route1", the route level
#endif
#elif defined(RC_HAVE_YARD)
    // Until the menu and the first level exist, the menu hands over to the yard.
    runtime.registerScene("menu", [] { Node::create("menu")->addComponent<SceneForwarder>("yard"); });
#else
    runtime.registerScene("menu", [] { Node::create("menu"); });
#endif
#ifdef RC_HAVE_SHOWROOM
    runtime.registerScene("showroom", [&runtime] {
        buildShowroom(runtime);
#ifdef RC_HAVE_SHOWROOM_UI
        addShowroomUi(runtime);
#endif
    });
#endif
#ifdef RC_HAVE_YARD
    runtime.registerScene("yard", [&runtime] { buildYard(runtime); addEnvironment(); });
#ifdef RC_HAVE_CONTENT_FREIGHT
    runtime.registerScene("freightyard", [&runtime] { buildFreightYardScene(runtime); addEnvironment(); });
#endif
#endif
#ifdef RC_HAVE_CONTENT_TRACK
    runtime.registerScene("trackshow", [&runtime] { buildTrackShowcase(runtime); });
#endif
#ifdef RC_HAVE_TRACKYARD
    runtime.registerScene("trackyard", [&runtime] { buildTrackYard(runtime); addEnvironment(); });
#endif
#ifdef RC_HAVE_CONTENT_ENVIRONMENT
    runtime.registerScene("longline", [&runtime] { buildLongLine(runtime); });
#endif
}

}  // namespace rc::content
