#pragma once
// Component: behaviour attached to a Node. The frame loop (Runtime) calls the hooks below; it calls
// a hook only on components whose class overrides it, and only while the component is enabled and
// its node is active in the hierarchy.
//
// Hook contracts:
//   onCreate      once, when the component is created on an active node (or when its node first
//                 becomes active). Inside a prefab instantiation or scene build, after the whole
//                 tree exists, in tree order. Managers register their singletons here.
//   onStart       once, before the component's first onFrame or onPhysicsStep. A component
//                 created during a frame starts at the beginning of the next frame.
//   onFrame       every frame.            onPhysicsStep  every fixed physics step (0.02 s).
//   onAfterFrame  every frame, after every onFrame, timers and routines (cameras follow here).
//   onContact*/onTrigger*  after the physics step in which the contact began/ended, for colliders
//                 on this node or on nodes whose rigid body lives on this node.
//   onAppPause/onAppQuit  when the app goes to the background or is closing.
//   onEnable/onDisable    when the component becomes (in)active through its flag or its node.
//   onDestroy     when the destruction takes effect (end of frame, or at once for destroyNow).
#include <functional>
#include <string>
#include <type_traits>
#include <vector>

#include "platform/core/Object.h"
#include "platform/core/Routine.h"

namespace rc {

class Node;
class Collider;
struct Contact;
class Runtime;

using TimerId = std::uint64_t;

enum Hook : unsigned {
    HookFrame = 1u << 0,
    HookPhysicsStep = 1u << 1,
    HookAfterFrame = 1u << 2,
    HookContact = 1u << 3,
    HookTrigger = 1u << 4,
    HookAppPause = 1u << 5,
    HookAppQuit = 1u << 6,
};

class Component : public Object {
public:
    Component() = default;
    ~Component() override;

    Node& node() const { return *node_; }
    bool enabled() const { return enabled_; }
    void setEnabled(bool enabled);
    bool isActiveAndEnabled() const;
    // True from the moment destroy() is called on it or its node.
    bool destroyed() const { return destroyed_; }
    unsigned hooks() const { return hooks_; }

    virtual void onCreate() {}
    virtual void onStart() {}
    virtual void onFrame() {}
    virtual void onPhysicsStep() {}
    virtual void onAfterFrame() {}
    virtual void onContactBegin(const Contact&) {}
    virtual void onContactEnd(const Contact&) {}
    virtual void onTriggerEnter(Collider&) {}
    virtual void onTriggerStay(Collider&) {}
    virtual void onTriggerExit(Collider&) {}
    virtual void onAppPause(bool /*paused*/) {}
    virtual void onAppQuit() {}
    virtual void onEnable() {}
    virtual void onDisable() {}
    virtual void onDestroy() {}

    // Timers on scaled time. They belong to this component and die with it. A repeating timer keeps
    // its phase: each call is due one period after the previous due time, not after the call.
    TimerId every(double firstDelay, double period, std::function<void()> fn);
    TimerId after(double delay, std::function<void()> fn);
    void cancelTimer(TimerId id);
    void cancelTimers();
    bool hasTimers() const;

    // Starts a routine owned by this component: it runs at once up to its first wait. It stops when
    // the component is destroyed or its node is deactivated. Refused (empty handle) on an inactive node.
    RoutineHandle startRoutine(Routine routine);
    void stopRoutines();

    // Shorthands for the node's lookups.
    template <class T> T* getComponent() const;
    const std::string& name() const;

private:
    friend class Node;
    friend class Runtime;
    Node* node_ = nullptr;
    unsigned hooks_ = 0;
    bool enabled_ = true;
    bool created_ = false;
    bool started_ = false;
    bool startQueued_ = false;
    bool enabledCalled_ = false;  // onEnable called and onDisable not yet
    bool destroyed_ = false;
    std::vector<std::shared_ptr<RoutineTask>> routines_;
};

// Which hooks a component class overrides, found from the types of its member pointers: a class
// that does not override onFrame names Component::onFrame, whose type is "member of Component".
template <class T>
constexpr unsigned hookMaskOf() {
    static_assert(std::is_base_of_v<Component, T>);
    unsigned mask = 0;
    if constexpr (!std::is_same_v<decltype(&T::onFrame), void (Component::*)()>) mask |= HookFrame;
    if constexpr (!std::is_same_v<decltype(&T::onPhysicsStep), void (Component::*)()>) mask |= HookPhysicsStep;
    if constexpr (!std::is_same_v<decltype(&T::onAfterFrame), void (Component::*)()>) mask |= HookAfterFrame;
    if constexpr (!std::is_same_v<decltype(&T::onContactBegin), void (Component::*)(const Contact&)>
                  || !std::is_same_v<decltype(&T::onContactEnd), void (Component::*)(const Contact&)>)
        mask |= HookContact;
    if constexpr (!std::is_same_v<decltype(&T::onTriggerEnter), void (Component::*)(Collider&)>
                  || !std::is_same_v<decltype(&T::onTriggerStay), void (Component::*)(Collider&)>
                  || !std::is_same_v<decltype(&T::onTriggerExit), void (Component::*)(Collider&)>)
        mask |= HookTrigger;
    if constexpr (!std::is_same_v<decltype(&T::onAppPause), void (Component::*)(bool)>) mask |= HookAppPause;
    if constexpr (!std::is_same_v<decltype(&T::onAppQuit), void (Component::*)()>) mask |= HookAppQuit;
    return mask;
}

}  // namespace rc
