/*
 * Draws ImGui's draw data with its own small GL program and keeps a font atlas that grows to the
 * pixel sizes text is asked for. loadOverlayFonts bakes the first size, overlayFont hands out a
 * font and notes missing sizes in the shared cache, and render bakes those after drawing and
 * uploads the atlas again. Fonts must be loaded before overlayFont returns anything, and init must
 * succeed before render draws. Baking clears the atlas, so font pointers do not outlive a bake.
 */
#include "platform/render/gl/detail/ImGuiRenderer.h"

#include <epoxy/gl.h>
#include <imgui.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "platform/core/Log.h"

#include "platform/render/gl/Shaders.h"
#include "platform/render/gl/detail/GlProgram.h"

namespace rc::gl::detail {
namespace {

// The scale maps display pixels to clip space. On a display 1920 wide it is 2 / 1920, so x = 960
// becomes 0 and x = 1920 becomes 1. The version line is absent here because init passes a header
// to go in front.
const char* const kVertex = R"(
layout(location = 0) in vec2 aPosition;
layout(location = 1) in vec2 aUv;
layout(location = 2) in vec4 aColor;
uniform vec2 uScale;  // 2 / display size
out vec2 vUv;
out vec4 vColor;
void main() {
    vUv = aUv;
    vColor = aColor;
    // ImGui's y runs down from the top-left corner.
    gl_Position = vec4(aPosition.x * uScale.x - 1.0, 1.0 - aPosition.y * uScale.y, 0.0, 1.0);
}
)";

const char* const kFragment = R"(
in vec2 vUv;
in vec4 vColor;
out vec4 fragColor;
uniform sampler2D uTexture;
void main() { fragColor = vColor * texture(uTexture, vUv); }
)";

// The faces' TrueType data (kept here: the atlas only borrows it) and the sizes baked and asked for.
struct FontCache {
    // Fonts in the atlas point into these bytes, so a vector may change only when the atlas is
    // rebuilt straight after, as loadOverlayFonts does.
    std::vector<unsigned char> data[2];    // empty: the face falls back to ImGui's own font
    std::map<int, ImFont*> baked[2];       // whole pixel size -> font in the atlas
    std::set<int> requested[2];            // sizes asked for that the atlas lacks
    std::set<int> used[2];                 // sizes asked for since the last bake
    bool loaded = false;
};

FontCache& fonts() {
    static FontCache cache;
    return cache;
}

std::vector<unsigned char> readFile(const char* path) {
    std::vector<unsigned char> bytes;
    std::error_code ec;
    // The error_code form reports a bad path by returning false instead of throwing. A null path,
    // a missing file and a directory all end as an empty vector.
    if (!path || !std::filesystem::is_regular_file(path, ec)) return bytes;
    std::ifstream in(path, std::ios::binary);
    bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    if (!in.good() && !in.eof()) bytes.clear();
    return bytes;
}

// Adds every size in `sizes` of both faces to the (cleared) atlas and builds it.
void buildAtlas(const std::set<int> (&sizes)[2]) {
    FontCache& cache = fonts();
    ImFontAtlas* atlas = ImGui::GetIO().Fonts;
    // Clearing frees every ImFont made before, which is why the baked maps are emptied and filled
    // anew in the same pass.
    atlas->Clear();
    for (int face = 0; face < 2; ++face) {
        cache.baked[face].clear();
        for (const int size : sizes[face]) {
            ImFontConfig config;
            config.SizePixels = static_cast<float>(size);
            // Drawn at the size it is baked at, a glyph needs no sub-pixel copies.
            config.OversampleH = 1;
            config.OversampleV = 1;
            config.PixelSnapH = true;
            ImFont* font = nullptr;
            std::vector<unsigned char>& data = cache.data[face];
            if (!data.empty()) {
                // The cache keeps ownership. Otherwise the atlas would free memory that belongs to
                // the vector, and would do so once for each size that shares it.
                config.FontDataOwnedByAtlas = false;
                font = atlas->AddFontFromMemoryTTF(data.data(), static_cast<int>(data.size()), config.SizePixels, &config);
            }
            // A face without data, or one whose data gave no font, still gets an entry for the
            // size, so lookups keep working.
            if (!font) font = atlas->AddFontDefault(&config);
            cache.baked[face][size] = font;
        }
    }
    atlas->Build();
}

