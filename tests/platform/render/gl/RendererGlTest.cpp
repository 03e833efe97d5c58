/*
 * Renders small scenes through the real OpenGL renderer into a hidden window and judges the result
 * by reading back single pixels. The scene fixture owns the GL context, the runtime and a camera;
 * a test adds nodes and materials, changes the global render settings and then asks for the centre
 * pixel, which draws a fresh frame first. A pixel read elsewhere in the picture belongs to the
 * last frame drawn that way. The render settings are shared by the whole process, so the fixture
 * saves them and puts them back. The shader test stands apart and opens its own desktop and ES
 * contexts.
 */
#include <SDL.h>
#include <epoxy/gl.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <vector>

#include "platform/core/Node.h"
#include "platform/core/Runtime.h"
#include "platform/input/Input.h"
#include "platform/render/Camera.h"
#include "platform/render/Light.h"
#include "platform/render/LineRenderer.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/ParticleSystem.h"
#include "platform/render/Procedural.h"
#include "platform/render/RenderSettings.h"
#include "platform/render/Terrain.h"
#include "platform/render/gl/Overlay.h"
#include "platform/render/gl/Renderer.h"

using namespace rc;

namespace {

constexpr int kSize = 96;

// A hidden window with a GL context of the asked kind; without an X display SDL draws offscreen.
struct GlContext {
    SDL_Window* window = nullptr;
    SDL_GLContext context = nullptr;
    explicit GlContext(bool es) {
        // The last argument 0 keeps a video driver that is already chosen in the environment.
        if (!std::getenv("DISPLAY")) setenv("SDL_VIDEODRIVER", "offscreen", 0);
        // A failure here or further down leaves the context null, which is what the tests check.
        if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) return;
        // SDL keeps these attributes from one window to the next, so the ES request of an earlier
        // object must not carry over. They only count if set before the window is created.
        SDL_GL_ResetAttributes();
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, es ? SDL_GL_CONTEXT_PROFILE_ES : SDL_GL_CONTEXT_PROFILE_CORE);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, es ? 0 : 3);
        SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
        SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
        window = SDL_CreateWindow("test", 0, 0, kSize, kSize, SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
        if (window) context = SDL_GL_CreateContext(window);
        if (context) SDL_GL_MakeCurrent(window, context);
    }
    ~GlContext() {
        if (context) SDL_GL_DeleteContext(context);
        if (window) SDL_DestroyWindow(window);
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
    }
};

// Channels run from 0 to 255 and are held as ints, so that they compare and print as numbers and
// not as characters.
struct Pixel {
    int r, g, b;
};

// Reads the back buffer, because the tests never swap the window. As usual in OpenGL, y counts
// from the bottom.
Pixel readPixel(int x, int y) {
    unsigned char p[4] = {0, 0, 0, 0};
    glReadBuffer(GL_BACK);
    glReadPixels(x, y, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, p);
    return {p[0], p[1], p[2]};
}

// A camera at the origin looking along +z over a solid grey background, no fog, no shadows.
struct SceneTest : ::testing::Test {
    // Declared first so that it is destroyed last: the renderer's GL objects need the context
    // while they are being deleted.
    GlContext gl{false};
    Runtime rt;
    Camera* camera = nullptr;
    std::unique_ptr<gl::Renderer> renderer;
    // Copied before the constructor body runs, so it holds the settings as they were before the
    // fog is switched off.
    RenderSettings saved = RenderSettings::current();

