#pragma once
// A headless world for track tests: the runtime, the physics world, the track content and the
// editor state, and helpers that grow pieces and stand-in connection targets.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "content/track/TrackContent.h"
#include "editor/TrackSpawner.h"
#include "platform/core/Log.h"
#include "platform/core/Node.h"
#include "platform/core/Prefab.h"
#include "platform/core/Runtime.h"
#include "platform/physics/Collider.h"
#include "track/TrackConnector.h"
#include "track/TrackElement.h"
#include "track/TrackPeace.h"

namespace rc::testing {

// The parameters the editor's panel hands a piece.
struct PieceShape {
    float distance = 100;  // straight length, metres
    float angle = 0;       // arc angle, degrees
    float radius = 200;    // metres
    int direction = 0;     // 1 left, -1 right, 0 straight
    float grade = 0;       // metres
};

inline PieceShape straight(float length, float grade = 0) { return {length, 0, 200, 0, grade}; }
inline PieceShape arc(float radius, float angle, int direction, float grade = 0) {
    return {200, angle, radius, direction, grade};
}

// A static box collider on a layer (the ground, walls, other elements' parts).
inline Node* box(const char* name, Vec3 centre, Vec3 size, int layer = 0, Node* parent = nullptr) {
    Node* n = Node::create(name, parent);
    n->setPosition(centre);
    n->setLayer(layer);
    BoxCollider* collider = n->addComponent<BoxCollider>();
    collider->size = size;
    return n;
}

class TrackWorld : public ::testing::Test {
protected:
    Runtime rt;
    TrackSpawner* editor = nullptr;
    // Flat ground half a metre below the rail tops of a piece built at height 0: without ground
    // under it a piece stands in the air and counts as a conflict.
    Node* terrain = nullptr;

    TrackWorld() {
        Log::setQuiet(true);
        content::registerTrackContent();
        editor = content::createTrackEditorState();
        terrain = box("Terrain", Vec3(0.f, -1.f, 0.f), Vec3(4000.f, 1.f, 4000.f));
        rt.tick(1.0 / 30.0);
    }

    TrackPeace* newPiece(Vec3 position = Vec3(0.f), float yaw = 0.f) {
        Node* node = instantiate(*Prefabs::find(content::kTrackPeacePrefab), position, math::angleAxis(yaw, math::up));
        return node->getComponent<TrackPeace>();
    }

    // Builds with the panel set to `shape`; true when the generation finished.
    bool build(TrackPeace* piece, const PieceShape& shape) {
        editor->tpDistance = shape.distance;
        editor->tpAngle = shape.angle;
        editor->tpRadius = shape.radius;
        editor->tpDirection = shape.direction;
        editor->tpGrade = shape.grade;
        piece->BuildTrackPeace();
        return finish(piece);
    }
    bool finish(TrackPeace* piece) {
        Ref<TrackPeace> ref(piece);
        const bool done = rt.runUntil([&] { return !ref || !ref->generating; }, 30);
        rt.tick(1.0 / 30.0);  // the segments and the closing point go at the end of a frame
        return done;
    }

    // Grows a route piece by piece, as the editor does: a new piece on the free end of the last one
    // in `route`, linked to it and built to `shape`, then appended to `route`.
    void growRoute(std::vector<TrackPeace*>& route, const PieceShape& shape) {
        TrackPeace* piece = newPiece();
        if (!route.empty()) {
            const Node& end = route.back()->connectors[1]->node();
            piece->node().setPose(end.position(), end.rotation() * math::angleAxis(180.f, math::up));
            linkConnectors(*piece->connectors[0], *route.back()->connectors[1]);
        }
        ASSERT_TRUE(build(piece, shape));
        ASSERT_FALSE(editor->cantPlaceTrack);
        route.push_back(piece);
    }

    // A bare element with one free connector at a pose: the connection target. Its connector faces
    // along `yaw` (into its own element, so away from a piece that arrives at it).
    TrackConnector* target(Vec3 position, float yaw) {
        Node* root = Node::create("Target");
        root->setTag("TrackPeace");
        TrackElement* element = root->addComponent<TrackElement>();
        Node* cn = Node::create("Connector", root);
        cn->setPose(position, math::angleAxis(yaw, math::up));
        TrackConnector* connector = cn->addComponent<TrackConnector>();
        connector->trackElement = element;
        Node* button = Node::create("btn_Connect", cn);
        button->setActive(false);
        connector->btn_Connect = button;
        element->connectors = {connector};
        return connector;
    }

    static Vec3 position(const Ref<Node>& n) { return n ? n->position() : Vec3(NAN); }
};

// Yaw difference folded into (-180, 180].
inline float yawGap(float a, float b) { return math::deltaAngle(a, b); }

}  // namespace rc::testing
