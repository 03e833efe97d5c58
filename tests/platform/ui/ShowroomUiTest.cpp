/*
 * Builds the showroom interface on the fixture's runtime, with a null audio backend and a scripted
 * advert service, and checks it from outside: component counts, painted text, the current sky and
 * the state of named controls. Controls are worked by script commands that run as frames advance,
 * and the tests read the script's verdict afterwards. Advert replies come only when a test
 * delivers them. Compiled only with RC_TEST_SHOWROOM_UI defined.
 */
#ifdef RC_TEST_SHOWROOM_UI
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>

#include "UiFixture.h"
#include "content/showroom_ui/ShowroomUi.h"
#include "platform/ads/ScriptedAdvertService.h"
#include "platform/app/Automation.h"
#include "platform/audio/AudioSource.h"
#include "platform/audio/AudioSystem.h"
#include "platform/sky/Sky.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/Panel.h"
#include "platform/ui/PointerEvents.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Text.h"
#include "platform/ui/Toggle.h"
#include "platform/ui/UiAutomation.h"

using namespace rc;
using namespace rc::test;

namespace {

// Members initialise in declaration order, so out is open before script receives it. The
// constructor body then registers the control commands before any test loads a script.
struct ShowroomUi : UiFixture {
    AudioSystem audio{rt, AudioSystem::Backend::Null};
    ScriptedAdvertService adverts;
    FILE* out = std::tmpfile();
    Automation script{out};
    ShowroomUi() {
        ui::registerAutomation(script);
        script.attach(rt);
        AdvertService::setCurrent(&adverts);
        content::addShowroomUi(rt);
    }
    ~ShowroomUi() override {
        // The hook is static and would outlive the fixture, so it is emptied before the members
        // are destroyed.
        UiSystem::setFeedback({});
        std::fclose(out);
    }
    template <class T>
    std::size_t count() {
        return rt.findObjectsOfType<T>().size();
    }
};

}  // namespace

TEST_F(ShowroomUi, ShowsEveryElementKindAndASkyThatRuns) {
    EXPECT_GT(count<Panel>(), 0u);
    EXPECT_GT(count<Text>(), 0u);
    // Strictly greater, so at least one image must not be a panel: 4 panels and no other image
    // would give 4 > 4 and fail.
    EXPECT_GT(count<Image>(), count<Panel>());  // panels are images too
    EXPECT_GT(count<Button>(), 0u);
    EXPECT_GT(count<Toggle>(), 0u);
    EXPECT_GT(count<Slider>(), 0u);
    EXPECT_GT(count<ScrollView>(), 0u);
    EXPECT_GT(count<PointerEvents>(), 0u);

    RecordingPainter painter;
    UiSystem::paint(painter);
    const auto texts = painter.texts();
    EXPECT_NE(std::find(texts.begin(), texts.end(), "RailCore showroom"), texts.end());

    Sky* sky = Sky::current();
    ASSERT_NE(sky, nullptr);
    EXPECT_TRUE(sky->clockRunning());
    const float before = sky->hour();
    rt.runFrames(30);
    EXPECT_GT(sky->hour(), before);
    // The engine idles.
    const auto sources = rt.findObjectsOfType<AudioSource>();
    EXPECT_TRUE(std::any_of(sources.begin(), sources.end(), [](const AudioSource* s) { return s->isPlaying() && s->loop; }));
}

TEST_F(ShowroomUi, ItsControlsWorkByFinger) {
    // The clock is stopped first; left running, it would carry the hour away from the 23 checked
    // below. The locked button comes after two counts, so an unchanged status shows its press did
    // nothing.
    script.loadText("press tgl_Clock\n"
                    "expect toggle.tgl_Clock == false\n"
                    "slider sld_Hour 23\n"
                    "expect text txt_Clock ~ Night\n"
                    "press btn_Count\npress btn_Count\n"
                    "expect text txt_Status == \"Pressed 2 times\"\n"
                    "press btn_Locked\n"
                    "expect text txt_Status == \"Pressed 2 times\"\n"
                    "press btn_Row1\n"
                    "expect text txt_Status == \"Diesel switcher\"\n",
                    "showroom.txt");
    rt.runUntil([&] { return script.finished(); }, 600);
    EXPECT_FALSE(script.failed()) << script.failure();
    EXPECT_NEAR(Sky::current()->hour(), 23.f, 0.05f);
    EXPECT_FALSE(Sky::current()->clockRunning());
}

TEST_F(ShowroomUi, TheAdvertButtonWaitsForALoadedAdvert) {
    rt.runFrames(1);
    ASSERT_EQ(adverts.initializeCalls, 1);
    adverts.completeInitialization();
    // Compares the whole list, so a second request or a different id fails too.
    ASSERT_EQ(adverts.loads, (std::vector<std::string>{"Rewarded_Android"}));
    auto* watch = UiSystem::findControl("btn_Advert")->getComponent<Button>();
    EXPECT_FALSE(watch->interactable);
    adverts.deliverLoaded("Rewarded_Android");
    EXPECT_TRUE(watch->interactable);

    // Works only once the advert is loaded: a press on a non-interactable button is ignored, and
    // shows would stay empty.
    script.loadText("press btn_Advert\n", "showroom.txt");
    rt.runUntil([&] { return script.finished(); }, 60);
    ASSERT_EQ(adverts.shows.size(), 1u);
    EXPECT_FALSE(watch->interactable);
    adverts.finishShow("Rewarded_Android", AdShowCompletionState::Completed);
    EXPECT_EQ(UiSystem::findControl("txt_Status")->getComponent<Text>()->text, "Advert watched: reward granted");
    EXPECT_EQ(adverts.pendingLoads(), 1);  // the next one is on its way
}
#endif
