#pragma once
// ObjectSpawner: the scenery placer of the track builder (build tool 1). The player picks an entry
// of the library, spawns it at the build camera's target, turns it in steps while it follows the
// target, and places it where its box meets nothing but terrain and trees (the trees under it go).
// Placed objects are selected by a tap and deleted; their number is held to the object limit `MOL`,
// which rewarded adverts raise. One per level, reached through `instance`.
#include <functional>
#include <string>
#include <vector>

#include "editor/SO_MapObject.h"
#include "platform/core/Component.h"
#include "platform/core/Object.h"
#include "platform/render/Material.h"

namespace rc {

class Image;
class MapObject;
class Node;
class Prefab;
class Text;

class ObjectSpawner : public Component {
public:
    static inline ObjectSpawner* instance = nullptr;
    static constexpr int kNewLayoutLimit = 30;       // objects a new layout may hold
    static constexpr int kAdvertObjectCap = 200;     // no advert is offered at this many objects
    static constexpr int kObjectLimitReward = 4;     // advert reward type that raises MOL
    static constexpr float kSelectRayLength = 500.f;  // metres
    static constexpr int kMaxRotation = 360;          // degrees

    Ref<Node> btn_DeleteObject, btn_SpawnObject, btn_PlaceObject;
    Ref<Text> txt_tpAngle;                 // rotation readout
    int yRotation = 0;                     // yaw of the object being positioned, whole degrees 0..360
    Ref<Text> txt_MapObjectCounter;
    Ref<Node> pnl_MapObjectLimit;
    Ref<Node> btn_ShowRV;
    std::vector<Ref<MapObject>> mapObjects;  // every placed object
    Ref<MapObject> selectedObject;
    bool preplace = false;                 // the selection is still being positioned
    int selObjPrefab = 0;                  // library index for the next spawn
    Ref<Image> img_selObjSprite;
    std::vector<SO_MapObject> moLibrary;
    MaterialPtr mtl_MarkSelected;
    int MOL = 0;                           // map object limit

    // ---- what the level wires in
    // The placer's panel is open (track builder mode with the scenery tool): taps are its own.
    std::function<bool()> placerOpen;
    // Rewarded adverts: whether one can be shown, and the request for one of a reward type.
    std::function<bool()> advertReady;
    std::function<void(int rewardType)> showAdvert;
    // Shows the loading panel with a text (the mode switch's).
    std::function<void(const std::string&)> loadingPanel;

    void onCreate() override { instance = this; }
    void onDestroy() override {
        if (instance == this) instance = nullptr;
    }
    void onStart() override;
    void onFrame() override;
    void onPhysicsStep() override;

    // ---- bound to the scenery tool's controls
    void SelectObjectToSpawn(int s);
    void SpawnObject();
    void PlaceMapObject();
    void DeleteSelectedObject();
    void SetRotation(int step);
    void ShowRV_TEL();
    // ---- called by other parts
    void DeselectMapObject();

    void DetectClick();
    void PositionObject();
    void SelectMapObject(MapObject& mo);
    void MapObjectLimitMSG();

    // The template of library entry `id`, or null when there is none.
    const Prefab* templateAt(int id) const;
    // Placed objects that still exist.
    int placedCount() const;

private:
    void showMarker(MapObject& mo, bool on);
    void moveCameraTarget(Vec3 position);
};

}  // namespace rc
