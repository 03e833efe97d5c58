/*
 * Draws a frame with OpenGL: render() clears the window, copies the scene's light and fog into one
 * Lighting value, then runs renderCamera for each enabled camera. A camera pass builds its queue,
 * fills the sun's shadow map, and draws opaque items, trees, sky, lines, transparent items and
 * particles in that order, since blended draws need the depth of what lies behind them. Meshes and
 * textures are copied to the GPU the first time a draw asks for them and again when their version
 * changes. The bound vertex array, material and cull mode are remembered to skip repeated GL
 * calls, so code that changes them directly must also reset the remembered value.
 */
#include "platform/render/gl/Renderer.h"

#include <epoxy/gl.h>
#include <stb_image_write.h>

#include <algorithm>
#include <cmath>
#include <unordered_map>
#include <vector>

#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/type_ptr.hpp>

#include "platform/core/Log.h"
#include "platform/core/Node.h"
#include "platform/render/Camera.h"
#include "platform/render/Light.h"
#include "platform/render/LineRenderer.h"
#include "platform/render/ParticleSystem.h"
#include "platform/render/RenderQueue.h"
#include "platform/render/RenderSettings.h"
#include "platform/render/Texture.h"
#include "platform/render/gl/Shaders.h"
#include "platform/render/gl/detail/GlProgram.h"

namespace rc::gl {
namespace {

// The renderer whose init() succeeded last; its destructor clears the pointer, but the destructor
// of another renderer leaves it alone.
Renderer* activeRenderer = nullptr;

// Interleaved vertex of every mesh: position, normal, uv, colour (floats).
struct Vertex {
    // Twelve packed floats make a 48-byte vertex, with the fields at byte offsets 0, 12, 24 and
    // 32. gpuMesh hands these offsets to attributes 0 to 3, so a new field needs an attribute
    // there too.
    float position[3];
    float normal[3];
    float uv[2];
    float color[4];
};
constexpr GLsizei kVertexStride = sizeof(Vertex);

// GL objects made for one mesh. The weak owner does not keep the mesh alive; it tells whether the
// mesh this copy was made from still exists, which the raw pointer used as map key cannot.
struct GpuMesh {
    GLuint vao = 0, vbo = 0, ebo = 0;
    GLsizei indexCount = 0;
    // Mesh version at the last upload; a difference from the mesh's own version makes gpuMesh
    // upload again.
    std::uint64_t version = 0;
    std::weak_ptr<Mesh> owner;
};

// The texture counterpart of GpuMesh, with the same weak owner and version test.
struct GpuTexture {
    GLuint name = 0;
    std::uint64_t version = 0;
    std::weak_ptr<Texture> owner;
};

// Uniform locations are looked up once in init and kept beside the program id. A location of -1,
// which GL gives for a name the linked shader does not use, is ignored by the glUniform calls.
struct LitProgram {
    GLuint id = 0;
    GLint model, instanced, viewProj, shadowMatrix, shadowNormalOffset;
    GLint color, emission, blend, hasNight, nightColor, texture, nightTexture, unlit, flat, fogOn;
    GLint cameraPos, sunDir, sunColor, skyAmbient, groundAmbient, fogColor, fogRange;
    GLint lampCount, lampPos, lampColor, lampDir;
    GLint shadowsOn, shadowMap, shadowTexel;
};

struct DepthProgram {
    GLuint id = 0;
    GLint model, instanced, viewProj;
};

struct SkyProgram {
    GLuint id = 0;
    GLint invViewProj, top, horizon, fogColor, fogOn, sunDir, sunColor, night;
};

struct LineProgram {
    GLuint id = 0;
    GLint viewProj, color, fogOn, fogColor, fogRange, cameraPos;
};

struct ParticleProgram {
    GLuint id = 0;
    GLint viewProj, camRight, camUp, texture, hasTexture, unlit, light, fogOn, fogColor, fogRange, cameraPos;
};

// The lighting of one frame, shared by every camera.
struct Lighting {
    // Unit vector from the scene to the sun, the opposite of the direction in which the light
    // travels.
    Vec3 towardSun{0.f, 1.f, 0.f};
    Vec3 sunColor{1.f};  // colour times intensity
    Vec3 skyAmbient{0.4f};
    Vec3 groundAmbient{0.25f};
    bool fog = true;
    Vec3 fogColor{0.7f};
    Vec2 fogRange{300.f, 1500.f};
    Vec3 skyTop{0.3f, 0.5f, 0.8f}, skyHorizon{0.7f, 0.8f, 0.9f};
    float dayBlend = 1.f;
};

// Below a length of 1e-6 the division would give huge or NaN components, so the fallback is
// returned as it stands; callers pass one that is already of unit length.
Vec3 safeNormalize(Vec3 v, Vec3 fallback) {
    const float len = glm::length(v);
    return len > 1e-6f ? v / len : fallback;
}

}  // namespace

struct Renderer::Impl {
    RendererOptions options;
    FrameInfo frame;
    bool ready = false;
    std::uint64_t frameNumber = 0;

    LitProgram lit;
    DepthProgram depth;
    SkyProgram sky;
    LineProgram line;
    ParticleProgram particle;

    // Keyed by address, which is used for lookup and not dereferenced. References to elements of
    // an unordered_map survive rehashing, so a GpuMesh pointer stays good until sweep or release
    // erases its entry.
    std::unordered_map<const Mesh*, GpuMesh> meshes;
    std::unordered_map<const Texture*, GpuTexture> textures;
    GLuint whiteTexture = 0;
    GLuint emptyVao = 0;  // the sky draws from gl_VertexID alone
    GLuint instanceVbo = 0;
    // Matrices the instance buffer has room for, which may be more than the last upload used.
    std::size_t instanceCapacity = 0;  // matrices
    GLuint lineVao = 0, lineVbo = 0;
    std::size_t lineCapacity = 0;  // bytes
    GLuint particleVao = 0, particleCornerVbo = 0, particleVbo = 0;
    std::size_t particleCapacity = 0;  // bytes
    GLuint shadowTexture = 0, shadowFbo = 0;
    int shadowSize = 0;

    RenderQueue queue;
    RenderQueue shadowQueue;
    Lighting lighting;
    // Vertex floats of the line or particle batch being built; it is cleared for each batch and
    // keeps its memory between them.
    std::vector<float> scratch;

    // ---- state tracking within a pass
    GLuint boundVao = 0;
    const Material* boundMaterial = nullptr;
    int cullState = -1;  // -1 unknown, 0 off, 1 cull back (clockwise front), 2 cull back (mirrored)

    bool init(std::string* error);
    void release();
    GpuMesh* gpuMesh(const MeshPtr& mesh);
    GLuint gpuTexture(const TexturePtr& texture);
    void sweep();

