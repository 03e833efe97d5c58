/*
 * Turns a deck between stops in two stages. executeTurn picks the goal stop and sets `move`, which
 * blocks further presses until the deck arrives. onPhysicsStep first spins the deck by angular
 * velocity, then rotates it toward `to`.
 */
#include "train/devices/turnTable.h"

#include <cmath>

#include "platform/core/Node.h"
#include "platform/core/Runtime.h"
#include "platform/physics/RigidBody.h"

namespace rc {

void turnTable::executeTurn(int d) {
    if (move || pos.empty()) return;
    const int count = static_cast<int>(pos.size());
    curPos += d;
    // Wraps round the ring: with 4 stops, +1 from stop 3 gives 4 and so 0, and -1 from stop 0
    // gives 3.
    if (curPos > count - 1) curPos = 0;
    if (curPos < 0) curPos = count - 1;
    lTime = 0.f;
    if (Node* stop = pos[static_cast<std::size_t>(curPos)].get()) to = stop->rotation();
    m_EulerAngleVelocity = Vec3(0.f, speed * static_cast<float>(d), 0.f);
    rStage = 0.f;
    move = true;
}

Quat turnTable::deckRotation() const {
    if (RigidBody* body = rbTable.get()) return body->rotation();
    if (Node* deck = table.get()) return deck->rotation();
    return math::identity();
}

void turnTable::moveDeck(Quat rotation) {
    if (RigidBody* body = rbTable.get()) body->moveRotation(rotation);
    else if (Node* deck = table.get()) deck->setRotation(rotation);
}

void turnTable::onPhysicsStep() {
    if (!move) return;
    const float dt = static_cast<float>(Time::deltaTime());
    const Quat current = deckRotation();
    if (rStage < kStartingStage) {
        moveDeck(current * math::euler(m_EulerAngleVelocity * dt));
        rStage += dt;
        return;
    }
    const Quat next = math::rotateTowards(current, to, speed * dt);
    moveDeck(next);
    lTime += dt;
    // The absolute value is needed because q and -q are the same orientation.
    if (std::fabs(glm::dot(next, to)) > 0.999999f) move = false;
}

}  // namespace rc