int wholePixels(float pixels) {
    // NaN and infinity have no meaningful rounding, so they are caught before lround. Finite
    // values round to the nearest whole pixel and are then limited: 17.6 becomes 18 if the limits
    // allow it.
    if (!std::isfinite(pixels)) return kMinFontPixels;
    return std::clamp(static_cast<int>(std::lround(pixels)), kMinFontPixels, kMaxFontPixels);
}

}  // namespace

void loadOverlayFonts(const char* regularFile, const char* boldFile, float firstPixels) {
    FontCache& cache = fonts();
    const char* files[2] = {regularFile, boldFile};
    for (int face = 0; face < 2; ++face) {
        cache.data[face] = readFile(files[face]);
        if (cache.data[face].empty())
            Log::warning(std::string("font '") + (files[face] ? files[face] : "") +
                         "' is missing (install fonts-dejavu-core); using ImGui's own");
        // Requests made against the previous fonts are dropped; sizes still needed are noted again
        // by the next overlayFont calls.
        cache.requested[face].clear();
        cache.used[face].clear();
    }
    const int first = wholePixels(firstPixels);
    buildAtlas({{first}, {first}});
    cache.loaded = true;
}

// Returns the font for the rounded size, or the nearest baked one while the exact size waits for
// bakeRequestedFontSizes. The result is null before loadOverlayFonts. Ask again each frame instead
// of storing the pointer, since a bake replaces all fonts.
ImFont* overlayFont(OverlayFace which, float pixels) {
    FontCache& cache = fonts();
    const int face = static_cast<int>(which);
    if (!cache.loaded || cache.baked[face].empty()) return nullptr;
    const int size = wholePixels(pixels);
    // Recorded for hits as well as misses, so that trimming the atlas knows which sizes are still
    // drawn.
    cache.used[face].insert(size);
    const auto& baked = cache.baked[face];
    if (auto it = baked.find(size); it != baked.end()) return it->second;
    cache.requested[face].insert(size);
    // The nearest baked size draws until this one is baked.
    auto above = baked.lower_bound(size);
    // The map is not empty here, so a step back from the end is valid and gives the largest size.
    if (above == baked.end()) return std::prev(above)->second;
    if (above == baked.begin()) return above->second;
    auto below = std::prev(above);
    // A tie goes to the smaller size: with 16 and 24 baked, a request for 20 is 4 away from both
    // and draws with 16.
    return size - below->first <= above->first - size ? below->second : above->second;
}

// Rebuilds the atlas with the baked sizes plus the requested ones and returns true if it did. The
// caller must then upload the texture again, because all glyph positions in it may have moved.
bool bakeRequestedFontSizes() {
    FontCache& cache = fonts();
    if (!cache.loaded || (cache.requested[0].empty() && cache.requested[1].empty())) return false;
    std::set<int> sizes[2];
    for (int face = 0; face < 2; ++face) {
        for (const auto& [size, font] : cache.baked[face]) sizes[face].insert(size);
        sizes[face].insert(cache.requested[face].begin(), cache.requested[face].end());
        // A window dragged through many sizes would grow the atlas without end: keep what is in use.
        if (static_cast<int>(sizes[face].size()) > kMaxFontSizes) {
            // overlayFont adds each requested size to the used set too, so the new requests
            // survive this cut.
            sizes[face] = cache.used[face];
            if (sizes[face].empty()) sizes[face] = cache.requested[face];
        }
        cache.requested[face].clear();
        cache.used[face].clear();
    }
    buildAtlas(sizes);
    return true;
}

