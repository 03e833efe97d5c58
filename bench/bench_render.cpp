// The renderer's CPU cost per frame for a big layout: 400 track pieces of four meshes each and 60
// rolling-stock units of eight parts, seen from a camera above the line with a 1,600 m draw distance.
//
//   BM_QueueBuild     culling and sorting for the camera and for the sun's shadow casters (no GL)
//                     (batched:1 merges the track meshes per 160 m cell and material, units:0 leaves
//                     the consists out, so the draws are the track's alone)
//   BM_RenderSubmit   the whole Renderer::render into an offscreen 64x64 GL context, shadows off and
//                     on. Mesa's llvmpipe runs the vertex shaders inside the draw calls, so with the
//                     full meshes (detail:1) this holds what a GPU would do; with every mesh cut to
//                     a box (detail:0) it is the submission itself: culling, sorting, state and
//                     the draw calls.
#include <SDL.h>
#include <benchmark/benchmark.h>
#include <epoxy/gl.h>

#include <cmath>
#include <cstdlib>
#include <memory>

#include <glm/gtc/matrix_transform.hpp>

#include "platform/core/Node.h"
#include "platform/core/Runtime.h"
#include "platform/input/Input.h"
#include "platform/render/Camera.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/Procedural.h"
#include "platform/render/RenderQueue.h"
#include "platform/render/RenderSettings.h"
#include "platform/render/gl/Renderer.h"

using namespace rc;

namespace {

constexpr int kPieces = 400;
constexpr int kUnits = 60;

// A layout laid out as a 20 x 20 grid of 40 m pieces, each with its own merged meshes (as
// generated track has), and consists parked on the first rows.
struct Layout {
    Runtime runtime;
    Camera* camera = nullptr;

