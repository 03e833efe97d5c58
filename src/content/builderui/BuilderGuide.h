#pragma once
// What the track builder tells a player beyond the editor's own readouts: which parameter rows
// act on something (and their units), why a piece was refused, what the template chooser holds,
// what the section-limit panel offers and a sign on each connect button. Also the gameplay Build
// button, which opens the builder only once a layout exists.
#include <string>

#include "platform/core/Object.h"
#include "track/TrackPeace.h"

namespace rc {
class Button;
class LayoutEditor;
class Node;
class Text;
class _GM_Switch;
}  // namespace rc

namespace rc::content {

// The track panel's parts the guide looks after (made by buildTrackBuilderCanvas).
struct TrackPanelParts {
    Ref<Node> rows[4];      // length, angle, radius, rise
    Ref<Text> chooserLabel;
    Ref<Node> limitText;    // the limit panel's message
    Ref<Node> limitOk;      // its OK button
};

// Units shown beside the four readouts.
inline constexpr const char* kRowUnits[4] = {"m", "\xC2\xB0", "m", "m"};

// The message under the mode buttons while the selected element is refused.
std::string refusalText(TrackPeace::Conflict why, bool junction);
// The limit panel's message: limit reached, and what can be done about it.
std::string limitText(int pieces, int limit, bool advertOffered, bool atAdvertCap);

// Adds the unit beside a parameter row's readout (narrowing the readout to make room).
void addRowUnit(Node& row, const char* unit);
// Adds the guide to the track builder canvas.
void addBuilderGuide(Node& canvas, LayoutEditor& editor, _GM_Switch& modes, const TrackPanelParts& parts);
// The gameplay Build button: usable once a layout was started or loaded.
void guardBuildButton(Button& build, _GM_Switch& modes);

}  // namespace rc::content
