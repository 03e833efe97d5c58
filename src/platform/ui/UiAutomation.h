#pragma once
// Automation commands and probes for the retained UI. Controls are found by node name in the
// current scene (an active node first, else an inactive one, so probes can answer "false").
//
//   press CONTROL          taps the centre of the visible part of the control, as a finger would
//   slider CONTROL VALUE   grabs the slider's handle and drags it to VALUE
//   text CONTROL           the text of the control's Text (on it or its first child with one)
//   active CONTROL         whether the control's node is active in the hierarchy
//   interactable CONTROL   a Button, Toggle or Slider's interactable flag
//   slider CONTROL | slider.CONTROL   a slider's value
//   toggle CONTROL | toggle.CONTROL   a toggle's state
//   overui X Y             whether the screen point (pixels, origin bottom-left) is over a control
namespace rc {
class Automation;
}

namespace rc::ui {

// Registers the commands and probes above (the registry is process-wide).
void registerAutomation(Automation& automation);

}  // namespace rc::ui