    void gatherLighting();
    void renderCamera(const Camera& camera, int fbWidth, int fbHeight);
    bool renderShadows(const CameraView& view, Mat4& shadowMatrix);
    void setCull(bool doubleSided, bool mirrored);
    void bindVao(GLuint vao);
    void applyMaterial(const Material& m);
    void drawItems(const std::vector<DrawItem>& items, bool transparent);
    void drawTrees(const std::vector<InstancedDraw>& trees, bool depthOnly, GLint modelLoc, GLint instancedLoc);
    void uploadInstances(const std::vector<Mat4>& matrices);
    void drawSky(const CameraView& view);
    void drawLines(const CameraView& view);
    void drawParticles(const CameraView& view);
    void setupLamps(const CameraView& view);
};

// ------------------------------------------------------------------ set-up

bool Renderer::Impl::init(std::string* error) {
    // The same shader bodies serve desktop GL and GLES; the header put in front of them is what
    // differs.
    const char* header = options.gles ? shaders::kEsHeader : shaders::kDesktopHeader;
    auto build = [&](GLuint& id, const char* vs, const char* fs, const char* name) {
        // A program that fails to build leaves id 0 and ends init with false, so `ready` stays
        // false and render draws nothing.
        id = detail::buildProgram(header, vs, fs, name, error);
        return id != 0;
    };
    if (!build(lit.id, shaders::kLitVertex, shaders::kLitFragment, "lit")) return false;
    if (!build(depth.id, shaders::kDepthVertex, shaders::kDepthFragment, "depth")) return false;
    if (!build(sky.id, shaders::kSkyVertex, shaders::kSkyFragment, "sky")) return false;
    if (!build(line.id, shaders::kLineVertex, shaders::kLineFragment, "line")) return false;
    if (!build(particle.id, shaders::kParticleVertex, shaders::kParticleFragment, "particle")) return false;

    auto loc = [](GLuint p, const char* n) { return glGetUniformLocation(p, n); };
    {
        LitProgram& p = lit;
        const GLuint i = p.id;
        p.model = loc(i, "uModel"), p.instanced = loc(i, "uInstanced"), p.viewProj = loc(i, "uViewProj");
        p.shadowMatrix = loc(i, "uShadowMatrix"), p.shadowNormalOffset = loc(i, "uShadowNormalOffset");
        p.color = loc(i, "uColor"), p.emission = loc(i, "uEmission"), p.blend = loc(i, "uBlend");
        p.hasNight = loc(i, "uHasNight"), p.nightColor = loc(i, "uNightColor"), p.texture = loc(i, "uTexture");
        p.nightTexture = loc(i, "uNightTexture"), p.unlit = loc(i, "uUnlit"), p.flat = loc(i, "uFlat");
        p.fogOn = loc(i, "uFogOn"), p.cameraPos = loc(i, "uCameraPos"), p.sunDir = loc(i, "uSunDir");
        p.sunColor = loc(i, "uSunColor"), p.skyAmbient = loc(i, "uSkyAmbient"), p.groundAmbient = loc(i, "uGroundAmbient");
        p.fogColor = loc(i, "uFogColor"), p.fogRange = loc(i, "uFogRange"), p.lampCount = loc(i, "uLampCount");
        p.lampPos = loc(i, "uLampPos"), p.lampColor = loc(i, "uLampColor"), p.lampDir = loc(i, "uLampDir");
        p.shadowsOn = loc(i, "uShadowsOn"), p.shadowMap = loc(i, "uShadowMap"), p.shadowTexel = loc(i, "uShadowTexel");
        // glUniform acts on the program in use, so the program is bound before its samplers are
        // set. Sampler values stay with the program, so once is enough: unit 0 holds the texture,
        // 1 the night texture and 2 the shadow map. applyMaterial and renderCamera must bind to
        // these same units.
        glUseProgram(i);
        glUniform1i(p.texture, 0);
        glUniform1i(p.nightTexture, 1);
        glUniform1i(p.shadowMap, 2);
    }
    depth.model = loc(depth.id, "uModel"), depth.instanced = loc(depth.id, "uInstanced");
    depth.viewProj = loc(depth.id, "uViewProj");
    {
        SkyProgram& p = sky;
        const GLuint i = p.id;
        p.invViewProj = loc(i, "uInvViewProj"), p.top = loc(i, "uTop"), p.horizon = loc(i, "uHorizon");
        p.fogColor = loc(i, "uFogColor"), p.fogOn = loc(i, "uFogOn"), p.sunDir = loc(i, "uSunDir");
        p.sunColor = loc(i, "uSunColor"), p.night = loc(i, "uNight");
    }
    {
        LineProgram& p = line;
        const GLuint i = p.id;
        p.viewProj = loc(i, "uViewProj"), p.color = loc(i, "uColor"), p.fogOn = loc(i, "uFogOn");
        p.fogColor = loc(i, "uFogColor"), p.fogRange = loc(i, "uFogRange"), p.cameraPos = loc(i, "uCameraPos");
    }
    {
        ParticleProgram& p = particle;
        const GLuint i = p.id;
        p.viewProj = loc(i, "uViewProj"), p.camRight = loc(i, "uCamRight"), p.camUp = loc(i, "uCamUp");
        p.texture = loc(i, "uTexture"), p.hasTexture = loc(i, "uHasTexture"), p.unlit = loc(i, "uUnlit");
        p.light = loc(i, "uLight"), p.fogOn = loc(i, "uFogOn"), p.fogColor = loc(i, "uFogColor");
        p.fogRange = loc(i, "uFogRange"), p.cameraPos = loc(i, "uCameraPos");
        glUseProgram(i);
        glUniform1i(p.texture, 0);
    }
    glUseProgram(0);

    // Stands in for a missing texture: sampling it gives 1 in each channel, so a multiplied colour
    // is left unchanged.
    const std::uint8_t white[4] = {255, 255, 255, 255};
    glGenTextures(1, &whiteTexture);
    glBindTexture(GL_TEXTURE_2D, whiteTexture);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, white);
    // The default minifying filter needs mipmaps, and a texture with a single level would then
    // count as incomplete and not sample as white.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);

    glGenVertexArrays(1, &emptyVao);
    glGenBuffers(1, &instanceVbo);

    glGenVertexArrays(1, &lineVao);
    glGenBuffers(1, &lineVbo);
    glBindVertexArray(lineVao);
    glBindBuffer(GL_ARRAY_BUFFER, lineVbo);
    glEnableVertexAttribArray(0);
    // The vertex array remembers the buffer bound at this call. drawLines can later give lineVbo
    // new storage without setting the attribute again, because the buffer name stays the same.
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, 3 * sizeof(float), nullptr);

    // Particles: a unit quad (triangle strip) plus per-instance centre and size, spin, colour.
    const float corners[8] = {-1.f, -1.f, 1.f, -1.f, -1.f, 1.f, 1.f, 1.f};
    glGenVertexArrays(1, &particleVao);
    glGenBuffers(1, &particleCornerVbo);
    glGenBuffers(1, &particleVbo);
    glBindVertexArray(particleVao);
    glBindBuffer(GL_ARRAY_BUFFER, particleCornerVbo);
    glBufferData(GL_ARRAY_BUFFER, sizeof(corners), corners, GL_STATIC_DRAW);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, 2 * sizeof(float), nullptr);
    glBindBuffer(GL_ARRAY_BUFFER, particleVbo);
    // Nine floats per particle: centre and size in attribute 1, spin in attribute 2 at float 4,
    // colour in attribute 3 at float 5. drawParticles writes its records in this order.
    const GLsizei stride = 9 * sizeof(float);
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 4, GL_FLOAT, GL_FALSE, stride, nullptr);
    // A divisor of 1 advances the attribute once per particle, while the corner in attribute 0,
    // which has none, advances with each of the four vertices.
    glVertexAttribDivisor(1, 1);
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 1, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(4 * sizeof(float)));
    glVertexAttribDivisor(2, 1);
    glEnableVertexAttribArray(3);
    glVertexAttribPointer(3, 4, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(5 * sizeof(float)));
    glVertexAttribDivisor(3, 1);
    glBindVertexArray(0);
    glBindBuffer(GL_ARRAY_BUFFER, 0);

    if (options.shadows) {
        // A request of 100 becomes 256 and one of 10000 becomes 8192. The result also sets the
        // size of a shadow texel in renderShadows and renderCamera.
        shadowSize = std::clamp(options.shadowMapSize, 256, 8192);
        glGenTextures(1, &shadowTexture);
        glBindTexture(GL_TEXTURE_2D, shadowTexture);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT24, shadowSize, shadowSize, 0, GL_DEPTH_COMPONENT,
                     GL_UNSIGNED_INT, nullptr);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
        // With comparison on, a lookup returns the result of testing a reference depth against the
        // stored one, not the depth itself; GL_LEQUAL passes where the reference is no farther
        // from the sun than the nearest caster.
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_REF_TO_TEXTURE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_FUNC, GL_LEQUAL);
        glGenFramebuffers(1, &shadowFbo);
        glBindFramebuffer(GL_FRAMEBUFFER, shadowFbo);
        glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, shadowTexture, 0);
        // The framebuffer has a depth attachment and no colour, so colour drawing and reading are
        // turned off for it before completeness is checked.
        const GLenum none = GL_NONE;
        glDrawBuffers(1, &none);
        glReadBuffer(GL_NONE);
        const GLenum status = glCheckFramebufferStatus(GL_FRAMEBUFFER);
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        // An incomplete framebuffer costs the shadows, not the renderer: init goes on and
        // succeeds.
        if (status != GL_FRAMEBUFFER_COMPLETE) {
            Log::warning("sun shadows are off: the shadow framebuffer is incomplete");
            options.shadows = false;
        }
    }
    glBindTexture(GL_TEXTURE_2D, 0);
    ready = true;
    return true;
}