    SceneTest() {
        Input::reset();
        Input::setScreenSize({kSize, kSize});
        RenderSettings::current().fog = false;
        Node* n = Node::create("camera");
        camera = n->addComponent<Camera>();
        camera->clearFlags = ClearFlags::SolidColor;
        // Half grey reads back as about 128, which cannot be mistaken for a full or an absent
        // channel.
        camera->backgroundColor = {0.5f, 0.5f, 0.5f, 1.f};
        camera->fieldOfView = 60.f;
    }
    ~SceneTest() override {
        // The renderer goes first, while the runtime and the context still exist.
        renderer.reset();
        RenderSettings::current() = saved;
        Input::reset();
    }
    void SetUp() override {
        // A skip or a failed assertion in SetUp keeps the test body from running, so the tests can
        // use the renderer without checking it.
        if (!gl.context) GTEST_SKIP() << "no OpenGL 3.3 context: " << SDL_GetError();
        gl::RendererOptions options;
        options.shadows = false;
        renderer = std::make_unique<gl::Renderer>(options);
        std::string error;
        ASSERT_TRUE(renderer->init(&error)) << error;
    }
    static MaterialPtr unlit(Vec4 color) {
        MaterialPtr m = Material::create("unlit", color);
        m->unlit = true;
        return m;
    }
    // The position is the box's centre: the default 2 m cube at z = 10 has its near face at z = 9.
    MeshRenderer* boxAt(Vec3 p, MaterialPtr m, Vec3 size = Vec3(2.f)) {
        Node* n = Node::create("box");
        n->setPosition(p);
        return n->addComponent<MeshRenderer>(procedural::box(size), std::move(m));
    }
    // Draws a new frame on each call, so scene changes made before it count. The pixel lies on the
    // camera's axis.
    Pixel centre() {
        renderer->render(kSize, kSize);
        return readPixel(kSize / 2, kSize / 2);
    }
};

}  // namespace

TEST(GlShaders, EveryProgramBuildsForDesktopAndEsContexts) {
    for (bool es : {false, true}) {
        GlContext gl(es);
        if (!gl.context) {
            // Desktop GL is tried first. Without it the test is skipped, but once it has worked, a
            // missing ES context is a failure.
            if (!es) GTEST_SKIP() << "no OpenGL context: " << SDL_GetError();
            ADD_FAILURE() << "no OpenGL ES 3.0 context: " << SDL_GetError();
            continue;
        }
        gl::RendererOptions options;
        options.gles = es;
        // Declared after the context in the same scope, so it is destroyed while that context is
        // still there.
        gl::Renderer renderer(options);
        std::string error;
        EXPECT_TRUE(renderer.init(&error)) << (es ? "ES: " : "GL: ") << error;
        // GL keeps an error until it is asked for, so this also catches a bad call that init did
        // not report.
        EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
    }
}

TEST_F(SceneTest, DrawsWhatTheCameraSeesAndLeavesTheRestToTheBackground) {
    MeshRenderer* box = boxAt({0.f, 0.f, 10.f}, unlit({1.f, 0.f, 0.f, 1.f}));
    Pixel p = centre();
    EXPECT_GT(p.r, 240);
    EXPECT_LT(p.g, 15);
    // This is the frame centre() just drew. With a 60 degree view the picture reaches about 5.2 m
    // to each side at z = 9, so a box 1 m to each side leaves the corner free.
    const Pixel corner = readPixel(2, 2);
    EXPECT_NEAR(corner.r, 128, 2);
    EXPECT_NEAR(corner.g, 128, 2);

    // Each case hides the box by one means and undoes it again. Red after the show step proves
    // that this means alone caused the grey, and that the next case starts with a visible box. The
    // far clip of 5 m, for instance, ends before the near face at 9 m.
    struct Case {
        const char* what;
        std::function<void()> hide, show;
    };
    const Case cases[] = {
        {"renderer switched off", [&] { box->setEnabled(false); }, [&] { box->setEnabled(true); }},
        {"node inactive", [&] { box->node().setActive(false); }, [&] { box->node().setActive(true); }},
        {"layer not in the culling mask", [&] { box->node().setLayer(9); camera->setLayerVisible(9, false); },
         [&] { box->node().setLayer(0); }},
        {"beyond the far clip", [&] { camera->farClip = 5.f; }, [&] { camera->farClip = 1000.f; }},
        {"camera turned away", [&] { camera->node().setRotation(math::euler(0.f, 180.f, 0.f)); },
         [&] { camera->node().setRotation(math::identity()); }},
    };
    for (const Case& c : cases) {
        c.hide();
        p = centre();
        EXPECT_NEAR(p.r, 128, 2) << c.what;
        c.show();
        EXPECT_GT(centre().r, 240) << "after " << c.what;
    }
}

