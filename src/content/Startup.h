#pragma once
// The services every scene of the game uses (retained UI, audio, adverts), made once when the
// program starts and kept for its whole life, and the automation verbs of every subsystem.
#include <memory>

namespace rc {
class Automation;
class Runtime;
namespace content {

class GameServices {
public:
    virtual ~GameServices() = default;
};

// Creates the UI system, the audio system (the null back end when no device opens) and the offline
// advert service, and makes it the current one.
std::unique_ptr<GameServices> startServices(Runtime& runtime);

// Registers the automation actions and probes of every subsystem in this build for `script`.
void registerAutomation(Automation& script);

}  // namespace content
}  // namespace rc