// Deletes the GL objects, so the context that made them must still be current. GL ignores the name
// 0 in the delete calls for buffers and arrays, which covers shadow or mesh objects that were not
// made.
void Renderer::Impl::release() {
    for (auto& [key, m] : meshes) {
        glDeleteVertexArrays(1, &m.vao);
        glDeleteBuffers(1, &m.vbo);
        glDeleteBuffers(1, &m.ebo);
    }
    meshes.clear();
    for (auto& [key, t] : textures) glDeleteTextures(1, &t.name);
    textures.clear();
    for (GLuint p : {lit.id, depth.id, sky.id, line.id, particle.id})
        if (p) glDeleteProgram(p);
    const GLuint buffers[] = {instanceVbo, lineVbo, particleCornerVbo, particleVbo};
    glDeleteBuffers(4, buffers);
    const GLuint arrays[] = {emptyVao, lineVao, particleVao};
    glDeleteVertexArrays(3, arrays);
    if (whiteTexture) glDeleteTextures(1, &whiteTexture);
    if (shadowTexture) glDeleteTextures(1, &shadowTexture);
    if (shadowFbo) glDeleteFramebuffers(1, &shadowFbo);
    ready = false;
}

// ------------------------------------------------------------------ GPU copies

GpuMesh* Renderer::Impl::gpuMesh(const MeshPtr& mesh) {
    if (!mesh) return nullptr;
    // Finds or creates the entry in one lookup; `added` marks a fresh one, which has no GL objects
    // yet. An entry whose mesh has died keeps its GL objects, and they are filled again for the
    // new mesh at that address.
    auto [it, added] = meshes.try_emplace(mesh.get());
    GpuMesh& g = it->second;
    // The same address may belong to a new mesh once the old one died: the weak handle tells.
    const bool stale = added || g.owner.expired() || g.version != mesh->version();
    if (!stale) return &g;
    if (!g.vao) {
        glGenVertexArrays(1, &g.vao);
        glGenBuffers(1, &g.vbo);
        glGenBuffers(1, &g.ebo);
        // The element buffer binding belongs to the vertex array, so the array is bound first.
        // Afterwards binding the array brings its index buffer back, and the upload below does not
        // bind it again.
        bindVao(g.vao);
        glBindBuffer(GL_ARRAY_BUFFER, g.vbo);
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, g.ebo);
        glEnableVertexAttribArray(0);
        glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, kVertexStride, reinterpret_cast<void*>(offsetof(Vertex, position)));
        glEnableVertexAttribArray(1);
        glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, kVertexStride, reinterpret_cast<void*>(offsetof(Vertex, normal)));
        glEnableVertexAttribArray(2);
        glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, kVertexStride, reinterpret_cast<void*>(offsetof(Vertex, uv)));
        glEnableVertexAttribArray(3);
        glVertexAttribPointer(3, 4, GL_FLOAT, GL_FALSE, kVertexStride, reinterpret_cast<void*>(offsetof(Vertex, color)));
    }
    const Mesh& m = *mesh;
    std::vector<Vertex> vertices(m.vertices.size());
    for (std::size_t i = 0; i < vertices.size(); ++i) {
        Vertex& v = vertices[i];
        const Vec3 p = m.vertices[i];
        // Normals, uv and colours may be shorter than the positions or empty: a missing normal
        // points up, a missing uv is 0 and a missing colour is white, which leaves the material's
        // colour as it is.
        const Vec3 n = i < m.normals.size() ? m.normals[i] : Vec3(0.f, 1.f, 0.f);
        const Vec2 uv = i < m.uv.size() ? m.uv[i] : Vec2(0.f);
        const Vec4 c = i < m.colors.size() ? m.colors[i] : Vec4(1.f);
        v = {{p.x, p.y, p.z}, {n.x, n.y, n.z}, {uv.x, uv.y}, {c.x, c.y, c.z, c.w}};
    }
    // Indices past the vertex array would read outside the buffer: drop such triangles.
    std::vector<std::uint32_t> indices;
    indices.reserve(m.triangles.size());
    // Testing t + 2 ignores an incomplete last triangle. With 7 indices the loop takes t = 0 and t
    // = 3 and stops at t = 6, because 8 is not below 7.
    for (std::size_t t = 0; t + 2 < m.triangles.size(); t += 3) {
        const auto a = m.triangles[t], b = m.triangles[t + 1], c = m.triangles[t + 2];
        if (a < vertices.size() && b < vertices.size() && c < vertices.size()) indices.insert(indices.end(), {a, b, c});
    }
    bindVao(g.vao);
    glBindBuffer(GL_ARRAY_BUFFER, g.vbo);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vertices.size() * sizeof(Vertex)), vertices.data(), GL_STATIC_DRAW);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(indices.size() * sizeof(std::uint32_t)), indices.data(),
                 GL_STATIC_DRAW);
    // The count after dropping triangles, which may be 0; the draw loops skip such a mesh.
    g.indexCount = static_cast<GLsizei>(indices.size());
    g.version = m.version();
    g.owner = mesh;
    return &g;
}

// Returns the GL name for a texture, uploading it when it is new, its address has been reused or
// its version has moved. An upload binds the texture to the active unit, so callers select the
// unit before calling.
GLuint Renderer::Impl::gpuTexture(const TexturePtr& texture) {
    if (!texture) return whiteTexture;
    auto [it, added] = textures.try_emplace(texture.get());
    GpuTexture& g = it->second;
    if (!added && !g.owner.expired() && g.version == texture->version()) return g.name;
    if (!g.name) glGenTextures(1, &g.name);
    glBindTexture(GL_TEXTURE_2D, g.name);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, texture->width(), texture->height(), 0, GL_RGBA, GL_UNSIGNED_BYTE,
                 texture->pixels().data());
    // Wrapping and filtering are set during an upload, so changing `repeat` or `nearestFilter`
    // takes effect after the texture's version is bumped with markChanged.
    const GLint wrap = texture->repeat ? GL_REPEAT : GL_CLAMP_TO_EDGE;
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, wrap);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, wrap);
    if (texture->nearestFilter) {
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    } else {
        // The mipmaps are made from the level just uploaded, so this must follow glTexImage2D.
        // Nearest filtering reads level 0 alone and goes without them.
        glGenerateMipmap(GL_TEXTURE_2D);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    }
    g.version = texture->version();
    g.owner = texture;
    return g.name;
}

