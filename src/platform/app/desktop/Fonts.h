#pragma once
// The desktop window's fonts: DejaVu Sans and DejaVu Sans Bold from the system's font folder, put
// into the overlay's font atlas, which bakes them again at each size the UI draws text at.
namespace rc {

// Call once with the shell's ImGui context current, before the overlay renderer starts.
void loadShellFonts();

}  // namespace rc
