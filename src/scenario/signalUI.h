#pragma once
// signalUI: the signal panel of a route level's gameplay screen. It repeats the aspect of the next
// signal a scenario script points it at, the distance to that signal and to the next speed-limit
// marker in miles, the limit in force and the next one, and a quick-message box. At the marker
// (50 m before it) the next limit comes into force.
#include <string>

#include "platform/core/Component.h"
#include "platform/core/Object.h"
#include "platform/math/Math.h"

namespace rc {

class Node;
class Text;

class signalUI : public Component {
public:
    static constexpr float kNearDistance = 50.f;         // metres
    static constexpr double kMilesPerMetre = 0.000621371;

    static inline signalUI* oo = nullptr;
    Ref<Node> pnl_nextSignal;
    Ref<Node> signalR, signalY, signalG;
    Ref<Text> txt_distToNextSignal;
    Ref<Node> pnl_quickMSG;
    Ref<Text> txt_quickMSG;
    Ref<Node> pnl_nextSL;
    Ref<Text> txt_nextSL, txt_distToNextSL;
    Ref<Node> pnl_currSL;
    Ref<Text> txt_currSL;
    Ref<Node> nextSignal;
    Ref<Node> nextSLMarker;

    void onCreate() override;
    void onStart() override;
    void onFrame() override;
    void onDestroy() override;

    void showSignal(int s);
    void signalCheck();
    void slCheck();
    // The quick-message box with a text, or hidden.
    void quickMessage(const std::string& text);
    void hideQuickMessage();
    void showNextSL();

    int aspect() const;
    // "1.00 mi" for 1609 m: metres in miles with two decimals (always a point).
    static std::string miles(float metres);

private:
    bool trainPosition(Vec3& at) const;
};

}  // namespace rc
