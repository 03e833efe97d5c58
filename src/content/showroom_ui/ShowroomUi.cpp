/*
 * Builds the sky, the sounds and the canvas, and wires the widgets to them with callbacks. The sky
 * comes first because the clock text, the hour slider and the clock toggle take their starting
 * values from it. After that, control runs both ways: the widgets write to the sky, and a
 * per-frame component copies the sky's hour and clock state back into them without notifying.
 * Callbacks hold Refs and test them before use, so a widget, sound or sky that has gone is
 * skipped. A single status line is shared by the counter, the stock list and the advert flow.
 */
#include "content/showroom_ui/ShowroomUi.h"

#include <cmath>
#include <cstdio>
#include <memory>
#include <numbers>
#include <string>

#include "platform/audio/AudioSource.h"
#include "platform/audio/AudioListener.h"
#include "platform/audio/Synth.h"
#include "platform/core/Node.h"
#include "platform/core/Runtime.h"
#include "platform/render/Camera.h"
#include "platform/render/Light.h"
#include "platform/render/RenderSettings.h"
#include "platform/ads/AdvertService.h"
#include "platform/sky/Sky.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/Panel.h"
#include "platform/ui/PointerEvents.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Text.h"
#include "platform/ui/Toggle.h"
#include "platform/ui/UiBuilder.h"
#include "platform/ui/UiSystem.h"
#include "platform/ui/UiTheme.h"

namespace rc::content {
namespace {

constexpr float kDayMinutes = 2.f;
constexpr double kTwoPi = 2.0 * std::numbers::pi;

// A diesel idle: a low fundamental with a few harmonics and a slow throb, looping without a seam
// (every partial completes whole cycles in the clip).
AudioClipPtr engineHum() {
    // Two seconds hold 72 cycles of the 36 Hz partial and 6 of the 3 Hz throb. A new length or
    // frequency must still give whole cycles, or the loop will click.
    constexpr double seconds = 2.0;
    return AudioClip::generate("showroom hum", seconds, [](double t) {
        const double throb = 0.75 + 0.25 * std::sin(kTwoPi * 3.0 * t);
        double s = 0;
        const double partials[][2] = {{36.0, 0.55}, {72.0, 0.3}, {108.0, 0.18}, {180.0, 0.08}};
        for (const auto& p : partials) s += p[1] * std::sin(kTwoPi * p[0] * t);
        // The partial amplitudes add up to 1.11 and the throb peaks at 1, so the signal stays
        // below 0.45 * 1.11, about 0.5, and cannot clip.
        return static_cast<float>(0.45 * throb * s);
    });
}

// A two-tone horn chord.
AudioClipPtr hornChord() {
    // One second holds whole cycles of 311, 370 and 622 Hz, so the clip can loop for as long as
    // the button is held.
    return AudioClip::generate("showroom horn", 1.0, [](double t) {
        const double a = std::sin(kTwoPi * 311.0 * t) + 0.8 * std::sin(kTwoPi * 370.0 * t);
        const double buzz = std::sin(kTwoPi * 622.0 * t) * 0.25;
        return static_cast<float>(0.28 * (a + buzz));
    });
}

std::string clockText(float hour, bool night) {
    // Rounds down to the whole minute: 13.75 hours is 825 minutes, shown as 13:45. The modulo
    // makes an hour of exactly 24 read 00:00 instead of 24:00.
    const int minutes = static_cast<int>(std::floor(hour * 60.f)) % (24 * 60);
    char buf[48];
    std::snprintf(buf, sizeof buf, "%02d:%02d  %s", minutes / 60, minutes % 60, night ? "Night" : "Day");
    return buf;
}

// Keeps the clock text and the hour slider in step with the sky.
class ShowroomClock : public Component {
public:
    Ref<Text> clock;
    Ref<Slider> hour;
    Ref<Toggle> running;

