#pragma once
// StateAnimator: a state machine of looping keyframed clips for mechanisms (valve gear, rods,
// levers). Each named state holds a clip of local positions and rotations of child nodes (paths of
// names from the animator's node). One state plays at a time; its clock runs on scaled time at
// `speed` times the float parameters the state names, so a parameter such as "direction" (+1 or
// -1) runs the mechanism forwards or backwards. Integer parameters are kept for states to be
// chosen by. Nodes are looked up once per state change, not every frame.
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Object.h"
#include "platform/math/Math.h"

namespace rc {

class Node;

class StateAnimator : public Component {
public:
    struct Key {
        float time = 0.f;  // seconds into the loop
        Vec3 position{0.f};
        Quat rotation{1.f, 0.f, 0.f, 0.f};
    };
    struct Track {
        std::string path;  // '/'-separated child names; "" is the animator's node
        bool position = false;
        bool rotation = true;
        std::vector<Key> keys;  // by time
    };
    struct State {
        std::string name;
        std::vector<Track> tracks;
        float length = 1.f;  // seconds of one loop
        std::vector<std::string> speedParameters;  // float parameters multiplied into the rate
    };

    std::vector<State> states;
    float speed = 1.f;  // playback rate of the current state (negative runs it backwards)

    // Plays a state from the start of its loop; false (and nothing changes) for an unknown name.
    bool play(std::string_view name);
    const State* current() const { return current_ < 0 ? nullptr : &states[static_cast<std::size_t>(current_)]; }
    float stateTime() const { return time_; }  // seconds into the current loop, 0..length

    void setFloat(std::string_view name, float value);
    float getFloat(std::string_view name) const;  // 0 for a parameter never set
    bool hasFloat(std::string_view name) const;
    void setInteger(std::string_view name, int value);
    int getInteger(std::string_view name) const;  // 0 for a parameter never set

    // Advances the clock by `dt` seconds of animation time at the current rate and poses the nodes.
    void advance(float dt);
    void sample();

    void onFrame() override;

private:
    std::map<std::string, float, std::less<>> floats_;
    std::map<std::string, int, std::less<>> ints_;
    std::vector<Ref<Node>> targets_;  // per track of the current state
    int current_ = -1;
    float time_ = 0.f;
};

}  // namespace rc
