#pragma once
// Renderer: draws the scene's render components with OpenGL 3.3 core (or OpenGL ES 3.0) into the
// current context's default framebuffer. It draws every enabled camera in depth order: shadows from
// the sun, opaque surfaces, terrain trees (instanced), the sky, lines, then transparent surfaces and
// particles. GPU copies of meshes and textures are made on first use and refreshed when their
// version changes; copies of meshes and textures that no longer exist are released.
//
// Lighting comes from RenderSettings::current() (sun, ambient, fog, sky gradient), unless an enabled
// Sun light exists; up to eight point and spot lamps nearest to each camera add to it.
//
// Needs a current GL context for its whole life (init, render and destruction).
#include <cstdint>
#include <memory>
#include <string>

namespace rc {
class Texture;
}

namespace rc::gl {

struct RendererOptions {
    bool gles = false;             // the context is OpenGL ES 3.0 (shaders get the ES header)
    bool shadows = true;           // sun shadows
    int shadowMapSize = 2048;      // texels per side
    float shadowDistance = 120.f;  // metres from the camera that receive shadows
};

struct FrameInfo {
    int drawCalls = 0;
    int culled = 0;      // renderers and trees the frustum rejected
    int considered = 0;  // renderers and trees on the cameras' layers
    int cameras = 0;
    int instances = 0;   // tree instances drawn
    int particles = 0;
};

class Renderer {
public:
    explicit Renderer(RendererOptions options = {});
    ~Renderer();
    Renderer(const Renderer&) = delete;
    Renderer& operator=(const Renderer&) = delete;

    // Compiles the shaders and makes the fixed GPU objects; false with a message on failure.
    bool init(std::string* error);
    // Draws one frame into a framebuffer of `width` x `height` pixels.
    void render(int width, int height);
    const FrameInfo& lastFrame() const;
    const RendererOptions& options() const;
    void setShadows(bool on);

    // The GL texture name showing `texture` (uploaded now if needed); 0 for null.
    std::uint32_t textureName(const std::shared_ptr<Texture>& texture);

    // The renderer that was initialised last and still exists (the overlay reaches textures
    // through it), or null.
    static Renderer* active();

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

// Reads the framebuffer just drawn (before the buffer swap) and writes it as an RGB PNG.
bool saveScreenshot(const std::string& path, int width, int height, std::string* error);

}  // namespace rc::gl
