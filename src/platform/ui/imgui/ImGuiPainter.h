#pragma once
// Draws the retained UI with Dear ImGui in the desktop window.
namespace rc::ui {

// Registers the UI as the window's overlay drawer: every frame, inside the shell's ImGui frame,
// all active canvases are painted into the background draw list with DejaVu Sans, regular and
// bold, each size from the overlay's font atlas rasterised at that size. Call once at desktop
// start-up, after the shell exists or before.
void installImGuiPainter();

}  // namespace rc::ui
