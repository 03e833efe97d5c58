#pragma once
// The train builder's content: the builder panel (browse, the four add buttons, the composed
// consist's scroll list, points, place and close, the message box and the no-points panel with
// its advert offer), the stations' scene objects (a spawn track, a sign, a trigger volume over the
// spawn area, the teleport point) and the advert manager with the level's reward table.
#include <functional>
#include <string>
#include <vector>

#include "platform/math/Math.h"

namespace rc {
class LayoutEditor;
class Node;
class ObjectSpawner;
class Prefab;
class gpControl;
class RewardedAds;
class trainBuilder;
class trainBuilderStation;
}  // namespace rc

namespace rc::content {

inline constexpr int kStationCarPriceMin = 5;

struct StationPlan {
    std::string name = "trainBuilderStation";
    Vec3 spawn{0.f};          // where the first unit of a placed consist stands (rail top)
    float yaw = 0.f;          // degrees; the consist's front faces this way
    float maxLength = 120.f;  // metres
    float trackBehind = 180.f, trackAhead = 120.f;  // metres of spawn track either side of `spawn`
    // Lays a straight spawn track of the station's own along the given centre line (none when unset).
    std::function<Node*(const std::string& name, const std::vector<Vec3>& centre)> layTrack;
    std::vector<const Prefab*> units;
};

// The builder panel and its open button under the gameplay canvas; the builder component goes on
// `owner`. Points are read from and written to the scene save when there is one (else the
// builder's own `unitBudget`).
trainBuilder* buildTrainBuilderPanel(Node& owner, Node& gameplayCanvas);
// A station in the scene.
trainBuilderStation* buildTrainBuilderStation(const StationPlan& plan);
// The units a station offers by default: the engines, then the cars, of the registered stock.
std::vector<const Prefab*> stationUnits();
// The advert initializer and manager on `owner`, with the level's rewards (points, locked area,
// track elements, scenery objects, the menu's weather cover) and the loading panel's hide; the
// limit panels of the editor and the placer and the locked-content panel offer its advert. The
// first advert is asked for at its first frame.
RewardedAds* buildRewardedAds(Node& owner, gpControl* gp, LayoutEditor* editor, ObjectSpawner* placer);

}  // namespace rc::content
