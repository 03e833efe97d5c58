#pragma once
// Draws Dear ImGui's draw data with OpenGL 3.3 core / ES 3.0 (the shell's overlay pass). Texture ids
// are GL texture names. Include only from .cpp files that already use ImGui.
#include <memory>
#include <string>

struct ImDrawData;

namespace rc::gl::detail {

class ImGuiRenderer {
public:
    ImGuiRenderer();
    ~ImGuiRenderer();
    ImGuiRenderer(const ImGuiRenderer&) = delete;
    ImGuiRenderer& operator=(const ImGuiRenderer&) = delete;

    // Builds the program and uploads the current context's font atlas.
    bool init(bool gles, std::string* error);
    void render(const ImDrawData* data, int framebufferWidth, int framebufferHeight);

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace rc::gl::detail
