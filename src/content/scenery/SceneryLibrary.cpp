/*
 * Builds low-poly scenery objects from code and offers them as a list of prefabs with titles and
 * tints. The table in shapes() pairs each mesh function with a test box, colliders and a tint;
 * sceneryLibrary() walks it once, on its first call, and registers one prefab per row, numbered by
 * the row. The prefab's factory is buildObject(), which runs the mesh function and hangs model,
 * colliders and marker under one tagged root. Colliders start disabled and the marker inactive, so
 * placing or selecting an object has to switch them on. Row order ties id, title and list position
 * together.
 */
#include "content/scenery/SceneryLibrary.h"

#include <functional>

#include "editor/MapObject.h"
#include "platform/core/Node.h"
#include "platform/core/Prefab.h"
#include "platform/physics/Collider.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/Procedural.h"

namespace rc::content {
namespace {

// A restrained palette: brick, cream render, dark timber, slate roofs, weathered greens.
constexpr Vec4 kBrick{0.58f, 0.28f, 0.2f, 1.f};
constexpr Vec4 kCream{0.86f, 0.82f, 0.7f, 1.f};
constexpr Vec4 kTimber{0.36f, 0.25f, 0.17f, 1.f};
constexpr Vec4 kSlate{0.3f, 0.32f, 0.36f, 1.f};
constexpr Vec4 kGreen{0.2f, 0.38f, 0.26f, 1.f};
constexpr Vec4 kStone{0.55f, 0.54f, 0.5f, 1.f};
constexpr Vec4 kLeaf{0.24f, 0.42f, 0.2f, 1.f};
constexpr Vec4 kBark{0.38f, 0.27f, 0.18f, 1.f};
constexpr Vec4 kWindow{0.22f, 0.3f, 0.38f, 1.f};

constexpr float kMarkerMargin = 0.6f;  // metres the marker frame stands off the box
constexpr float kMarkerBar = 0.35f;    // metres wide

// One material serves all the models, made on the first call. The colours come from the meshes
// themselves, through MeshBuilder's color(), so a change to this material shows on every scenery
// object.
MaterialPtr sceneryMaterial() {
    static MaterialPtr m = [] {
        MaterialPtr material = Material::create("mtl_scenery");
        material->flatShading = true;
        return material;
    }();
    return m;
}

// Shared by the markers of all objects, so marking one object means giving its renderer another
// material; recolouring this one would change them all.
MaterialPtr markerMaterial() {
    static MaterialPtr m = [] {
        MaterialPtr material = Material::create("mtl_MarkIdle", Vec4(1.f, 1.f, 1.f, 1.f));
        material->unlit = true;
        return material;
    }();
    return m;
}

// A pitched roof over a box of footprint (w, d) whose eaves stand at `eaves`: the ridge runs along z.
void gableRoof(MeshBuilder& b, float w, float d, float eaves, float rise, Vec4 colour) {
    b.color(colour);
    // The roof overhangs the walls by 0.3 m on each side. For the house (w 10, d 8, eaves 4.5,
    // rise 2.5) x is 5.3, z is 4.3 and the ridge stands at 7 m. Two quads make the slopes and two
    // triangles close the gable ends; the underside stays open.
    const float x = w * 0.5f + 0.3f, z = d * 0.5f + 0.3f, top = eaves + rise;
    b.quad(Vec3(-x, eaves, -z), Vec3(-x, eaves, z), Vec3(0.f, top, z), Vec3(0.f, top, -z));
    b.quad(Vec3(x, eaves, z), Vec3(x, eaves, -z), Vec3(0.f, top, -z), Vec3(0.f, top, z));
    b.triangle(Vec3(-x, eaves, z), Vec3(x, eaves, z), Vec3(0.f, top, z));
    b.triangle(Vec3(x, eaves, -z), Vec3(-x, eaves, -z), Vec3(0.f, top, -z));
}

// One row of the library: `mesh` is a function rather than a finished mesh, so nothing is built
// until buildObject() calls it, and each call builds a new one. `icon` ends up as the library
// entry's tint.
struct Shape {
    const char* name;
    Vec3 extents;  // half extents of the test box, metres (y: half the height)
    std::function<MeshPtr()> mesh;
    std::vector<std::pair<Vec3, Vec3>> boxes;  // collider (centre, size) in the object's frame
    Vec4 icon;
};

MeshPtr house() {
    MeshBuilder b;
    b.color(kBrick).box(Vec3(10.f, 4.5f, 8.f), Vec3(0.f, 2.25f, 0.f));
    // The window boxes are 8.1 m deep against walls of 8 m, so one box shows on both long faces,
    // standing out 0.05 m. At equal depth the faces would coincide and flicker. The door below
    // works the same way.
    b.color(kWindow).box(Vec3(1.2f, 1.2f, 8.1f), Vec3(-2.5f, 2.6f, 0.f)).box(Vec3(1.2f, 1.2f, 8.1f), Vec3(2.5f, 2.6f, 0.f));
    b.color(kTimber).box(Vec3(1.2f, 2.2f, 8.1f), Vec3(0.f, 1.1f, 0.f));
    gableRoof(b, 10.f, 8.f, 4.5f, 2.5f, kSlate);
    b.color(kBrick).box(Vec3(0.8f, 2.f, 0.8f), Vec3(3.f, 6.2f, 1.5f));
    return b.build();
}

MeshPtr station() {
    MeshBuilder b;
    b.color(kCream).box(Vec3(26.f, 5.f, 9.f), Vec3(0.f, 2.5f, 0.f));
    // Six windows, at x = -10, -6, -2, 2, 6 and 10; the whole-metre step is exact in float, so the
    // last one is not lost to rounding.
    for (float x = -10.f; x <= 10.f; x += 4.f) b.color(kWindow).box(Vec3(1.6f, 2.2f, 9.1f), Vec3(x, 2.4f, 0.f));
    b.color(kTimber).box(Vec3(27.f, 0.3f, 3.f), Vec3(0.f, 4.f, 5.8f));  // the platform canopy
    gableRoof(b, 26.f, 9.f, 5.f, 2.f, kSlate);
    return b.build();
}

MeshPtr waterTower() {
    MeshBuilder b;
    for (const Vec3 leg : {Vec3(-2.f, 0.f, -2.f), Vec3(2.f, 0.f, -2.f), Vec3(-2.f, 0.f, 2.f), Vec3(2.f, 0.f, 2.f)})
        b.color(kTimber).transform(leg).cylinder(0.25f, 8.f, 6, false);
    // The parts stack by height: legs to 8 m, the tank from there to 11.5 m, the conical roof to
    // 12.7 m. Changing the leg height means moving everything above it.
    b.color(kGreen).transform(Vec3(0.f, 8.f, 0.f)).cylinder(2.8f, 3.5f, 10, false);
    b.color(kSlate).transform(Vec3(0.f, 11.5f, 0.f)).cone(3.f, 1.2f, 10);
    b.color(kTimber).transform(Vec3(2.8f, 8.5f, 0.f), math::angleAxis(90.f, Vec3(0.f, 0.f, 1.f))).cylinder(0.2f, 2.f, 6, false);
    return b.build();
}

MeshPtr signalBox() {
    MeshBuilder b;
    b.color(kBrick).box(Vec3(5.f, 3.f, 4.f), Vec3(0.f, 1.5f, 0.f));
    b.color(kTimber).box(Vec3(5.f, 2.4f, 4.f), Vec3(0.f, 4.2f, 0.f));
    // Wider than the cabin but less deep, so the glass shows only at the two x ends, from 3.7 to
    // 5.1 m up.
    b.color(kWindow).box(Vec3(5.1f, 1.4f, 3.4f), Vec3(0.f, 4.4f, 0.f));
    gableRoof(b, 5.f, 4.f, 5.4f, 1.4f, kSlate);
    return b.build();
}

MeshPtr shelter() {
    MeshBuilder b;
    b.color(kTimber).box(Vec3(11.f, 2.6f, 0.25f), Vec3(0.f, 1.3f, -1.6f));
    for (float x : {-5.f, 0.f, 5.f}) b.color(kTimber).box(Vec3(0.25f, 2.8f, 0.25f), Vec3(x, 1.4f, 1.5f));
    b.color(kStone).box(Vec3(11.f, 0.4f, 0.6f), Vec3(0.f, 0.45f, -1.1f));  // the bench
    b.color(kSlate).box(Vec3(12.f, 0.25f, 4.f), Vec3(0.f, 2.9f, 0.f));
    return b.build();
}

MeshPtr warehouse() {
    MeshBuilder b;
    b.color(kBrick).box(Vec3(30.f, 7.f, 18.f), Vec3(0.f, 3.5f, 0.f));
    for (float x : {-9.f, 0.f, 9.f}) b.color(kTimber).box(Vec3(4.f, 4.5f, 18.1f), Vec3(x, 2.25f, 0.f));
    gableRoof(b, 30.f, 18.f, 7.f, 1.5f, kSlate);
    return b.build();
}

MeshPtr fence() {
    MeshBuilder b;
    for (float x = -10.f; x <= 10.f; x += 2.5f) b.color(kTimber).box(Vec3(0.15f, 1.4f, 0.15f), Vec3(x, 0.7f, 0.f));
    b.color(kCream).box(Vec3(20.f, 0.12f, 0.08f), Vec3(0.f, 1.1f, 0.f)).box(Vec3(20.f, 0.12f, 0.08f), Vec3(0.f, 0.5f, 0.f));
    return b.build();
}

MeshPtr treeGroup() {
    MeshBuilder b;
    for (const Vec3 at : {Vec3(-2.5f, 0.f, -2.f), Vec3(2.f, 0.f, -1.5f), Vec3(0.f, 0.f, 2.5f)}) {
        b.color(kBark).transform(at).cylinder(0.3f, 3.f, 6, false);
        // The crown starts at 2.2 m, below the top of the 3 m trunk, so no gap shows between them;
        // its tip reaches 8.7 m.
        b.color(kLeaf).transform(at + Vec3(0.f, 2.2f, 0.f)).cone(2.2f, 6.5f, 7);
    }
    return b.build();
}

const std::vector<Shape>& shapes() {
    // The row number becomes the object's id and also picks its title in sceneryLibrary(), so
    // inserting or reordering rows shifts both. The list is static because the prefab factories
    // keep references to its rows. Test box and colliders are separate figures: the station's test
    // box is 12 m deep, its collider 9 m.
    static const std::vector<Shape> list{
        {scenery::kHouse, Vec3(5.f, 4.f, 4.f), house, {{Vec3(0.f, 3.5f, 0.f), Vec3(10.f, 7.f, 8.f)}}, kBrick},
        {scenery::kStation, Vec3(13.f, 3.5f, 6.f), station, {{Vec3(0.f, 3.5f, 0.f), Vec3(26.f, 7.f, 9.f)}}, kCream},
        {scenery::kWaterTower, Vec3(3.f, 6.5f, 3.f), waterTower, {{Vec3(0.f, 6.f, 0.f), Vec3(5.6f, 12.f, 5.6f)}}, kGreen},
        {scenery::kSignalBox, Vec3(2.5f, 3.5f, 2.f), signalBox, {{Vec3(0.f, 3.4f, 0.f), Vec3(5.f, 6.8f, 4.f)}}, kTimber},
        {scenery::kShelter, Vec3(6.f, 1.6f, 2.f), shelter, {{Vec3(0.f, 1.5f, 0.f), Vec3(12.f, 3.f, 4.f)}}, kSlate},
        {scenery::kWarehouse, Vec3(15.f, 4.5f, 9.f), warehouse, {{Vec3(0.f, 4.25f, 0.f), Vec3(30.f, 8.5f, 18.f)}}, kBrick},
        {scenery::kFence, Vec3(10.f, 0.8f, 0.3f), fence, {{Vec3(0.f, 0.7f, 0.f), Vec3(20.f, 1.4f, 0.3f)}}, kCream},
        {scenery::kTreeGroup, Vec3(5.f, 4.5f, 5.f), treeGroup, {{Vec3(0.f, 4.f, 0.f), Vec3(8.f, 8.f, 8.f)}}, kLeaf},
    };
    return list;
}

// A flat frame round the box's footprint, just above the ground.
MeshPtr markerMesh(Vec3 extents) {
    MeshBuilder b;
    // For the house (half extents 5 and 4) the bars' centre lines lie at x = ±5.6 and z = ±4.6,
    // making bars 11.2 m and 9.2 m long. They fill the heights from 0.05 to 0.15 m, clear of flat
    // ground.
    const float x = extents.x + kMarkerMargin, z = extents.z + kMarkerMargin;
    b.box(Vec3(2.f * x, 0.1f, kMarkerBar), Vec3(0.f, 0.1f, z)).box(Vec3(2.f * x, 0.1f, kMarkerBar), Vec3(0.f, 0.1f, -z));
    b.box(Vec3(kMarkerBar, 0.1f, 2.f * z), Vec3(x, 0.1f, 0.f)).box(Vec3(kMarkerBar, 0.1f, 2.f * z), Vec3(-x, 0.1f, 0.f));
    return b.build();
}

Node* buildObject(const Shape& shape, int id, Node* parent) {
    Node* root = Node::create(shape.name, parent);
    root->setTag(MapObject::kTag);
    MapObject* mo = root->addComponent<MapObject>();
    mo->id = id;
    mo->olbobExtents = shape.extents;
    Node* model = Node::create("model", root);
    model->addComponent<MeshRenderer>(shape.mesh(), sceneryMaterial());
    for (const auto& [centre, size] : shape.boxes) {
        // Taps hit the object through its colliders, so they carry its tag too.
        Node* body = Node::create("collider", root);
        body->setTag(MapObject::kTag);
        BoxCollider* box = body->addComponent<BoxCollider>();
        box->center = centre;
        box->size = size;
        // Disabled until the object is placed; `colliders` keeps them at hand so that they can be
        // switched on without searching the child nodes.
        box->setEnabled(false);
        mo->colliders.emplace_back(box);
    }
    Node* marker = Node::create("marker", root);
    // MapObject keeps the renderer, not the node, since selection swaps the material; the node's
    // active flag decides whether the frame shows at all.
    mo->marker = marker->addComponent<MeshRenderer>(markerMesh(shape.extents), markerMaterial());
    marker->setActive(false);
    return root;
}

}  // namespace

const std::vector<SO_MapObject>& sceneryLibrary() {
    static const std::vector<SO_MapObject> library = [] {
        std::vector<SO_MapObject> out;
        const std::vector<Shape>& list = shapes();
        for (std::size_t i = 0; i < list.size(); ++i) {
            const Shape& shape = list[i];
            const int id = static_cast<int>(i);
            SO_MapObject entry;
            // The factory can run long after this loop, so `id` is captured by value, while
            // `shape` may be a reference only because shapes() returns a static list.
            entry.mo = Prefabs::add(shape.name, [&shape, id](Node* parent) { return buildObject(shape, id, parent); });
            entry.tint = shape.icon;
            out.push_back(entry);
        }
        // Matched to the rows of shapes() by position alone: a new row needs a title at the same
        // index, or the loop below reads past the end of this array.
        const char* titles[] = {"House", "Station", "Water tower", "Signal box", "Shelter", "Warehouse", "Fence", "Trees"};
        for (std::size_t i = 0; i < out.size(); ++i) out[i].title = titles[i];
        return out;
    }();
    return library;
}

// A separate material, so that one marker can turn amber while the others keep the shared white
// one.
MaterialPtr selectedMarkerMaterial() {
    static MaterialPtr m = [] {
        MaterialPtr material = Material::create("mtl_MarkSelected", Vec4(0.98f, 0.66f, 0.18f, 1.f));
        material->unlit = true;
        return material;
    }();
    return m;
}

}  // namespace rc::content
