#pragma once
// Material: how a surface looks. Shared between renderers (a change shows on every renderer that
// holds it), with colour and float properties by name as game code sets them.
//
// Properties the renderer reads:
//   "_Color"          colour (default white): multiplies the texture and the vertex colours
//   "_EmissionColor"  colour (default black): self-illumination, rgb times the surface colour, so a
//                     warm window glass glows warm; alpha is ignored
//   "_Blend"          float 0..1 (default: the scene's RenderSettings::dayBlend): 1 shows the day
//                     look, 0 the night look; matters only when "_NightColor" is set
//   "_NightColor"     colour: the night look's tint (with `nightTexture` if given, else `texture`)
// Other names are stored and read back, for game code and content.
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/math/Math.h"
#include "platform/render/Texture.h"

namespace rc {

enum class BlendMode {
    Opaque,       // writes depth, drawn front to back
    Transparent,  // alpha blended, drawn back to front after opaque surfaces
    Additive,     // glow and sparks: adds its colour, never darkens
};

class Material {
public:
    explicit Material(std::string name = "Material", Vec4 color = Vec4(1.f));
    static std::shared_ptr<Material> create(std::string name, Vec4 color = Vec4(1.f));
    // A copy with the same properties, for a renderer that needs its own instance.
    std::shared_ptr<Material> clone() const;

    std::string name;
    BlendMode blend = BlendMode::Opaque;
    bool unlit = false;        // ignores the sun and lamps (map lines, signal lamps, particles)
    bool doubleSided = false;  // draws back faces too (leaves, thin panels)
    bool flatShading = false;  // one normal per triangle from the surface itself (low-poly look)
    bool fog = true;           // distance fog applies
    TexturePtr texture;
    TexturePtr nightTexture;

    void setColor(std::string_view property, Vec4 color);
    // Missing colours read as white for "_Color" and black otherwise.
    Vec4 getColor(std::string_view property) const;
    bool hasColor(std::string_view property) const;
    void setFloat(std::string_view property, float value);
    float getFloat(std::string_view property, float fallback = 0.f) const;
    bool hasFloat(std::string_view property) const;

    Vec4 color() const { return getColor("_Color"); }
    void setColor(Vec4 color) { setColor("_Color", color); }

private:
    std::vector<std::pair<std::string, Vec4>> colors_;
    std::vector<std::pair<std::string, float>> floats_;
};

using MaterialPtr = std::shared_ptr<Material>;

}  // namespace rc
