#pragma once
// Animator: a small pose machine for figures. Integer parameters (by name) pick a pose; a pose is a
// looping keyframed set of local rotations of named child nodes (a path of names from the
// animator's node). The pose of the parameter named by `stateParameter` plays; changing that
// parameter starts its pose from the beginning, blending in over `blendSeconds`.
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/Component.h"
#include "platform/math/Math.h"

namespace rc {

class Animator : public Component {
public:
    struct Key {
        float time = 0.f;  // seconds into the pose's loop
        Quat rotation{1.f, 0.f, 0.f, 0.f};
    };
    struct Track {
        std::string path;       // '/'-separated child names; "" is the animator's node
        std::vector<Key> keys;  // by time; one key holds a still pose
    };
    struct Pose {
        std::vector<Track> tracks;
        float length = 1.f;  // seconds of one loop
    };

    std::string stateParameter = "state";
    std::map<int, Pose> poses;   // by the value of the state parameter
    float blendSeconds = 0.2f;   // seconds to move from the last pose into a new one
    float speed = 1.f;           // playback rate

    void setInteger(std::string_view name, int value);
    // 0 for a parameter never set.
    int getInteger(std::string_view name) const;
    // Seconds into the current pose.
    float poseTime() const { return time_; }

    void onFrame() override;
    // Poses the nodes for the current state and time.
    void sample(float blend = 1.f);

private:
    std::map<std::string, int, std::less<>> ints_;
    float time_ = 0.f;
    float sinceChange_ = 1e6f;
};

}  // namespace rc
