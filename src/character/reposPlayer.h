#pragma once
// reposPlayer: the tap target of a unit prompt (tagged "Repos"). A tap puts the player into the
// unit's front cab, its rear cab (`reverseCab`) or out at its exit point (`exit`); standing in the
// cab volume then starts driving.
#include "platform/core/Component.h"

namespace rc {

class reposPlayer : public Component {
public:
    static constexpr const char* kTag = "Repos";
    bool reverseCab = false;
    bool exit = false;

    void enterCab();
};

}  // namespace rc
