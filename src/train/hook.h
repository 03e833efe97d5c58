#pragma once
// hook: the simple coupler some templates carry instead of the unit's own coupling logic. Its clamp
// starts open and closes for good the first time the matching contact of a neighbour touches it:
// a front hook takes a back contact ("nestB"), a back hook a front one ("nestF").
#include "platform/core/Component.h"
#include "platform/core/Object.h"

namespace rc {

class Node;
struct Contact;

class hook : public Component {
public:
    bool isF = false;  // a front coupler
    Ref<Node> clamp;   // held open until the coupling, then active for good
    bool closed = false;

    void onStart() override;
    void onContactBegin(const Contact& c) override;
};

}  // namespace rc