    void onFrame() override {
        const Sky* sky = Sky::current();
        // Without a current sky the widgets keep showing their last values.
        if (!sky) return;
        if (Text* t = clock.get()) t->setText(clockText(sky->hour(), sky->isNight()));
        // The slider is left alone while pressed, or the running clock would pull the handle away
        // from the finger. Setting it without notifying keeps this update from coming back through
        // the slider's callback as a setHour call.
        if (Slider* s = hour.get(); s && !s->pressed()) s->setValueWithoutNotify(sky->hour());
        // Silent for the same reason: the toggle's callback would otherwise call setClockRunning
        // again.
        if (Toggle* r = running.get()) r->setIsOnWithoutNotify(sky->clockRunning());
    }
};

// The rewarded-advert flow on whatever advert service the app runs: one advert loaded ahead, the
// watch button usable only while one is ready, and a line saying how it ended.
class ShowroomAdvert : public Component, public AdvertListener {
public:
    // The same id is used to load, to show and to recognise the loaded advert, so the three stay
    // in agreement.
    static constexpr const char* kPlacement = "Rewarded_Android";
    Ref<Button> watch;
    Ref<Text> status;

    // ready_ is still false here, so refresh disables the button before an advert is requested.
    // Without a service the method stops there and the button stays disabled.
    void onStart() override {
        refresh();
        AdvertService* service = AdvertService::current();
        if (!service) return;
        if (!service->isInitialized()) service->initialize("0000000", true, this);
        service->load(kPlacement, this);
    }
    // Uses up the loaded advert: ready_ is cleared and the button disabled before the service is
    // called, so a second tap returns early. The button comes back when onAdLoaded reports the
    // next advert, which onShowComplete requests.
    void show() {
        AdvertService* service = AdvertService::current();
        if (!service || !ready_) return;
        ready_ = false;
        refresh();
        service->show(kPlacement, this);
    }
    void onAdLoaded(const std::string& id) override {
        ready_ = id == kPlacement;
        refresh();
    }
    void onAdFailedToLoad(const std::string&, AdLoadError error, const std::string& message) override {
        say(std::string("No advert: ") + toString(error) + " - " + message);
    }
    // The next advert is requested whether this one was watched to the end or skipped; only the
    // message differs.
    void onShowComplete(const std::string&, AdShowCompletionState state) override {
        say(state == AdShowCompletionState::Completed ? "Advert watched: reward granted" : "Advert skipped: no reward");
        if (AdvertService* service = AdvertService::current()) service->load(kPlacement, this);
    }
    void onShowFailure(const std::string&, AdShowError error, const std::string& message) override {
        say(std::string("Advert failed: ") + toString(error) + " - " + message);
    }

private:
    void refresh() {
        if (Button* b = watch.get()) b->interactable = ready_;
    }
    void say(const std::string& line) {
        if (Text* t = status.get()) t->setText(line);
    }
    // True while a loaded advert waits to be shown. Each change must be followed by refresh,
    // because the button's state is copied from it and not looked up.
    bool ready_ = false;
};

Sky* buildSky(Runtime& runtime) {
    Node* node = Node::create("Sky");
    Sky* sky = node->addComponent<Sky>();
    sky->dayLengthMinutes = kDayMinutes;
    sky->setHour(10.f);
    sky->setClockRunning(true);
    sky->setScaleWithFarClip(true);
    // The sky takes over the first sun light found and ignores later ones. With no sun in the
    // scene, sunLight is left as it was.
    for (Light* light : runtime.findObjectsOfType<Light>())
        if (light->type == LightType::Sun) {
            sky->sunLight = light;
            break;
        }
    return sky;
}

// Creates the engine hum, the horn and the UI click under root. The horn's source is handed back
// through the pointer because the caller's button has to start and stop it.
void buildSounds(Node* root, AudioSource** horn) {
    // An active listener is reused. Otherwise the main camera's node gets one, so hearing follows
    // the view, or a new node does when there is no camera.
    if (!AudioListener::active()) {
        Camera* camera = Camera::main();
        Node* ears = camera ? &camera->node() : Node::create("Listener");
        ears->addComponent<AudioListener>();
    }
    Node* engine = Node::create("snd_Engine", root);
    AudioSource* hum = engine->addComponent<AudioSource>();
    hum->clip = engineHum();
    hum->loop = true;
    hum->volume = 0.35f;
    hum->play();

    AudioSource* hornSource = Node::create("snd_Horn", root)->addComponent<AudioSource>();
    hornSource->clip = hornChord();
    // Looping makes the horn last as long as the press; it is not played here, but by the button's
    // pointer-down handler.
    hornSource->loop = true;
    hornSource->volume = 0.7f;
    *horn = hornSource;

    // This source gets no clip of its own; the feedback handler passes the click to playOneShot
    // each time.
    AudioSource* clicks = Node::create("snd_Click", root)->addComponent<AudioSource>();
    clicks->volume = 0.6f;
    Ref<AudioSource> clickRef = clicks;
    AudioClipPtr click = synth::click("ui click");
    // Captures by value, since the handler runs after this function's locals are gone. The Ref is
    // checked on each call in case the source no longer exists.
    UiSystem::setFeedback([clickRef, click] {
        if (AudioSource* s = clickRef.get()) s->playOneShot(click);
    });
}

}  // namespace

// Call this once the 3D content exists: buildSky looks for a sun light and buildSounds for a
// camera, and neither looks again later.
void addShowroomUi(Runtime& runtime) {
    Sky* sky = buildSky(runtime);
    Ref<Sky> skyRef = sky;

    Canvas* canvas = ui::addCanvas("canvas_Showroom");
    Node* root = &canvas->node();
    AudioSource* horn = nullptr;
    buildSounds(root, &horn);
    Ref<AudioSource> hornRef = horn;

    // ---- top left: the title and the clock
    Panel* header = ui::addPanel(root, "pnl_Header", {Vec2(0.f, 1.f), Vec2(40.f, -40.f), Vec2(720.f, 200.f)});
    Text* title = ui::addText(&header->node(), "txt_Title", "RailCore showroom",
                              {Vec2(0.5f, 1.f), Vec2(0.f, -24.f), Vec2(660.f, 70.f)}, ui::theme::kTitleSize,
                              TextAlign::UpperLeft);
    title->bold = true;
    Text* clock = ui::addText(&header->node(), "txt_Clock", clockText(sky->hour(), sky->isNight()),
                              {Vec2(0.5f, 0.f), Vec2(0.f, 24.f), Vec2(660.f, 80.f)}, ui::theme::kTitleSize,
                              TextAlign::LowerLeft);
    clock->color = ui::theme::kAccent;

    // ---- bottom left: the sky's controls
    Panel* controls = ui::addPanel(root, "pnl_Sky", {Vec2(0.f), Vec2(40.f), Vec2(760.f, 470.f)});
    Node* c = &controls->node();
    ui::addText(c, "txt_Hour", "Hour", {Vec2(0.f, 1.f), Vec2(30.f, -30.f), Vec2(200.f, 60.f)}, ui::theme::kBodySize,
                TextAlign::MiddleLeft);
    // Dragging sets the sky's hour directly; ShowroomClock leaves the slider alone until it is
    // released.
    Slider* hour = ui::addSlider(c, "sld_Hour", {Vec2(0.f, 1.f), Vec2(200.f, -26.f), Vec2(530.f, 96.f)}, 0.f, 24.f,
                                 sky->hour(), false, [skyRef](float h) {
                                     if (Sky* s = skyRef.get()) s->setHour(h);
                                 });
    Toggle* running = ui::addToggle(c, "tgl_Clock", "Run the clock", {Vec2(0.f, 1.f), Vec2(30.f, -140.f), Vec2(700.f, 96.f)},
                                    sky->clockRunning(), [skyRef](bool on) {
                                        if (Sky* s = skyRef.get()) s->setClockRunning(on);
                                    });
    ui::addToggle(c, "tgl_Overcast", "Overcast", {Vec2(0.f, 1.f), Vec2(30.f, -250.f), Vec2(340.f, 96.f)}, false,
                  [skyRef](bool on) {
                      if (Sky* s = skyRef.get()) {
                          s->setClouds(on ? Clouds::Overcast : Clouds::None);
                          s->setAtmosphere(on ? Atmosphere::Dust : Atmosphere::Clear);
                      }
                  });
    // Fog weather: thick air and the fog pulled in close, as the game's fog option does.
    auto clearFog = std::make_shared<Vec2>(RenderSettings::current().fogStart, RenderSettings::current().fogEnd);
    ui::addToggle(c, "tgl_Fog", "Fog", {Vec2(0.f, 1.f), Vec2(400.f, -250.f), Vec2(330.f, 96.f)}, false,
                  [skyRef, clearFog](bool on) {
                      RenderSettings& rs = RenderSettings::current();
                      // The range is saved at the moment fog is switched on, so switching it off
                      // restores what was in force then, not what held when the UI was built. The
                      // pair sits behind a shared pointer so that it outlives this function and
                      // the callback can write to it.
                      if (on) *clearFog = Vec2(rs.fogStart, rs.fogEnd);
                      // A negative start means the fog has already begun at the viewer: of the 225
                      // units from -25 to 200, 25 lie before distance zero.
                      rs.fogStart = on ? -25.f : clearFog->x;
                      rs.fogEnd = on ? 200.f : clearFog->y;
                      if (Sky* s = skyRef.get()) {
                          s->setAtmosphere(on ? Atmosphere::Fog : Atmosphere::Clear);
                          s->setFogginess(on ? 0.998f : 0.f);
                      }
                  });
    ui::addText(c, "txt_Volume", "Volume", {Vec2(0.f, 1.f), Vec2(30.f, -390.f), Vec2(200.f, 60.f)}, ui::theme::kBodySize,
                TextAlign::MiddleLeft);
    // The slider's 0 to 10 is scaled to a volume of 0 to 1, so 7 gives 0.7.
    ui::addSlider(c, "sld_Volume", {Vec2(0.f, 1.f), Vec2(200.f, -372.f), Vec2(530.f, 96.f)}, 0.f, 10.f, 10.f, true,
                  [](float v) { AudioListener::setVolume(v / 10.f); });

    // ---- bottom right: buttons, the horn and pictures
    Panel* actions = ui::addPanel(root, "pnl_Actions", {Vec2(1.f, 0.f), Vec2(-40.f, 40.f), Vec2(620.f, 470.f)});
    Node* a = &actions->node();
    Button* hornButton = ui::addButton(a, "btn_Horn", "Horn (hold)", {Vec2(0.5f, 1.f), Vec2(0.f, -30.f), Vec2(560.f, 110.f)});
    // A hold needs both the press and the release, so the horn listens to pointer events and not
    // to the button's click.
    PointerEvents* hold = hornButton->node().addComponent<PointerEvents>();
    hold->onPointerDown.push_back([hornRef](const PointerEvent&) {
        if (AudioSource* s = hornRef.get()) s->play();
    });
    hold->onPointerUp.push_back([hornRef](const PointerEvent&) {
        if (AudioSource* s = hornRef.get()) s->stop();
    });
    // Captured by the counter and list callbacks and passed to the advert component; whichever
    // writes last replaces the text.
    Ref<Text> status;
    Text* statusText = ui::addText(a, "txt_Status", "Tap a button", {Vec2(0.5f, 0.f), Vec2(0.f, 20.f), Vec2(560.f, 60.f)},
                                   ui::theme::kSmallSize);
    statusText->color = ui::theme::kTextDim;
    status = statusText;
    // Shared ownership keeps the number alive after this function returns, and copies of the
    // callback count together.
    auto count = std::make_shared<int>(0);
    ui::addButton(a, "btn_Count", "Count", {Vec2(0.f, 1.f), Vec2(30.f, -170.f), Vec2(270.f, 110.f)}, [status, count] {
        ++*count;
        if (Text* t = status.get()) t->setText("Pressed " + std::to_string(*count) + (*count == 1 ? " time" : " times"));
    });
    Button* locked = ui::addButton(a, "btn_Locked", "Locked", {Vec2(1.f, 1.f), Vec2(-30.f, -170.f), Vec2(270.f, 110.f)});
    locked->interactable = false;
    // Pictures: a pair of arrows (one mirrored), a disc and a ring.
    Image* left = ui::addImage(a, "img_ArrowL", {Vec2(0.5f, 0.f), Vec2(-200.f, 110.f), Vec2(90.f)}, ui::theme::kAccent);
    left->shape = Image::Shape::Triangle;
    left->setMirrored(true);
    // The pictures are decoration, so they are kept from being pointer targets.
    left->raycastTarget = false;
    Image* right = ui::addImage(a, "img_ArrowR", {Vec2(0.5f, 0.f), Vec2(200.f, 110.f), Vec2(90.f)}, ui::theme::kAccent);
    right->shape = Image::Shape::Triangle;
    right->raycastTarget = false;
    Image* disc = ui::addImage(a, "img_Disc", {Vec2(0.5f, 0.f), Vec2(-60.f, 110.f), Vec2(90.f)}, Vec4(0.3f, 0.75f, 0.45f, 1.f));
    disc->shape = Image::Shape::Circle;
    disc->raycastTarget = false;
    Image* ring = ui::addImage(a, "img_Ring", {Vec2(0.5f, 0.f), Vec2(60.f, 110.f), Vec2(90.f)}, ui::theme::kText);
    ring->shape = Image::Shape::Ring;
    ring->raycastTarget = false;

    // ---- right: a scrolling list
    constexpr int kRows = 14;
    constexpr float kRowHeight = 100.f;
    // The content is 14 * 100 + 20 = 1420 high in a 480 high view, so it scrolls. The last row
    // starts at 10 + 13 * 100 = 1310 and ends at 1406, inside the content.
    ScrollView* list = ui::addScrollView(root, "scr_Stock", {Vec2(1.f, 1.f), Vec2(-40.f, -40.f), Vec2(520.f, 480.f)},
                                         kRows * kRowHeight + 20.f);
    // Must hold at least kRows names, because the loop below indexes it up to kRows - 1.
    const char* names[] = {"Diesel road engine", "Diesel switcher", "Steam engine", "Tender", "Passenger coach",
                           "Coal hopper", "Box car", "Flat car", "Caboose", "Tank car", "Gondola", "Stock car",
                           "Mail van", "Crane car"};
    Node* rows = &list->content->node();
    for (int i = 0; i < kRows; ++i) {
        // Each row's callback keeps its own copy of the name to write to the status line when
        // tapped.
        const std::string name = names[i];
        ui::addButton(rows, "btn_Row" + std::to_string(i), name,
                      {Vec2(0.5f, 1.f), Vec2(0.f, -10.f - kRowHeight * static_cast<float>(i)), Vec2(470.f, 96.f)},
                      [status, name] {
                          if (Text* t = status.get()) t->setText(name);
                      });
    }

    // ---- top centre: a rewarded advert from the app's advert service
    Button* watch = ui::addButton(root, "btn_Advert", "Watch advert", {Vec2(0.5f, 1.f), Vec2(60.f, -40.f), Vec2(400.f, 110.f)});
    // The component needs both the button, which it enables and disables, and the status text,
    // where it reports how an advert ended.
    auto* advert = root->addComponent<ShowroomAdvert>();
    advert->watch = watch;
    advert->status = status;
    Ref<ShowroomAdvert> advertRef = advert;
    watch->addListener([advertRef] {
        if (ShowroomAdvert* ad = advertRef.get()) ad->show();
    });

    // Added last, once the clock text, slider and toggle it keeps up to date all exist.
    auto* follow = root->addComponent<ShowroomClock>();
    follow->clock = clock;
    follow->hour = hour;
    follow->running = running;
}

}  // namespace rc::content