// Frees the copies whose mesh or texture no longer exists. It erases map entries and so
// invalidates GpuMesh pointers; render calls it after the last draw for that reason.
void Renderer::Impl::sweep() {
    for (auto it = meshes.begin(); it != meshes.end();) {
        if (it->second.owner.expired()) {
            // GL may hand out a deleted name again. If boundVao still held it, bindVao would take
            // the new array for the one already bound and skip the call.
            if (boundVao == it->second.vao) bindVao(0);
            glDeleteVertexArrays(1, &it->second.vao);
            glDeleteBuffers(1, &it->second.vbo);
            glDeleteBuffers(1, &it->second.ebo);
            it = meshes.erase(it);
        } else {
            ++it;
        }
    }
    for (auto it = textures.begin(); it != textures.end();) {
        if (it->second.owner.expired()) {
            glDeleteTextures(1, &it->second.name);
            it = textures.erase(it);
        } else {
            ++it;
        }
    }
}

// ------------------------------------------------------------------ state helpers

void Renderer::Impl::bindVao(GLuint vao) {
    if (boundVao == vao) return;
    glBindVertexArray(vao);
    boundVao = vao;
}

// Double-sided surfaces give state 0 whatever `mirrored` says, because winding matters only while
// culling is on.
void Renderer::Impl::setCull(bool doubleSided, bool mirrored) {
    const int want = doubleSided ? 0 : (mirrored ? 2 : 1);
    if (want == cullState) return;
    if (want == 0) {
        glDisable(GL_CULL_FACE);
    } else {
        // Covers both unknown (-1) and off (0). Going from 1 to 2 changes the front-face rule
        // alone, as culling is already on.
        if (cullState <= 0) glEnable(GL_CULL_FACE);
        // Front faces wind clockwise as the camera sees them; a mirroring transform turns them.
        glFrontFace(want == 1 ? GL_CW : GL_CCW);
    }
    cullState = want;
}

// Sends a material's values to the lit program, which must be the one in use. A material is
// recognised by its address, so edits made between two draws with it show up after boundMaterial
// has been reset.
void Renderer::Impl::applyMaterial(const Material& m) {
    if (boundMaterial == &m) return;
    boundMaterial = &m;
    const LitProgram& p = lit;
    const Vec4 color = m.getColor("_Color");
    const Vec4 emission = m.getColor("_EmissionColor");
    glUniform4fv(p.color, 1, glm::value_ptr(color));
    glUniform3f(p.emission, emission.x, emission.y, emission.z);
    // A material's own "_Blend" wins; without one it follows the scene's day blend, 1 at noon and
    // 0 at night.
    glUniform1f(p.blend, m.getFloat("_Blend", lighting.dayBlend));
    // Either a night colour or a night texture is enough. The part that is missing falls back to
    // the day version, so a material with just a night texture keeps its day colour.
    const bool night = m.hasColor("_NightColor") || m.nightTexture;
    glUniform1i(p.hasNight, night);
    if (night) {
        const Vec4 nightColor = m.hasColor("_NightColor") ? m.getColor("_NightColor") : color;
        glUniform4fv(p.nightColor, 1, glm::value_ptr(nightColor));
    }
    glUniform1i(p.unlit, m.unlit);
    glUniform1i(p.flat, m.flatShading);
    glUniform1i(p.fogOn, lighting.fog && m.fog);
    // The unit is selected before gpuTexture runs, since an upload inside it binds to the active
    // unit. Unit 0 is made active again at the end, which later binds count on.
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, gpuTexture(m.texture));
    glActiveTexture(GL_TEXTURE1);
    glBindTexture(GL_TEXTURE_2D, m.nightTexture ? gpuTexture(m.nightTexture) : gpuTexture(m.texture));
    glActiveTexture(GL_TEXTURE0);
    // Sets the blend factors only; drawItems turns blending itself on and off, so an opaque
    // material can leave the factors as they were.
    switch (m.blend) {
        case BlendMode::Opaque: break;
        case BlendMode::Transparent: glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA); break;
        case BlendMode::Additive: glBlendFunc(GL_SRC_ALPHA, GL_ONE); break;
    }
}

// ------------------------------------------------------------------ frame

void Renderer::Impl::gatherLighting() {
    const RenderSettings& s = RenderSettings::current();
    Lighting& l = lighting;
    Vec3 travel = s.sunDirection;
    Vec3 sunColor = s.sunColor * s.sunIntensity;
    if (const Light* sun = Light::activeSun()) {
        travel = sun->node().forward();
        sunColor = sun->color * sun->intensity;
    }
    // A direction of zero length is taken as light travelling straight down, which puts the sun
    // overhead.
    l.towardSun = -safeNormalize(travel, Vec3(0.f, -1.f, 0.f));
    l.sunColor = sunColor;
    l.skyAmbient = s.ambientSkyColor;
    // Light bounced off the ground is dimmer and warmer than the sky's.
    l.groundAmbient = s.ambientSkyColor * Vec3(0.55f, 0.5f, 0.45f);
    l.fog = s.fog;
    l.fogColor = s.fogColor;
    // Keeps the fog's end past its start, so the range does not collapse or turn round: a start of
    // 300 with an end of 200 gives 300 to 300.001.
    l.fogRange = {s.fogStart, std::max(s.fogEnd, s.fogStart + 1e-3f)};
    l.skyTop = s.skyTopColor;
    l.skyHorizon = s.skyHorizonColor;
    l.dayBlend = std::clamp(s.dayBlend, 0.f, 1.f);
}

// Chooses the lamps for one camera and sends them to the lit program, which must be in use. At
// most kMaxLamps are kept, and they are chosen anew for each camera because the score depends on
// its position.
void Renderer::Impl::setupLamps(const CameraView& view) {
    struct Lamp {
        const Light* light;
        float score;
    };
    std::vector<Lamp> lamps;
    for (const Light* l : RenderRegistry<Light>::all()) {
        if (l->type == LightType::Sun || !l->isActiveAndEnabled() || l->intensity <= 0.f || l->range <= 0.f) continue;
        // Lamps whose reach comes nearest to the camera matter most.
        lamps.push_back({l, glm::length(l->node().position() - view.position) - l->range});
    }
    const std::size_t count = std::min<std::size_t>(lamps.size(), shaders::kMaxLamps);
    // Orders just the first `count` entries; the lamps after them are dropped and need no order.
    std::partial_sort(lamps.begin(), lamps.begin() + static_cast<std::ptrdiff_t>(count), lamps.end(),
                      [](const Lamp& a, const Lamp& b) { return a.score < b.score; });
    Vec4 pos[shaders::kMaxLamps], color[shaders::kMaxLamps], dir[shaders::kMaxLamps];
    for (std::size_t i = 0; i < count; ++i) {
        const Light& l = *lamps[i].light;
        pos[i] = Vec4(l.node().position(), l.range);
        color[i] = Vec4(l.color * l.intensity, 1.f);
        // The spot angle is the full cone, so half of it is used: 90 degrees gives cos 45, about
        // 0.707. The clamp keeps the half angle between 0.5 and 89.5 degrees and the cosine above
        // 0.
        const float cosHalf = std::cos(std::clamp(l.spotAngle, 1.f, 179.f) * 0.5f * math::kDegToRad);
        // The -2 in w lies below any cosine, so a lamp that is not a spot cannot be confused with
        // a cone of some angle.
        dir[i] = l.type == LightType::Spot ? Vec4(l.node().forward(), cosHalf) : Vec4(0.f, -1.f, 0.f, -2.f);
    }
    glUniform1i(lit.lampCount, static_cast<GLint>(count));
    if (count) {
        glUniform4fv(lit.lampPos, static_cast<GLsizei>(count), glm::value_ptr(pos[0]));
        glUniform4fv(lit.lampColor, static_cast<GLsizei>(count), glm::value_ptr(color[0]));
        glUniform4fv(lit.lampDir, static_cast<GLsizei>(count), glm::value_ptr(dir[0]));
    }
}