std::vector<int> bakedFontSizes(OverlayFace face) {
    std::vector<int> out;
    // The map is ordered, so the sizes come out ascending.
    for (const auto& [size, font] : fonts().baked[static_cast<int>(face)]) out.push_back(size);
    return out;
}

// Zero marks a GL object that does not exist yet, which lets the destructor run after a failed
// init.
struct ImGuiRenderer::Impl {
    GLuint program = 0, vao = 0, vbo = 0, ebo = 0, font = 0;
    GLint scale = -1;
};

ImGuiRenderer::ImGuiRenderer() : impl_(std::make_unique<Impl>()) {}

ImGuiRenderer::~ImGuiRenderer() {
    Impl& r = *impl_;
    if (r.program) glDeleteProgram(r.program);
    if (r.vao) glDeleteVertexArrays(1, &r.vao);
    if (r.vbo) glDeleteBuffers(1, &r.vbo);
    if (r.ebo) glDeleteBuffers(1, &r.ebo);
    if (r.font) glDeleteTextures(1, &r.font);
}

bool ImGuiRenderer::init(bool gles, std::string* error) {
    Impl& r = *impl_;
    // On failure nothing else has been created, and draw returns early because the program stays
    // 0.
    r.program = buildProgram(gles ? shaders::kEsHeader : shaders::kDesktopHeader, kVertex, kFragment, "overlay", error);
    if (!r.program) return false;
    r.scale = glGetUniformLocation(r.program, "uScale");
    glUseProgram(r.program);
    glUniform1i(glGetUniformLocation(r.program, "uTexture"), 0);
    glUseProgram(0);

    glGenVertexArrays(1, &r.vao);
    glGenBuffers(1, &r.vbo);
    glGenBuffers(1, &r.ebo);
    glBindVertexArray(r.vao);
    glBindBuffer(GL_ARRAY_BUFFER, r.vbo);
    // The vertex array remembers the element buffer and the attribute layout, but not the array
    // buffer binding. That is why draw binds the vertex buffer again.
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, r.ebo);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, sizeof(ImDrawVert), reinterpret_cast<void*>(offsetof(ImDrawVert, pos)));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, sizeof(ImDrawVert), reinterpret_cast<void*>(offsetof(ImDrawVert, uv)));
    glEnableVertexAttribArray(2);
    // The packed colour is four bytes; normalising turns 0 to 255 into 0.0 to 1.0 for the shader.
    glVertexAttribPointer(2, 4, GL_UNSIGNED_BYTE, GL_TRUE, sizeof(ImDrawVert), reinterpret_cast<void*>(offsetof(ImDrawVert, col)));
    glBindVertexArray(0);

    glGenTextures(1, &r.font);
    uploadFonts();
    return true;
}

void ImGuiRenderer::uploadFonts() {
    const Impl& r = *impl_;
    unsigned char* pixels = nullptr;
    int width = 0, height = 0;
    ImGuiIO& io = ImGui::GetIO();
    // The pixels belong to the atlas and are only read here. ImGui builds the atlas at this call
    // if that has not happened yet.
    io.Fonts->GetTexDataAsRGBA32(&pixels, &width, &height);
    glBindTexture(GL_TEXTURE_2D, r.font);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, pixels);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glBindTexture(GL_TEXTURE_2D, 0);
    // The GL name travels through ImGui as the texture id, and draw casts it back. Since the same
    // name is reused, the id stays equal across bakes.
    io.Fonts->SetTexID(reinterpret_cast<ImTextureID>(static_cast<std::uintptr_t>(r.font)));
}

void ImGuiRenderer::render(const ImDrawData* data, int fbWidth, int fbHeight) {
    // Drawing comes first: this frame's vertices hold texture coordinates of the current atlas and
    // would show wrong glyphs if it were rebuilt before them.
    draw(data, fbWidth, fbHeight);
    // The font check comes first, so requests stay queued while there is no texture to upload to.
    if (impl_->font && bakeRequestedFontSizes()) uploadFonts();
}

