#pragma once
// signal: a lineside signal with three lamps (red, yellow, green). A lamp is lit while its node is
// active; the scenario scripts set the aspect. The lamps' own lights shine at night.
#include "platform/core/Component.h"
#include "platform/core/Object.h"

namespace rc {

class Node;

class signal : public Component {
public:
    static constexpr int kRed = 0, kYellow = 1, kGreen = 2;

    Ref<Node> lightR, lightY, lightG;

    void onCreate() override;
    // Lights the lamp of aspect `s` (0 red, 1 yellow, 2 green); any other value changes nothing.
    void showSignal(int s);
    // The lit lamp's aspect, -1 while all are dark.
    int aspect() const;

    // Lights the three lamp nodes for an aspect; other values leave them as they are.
    static void lightLamps(int s, Node* red, Node* yellow, Node* green);
    static int litAspect(const Node* red, const Node* yellow, const Node* green);
};

}  // namespace rc
