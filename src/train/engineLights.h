#pragma once
// engineLights: an engine's front and back headlights and its cab light. Each is a scene object
// (a spot lamp with its glowing lens, or the cab's lamp) switched on and off as a whole. The
// headlights start off; the cab light keeps the state the template gives it.
#include "platform/core/Component.h"
#include "platform/core/Object.h"

namespace rc {

class Node;

class engineLights : public Component {
public:
    Ref<Node> hlF;       // front headlight
    Ref<Node> hlB;       // back headlight
    Ref<Node> cabLight;  // cab light

    void onStart() override;

    // Each toggles its light object.
    void setHLF();
    void setHLB();
    void setCabLight();

    // Whether a light object is present and on.
    static bool isOn(const Ref<Node>& light);
};

}  // namespace rc