// Copies the matrices to the start of the shared instance buffer, replacing the previous batch. It
// leaves that buffer bound to GL_ARRAY_BUFFER, which drawTrees needs when it sets the attribute
// pointers.
void Renderer::Impl::uploadInstances(const std::vector<Mat4>& matrices) {
    glBindBuffer(GL_ARRAY_BUFFER, instanceVbo);
    if (matrices.size() > instanceCapacity) {
        // Grows at least twofold so that slowly rising counts do not reallocate each time: with
        // room for 100, a batch of 120 makes room for 200 and one of 500 for exactly 500.
        instanceCapacity = std::max<std::size_t>(matrices.size(), instanceCapacity * 2);
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(instanceCapacity * sizeof(Mat4)), nullptr, GL_STREAM_DRAW);
    }
    glBufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(matrices.size() * sizeof(Mat4)), matrices.data());
}

// Serves both the colour pass and the shadow pass. The program that owns `instancedLoc` must be in
// use, and with `depthOnly` the material and cull mode are left as the caller set them.
void Renderer::Impl::drawTrees(const std::vector<InstancedDraw>& trees, bool depthOnly, GLint modelLoc, GLint instancedLoc) {
    for (const InstancedDraw& batch : trees) {
        if (batch.instances.empty() || !batch.mesh || !*batch.mesh || !batch.material) continue;
        GpuMesh* g = gpuMesh(*batch.mesh);
        if (!g || g->indexCount == 0) continue;
        if (!depthOnly) {
            applyMaterial(*batch.material);
            setCull(batch.material->doubleSided, false);
        }
        // Must come after gpuMesh, which may bind a vertex buffer of its own, and before the
        // pointers below, which record whichever array buffer is bound.
        uploadInstances(batch.instances);
        bindVao(g->vao);
        // A matrix takes four attributes, 4 to 7, one column each, at byte offsets 0, 16, 32 and
        // 48 of a 64-byte stride.
        for (GLuint k = 0; k < 4; ++k) {
            glEnableVertexAttribArray(4 + k);
            glVertexAttribPointer(4 + k, 4, GL_FLOAT, GL_FALSE, sizeof(Mat4), reinterpret_cast<void*>(k * sizeof(Vec4)));
            glVertexAttribDivisor(4 + k, 1);
        }
        glUniform1i(instancedLoc, 1);
        glDrawElementsInstanced(GL_TRIANGLES, g->indexCount, GL_UNSIGNED_INT, nullptr,
                                static_cast<GLsizei>(batch.instances.size()));
        // Back to the single-model path, and the instance attributes go off, because drawItems may
        // use the same program and the same mesh's vertex array afterwards.
        glUniform1i(instancedLoc, 0);
        for (GLuint k = 0; k < 4; ++k) glDisableVertexAttribArray(4 + k);
        ++frame.drawCalls;
        // Counted in the colour pass alone, so a tree that also casts a shadow is not counted
        // twice for one camera; draw calls do include both passes.
        if (!depthOnly) frame.instances += static_cast<int>(batch.instances.size());
    }
    (void)modelLoc;
}

// Draws the items in the order of the queue with the lit program, which must be in use. The mesh
// and material pointers are followed without a test, so the queue has to set both.
void Renderer::Impl::drawItems(const std::vector<DrawItem>& items, bool transparent) {
    if (transparent) {
        glEnable(GL_BLEND);
        // Transparent surfaces are tested against depth but do not write it, so one of them does
        // not hide another drawn later.
        glDepthMask(GL_FALSE);
    }
    for (const DrawItem& d : items) {
        GpuMesh* g = gpuMesh(*d.mesh);
        if (!g || g->indexCount == 0) continue;
        applyMaterial(*d.material);
        setCull(d.material->doubleSided, d.mirrored);
        bindVao(g->vao);
        glUniformMatrix4fv(lit.model, 1, GL_FALSE, glm::value_ptr(d.model));
        glDrawElements(GL_TRIANGLES, g->indexCount, GL_UNSIGNED_INT, nullptr);
        ++frame.drawCalls;
    }
    if (transparent) {
        glDisable(GL_BLEND);
        glDepthMask(GL_TRUE);
    }
}

// Fills the shadow map for one camera and returns whether it may be used. On false the caller must
// ignore `shadowMatrix` and the map, which can still hold an earlier camera's depths. On true the
// depth program, the map's viewport and the cull state stay set, and the caller sets its own.
bool Renderer::Impl::renderShadows(const CameraView& view, Mat4& shadowMatrix) {
    // A height of 0.02 is a sun about 1.1 degrees above the horizon; below that, shadows would
    // stretch almost without end.
    if (!options.shadows || !shadowFbo || lighting.towardSun.y <= 0.02f) return false;
    if (glm::length(lighting.sunColor) < 1e-3f) return false;
    // An orthographic box along the sun around the part of the view that receives shadows. Its
    // centre moves in whole texels so shadow edges stay still while the camera moves.
    const float reach = std::min(options.shadowDistance, view.farClip);
    // With a reach of 200 m the centre lies 100 m ahead and the radius is 120 m, so along the view
    // direction the region runs from 20 m behind the camera to 220 m ahead.
    const float radius = reach * 0.6f;
    const Vec3 center = view.position + view.forward * (reach * 0.5f);
    const Vec3 travel = -lighting.towardSun;
    // The up vector must not be parallel to the view direction or the matrix degenerates, so a
    // nearly vertical sun uses the z axis.
    const Vec3 up = std::abs(travel.y) > 0.99f ? Vec3(0.f, 0.f, 1.f) : Vec3(0.f, 1.f, 0.f);
    // Looking from the origin makes this a pure rotation. A fixed world point then keeps its
    // light-space coordinates while the camera moves, which the snapping below depends on.
    const Mat4 lightView = glm::lookAtLH(Vec3(0.f), travel, up);
    Vec3 c = Vec3(lightView * Vec4(center, 1.f));
    // A radius of 120 m on a 2048 map gives texels of 240 / 2048, about 0.117 m. A centre at x =
    // 10.05 snaps down to 85 texels, about 9.96.
    const float texel = 2.f * radius / static_cast<float>(shadowSize);
    c.x = std::floor(c.x / texel) * texel;
    c.y = std::floor(c.y / texel) * texel;
    const float behind = 300.f;  // casters up-sun of the box (hills, tall buildings) still cast
    const Mat4 lightProj = glm::orthoLH_NO(c.x - radius, c.x + radius, c.y - radius, c.y + radius, c.z - radius - behind, c.z + radius);
    const Mat4 lightViewProj = lightProj * lightView;
    shadowMatrix = lightViewProj;

    // Casters are chosen by the light's box and not by the camera's frustum, because something
    // outside the view can throw its shadow into it.
    shadowQueue.buildShadowCasters(Frustum(lightViewProj), view.cullingMask);
    if (shadowQueue.opaque.empty() && shadowQueue.trees.empty()) return false;

    glBindFramebuffer(GL_FRAMEBUFFER, shadowFbo);
    glViewport(0, 0, shadowSize, shadowSize);
    // glClear obeys the scissor box and the depth mask, so both are set before it; otherwise a
    // part of the map, or all of it, would keep old depths.
    glDisable(GL_SCISSOR_TEST);
    glDepthMask(GL_TRUE);
    glClear(GL_DEPTH_BUFFER_BIT);
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LESS);
    glEnable(GL_POLYGON_OFFSET_FILL);
    // Pushes the stored depths a little away from the sun, so that a lit surface does not shade
    // itself through rounding. It is turned off after the casters so that the colour pass is not
    // shifted.
    glPolygonOffset(2.f, 4.f);
    setCull(true, false);  // open meshes (ground planes, leaves) must cast from both sides
    glUseProgram(depth.id);
    glUniformMatrix4fv(depth.viewProj, 1, GL_FALSE, glm::value_ptr(lightViewProj));
    glUniform1i(depth.instanced, 0);
    for (const DrawItem& d : shadowQueue.opaque) {
        GpuMesh* g = gpuMesh(*d.mesh);
        if (!g || g->indexCount == 0) continue;
        bindVao(g->vao);
        glUniformMatrix4fv(depth.model, 1, GL_FALSE, glm::value_ptr(d.model));
        glDrawElements(GL_TRIANGLES, g->indexCount, GL_UNSIGNED_INT, nullptr);
        ++frame.drawCalls;
    }
    drawTrees(shadowQueue.trees, true, depth.model, depth.instanced);
    glDisable(GL_POLYGON_OFFSET_FILL);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    return true;
}

