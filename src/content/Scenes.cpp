#include "content/Scenes.h"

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

namespace rc::content {
namespace {

// The boot scene only hands over to the menu, at the end of its first frame.
struct BootLoader : Component {
    void onStart() override { SceneManager::load("menu"); }
};

}  // namespace

void registerScenes(Runtime& runtime) {
    runtime.registerScene("boot", [] { Node::create("boot")->addComponent<BootLoader>(); });
    runtime.registerScene("menu", [] { Node::create("menu"); });
#ifdef RC_HAVE_SHOWROOM
    runtime.registerScene("showroom", [&runtime] {
        buildShowroom(runtime);
#ifdef RC_HAVE_SHOWROOM_UI
        addShowroomUi(runtime);
#endif
    });
#endif
#ifdef RC_HAVE_YARD
    runtime.registerScene("yard", [&runtime] { buildYard(runtime); });
#endif
}

}  // namespace rc::content
