#pragma once
// Draws Dear ImGui's draw data with OpenGL 3.3 core / ES 3.0 (the shell's overlay pass). Texture ids
// are GL texture names. Include only from .cpp files that already use ImGui.
#include <memory>
#include <string>
#include <vector>

struct ImDrawData;
struct ImFont;

namespace rc::gl::detail {

class ImGuiRenderer {
public:
    ImGuiRenderer();
    ~ImGuiRenderer();
    ImGuiRenderer(const ImGuiRenderer&) = delete;
    ImGuiRenderer& operator=(const ImGuiRenderer&) = delete;

    // Builds the program and uploads the current context's font atlas.
    bool init(bool gles, std::string* error);
    // Draws the frame, then bakes the text sizes this frame asked for and the atlas lacked (see
    // overlayFont), so the next frame draws them sharp.
    void render(const ImDrawData* data, int framebufferWidth, int framebufferHeight);

private:
    void draw(const ImDrawData* data, int framebufferWidth, int framebufferHeight);
    void uploadFonts();

    struct Impl;
    std::unique_ptr<Impl> impl_;
};

// ---- the overlay's fonts
//
// Text is sharp only when its glyphs are drawn at the size they were rasterised at, so the atlas
// holds each face at every whole pixel size the UI draws text at (line heights scale with the
// window). A size seen for the first time draws with the nearest size baked so far for one frame;
// the renderer bakes it after that frame. The atlas keeps at most kMaxFontSizes sizes a face: past
// that it is rebuilt with only the sizes in use.

enum class OverlayFace { Regular = 0, Bold = 1 };
constexpr int kMaxFontSizes = 16;
constexpr int kMinFontPixels = 6, kMaxFontPixels = 320;

// Loads the two TrueType faces the overlay text uses (a file that cannot be read falls back to
// Dear ImGui's own font, with a warning naming it) and bakes both at `firstPixels` into the current
// context's atlas. Call once, after the ImGui context exists and before the renderer's init.
void loadOverlayFonts(const char* regularFile, const char* boldFile, float firstPixels);
// The face rasterised at the whole pixel size nearest `pixels` (clamped to the range above); while
// that size is not baked yet, the nearest baked size, and the size is asked for. Null before
// loadOverlayFonts.
ImFont* overlayFont(OverlayFace face, float pixels);
// Rebuilds the current context's atlas when text asked for sizes it lacks. True when it changed:
// its texture must be uploaded again. Only between frames (never between NewFrame and Render).
bool bakeRequestedFontSizes();
// The whole pixel sizes baked for a face, ascending.
std::vector<int> bakedFontSizes(OverlayFace face);

}  // namespace rc::gl::detail
