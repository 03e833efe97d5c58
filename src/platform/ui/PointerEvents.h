#pragma once
// PointerEvents: hands a control's raw finger events to listeners, for controls that act while
// held (the horn) or follow the finger (the joystick pad). The node is hit over its whole
// rectangle even with nothing drawn.
#include <functional>
#include <vector>

#include "platform/ui/UiElement.h"

namespace rc {

class PointerEvents : public UiElement {
public:
    using Listener = std::function<void(const PointerEvent&)>;
    std::vector<Listener> onPointerDown;
    std::vector<Listener> onPointerUp;
    std::vector<Listener> onDrag;  // with none, drags pass on to a scroll view behind

    bool held() const { return fingers_ > 0; }

    bool wantsPress() const override { return true; }
    bool wantsDrag() const override { return !onDrag.empty(); }
    void pointerDown(const PointerEvent& event) override;
    void pointerUp(const PointerEvent& event) override;
    void drag(const PointerEvent& event) override;
    void onDisable() override { fingers_ = 0; }

private:
    int fingers_ = 0;
};

}  // namespace rc
