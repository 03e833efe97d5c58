#pragma once
// Node: a scene object with a name, tag, layer, active flag, transform and components.
//
// A node owns its children and components. World pose is computed from the parent chain on demand
// and cached; any change of a node's local pose invalidates it and its descendants.
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Object.h"
#include "platform/math/Math.h"

namespace rc {

enum class Space { Self, World };

class Node : public Object {
public:
    // Creates a node under `parent` (or at the top of the current scene when null).
    static Node* create(std::string name = "Node", Node* parent = nullptr);
    ~Node() override;

    const std::string& name() const { return name_; }
    void setName(std::string name) { name_ = std::move(name); }
    const std::string& tag() const { return tag_; }
    void setTag(std::string tag) { tag_ = std::move(tag); }
    bool compareTag(std::string_view tag) const { return tag_ == tag; }
    int layer() const { return layer_; }
    void setLayer(int layer);                // 0..31
    void setLayerRecursive(int layer);

    bool activeSelf() const { return activeSelf_; }
    bool activeInHierarchy() const { return activeInHierarchy_; }
    void setActive(bool active);
    bool destroyed() const { return destroyed_; }

    // Objects marked to survive are moved into the next scene on a scene switch (roots only).
    void setSurvivesSceneLoad(bool survive) { survives_ = survive; }
    bool survivesSceneLoad() const { return survives_; }

    // ---- hierarchy
    Node* parent() const { return parent_; }
    const std::vector<std::unique_ptr<Node>>& children() const { return children_; }
    std::size_t childCount() const { return children_.size(); }
    Node* child(std::size_t index) const { return children_[index].get(); }
    Node* root();
    // Re-parents; with keepWorldPose the node stays where it is in the world.
    void setParent(Node* parent, bool keepWorldPose = true);
    // Direct child by name, or a path of names separated by '/' ("ZoneTrigger/tapObj_dc").
    Node* find(std::string_view path) const;
    // First descendant (depth first, self excluded) with this name.
    Node* findDeep(std::string_view name) const;
    bool isChildOf(const Node* ancestor) const;
    int siblingIndex() const;

    // ---- transform: local
    Vec3 localPosition() const { return localPosition_; }
    Quat localRotation() const { return localRotation_; }
    Vec3 localScale() const { return localScale_; }
    void setLocalPosition(Vec3 p);
    void setLocalRotation(Quat q);
    void setLocalScale(Vec3 s);
    void setLocalPose(Vec3 p, Quat q);
    Vec3 localEulerAngles() const { return math::eulerAngles(localRotation_); }
    void setLocalEulerAngles(Vec3 e) { setLocalRotation(math::euler(e)); }

    // ---- transform: world
    Vec3 position() const;
    Quat rotation() const;
    Vec3 lossyScale() const;
    void setPosition(Vec3 p);
    void setRotation(Quat q);
    void setPose(Vec3 p, Quat q);
    Vec3 eulerAngles() const { return math::eulerAngles(rotation()); }
    void setEulerAngles(Vec3 e) { setRotation(math::euler(e)); }
    Vec3 forward() const { return math::forwardOf(rotation()); }
    Vec3 right() const { return math::rightOf(rotation()); }
    Vec3 up() const { return math::upOf(rotation()); }
    const Mat4& localToWorldMatrix() const;
    Mat4 worldToLocalMatrix() const;

    // Map points and directions between this node's frame and the world.
    Vec3 transformPoint(Vec3 local) const;
    Vec3 inverseTransformPoint(Vec3 world) const;
    Vec3 transformDirection(Vec3 local) const;        // rotation only
    Vec3 inverseTransformDirection(Vec3 world) const;  // rotation only
    // Turns the node so that its forward axis looks at a world point.
    void lookAt(Vec3 worldPoint, Vec3 worldUp = math::up);
    // Moves along the node's own axes (Self) or the world's.
    void translate(Vec3 delta, Space space = Space::Self);
    // Rotates by Euler angles about the node's own axes (Self) or the world's.
    void rotate(Vec3 eulerDegrees, Space space = Space::Self);
    void rotateAround(Vec3 worldPoint, Vec3 axis, float degrees);

    // Set when this node's world pose changed (its own or an ancestor's); cleared by whoever watches.
    bool hasChanged() const { return hasChanged_; }
    void clearChanged() { hasChanged_ = false; }

    // ---- components
    template <class T, class... Args>
    T* addComponent(Args&&... args) {
        auto owned = std::make_unique<T>(std::forward<Args>(args)...);
        T* raw = owned.get();
        attach(std::move(owned), hookMaskOf<T>());
        return raw;
    }
    template <class T>
    T* getComponent() const {
        for (const auto& c : components_)
            if (!c->destroyed_)
                if (T* t = dynamic_cast<T*>(c.get())) return t;
        return nullptr;
    }
    template <class T>
    T* getComponentInChildren(bool includeInactive = false) const {
        if (T* t = getComponent<T>()) return t;
        for (const auto& ch : children_)
            if (includeInactive || ch->activeInHierarchy_)
                if (T* t = ch->getComponentInChildren<T>(includeInactive)) return t;
        return nullptr;
    }
    template <class T>
    void getComponentsInChildren(std::vector<T*>& out, bool includeInactive = false) const {
        for (const auto& c : components_)
            if (!c->destroyed_)
                if (T* t = dynamic_cast<T*>(c.get())) out.push_back(t);
        for (const auto& ch : children_)
            if (includeInactive || ch->activeInHierarchy_) ch->getComponentsInChildren(out, includeInactive);
    }
    template <class T>
    T* getComponentInParent() const {
        for (const Node* n = this; n; n = n->parent_)
            if (T* t = n->getComponent<T>()) return t;
        return nullptr;
    }
    const std::vector<std::unique_ptr<Component>>& components() const { return components_; }

private:
    friend class Runtime;
    friend class Component;
    explicit Node(std::string name);
    void attach(std::unique_ptr<Component> component, unsigned hooks);
    void markDirty();
    void updateWorld() const;
    void refreshActive(bool parentActive);
    void markDestroyed();

    std::string name_;
    std::string tag_ = "Untagged";
    int layer_ = 0;
    bool activeSelf_ = true;
    bool activeInHierarchy_ = true;
    bool destroyed_ = false;
    bool survives_ = false;
    bool hasChanged_ = true;
    Node* parent_ = nullptr;
    std::vector<std::unique_ptr<Node>> children_;
    std::vector<std::unique_ptr<Component>> components_;

    Vec3 localPosition_{0.f};
    Quat localRotation_{1.f, 0.f, 0.f, 0.f};
    Vec3 localScale_{1.f};
    mutable bool worldDirty_ = true;
    mutable Mat4 world_{1.f};
    mutable Vec3 worldPosition_{0.f};
    mutable Quat worldRotation_{1.f, 0.f, 0.f, 0.f};
};

template <class T>
T* Component::getComponent() const { return node_->getComponent<T>(); }

}  // namespace rc