TEST_F(SceneTest, FacesWindOutwardEvenUnderMirroringScale) {
    // Only back faces would show through if the winding were wrong: then the box's far inside
    // faces (blue) would be drawn instead of its near face (red) -- give them different colours.
    MeshBuilder b;
    // The two quads list their corners in opposite directions along x, so each one faces away from
    // the other.
    b.color({1.f, 0.f, 0.f, 1.f}).quad({-1.f, -1.f, -1.f}, {-1.f, 1.f, -1.f}, {1.f, 1.f, -1.f}, {1.f, -1.f, -1.f});  // near face
    b.color({0.f, 0.f, 1.f, 1.f}).quad({1.f, -1.f, 1.f}, {1.f, 1.f, 1.f}, {-1.f, 1.f, 1.f}, {-1.f, -1.f, 1.f});    // far face
    Node* n = Node::create("pair");
    n->setPosition({0.f, 0.f, 10.f});
    n->addComponent<MeshRenderer>(b.build(), unlit(Vec4(1.f)));
    Pixel p = centre();
    EXPECT_GT(p.r, 240) << "the near face faces the camera";
    EXPECT_LT(p.b, 15) << "the far face's back is culled";
    // A negative scale on one axis reverses the order of the corners on screen, so the culled side
    // has to change with it. Otherwise the near face would vanish and the blue one would show. The
    // pair is symmetric in x, so the picture itself should stay the same.
    n->setLocalScale({-1.f, 1.f, 1.f});
    p = centre();
    EXPECT_GT(p.r, 240) << "mirrored: still the near face";
    EXPECT_LT(p.b, 15);
}

TEST_F(SceneTest, SunAndAmbientLightSurfacesAndEmissionGlows) {
    RenderSettings& s = RenderSettings::current();
    s.sunDirection = {0.f, 0.f, 1.f};  // shining straight at the box's near face
    s.sunColor = Vec3(1.f);
    s.sunIntensity = 0.5f;
    s.ambientSkyColor = Vec3(0.2f);
    MaterialPtr white = Material::create("white");
    boxAt({0.f, 0.f, 10.f}, white);
    const int lit = centre().r;
    EXPECT_GT(lit, 140);  // 0.5 sun + ambient
    EXPECT_LT(lit, 225);
    s.sunIntensity = 0.f;
    const int ambientOnly = centre().r;
    // Without the sun the box must lose more than 60 steps of brightness, yet keep over 20 from
    // the ambient light alone.
    EXPECT_LT(ambientOnly, lit - 60);
    EXPECT_GT(ambientOnly, 20);
    white->setColor("_EmissionColor", {1.f, 1.f, 1.f, 1.f});
    EXPECT_GT(centre().r, 240);
    // An enabled sun light overrides the settings' sun.
    white->setColor("_EmissionColor", {0.f, 0.f, 0.f, 1.f});
    Node* sunNode = Node::create("sun");
    sunNode->lookAt({0.f, 0.f, 1.f});
    sunNode->addComponent<Light>(LightType::Sun)->intensity = 0.5f;
    // The settings' sun is still at intensity 0, so matching the earlier value can only be the
    // work of the light component.
    EXPECT_NEAR(centre().r, lit, 6);
}