    // `batched`: the track meshes take part in static batching (merged per cell and material);
    // `units`: the consists are there.
    explicit Layout(bool detailed = true, bool batched = false, bool units = true) {
        Input::setScreenSize({1280.f, 720.f});
        CreationBatch batch;
        MaterialPtr bed = Material::create("track"), rail = Material::create("rail"), base = Material::create("base");
        MaterialPtr guide = Material::create("guide");
        base->flatShading = true;
        for (int i = 0; i < kPieces; ++i) {
            const float x = static_cast<float>(i % 20) * 45.f - 450.f, z = static_cast<float>(i / 20) * 45.f;
            Node* piece = Node::create("TrackPeace");
            piece->setPosition({x, 0.f, z});
            // Each mesh of its own, about the size of a 40 m generated piece.
            std::vector<Vec3> path;
            for (int p = 0; p <= 40; ++p) path.push_back({0.f, 0.f, static_cast<float>(p)});
            auto add = [&](const char* name, const std::vector<Vec2>& profile, const MaterialPtr& m) {
                Node* n = Node::create(name, piece);
                MeshRenderer* r = n->addComponent<MeshRenderer>(detailed ? MeshBuilder().extrude(profile, path, false).build()
                                                                         : procedural::box({2.f, 0.5f, 40.f}),
                                                                m);
                r->staticBatching = batched;
            };
            add("Mesh_Track", {{-1.3f, 0.2f}, {1.3f, 0.2f}}, bed);
            add("Mesh_Rail", {{-0.75f, 0.2f}, {-0.75f, 0.35f}, {-0.7f, 0.35f}, {-0.7f, 0.2f}}, rail);
            add("Mesh_Railgrab", {{0.7f, 0.2f}, {0.7f, 0.35f}, {0.75f, 0.35f}, {0.75f, 0.2f}}, guide);
            add("Mesh_Base", {{-2.2f, -0.3f}, {-1.5f, 0.2f}, {1.5f, 0.2f}, {2.2f, -0.3f}}, base);
        }
        MaterialPtr livery = Material::create("livery", {0.6f, 0.1f, 0.1f, 1.f}), dark = Material::create("underframe");
        MaterialPtr roof = Material::create("roof"), glass = Material::create("glass"), metal = Material::create("bogie");
        const MeshPtr body = procedural::box({3.f, 3.2f, 18.f}), frame = procedural::box({2.6f, 0.6f, 18.f});
        const MeshPtr wheel = procedural::cylinder(0.46f, 0.14f, 14, Vec4(1.f));
        for (int u = 0; u < (units ? kUnits : 0); ++u) {
            Node* unit = Node::create("UnitContainer");
            unit->setPosition({static_cast<float>(u % 20) * 45.f - 450.f, 0.4f, static_cast<float>(u / 20) * 45.f + 20.f});
            auto part = [&](const MeshPtr& mesh, const MaterialPtr& m, Vec3 at) {
                Node* n = Node::create("part", unit);
                n->setLocalPosition(at);
                n->addComponent<MeshRenderer>(mesh, m);
            };
            part(body, livery, {0.f, 2.4f, 0.f});
            part(frame, dark, {0.f, 0.8f, 0.f});
            part(procedural::box({2.9f, 0.3f, 17.5f}), roof, {0.f, 4.1f, 0.f});
            part(procedural::box({3.05f, 0.8f, 14.f}), glass, {0.f, 2.8f, 0.f});
            for (float zOffset : {-7.f, -5.5f, 5.5f, 7.f}) part(wheel, metal, {0.f, 0.46f, zOffset});
        }
        Node* eye = Node::create("camera");
        eye->setPosition({0.f, 25.f, -40.f});
        eye->lookAt({0.f, 0.f, 300.f});
        camera = eye->addComponent<Camera>();
        camera->farClip = 1600.f;
        camera->fieldOfView = 60.f;
    }
};

void BM_QueueBuild(benchmark::State& state) {
    Layout layout(true, state.range(0) != 0, state.range(1) != 0);
    RenderQueue queue, shadows;
    const CameraView view = CameraView::of(*layout.camera);
    const Mat4 sun = glm::orthoLH_NO(-72.f, 72.f, -72.f, 72.f, -400.f, 200.f) *
                     glm::lookAtLH(Vec3(0.f), Vec3(0.3f, -0.8f, 0.5f), Vec3(0.f, 1.f, 0.f));
    for (auto _ : state) {
        queue.build(view);
        shadows.buildShadowCasters(Frustum(sun), view.cullingMask);
        benchmark::DoNotOptimize(queue.opaque.data());
        benchmark::DoNotOptimize(shadows.opaque.data());
    }
    state.counters["drawn"] = static_cast<double>(queue.opaque.size());
    state.counters["culled"] = queue.culled;
    state.counters["casters"] = static_cast<double>(shadows.opaque.size());
}
BENCHMARK(BM_QueueBuild)->ArgsProduct({{0, 1}, {0, 1}})->ArgNames({"batched", "units"})->Unit(benchmark::kMillisecond);

// An offscreen GL 3.3 context for the submission benchmark (no window is shown).
struct Context {
    SDL_Window* window = nullptr;
    SDL_GLContext gl = nullptr;
    Context() {
        if (!std::getenv("DISPLAY")) setenv("SDL_VIDEODRIVER", "offscreen", 0);
        if (SDL_Init(SDL_INIT_VIDEO) != 0) return;
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
        SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
        window = SDL_CreateWindow("bench", 0, 0, 64, 64, SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
        if (window) gl = SDL_GL_CreateContext(window);
    }
    ~Context() {
        if (gl) SDL_GL_DeleteContext(gl);
        if (window) SDL_DestroyWindow(window);
        SDL_Quit();
    }
};

void BM_RenderSubmit(benchmark::State& state) {
    Context context;
    if (!context.gl) {
        state.SkipWithError("no GL context (SDL offscreen or X display needed)");
        return;
    }
    Layout layout(state.range(1) != 0, state.range(2) != 0, state.range(3) != 0);
    gl::RendererOptions options;
    options.shadows = state.range(0) != 0;
    gl::Renderer renderer(options);
    std::string error;
    if (!renderer.init(&error)) {
        state.SkipWithError(error.c_str());
        return;
    }
    renderer.render(64, 64);  // uploads every mesh once
    glFinish();
    for (auto _ : state) {
        renderer.render(64, 64);
        state.PauseTiming();
        glFinish();  // the rasteriser's own work is not submission
        state.ResumeTiming();
    }
    state.counters["draw_calls"] = renderer.lastFrame().drawCalls;
    state.counters["culled"] = renderer.lastFrame().culled;
}
BENCHMARK(BM_RenderSubmit)
    ->ArgsProduct({{0, 1}, {0, 1}, {0, 1}, {0, 1}})
    ->ArgNames({"shadows", "detail", "batched", "units"})
    ->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
