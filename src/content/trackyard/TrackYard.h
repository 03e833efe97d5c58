#pragma once
// The track yard ("trackyard"): a layout of generated track pieces grown one from the end of the
// other (a long straight run-up, a 90 degree R 200 arc to the left, a 90 degree R 300 arc back to
// the right, a 1 % grade and a level run-out) with a road diesel and two coaches on the run-up.
// The pieces generate over the first frames; once the last one is finished the consist is placed
// and the player sits in the diesel's cab, with the gameplay screen and the camera outside.
#include <vector>

namespace rc {
class Runtime;
}

namespace rc::content {

namespace trackyard {
// One piece as the editor's panel gives it.
struct Piece {
    float distance = 0;  // straight length, metres
    float angle = 0;     // arc angle, degrees (0: a straight)
    float radius = 200;  // metres
    int direction = 0;   // 1 left, -1 right, 0 straight
    float grade = 0;     // rise over the piece, metres
};
// The layout from its start at the origin, heading +z.
std::vector<Piece> route();
inline constexpr float kConsistFrontZ = 80.f;  // on the first piece, metres
}  // namespace trackyard

void buildTrackYard(Runtime& runtime);

}  // namespace rc::content
