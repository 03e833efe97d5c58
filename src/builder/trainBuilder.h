#pragma once
// trainBuilder: the builder panel of the train-building stations. The player browses the open
// station's units, adds each at the front or the back of the consist being composed (facing
// forward or reversed), removes units again and places the consist at the station's spawn point.
// Units cost points from the budget; the checks of an addition run in a fixed order (rolling stock
// limit, engine limit, points, length) and the first that fails ends it with its message.
//
// One per level, reached through `oo`.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Object.h"
#include "platform/core/Routine.h"

namespace rc {

class Image;
class Node;
class Prefab;
class ScrollView;
class Text;
class Texture;
class trainBuilderElement;
class trainBuilderStation;
class trainSpawner;

class trainBuilder : public Component {
public:
    static constexpr int kUnitLimit = 60;
    static constexpr int kEngineLimit = 10;
    static constexpr int kAdvertPoints = 20;  // points a rewarded advert adds
    static constexpr int kRouteLevel = 2;     // level type of routes: the composed train needs an engine
    static constexpr const char* kRouteNeedsEngine = "Add an engine to your train to drive the route";

    static inline trainBuilder* oo = nullptr;
    Ref<Node> pnl_TrainBuilder;
    Ref<Node> pnl_MSG_NoMorePoints;
    Ref<Node> pnl_MSG;
    Ref<Text> txt_MSG;
    Ref<Node> btnS1_AdAvail, btnS2_AdNotAvail;
    Ref<Text> txt_UnitBudget;
    Ref<Node> pnl_SelectDestination;
    Ref<Image> img_selDest, img_DestName;
    bool selDestForTBE = false;
    Ref<trainBuilderElement> selDestTBE;
    Ref<Text> txt_UnitPrice;
    Ref<Image> img_UnitImage;
    std::vector<const Prefab*> units;
    // The list element template: makes an element under the given content node.
    std::function<trainBuilderElement*(Node* container)> btu;
    Ref<Node> btu_container;
    Ref<ScrollView> scrollRect;
    std::vector<Ref<trainBuilderElement>> trainBuild;
    Ref<trainBuilderStation> tbs;
    Ref<Node> spawnPos;
    // The placement template: makes the placement component at the spawn point (a plain builder
    // spawner when unset).
    std::function<trainSpawner*(Node* at)> tsPrefab;
    int unitBudget = 0;

    // Where the points are kept (the scene save, in a level); `unitBudget` when unset.
    std::function<int()> readBudget;
    std::function<void(int)> writeBudget;
    // Whether an advert can be offered now; none when unset.
    std::function<bool()> advertReady;
    // Asks for an advert of a reward kind (the gameplay controller's showRV).
    std::function<void(int rewardType)> showAdvert;
    // The unit's picture for the panel and the list; none when unset.
    std::function<std::shared_ptr<Texture>(const Prefab&)> pictureOf;

    void onCreate() override;
    void onStart() override;
    void onDestroy() override;

    void setUpPanel();
    void setPointsText();
    void browseUnits(int step);
    void addTU_selector(int sel);
    void addTU(int alg, bool front);
    void deleteElement(trainBuilderElement* tbe);
    void preloadTU();
    void spawnTrain();
    // The no-points panel's advert button: an advert for points.
    void showRV();
    void closePanel();

    int points() const;
    void setPoints(int value);
    int GetSpawnedUnitCount() const;
    int GetSpawnedEngineCount() const;
    int getBuldTrainEngineCount() const;
    int getBuldTrainValue() const;
    float getBuildTrainLength() const;

    int browsed() const { return unitNum; }
    const std::string& lastMessage() const { return lastMessage_; }

private:
    void message(const std::string& text);
    void showBrowsed();
    trainBuilderElement* makeElement(const Prefab& unit, int alg);
    void autoScroll();
    Routine scrollRoutine();

    int unitNum = 0;
    std::string lastMessage_;
};

}  // namespace rc
