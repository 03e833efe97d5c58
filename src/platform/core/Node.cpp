/*
 * Keeps the scene tree, in which a node owns its components and children and the Runtime owns the
 * roots. World transforms are cached: a local change marks the whole subtree dirty, and the next
 * read recomputes from the nearest clean ancestor down. The active state is cached too, and a
 * change is pushed down the tree at once, with the Runtime told about each component on the way.
 * Destruction only sets marks and stops routines and timers here; the objects stay in the tree.
 */
#include "platform/core/Node.h"

#include <cassert>

#include <glm/gtc/matrix_transform.hpp>

#include "platform/core/Log.h"
#include "platform/core/Runtime.h"

namespace rc {

Node::Node(std::string name) : name_(std::move(name)) {}

Node::~Node() {
    // Components go before the children so that no component outlives a node it may point into.
    components_.clear();
    children_.clear();
}

// The returned pointer doesn't own the node; the parent's child list or the Runtime does.
Node* Node::create(std::string name, Node* parent) {
    std::unique_ptr<Node> owned(new Node(std::move(name)));
    Node* node = owned.get();
    if (parent) {
        node->parent_ = parent;
        // Copied directly, as a new node has no components or children to notify.
        node->activeInHierarchy_ = parent->activeInHierarchy_;
        parent->children_.push_back(std::move(owned));
    } else {
        Runtime::current().adoptRoot(std::move(owned));
    }
    return node;
}

void Node::setLayer(int layer) {
    assert(layer >= 0 && layer < 32 && "layers are 0..31");
    layer_ = layer;
}

void Node::setLayerRecursive(int layer) {
    setLayer(layer);
    for (auto& c : children_) c->setLayerRecursive(layer);
}

Node* Node::root() {
    Node* n = this;
    while (n->parent_) n = n->parent_;
    return n;
}

bool Node::isChildOf(const Node* ancestor) const {
    for (const Node* n = parent_; n; n = n->parent_)
        if (n == ancestor) return true;
    return false;
}

int Node::siblingIndex() const {
    if (!parent_) return 0;
    for (std::size_t i = 0; i < parent_->children_.size(); ++i)
        if (parent_->children_[i].get() == this) return static_cast<int>(i);
    return -1;
}

// Takes one path part per round: "a/b" looks for a direct child "a", then for "b" under it. The
// first match among siblings wins, and destroyed ones are skipped. An empty path gives null, not
// this node.
Node* Node::find(std::string_view path) const {
    const Node* current = this;
    while (!path.empty()) {
        const std::size_t slash = path.find('/');
        const std::string_view part = path.substr(0, slash);
        const Node* next = nullptr;
        for (const auto& c : current->children_)
            if (!c->destroyed_ && c->name_ == part) { next = c.get(); break; }
        if (!next) return nullptr;
        current = next;
        if (slash == std::string_view::npos) break;
        path.remove_prefix(slash + 1);
    }
    return current == this ? nullptr : const_cast<Node*>(current);
}

// Depth first: a match inside an earlier child's subtree comes before a later direct child.
Node* Node::findDeep(std::string_view name) const {
    for (const auto& c : children_) {
        if (c->destroyed_) continue;
        if (c->name_ == name) return c.get();
        if (Node* n = c->findDeep(name)) return n;
    }
    return nullptr;
}

void Node::setParent(Node* newParent, bool keepWorldPose) {
    if (newParent == parent_) return;
    // Such a move would close a loop that no root owns.
    if (newParent == this || (newParent && newParent->isChildOf(this))) {
        Log::error("Node::setParent: '" + name_ + "' cannot become a child of its own descendant");
        return;
    }
    // Read before the relinking, because these values depend on the old parents.
    const Vec3 worldPos = position();
    const Quat worldRot = rotation();
    const Vec3 worldScale = lossyScale();

    std::unique_ptr<Node> owned;
    if (parent_) {
        auto& siblings = parent_->children_;
        // Ownership is moved out before the erase; erasing a pointer that still owned this node
        // would delete it.
        for (auto it = siblings.begin(); it != siblings.end(); ++it)
            if (it->get() == this) { owned = std::move(*it); siblings.erase(it); break; }
    } else {
        owned = Runtime::current().releaseRoot(this);
    }
    assert(owned && "node not found under its parent");
    parent_ = newParent;
    if (newParent) newParent->children_.push_back(std::move(owned));
    else Runtime::current().adoptRoot(std::move(owned));

    // Needed even when the local values stay as they are, since the same values mean another world
    // pose under the new parent.
    markDirty();
    if (keepWorldPose) {
        setPosition(worldPos);
        setRotation(worldRot);
        const Vec3 parentScale = newParent ? newParent->lossyScale() : Vec3(1.f);
        // A world scale of 2 under a parent scale of 4 gives a local scale of 0.5.
        setLocalScale(worldScale / parentScale);
    }
    // Comes last, so hooks that run from here see the new parent and pose.
    refreshActive(newParent ? newParent->activeInHierarchy_ : true);
}

void Node::setActive(bool active) {
    if (activeSelf_ == active) return;
    activeSelf_ = active;
    refreshActive(parent_ ? parent_->activeInHierarchy_ : true);
}

// Stops when the effective state is unchanged, since the children depend on nothing else above
// them. Otherwise this node's components are handled before those of its children.
void Node::refreshActive(bool parentActive) {
    const bool now = parentActive && activeSelf_;
    if (now == activeInHierarchy_) return;
    activeInHierarchy_ = now;
    Runtime& rt = Runtime::current();
    // Index loops: a hook may add components or children.
    for (std::size_t i = 0; i < components_.size(); ++i) {
        Component* c = components_[i].get();
        if (c->destroyed_) continue;
        if (now) {
            // A component attached while the node was inactive has not been created yet, so that
            // happens now instead of a plain activation.
            if (!c->created_) rt.createComponent(c);
            else if (c->enabled_) rt.activate(c);
        } else {
            rt.deactivate(c);
            rt.stopRoutinesOf(c);
        }
    }
    for (std::size_t i = 0; i < children_.size(); ++i) children_[i]->refreshActive(now);
}

void Node::attach(std::unique_ptr<Component> component, unsigned hooks) {
    assert(!destroyed_ && "adding a component to a destroyed node");
    Component* c = component.get();
    // The back pointer and the hook mask are set before the Runtime first sees the component.
    c->node_ = this;
    c->hooks_ = hooks;
    components_.push_back(std::move(component));
    Runtime& rt = Runtime::current();
    rt.componentAttached(c);
    if (activeInHierarchy_) rt.createComponent(c);
}

// The early return spares a subtree that is already marked. Lookups by name skip marked nodes from
// here on.
void Node::markDestroyed() {
    if (destroyed_) return;
    destroyed_ = true;
    Runtime& rt = Runtime::current();
    for (auto& c : components_) {
        if (c->destroyed_) continue;
        // Set before the routines are stopped, so that startRoutine refuses new ones from this
        // point.
        c->destroyed_ = true;
        rt.stopRoutinesOf(c.get());
        rt.cancelTimersOf(c.get());
    }
    for (auto& ch : children_) ch->markDestroyed();
}

// ---- transform

void Node::markDirty() {
    worldDirty_ = true;
    hasChanged_ = true;
    for (auto& c : children_) c->markDirty();
}

// Fills the cached world values on demand, the parent's first. The local matrix applies scale,
// then rotation, then translation. Rotation is carried separately because the matrix mixes scale
// into it, and it is normalized so rounding errors don't build up down the tree.
void Node::updateWorld() const {
    if (!worldDirty_) return;
    Mat4 local = glm::translate(Mat4(1.f), localPosition_) * glm::mat4_cast(localRotation_);
    local = glm::scale(local, localScale_);
    if (parent_) {
        parent_->updateWorld();
        world_ = parent_->world_ * local;
        worldRotation_ = glm::normalize(parent_->worldRotation_ * localRotation_);
    } else {
        world_ = local;
        worldRotation_ = localRotation_;
    }
    worldPosition_ = Vec3(world_[3]);
    worldDirty_ = false;
}

void Node::setLocalPosition(Vec3 p) { localPosition_ = p; markDirty(); }
void Node::setLocalRotation(Quat q) { localRotation_ = glm::normalize(q); markDirty(); }
void Node::setLocalScale(Vec3 s) { localScale_ = s; markDirty(); }
void Node::setLocalPose(Vec3 p, Quat q) { localPosition_ = p; localRotation_ = glm::normalize(q); markDirty(); }

Vec3 Node::position() const { updateWorld(); return worldPosition_; }
Quat Node::rotation() const { updateWorld(); return worldRotation_; }

// Multiplies the scales axis by axis and ignores the rotations between nodes, so a rotated node
// under a non-uniform scale gets only an approximation.
Vec3 Node::lossyScale() const {
    Vec3 s = localScale_;
    for (const Node* n = parent_; n; n = n->parent_) s *= n->localScale_;
    return s;
}

void Node::setPosition(Vec3 p) {
    localPosition_ = parent_ ? parent_->inverseTransformPoint(p) : p;
    markDirty();
}

void Node::setRotation(Quat q) {
    // World rotation is parent times local, so the parent's inverse goes on the left.
    localRotation_ = glm::normalize(parent_ ? glm::inverse(parent_->rotation()) * q : q);
    markDirty();
}

// Same result as setting position and rotation in turn, but the subtree is marked dirty only once.
void Node::setPose(Vec3 p, Quat q) {
    if (parent_) {
        localPosition_ = parent_->inverseTransformPoint(p);
        localRotation_ = glm::normalize(glm::inverse(parent_->rotation()) * q);
    } else {
        localPosition_ = p;
        localRotation_ = glm::normalize(q);
    }
    markDirty();
}

const Mat4& Node::localToWorldMatrix() const { updateWorld(); return world_; }
Mat4 Node::worldToLocalMatrix() const { return glm::inverse(localToWorldMatrix()); }

Vec3 Node::transformPoint(Vec3 local) const { return Vec3(localToWorldMatrix() * Vec4(local, 1.f)); }
Vec3 Node::inverseTransformPoint(Vec3 world) const {
    // Undo translation, rotation, then scale: exact without inverting a general matrix.
    const Vec3 rel = glm::inverse(rotation()) * (world - position());
    const Vec3 s = lossyScale();
    // An axis with zero scale gives 0 instead of a division by zero. For a node at x = 10 with
    // scale 2, world x = 14 becomes local 2.
    return {s.x != 0.f ? rel.x / s.x : 0.f, s.y != 0.f ? rel.y / s.y : 0.f, s.z != 0.f ? rel.z / s.z : 0.f};
}
// Directions only rotate, so they keep their length whatever the scale and position.
Vec3 Node::transformDirection(Vec3 local) const { return rotation() * local; }
Vec3 Node::inverseTransformDirection(Vec3 world) const { return glm::inverse(rotation()) * world; }

void Node::lookAt(Vec3 worldPoint, Vec3 worldUp) {
    const Vec3 dir = worldPoint - position();
    // Closer than about a millionth of a unit there is no usable direction, so the rotation stays.
    if (glm::dot(dir, dir) < 1e-12f) return;
    setRotation(math::lookRotation(dir, worldUp));
}

void Node::translate(Vec3 delta, Space space) {
    // The step follows the node's own axes but not its scale, so its length is in world units.
    if (space == Space::Self) setPosition(position() + rotation() * delta);
    else setPosition(position() + delta);
}

void Node::rotate(Vec3 eulerDegrees, Space space) {
    const Quat r = math::euler(eulerDegrees);
    // Multiplying on the right turns about the node's own axes, on the left about the world's.
    if (space == Space::Self) setLocalRotation(localRotation_ * r);
    else setRotation(r * rotation());
}

void Node::rotateAround(Vec3 worldPoint, Vec3 axis, float degrees) {
    const Quat r = math::angleAxis(degrees, axis);
    // The offset from the point and the node's rotation turn together. Half a turn about the y
    // axis through the origin takes (2, 0, 0) to (-2, 0, 0), and the node still shows the point
    // the same side.
    setPose(worldPoint + r * (position() - worldPoint), r * rotation());
}

}  // namespace rc