// Runs after the opaque surfaces, so the depth test rejects sky pixels that are already covered.
void Renderer::Impl::drawSky(const CameraView& view) {
    glUseProgram(sky.id);
    // The sky's rays come from the camera's rotation only, so a far clip never cuts it.
    Mat4 rotationOnly = view.view;
    // Column 3 of the view matrix is its translation; replacing it keeps the rotation.
    rotationOnly[3] = Vec4(0.f, 0.f, 0.f, 1.f);
    const Mat4 inv = glm::inverse(view.projection * rotationOnly);
    glUniformMatrix4fv(sky.invViewProj, 1, GL_FALSE, glm::value_ptr(inv));
    glUniform3fv(sky.top, 1, glm::value_ptr(lighting.skyTop));
    glUniform3fv(sky.horizon, 1, glm::value_ptr(lighting.skyHorizon));
    glUniform3fv(sky.fogColor, 1, glm::value_ptr(lighting.fogColor));
    glUniform1i(sky.fogOn, lighting.fog);
    glUniform3fv(sky.sunDir, 1, glm::value_ptr(lighting.towardSun));
    glUniform3fv(sky.sunColor, 1, glm::value_ptr(lighting.sunColor));
    glUniform1f(sky.night, 1.f - lighting.dayBlend);
    // GL_LEQUAL accepts a fragment lying exactly at the cleared depth, which GL_LESS would reject.
    // The sky writes no depth, and both settings are put back for the lines and transparent items
    // that follow.
    glDepthFunc(GL_LEQUAL);
    glDepthMask(GL_FALSE);
    setCull(true, false);
    bindVao(emptyVao);
    glDrawArrays(GL_TRIANGLES, 0, 3);
    ++frame.drawCalls;
    glDepthMask(GL_TRUE);
    glDepthFunc(GL_LESS);
}

// Builds each line's ribbon on the CPU for this view, uploads it and draws it. Lines are drawn in
// registry order, without sorting, and the program is bound at the first visible one, so a view
// with none changes no GL state.
void Renderer::Impl::drawLines(const CameraView& view) {
    bool programSet = false;
    for (const LineRenderer* lr : RenderRegistry<LineRenderer>::all()) {
        if (!lr->isActiveAndEnabled() || lr->points.size() < 2 || lr->width <= 0.f) continue;
        // A layer is one bit of the mask: layer 3 is visible when bit 3, value 8, is set.
        if (!((view.cullingMask >> lr->node().layer()) & 1u)) continue;
        // A ribbon of two vertices per point, turned about the line to face the camera.
        const std::size_t n = lr->points.size();
        // A loop has one more segment, from the last point back to the first: four points give 4
        // segments when looped and 3 when open.
        const std::size_t segments = lr->loop ? n : n - 1;
        std::vector<Vec3> world(n);
        for (std::size_t i = 0; i < n; ++i) world[i] = lr->worldPoint(i);
        const float half = lr->width * 0.5f;
        auto sideAt = [&](std::size_t i) {
            // The tangent runs from the previous point to the next, so inner points average the
            // directions of their two segments. The ends of an open line have one neighbour and
            // use the point itself for the other.
            const Vec3 prev = i > 0 ? world[i - 1] : (lr->loop ? world[n - 1] : world[i]);
            const Vec3 next = i + 1 < n ? world[i + 1] : (lr->loop ? world[0] : world[i]);
            const Vec3 tangent = safeNormalize(next - prev, Vec3(1.f, 0.f, 0.f));
            // An orthographic view looks the same way everywhere, so the direction to the eye is
            // constant; in perspective it differs from point to point.
            const Vec3 toEye = view.orthographic ? -view.forward : safeNormalize(view.position - world[i], -view.forward);
            // The cross product vanishes when the line points straight at the eye, and the
            // fallback then gives the ribbon a vertical side. Half the width goes to each side of
            // the point.
            return safeNormalize(glm::cross(tangent, toEye), Vec3(0.f, 1.f, 0.f)) * half;
        };
        std::vector<Vec3> sides(n);
        for (std::size_t i = 0; i < n; ++i) sides[i] = sideAt(i);
        scratch.clear();
        // Each segment is two triangles, six vertices of three floats, hence 18.
        scratch.reserve(segments * 18);
        auto put = [&](Vec3 v) { scratch.insert(scratch.end(), {v.x, v.y, v.z}); };
        for (std::size_t s = 0; s < segments; ++s) {
            // The remainder joins the end of a loop to point 0; on an open line s + 1 stays below
            // n. Neighbouring segments share the side vector of their common point, so the ribbon
            // has no gap at a bend.
            const std::size_t a = s, b = (s + 1) % n;
            const Vec3 a0 = world[a] - sides[a], a1 = world[a] + sides[a];
            const Vec3 b0 = world[b] - sides[b], b1 = world[b] + sides[b];
            put(a0), put(a1), put(b1), put(a0), put(b1), put(b0);
        }
        if (!programSet) {
            glUseProgram(line.id);
            glUniformMatrix4fv(line.viewProj, 1, GL_FALSE, glm::value_ptr(view.viewProjection));
            glUniform3fv(line.fogColor, 1, glm::value_ptr(lighting.fogColor));
            glUniform2fv(line.fogRange, 1, glm::value_ptr(lighting.fogRange));
            glUniform3fv(line.cameraPos, 1, glm::value_ptr(view.position));
            setCull(true, false);
            bindVao(lineVao);
            programSet = true;
        }
        const Vec4 color = lr->material ? lr->material->color() : Vec4(1.f);
        // A line without a material is white and opaque. A colour with alpha below 1 blends even
        // when its material is opaque.
        const bool blended = (lr->material && lr->material->blend != BlendMode::Opaque) || color.w < 1.f;
        glUniform4fv(line.color, 1, glm::value_ptr(color));
        glUniform1i(line.fogOn, lighting.fog && (!lr->material || lr->material->fog));
        if (blended) {
            glEnable(GL_BLEND);
            glBlendFunc(GL_SRC_ALPHA, lr->material && lr->material->blend == BlendMode::Additive ? GL_ONE : GL_ONE_MINUS_SRC_ALPHA);
            glDepthMask(GL_FALSE);
        }
        glBindBuffer(GL_ARRAY_BUFFER, lineVbo);
        const std::size_t bytes = scratch.size() * sizeof(float);
        if (bytes > lineCapacity) {
            lineCapacity = std::max(bytes, lineCapacity * 2);
            glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(lineCapacity), nullptr, GL_STREAM_DRAW);
        }
        glBufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(bytes), scratch.data());
        glDrawArrays(GL_TRIANGLES, 0, static_cast<GLsizei>(scratch.size() / 3));
        ++frame.drawCalls;
        if (blended) {
            glDisable(GL_BLEND);
            glDepthMask(GL_TRUE);
        }
    }
}

