/*
 * Condenses the current touches into three numbers that `camFollow` and `PlayerStandIn` poll
 * through `instance`. They are cleared and refilled every frame, so a drag or pinch counts only
 * while the fingers move.
 */
#include "camera/UIManager.h"

#include "platform/input/Input.h"
#include "platform/ui/UiSystem.h"

namespace rc {

UIManager* UIManager::instance = nullptr;

void UIManager::onCreate() { instance = this; }

void UIManager::onDestroy() {
    // A newer instance may have taken over; it stays registered.
    if (instance == this) instance = nullptr;
}

void UIManager::TouchController() {
    inputX = inputY = inputZ = 0;
    const std::vector<Touch>& touches = Input::touches();
    // The mouse wheel and right-drag stand in for the pinch on a desktop.
    inputZ = -Input::mousePinch() * 0.25f;
    if (touches.size() == 2 && !touches[0].consumedByUi && !touches[1].consumedByUi) {
        const Touch& a = touches[0];
        const Touch& b = touches[1];
        const float before = glm::length((a.position - a.deltaPosition) - (b.position - b.deltaPosition));
        const float now = glm::length(a.position - b.position);
        // Closing from 300 to 260 pixels adds 40 x 0.25 = 10.
        inputZ += (before - now) * 0.25f;
        return;
    }
    for (const Touch& t : touches) {
        if (t.phase == TouchPhase::Ended || t.phase == TouchPhase::Canceled || t.consumedByUi) continue;
        inputX = t.deltaPosition.x * 0.25f;
        inputY = t.deltaPosition.y * 0.25f;
        return;
    }
}

bool UIManager::isPointerOverUIObject() const { return UiSystem::isPointerOverUi(Input::pointerPosition()); }

}  // namespace rc
