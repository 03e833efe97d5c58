#include "content/Scenes.h"

#include "platform/core/Node.h"
#include "platform/core/Runtime.h"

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
}

}  // namespace rc::content
