#pragma once
// Animation: a legacy clip player. A clip is a set of tracks, each moving one node of the tree
// (found by a path of names from the animation's node, "" for the node itself) through keyframes
// of local position and rotation; the player keeps one state per clip (time, speed, wrap mode),
// advances the playing one on scaled time every frame and poses the nodes from it.
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/Component.h"
#include "platform/math/Math.h"

namespace rc {

enum class WrapMode {
    Once,  // stops at the clip's end and holds its last pose
    Loop,  // starts over at the end (and at the start when played backwards)
};

class Animation : public Component {
public:
    struct Key {
        float time = 0.f;  // seconds into the clip
        Vec3 position{0.f};
        Quat rotation{1.f, 0.f, 0.f, 0.f};
    };
    struct Track {
        std::string path;  // '/'-separated child names from the animation's node; "" is the node
        bool position = false;  // drives the local position
        bool rotation = true;   // drives the local rotation
        std::vector<Key> keys;  // by time
    };
    struct Clip {
        std::string name;
        std::vector<Track> tracks;
        float length() const;  // seconds: the last key of any track
    };
    struct State {
        std::string name;
        float time = 0.f;   // seconds into the clip
        float speed = 1.f;  // playback rate; negative plays backwards
        WrapMode wrap = WrapMode::Once;
        bool playing = false;
    };

    std::vector<Clip> clips;
    std::string defaultClip;       // played at start when playAutomatically
    bool playAutomatically = true;
    WrapMode wrapMode = WrapMode::Once;  // given to every state (setting it changes them all)

    void setWrapMode(WrapMode mode);
    // The state of the clip with this name, or null.
    State* state(std::string_view name);
    // Plays a clip from its start (the default clip when no name is given); others stop.
    bool play(std::string_view name = {});
    void stop();
    bool isPlaying() const;

    // Poses the nodes from the states' current times.
    void sample();

    void onStart() override;
    void onFrame() override;

private:
    void ensureStates();
    std::vector<State> states_;
};

}  // namespace rc
