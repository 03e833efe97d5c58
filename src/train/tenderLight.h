#pragma once
// tenderLight: the rear lamp of a tender. When the tender ends a consist with its coupled end
// towards an engine, the lamp repeats that engine's back headlight; a tender whose neighbour is no
// engine shows no lamp, and one in the middle of a consist keeps its lamp as it is.
#include "platform/core/Component.h"
#include "platform/core/Object.h"

namespace rc {

class Node;
class trainUnit;

class tenderLight : public Component {
public:
    static constexpr double kCheckPeriod = 2.0;  // seconds

    Ref<Node> light;  // the lamp

    void onStart() override;
    void checkforLight();

private:
    Ref<trainUnit> TU;  // the unit this lamp is on
};

}  // namespace rc
