/*
 * Creates the program-wide services and registers script automation, with each part compiled in
 * only when its RC_HAVE_ macro is defined. startServices hands back a single object that owns
 * whatever was built, so the caller controls the lifetime of all of it by keeping or dropping that
 * pointer.
 */
#include "content/Startup.h"

#include "platform/app/Automation.h"
#include "platform/core/Runtime.h"

#ifdef RC_HAVE_UI
#include "platform/ui/UiAutomation.h"
#include "platform/ui/UiSystem.h"
#endif
#ifdef RC_HAVE_AUDIO
#include "platform/audio/AudioSystem.h"
#endif
#ifdef RC_HAVE_ADS
#include "platform/ads/OfflineAdvertService.h"
#endif
#ifdef RC_HAVE_SKY
#include "platform/sky/SkyAutomation.h"
#endif
#ifdef RC_HAVE_YARD
#include "content/yard/DrivingAutomation.h"
#endif
#ifdef RC_HAVE_CONTENT_FREIGHT
#include "content/freight/FreightAutomation.h"
#endif
#ifdef RC_HAVE_CONTENT_TRACK
#include "track/TrackAutomation.h"
#endif
#ifdef RC_HAVE_LEVEL
#include "game/EditorAutomation.h"
#include "traffic/ConsistAutomation.h"
#endif
#ifdef RC_HAVE_ENVIRONMENT
#include "environment/EnvironmentAutomation.h"
#endif

namespace rc::content {
namespace {

// Members are destroyed in reverse order of declaration: adverts, then audio, then the UI.
struct Services final : GameServices {
#ifdef RC_HAVE_UI
    std::unique_ptr<UiSystem> ui;
#endif
#ifdef RC_HAVE_AUDIO
    std::unique_ptr<AudioSystem> audio;
#endif
#ifdef RC_HAVE_ADS
    std::unique_ptr<OfflineAdvertService> adverts;
    ~Services() override {
        // The destructor body runs before the members go, so the global pointer is cleared while
        // the advert service still exists. The comparison leaves a service that someone else has
        // since made current in place.
        if (AdvertService::current() == adverts.get()) AdvertService::setCurrent(nullptr);
    }
#endif
};

}  // namespace

std::unique_ptr<GameServices> startServices([[maybe_unused]] Runtime& runtime) {
    auto services = std::make_unique<Services>();
#ifdef RC_HAVE_UI
    services->ui = std::make_unique<UiSystem>(runtime);
#endif
#ifdef RC_HAVE_AUDIO
    services->audio = std::make_unique<AudioSystem>(runtime);
#endif
#ifdef RC_HAVE_ADS
    services->adverts = std::make_unique<OfflineAdvertService>(runtime);
    AdvertService::setCurrent(services->adverts.get());
#endif
    return services;
}

// The attribute covers builds in which no call takes `script`: the two level registrations have no
// parameter.
void registerAutomation([[maybe_unused]] Automation& script) {
#ifdef RC_HAVE_UI
    ui::registerAutomation(script);
#endif
#ifdef RC_HAVE_SKY
    registerSkyAutomation(script);
#endif
#ifdef RC_HAVE_YARD
    registerDrivingAutomation(script);
#endif
#ifdef RC_HAVE_CONTENT_FREIGHT
    registerFreightAutomation(script);
#endif
#ifdef RC_HAVE_CONTENT_TRACK
    registerTrackAutomation(script);
#endif
#ifdef RC_HAVE_LEVEL
    registerEditorAutomation();
    registerConsistAutomation();
#endif
#ifdef RC_HAVE_ENVIRONMENT
    registerEnvironmentAutomation(script);
#endif
}

}  // namespace rc::content