void ImGuiRenderer::draw(const ImDrawData* data, int fbWidth, int fbHeight) {
    const Impl& r = *impl_;
    if (!data || !r.program || data->CmdListsCount == 0 || fbWidth <= 0 || fbHeight <= 0) return;
    const ImVec2 display = data->DisplaySize;
    if (display.x <= 0.f || display.y <= 0.f) return;
    // Framebuffer pixels per display unit; a display of 960 on a framebuffer of 1920 gives 2.
    const float sx = static_cast<float>(fbWidth) / display.x, sy = static_cast<float>(fbHeight) / display.y;

    glEnable(GL_BLEND);
    glBlendEquation(GL_FUNC_ADD);
    // Colour is mixed by source alpha, while alpha itself accumulates with a factor of one.
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    glDisable(GL_CULL_FACE);
    glDisable(GL_DEPTH_TEST);
    glEnable(GL_SCISSOR_TEST);
    glViewport(0, 0, fbWidth, fbHeight);
    glUseProgram(r.program);
    glUniform2f(r.scale, 2.f / display.x, 2.f / display.y);
    glBindVertexArray(r.vao);
    glBindBuffer(GL_ARRAY_BUFFER, r.vbo);
    glActiveTexture(GL_TEXTURE0);

    const ImVec2 origin = data->DisplayPos;
    for (int n = 0; n < data->CmdListsCount; ++n) {
        const ImDrawList* list = data->CmdLists[n];
        // Each list replaces the whole contents of both buffers, so its indices start again from
        // its own vertices.
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(list->VtxBuffer.Size) * static_cast<GLsizeiptr>(sizeof(ImDrawVert)),
                     list->VtxBuffer.Data, GL_STREAM_DRAW);
        glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(list->IdxBuffer.Size) * static_cast<GLsizeiptr>(sizeof(ImDrawIdx)),
                     list->IdxBuffer.Data, GL_STREAM_DRAW);
        for (int c = 0; c < list->CmdBuffer.Size; ++c) {
            const ImDrawCmd& cmd = list->CmdBuffer[c];
            if (cmd.UserCallback) {
                // The reset value is a marker and not a callable function, so it must be compared
                // before the call.
                if (cmd.UserCallback != ImDrawCallback_ResetRenderState) cmd.UserCallback(list, &cmd);
                continue;
            }
            // Clip rectangles are in display coordinates, top-left origin; GL scissors bottom-left.
            const float x0 = (cmd.ClipRect.x - origin.x) * sx, y0 = (cmd.ClipRect.y - origin.y) * sy;
            const float x1 = (cmd.ClipRect.z - origin.x) * sx, y1 = (cmd.ClipRect.w - origin.y) * sy;
            // An empty rectangle shows nothing, and a negative width or height would be a GL error
            // in glScissor.
            if (x1 <= x0 || y1 <= y0) continue;
            // The lower edge becomes the scissor's origin: with a height of 1080, a clip from y =
            // 40 to 100 gives y = 980 and a height of 60.
            glScissor(static_cast<GLint>(x0), static_cast<GLint>(static_cast<float>(fbHeight) - y1),
                      static_cast<GLsizei>(x1 - x0), static_cast<GLsizei>(y1 - y0));
            glBindTexture(GL_TEXTURE_2D, static_cast<GLuint>(reinterpret_cast<std::uintptr_t>(cmd.GetTexID())));
            glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(cmd.ElemCount),
                           sizeof(ImDrawIdx) == 2 ? GL_UNSIGNED_SHORT : GL_UNSIGNED_INT,
                           reinterpret_cast<void*>(static_cast<std::uintptr_t>(cmd.IdxOffset * sizeof(ImDrawIdx))));
        }
    }
    glBindVertexArray(0);
    glDisable(GL_SCISSOR_TEST);
    glDisable(GL_BLEND);
    glUseProgram(0);
}

}  // namespace rc::gl::detail