// Draws particle systems from far to near by the distance of their nodes, and the particles within
// each one far to near as well. Systems that overlap are not mixed: each is drawn whole in one
// instanced call.
void Renderer::Impl::drawParticles(const CameraView& view) {
    struct Batch {
        const ParticleSystem* system;
        float distance;
    };
    std::vector<Batch> batches;
    for (const ParticleSystem* ps : RenderRegistry<ParticleSystem>::all()) {
        if (!ps->isActiveAndEnabled() || ps->particles().empty()) continue;
        if (!((view.cullingMask >> ps->node().layer()) & 1u)) continue;
        batches.push_back({ps, glm::length(ps->node().position() - view.position)});
    }
    if (batches.empty()) return;
    std::sort(batches.begin(), batches.end(), [](const Batch& a, const Batch& b) { return a.distance > b.distance; });

    glUseProgram(particle.id);
    glUniformMatrix4fv(particle.viewProj, 1, GL_FALSE, glm::value_ptr(view.viewProjection));
    // The rows of a view matrix's rotation are the camera's axes in world space. glm indexes
    // column first, so the right axis is element 0 of columns 0 to 2 and the up axis element 1.
    const Vec3 right(view.view[0][0], view.view[1][0], view.view[2][0]);
    const Vec3 up(view.view[0][1], view.view[1][1], view.view[2][1]);
    glUniform3fv(particle.camRight, 1, glm::value_ptr(right));
    glUniform3fv(particle.camUp, 1, glm::value_ptr(up));
    // One light value serves all particles: the ambient plus the sun scaled by its height. At
    // towardSun.y = 0.5 it adds 0.3 of the sun's colour, and a sun below the horizon adds nothing.
    const Vec3 light = lighting.skyAmbient + lighting.sunColor * std::max(0.f, lighting.towardSun.y) * 0.6f;
    glUniform3fv(particle.light, 1, glm::value_ptr(light));
    glUniform3fv(particle.fogColor, 1, glm::value_ptr(lighting.fogColor));
    glUniform2fv(particle.fogRange, 1, glm::value_ptr(lighting.fogRange));
    glUniform3fv(particle.cameraPos, 1, glm::value_ptr(view.position));
    glEnable(GL_BLEND);
    glDepthMask(GL_FALSE);
    setCull(true, false);
    bindVao(particleVao);

    struct Sorted {
        const ParticleSystem::Particle* p;
        float depth;
    };
    std::vector<Sorted> order;
    for (const Batch& b : batches) {
        const ParticleSystem& ps = *b.system;
        order.clear();
        // Depth is measured along the view direction. Particle positions are used as world
        // positions here, without the node's transform.
        for (const auto& p : ps.particles()) order.push_back({&p, glm::dot(p.position - view.position, view.forward)});
        std::sort(order.begin(), order.end(), [](const Sorted& a, const Sorted& c) { return a.depth > c.depth; });
        scratch.clear();
        scratch.reserve(order.size() * 9);
        for (const Sorted& s : order) {
            const Vec4 c = ps.colorOf(*s.p);
            // Nine floats in the layout init gave particleVao; a change here needs the same change
            // of stride and offsets there.
            scratch.insert(scratch.end(), {s.p->position.x, s.p->position.y, s.p->position.z, ps.sizeOf(*s.p), s.p->spin,
                                           c.x, c.y, c.z, c.w});
        }
        const Material* m = ps.material.get();
        const bool additive = m && m->blend == BlendMode::Additive;
        glBlendFunc(GL_SRC_ALPHA, additive ? GL_ONE : GL_ONE_MINUS_SRC_ALPHA);
        glUniform1i(particle.hasTexture, m && m->texture);
        glUniform1i(particle.unlit, m ? m->unlit : false);
        glUniform1i(particle.fogOn, lighting.fog && (!m || m->fog));
        glActiveTexture(GL_TEXTURE0);
        glBindTexture(GL_TEXTURE_2D, gpuTexture(m ? m->texture : nullptr));
        glBindBuffer(GL_ARRAY_BUFFER, particleVbo);
        const std::size_t bytes = scratch.size() * sizeof(float);
        if (bytes > particleCapacity) {
            particleCapacity = std::max(bytes, particleCapacity * 2);
            glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(particleCapacity), nullptr, GL_STREAM_DRAW);
        }
        glBufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(bytes), scratch.data());
        glDrawArraysInstanced(GL_TRIANGLE_STRIP, 0, 4, static_cast<GLsizei>(order.size()));
        ++frame.drawCalls;
        frame.particles += static_cast<int>(order.size());
    }
    glDisable(GL_BLEND);
    glDepthMask(GL_TRUE);
}