TEST_F(SceneTest, LampsLightOnlyWithinTheirRange) {
    RenderSettings& s = RenderSettings::current();
    // With sun and ambient light off, any brightness left must come from the lamp.
    s.sunIntensity = 0.f;
    s.ambientSkyColor = Vec3(0.f);
    boxAt({0.f, 0.f, 10.f}, Material::create("white"), {6.f, 6.f, 0.2f});
    EXPECT_LT(centre().r, 5);
    Node* lampNode = Node::create("lamp");
    lampNode->setPosition({0.f, 0.f, 7.f});
    Light* lamp = lampNode->addComponent<Light>(LightType::Point);
    lamp->color = {1.f, 0.5f, 0.f};
    lamp->intensity = 2.f;
    lamp->range = 6.f;
    // The wall's near face is at z = 9.9 and the lamp at z = 7, so the 2.9 m between them lie
    // within the range of 6 m. The orange shows in the order of the channels: red above green, and
    // no blue.
    const Pixel p = centre();
    EXPECT_GT(p.r, 100);
    EXPECT_GT(p.r, p.g);
    EXPECT_LT(p.b, 5);
    lamp->range = 2.5f;  // no longer reaches the wall 2.9 m away
    EXPECT_LT(centre().r, 5);
    // The range is put back first, so that darkness can now only come from the disabled lamp.
    lamp->range = 6.f;
    lamp->setEnabled(false);
    EXPECT_LT(centre().r, 5);
}

TEST_F(SceneTest, FogBlendsDistantSurfacesIntoTheFogColour) {
    RenderSettings& s = RenderSettings::current();
    s.fog = true;
    s.fogColor = {0.f, 0.f, 1.f};
    // Fog grows from nothing at 20 m to full at 40 m. At 30 m the share is (30 - 20) / (40 - 20) =
    // 0.5, an even mix of red and blue.
    s.fogStart = 20.f;
    s.fogEnd = 40.f;
    MeshRenderer* box = boxAt({0.f, 0.f, 10.f}, unlit({1.f, 0.f, 0.f, 1.f}));
    EXPECT_GT(centre().r, 240);  // before the fog starts
    box->node().setPosition({0.f, 0.f, 31.f});  // the near face at 30 m: half way
    const Pixel half = centre();
    EXPECT_NEAR(half.r, 128, 8);
    EXPECT_NEAR(half.b, 128, 8);
    box->node().setPosition({0.f, 0.f, 60.f});
    EXPECT_LT(centre().r, 5);
    // Red at the same distance shows that the box was drawn all along and had only been covered by
    // fog.
    box->material()->fog = false;
    EXPECT_GT(centre().r, 240);
}

TEST_F(SceneTest, SkyGradientFillsTheBackgroundOfASkyCamera) {
    RenderSettings& s = RenderSettings::current();
    s.skyTopColor = {0.f, 0.f, 1.f};
    s.skyHorizonColor = {0.f, 1.f, 0.f};
    s.sunIntensity = 0.f;
    s.dayBlend = 1.f;
    camera->clearFlags = ClearFlags::Sky;
    camera->node().setRotation(math::euler(-80.f, 0.f, 0.f));  // looking up
    Pixel up = centre();
    // Only the order of the two channels is checked, not the exact mix of the gradient at this
    // angle.
    EXPECT_GT(up.b, up.g);
    camera->node().setRotation(math::euler(-2.f, 0.f, 0.f));  // at the horizon
    Pixel horizon = centre();
    EXPECT_GT(horizon.g, horizon.b);
}

TEST_F(SceneTest, TransparentSurfacesBlendOverWhatIsBehind) {
    boxAt({0.f, 0.f, 20.f}, unlit({1.f, 0.f, 0.f, 1.f}), {8.f, 8.f, 1.f});
    MaterialPtr glass = unlit({0.f, 0.f, 1.f, 0.5f});
    glass->blend = BlendMode::Transparent;
    boxAt({0.f, 0.f, 10.f}, glass, {2.f, 2.f, 0.1f});
    const Pixel p = centre();
    // Half of the glass's blue over half of the wall's red gives about 128 in both. Over the bare
    // grey background red would be only about 64.
    EXPECT_NEAR(p.r, 128, 10);
    EXPECT_NEAR(p.b, 128, 10);
}