// Draws one camera into its part of the window. It changes lighting.fog for the duration, so an
// early return added here would have to restore it for the next camera.
void Renderer::Impl::renderCamera(const Camera& camera, int fbWidth, int fbHeight) {
    const int x = static_cast<int>(std::lround(camera.viewport.x * fbWidth));
    const int y = static_cast<int>(std::lround(camera.viewport.y * fbHeight));
    // At least one pixel each way, so the aspect ratio below does not divide by zero for an empty
    // viewport.
    const int w = std::max(1, static_cast<int>(std::lround(camera.viewport.z * fbWidth)));
    const int h = std::max(1, static_cast<int>(std::lround(camera.viewport.w * fbHeight)));
    const CameraView view = CameraView::of(camera, static_cast<float>(w) / static_cast<float>(h));

    queue.build(view);
    frame.culled += queue.culled;
    // A camera without fog draws the frame's lighting with the fog off, then gives it back.
    const bool sceneFog = lighting.fog;
    lighting.fog = sceneFog && view.fog;
    frame.considered += queue.considered;

    Mat4 shadowMatrix(1.f);
    const bool shadowed = renderShadows(view, shadowMatrix);

    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glViewport(x, y, w, h);
    glScissor(x, y, w, h);
    // glClear ignores the viewport but obeys the scissor box. Without it, this camera's clear
    // would wipe what earlier cameras drew elsewhere in the window.
    glEnable(GL_SCISSOR_TEST);
    glDepthMask(GL_TRUE);
    switch (camera.clearFlags) {
        case ClearFlags::Sky:
            glClear(GL_DEPTH_BUFFER_BIT);  // the sky fills every pixel left after opaque surfaces
            break;
        case ClearFlags::SolidColor:
            glClearColor(camera.backgroundColor.x, camera.backgroundColor.y, camera.backgroundColor.z, 1.f);
            glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
            break;
        case ClearFlags::DepthOnly: glClear(GL_DEPTH_BUFFER_BIT); break;
    }
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LESS);
    glDisable(GL_BLEND);

    glUseProgram(lit.id);
    // The material's fog uniform depends on this camera's fog, and an earlier camera's particles
    // may have replaced the texture on unit 0, so the first material must be sent in full.
    boundMaterial = nullptr;
    glUniformMatrix4fv(lit.viewProj, 1, GL_FALSE, glm::value_ptr(view.viewProjection));
    glUniform3fv(lit.cameraPos, 1, glm::value_ptr(view.position));
    glUniform3fv(lit.sunDir, 1, glm::value_ptr(lighting.towardSun));
    glUniform3fv(lit.sunColor, 1, glm::value_ptr(lighting.sunColor));
    glUniform3fv(lit.skyAmbient, 1, glm::value_ptr(lighting.skyAmbient));
    glUniform3fv(lit.groundAmbient, 1, glm::value_ptr(lighting.groundAmbient));
    glUniform3fv(lit.fogColor, 1, glm::value_ptr(lighting.fogColor));
    glUniform2fv(lit.fogRange, 1, glm::value_ptr(lighting.fogRange));
    glUniform1i(lit.instanced, 0);
    glUniform1i(lit.shadowsOn, shadowed);
    if (shadowed) {
        glUniformMatrix4fv(lit.shadowMatrix, 1, GL_FALSE, glm::value_ptr(shadowMatrix));
        const float reach = std::min(options.shadowDistance, view.farClip);
        // Repeats the box width of renderShadows, twice 0.6 of the reach, so the two must change
        // together. A reach of 200 m on a 2048 map gives 0.117 m, and the offset of 1.5 texels is
        // then about 0.176 m.
        const float texelMetres = 2.f * reach * 0.6f / static_cast<float>(shadowSize);
        glUniform1f(lit.shadowNormalOffset, texelMetres * 1.5f);
        // One texel as a fraction of the map's width, as texture coordinates run from 0 to 1.
        glUniform1f(lit.shadowTexel, 1.f / static_cast<float>(shadowSize));
        glActiveTexture(GL_TEXTURE2);
        glBindTexture(GL_TEXTURE_2D, shadowTexture);
        glActiveTexture(GL_TEXTURE0);
    } else {
        glUniform1f(lit.shadowNormalOffset, 0.f);
    }
    setupLamps(view);

    drawItems(queue.opaque, false);
    drawTrees(queue.trees, false, lit.model, lit.instanced);
    if (camera.clearFlags == ClearFlags::Sky) drawSky(view);
    drawLines(view);
    if (!queue.transparent.empty()) {
        // The sky or the lines may have changed the program and the blend factors, so the lit
        // program is bound again and the first transparent material is sent anew. The camera and
        // light uniforms are still in place, because they stay with the program.
        glUseProgram(lit.id);
        boundMaterial = nullptr;
        drawItems(queue.transparent, true);
    }
    drawParticles(view);
    glDisable(GL_SCISSOR_TEST);
    lighting.fog = sceneFog;
    ++frame.cameras;
}

// ------------------------------------------------------------------ public

Renderer::Renderer(RendererOptions options) : impl_(std::make_unique<Impl>()) { impl_->options = options; }

// Releases GL objects if init succeeded, so the GL context must be current when the renderer is
// destroyed.
Renderer::~Renderer() {
    if (impl_->ready) impl_->release();
    if (activeRenderer == this) activeRenderer = nullptr;
}

bool Renderer::init(std::string* error) {
    // A second call does nothing and succeeds; it does not make this renderer the active one
    // again.
    if (impl_->ready) return true;
    if (!impl_->init(error)) return false;
    activeRenderer = this;
    return true;
}

void Renderer::render(int width, int height) {
    Impl& r = *impl_;
    // Reset before the early return, so lastFrame reports zeros for a frame that was not drawn and
    // not the figures of the one before.
    r.frame = {};
    if (!r.ready || width <= 0 || height <= 0) return;
    ++r.frameNumber;
    // Other code, such as the overlay, may have changed GL state since the last frame, so the
    // remembered state is discarded. boundVao is 0 to match the unbind below, and -1 makes the
    // first setCull issue its calls.
    r.boundVao = 0;
    r.boundMaterial = nullptr;
    r.cullState = -1;
    glBindVertexArray(0);
    r.gatherLighting();

    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    // The whole window is cleared first, as the cameras' viewports may leave parts of it
    // uncovered. Depth writes are on because the clear would otherwise skip the depth buffer.
    glViewport(0, 0, width, height);
    glDisable(GL_SCISSOR_TEST);
    glDepthMask(GL_TRUE);
    const std::vector<Camera*> cameras = Camera::allEnabled();
    // Without a camera nothing would clear the frame: show a plain dark background.
    const Vec3 empty = cameras.empty() ? Vec3(0.08f, 0.09f, 0.1f) : r.lighting.skyHorizon;
    glClearColor(empty.x, empty.y, empty.z, 1.f);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    for (const Camera* c : cameras) r.renderCamera(*c, width, height);

    // Leave the state that overlay drawing expects.
    glBindVertexArray(0);
    r.boundVao = 0;
    glDisable(GL_CULL_FACE);
    glDisable(GL_DEPTH_TEST);
    glUseProgram(0);
    // Counts drawn frames, so the copy of a dead mesh or texture can stay on the GPU for up to 120
    // of them before it is freed.
    if (r.frameNumber % 120 == 0) r.sweep();
}

const FrameInfo& Renderer::lastFrame() const { return impl_->frame; }
const RendererOptions& Renderer::options() const { return impl_->options; }
// The map is made in init when shadows are requested there; without its framebuffer, turning
// shadows on has no effect.
void Renderer::setShadows(bool on) { impl_->options.shadows = on && impl_->shadowFbo; }

// May upload and so change the texture bound to the active unit; callers that care must bind their
// own again. The name can be deleted by a later sweep once the texture is gone, so it should be
// asked for anew each frame.
std::uint32_t Renderer::textureName(const std::shared_ptr<Texture>& texture) {
    if (!texture || !impl_->ready) return 0;
    return impl_->gpuTexture(texture);
}

Renderer* Renderer::active() { return activeRenderer; }

// Reads the back buffer, so it must run after drawing and before the buffers are swapped, with the
// GL context current. The caller gives the framebuffer's size in pixels.
bool saveScreenshot(const std::string& path, int width, int height, std::string* error) {
    if (width <= 0 || height <= 0) {
        if (error) *error = "nothing to save: the window has no pixels";
        return false;
    }
    // The cast makes the product size_t, which a large window could overflow in int.
    std::vector<std::uint8_t> pixels(static_cast<std::size_t>(width) * height * 3);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
    glReadBuffer(GL_BACK);
    // Rows are packed without padding to match the vector. At a width of 101 a row is 303 bytes,
    // and the default alignment of 4 would write 304 and run past the end.
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, width, height, GL_RGB, GL_UNSIGNED_BYTE, pixels.data());
    // GL rows run bottom to top, PNG rows top to bottom.
    stbi_flip_vertically_on_write(1);
    const int ok = stbi_write_png(path.c_str(), width, height, 3, pixels.data(), width * 3);
    // The flip is a global setting of the image library, so it is put back before the result is
    // examined and other writers do not inherit it.
    stbi_flip_vertically_on_write(0);
    if (!ok) {
        if (error) *error = "cannot write the screenshot '" + path + "'";
        return false;
    }
    return true;
}

}  // namespace rc::gl