TEST_F(SceneTest, LinesParticlesAndInstancedTreesAreDrawn) {
    // Each maker puts something green on the view axis and returns its component, through which
    // the loop finds the node to destroy.
    struct Case {
        const char* what;
        std::function<Component*()> make;
    };
    const Case cases[] = {
        {"polyline",
         [] {
             LineRenderer* line = Node::create("line")->addComponent<LineRenderer>();
             line->setPositions({{-5.f, 0.f, 10.f}, {5.f, 0.f, 10.f}});
             line->width = 1.f;
             line->material = Material::create("line", {0.f, 1.f, 0.f, 1.f});
             return line;
         }},
        {"particles",
         [] {
             Node* n = Node::create("puffs");
             n->setPosition({0.f, 0.f, 10.f});
             ParticleSystem* ps = n->addComponent<ParticleSystem>();
             // Without speed, acceleration or emit radius the puffs stay on the view axis, and
             // equal start and end values make their age irrelevant.
             ps->startSpeed = 0.f;
             ps->acceleration = Vec3(0.f);
             ps->emitRadius = 0.f;
             ps->startSize = ps->endSize = 3.f;
             ps->startColor = ps->endColor = {0.f, 1.f, 0.f, 1.f};
             ps->material = Material::create("puff");
             ps->material->unlit = true;
             ps->emit(5);
             return ps;
         }},
        {"tree instance",
         [] {
             Node* n = Node::create("terrain");
             n->setPosition({-50.f, -20.f, -50.f});
             Terrain* t = n->addComponent<Terrain>();
             t->setHeights(2, {100.f, 40.f, 100.f}, {0.f, 0.f, 0.f, 0.f});
             MaterialPtr leaves = Material::create("leaves", {0.f, 1.f, 0.f, 1.f});
             leaves->unlit = true;
             t->treePrototypes.push_back({procedural::box(Vec3(2.f)), leaves, 0.f});
             // Foot at (0, 0, 10): the 2 m box centred on it covers the view axis.
             t->setTreeInstances({{{0.5f, 0.5f, 0.6f}, 1.f, 1.f, 0.f, Vec4(1.f), 0}});
             return t;
         }},
    };
    for (const Case& c : cases) {
        Component* made = c.make();
        const Pixel p = centre();
        EXPECT_GT(p.g, 200) << c.what;
        EXPECT_LT(p.r, 60) << c.what;
        // Gone at once, so that the next case cannot pass on what this one draws.
        destroyNow(&made->node());
    }
}

TEST_F(SceneTest, ScreenshotsAndOverlayTexturesWork) {
    boxAt({0.f, 0.f, 10.f}, unlit({1.f, 0.f, 0.f, 1.f}));
    renderer->render(kSize, kSize);
    const std::string path = ::testing::TempDir() + "render_gl_shot.png";
    std::string error;
    ASSERT_TRUE(gl::saveScreenshot(path, kSize, kSize, &error)) << error;
    FILE* f = std::fopen(path.c_str(), "rb");
    ASSERT_NE(f, nullptr);
    unsigned char magic[8] = {};
    EXPECT_EQ(std::fread(magic, 1, 8, f), 8u);
    std::fclose(f);
    // Every PNG file begins with these eight bytes.
    EXPECT_EQ(std::memcmp(magic, "\x89PNG\r\n\x1a\n", 8), 0);
    EXPECT_FALSE(gl::saveScreenshot("/nonexistent-folder/shot.png", kSize, kSize, &error));
    EXPECT_NE(error.find("/nonexistent-folder/shot.png"), std::string::npos);

    TexturePtr tex = Texture::solid({1.f, 1.f, 0.f, 1.f});
    const std::uint64_t handle = gl::overlayTexture(tex);
    EXPECT_NE(handle, 0u);
    // The same texture must keep its handle from call to call. A null texture gives 0, so a real
    // one must never get 0.
    EXPECT_EQ(gl::overlayTexture(tex), handle);
    EXPECT_EQ(gl::overlayTexture(nullptr), 0u);
}
