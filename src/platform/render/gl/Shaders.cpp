/*
 * Holds the GLSL source text for the renderer's draw passes: lit surfaces, depth only, sky, lines
 * and particles. No body has a #version line, so one of the two headers must be joined in front of
 * each body before it is compiled. Vertex and fragment bodies work in pairs: every "in" of a
 * fragment shader must match an "out" of its vertex shader by name and type, or the program won't
 * link. The mesh shaders share one slot layout, while the particle shader gives slots 0 to 3 other
 * meanings, so it needs its own vertex setup.
 */
#include "platform/render/gl/Shaders.h"

namespace rc::gl::shaders {

// #version must come before any other code, so this goes first in the joined source. The closing
// newline ends the directive before the body starts.
const char* const kDesktopHeader = "#version 330 core\n";
// ES fragment shaders have no default precision for float, and sampler2DShadow has none in either
// stage, so the lit shader would not compile on ES without these lines. #version 300 es has to be
// the very first line of the source, with not even a blank line above it.
const char* const kEsHeader =
    "#version 300 es\n"
    "precision highp float;\n"
    "precision highp int;\n"
    "precision highp sampler2DShadow;\n";

// Attribute slots shared by every mesh: 0 position, 1 normal, 2 uv, 3 colour, 4..7 instance matrix.
const char* const kLitVertex = R"(
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec2 aUv;
layout(location = 3) in vec4 aColor;
layout(location = 4) in vec4 aInstance0;
layout(location = 5) in vec4 aInstance1;
layout(location = 6) in vec4 aInstance2;
layout(location = 7) in vec4 aInstance3;

uniform mat4 uModel;
uniform bool uInstanced;
uniform mat4 uViewProj;
uniform mat4 uShadowMatrix;
uniform float uShadowNormalOffset;  // metres

out vec3 vWorld;
out vec3 vNormal;
out vec2 vUv;
out vec4 vColor;
out vec3 vShadow;

void main() {
    mat4 model = uInstanced ? mat4(aInstance0, aInstance1, aInstance2, aInstance3) : uModel;
    vec4 world = model * vec4(aPosition, 1.0);
    // For a translate-rotate-scale matrix M = T R S the normal matrix is M S^-2: divide by the
    // squared column lengths instead of inverting per vertex.
    mat3 m3 = mat3(model);
    vec3 s2 = vec3(dot(m3[0], m3[0]), dot(m3[1], m3[1]), dot(m3[2], m3[2]));
    vec3 n = normalize(m3 * (aNormal / max(s2, vec3(1e-8))));
    vWorld = world.xyz;
    vNormal = n;
    vUv = aUv;
    vColor = aColor;
    vShadow = (uShadowMatrix * vec4(world.xyz + n * uShadowNormalOffset, 1.0)).xyz;
    gl_Position = uViewProj * world;
}
)";

// Builds the colour in a fixed order: base, light, emission, then fog, so emission shows without
// light but still fades with distance. uBlend 0 gives the night look and 1 the base look. vShadow
// is used without a divide by w, so uShadowMatrix must be affine, as for an orthographic sun. The
// shadow fade reaches full strength 1/12 of the map in from the edge: at s.x = 0.04 it is 0.48.
// uLampCount must not exceed 8. A lamp at half its range gives 0.25 of its light; a spot with
// cosine 0.5 is at full strength from 0.6.
const char* const kLitFragment = R"(
in vec3 vWorld;
in vec3 vNormal;
in vec2 vUv;
in vec4 vColor;
in vec3 vShadow;
out vec4 fragColor;

uniform vec4 uColor;
uniform vec3 uEmission;
uniform float uBlend;
uniform bool uHasNight;
uniform vec4 uNightColor;
uniform sampler2D uTexture;
uniform sampler2D uNightTexture;
uniform bool uUnlit;
uniform bool uFlat;
uniform bool uFogOn;

uniform vec3 uCameraPos;
uniform vec3 uSunDir;     // toward the sun
uniform vec3 uSunColor;   // colour times intensity
uniform vec3 uSkyAmbient;
uniform vec3 uGroundAmbient;
uniform vec3 uFogColor;
uniform vec2 uFogRange;   // start, end (metres)

uniform int uLampCount;
uniform vec4 uLampPos[8];    // xyz position, w range
uniform vec4 uLampColor[8];  // rgb colour times intensity
uniform vec4 uLampDir[8];    // xyz spot direction, w cosine of the half angle (-2: point lamp)

uniform bool uShadowsOn;
uniform sampler2DShadow uShadowMap;
uniform float uShadowTexel;  // one texel in shadow map units

float sunVisibility() {
    if (!uShadowsOn) return 1.0;
    vec3 s = vShadow * 0.5 + 0.5;
    if (s.x <= 0.0 || s.x >= 1.0 || s.y <= 0.0 || s.y >= 1.0 || s.z >= 1.0) return 1.0;
    float sum = 0.0;
    sum += texture(uShadowMap, vec3(s.xy + vec2(-0.5, -0.5) * uShadowTexel, s.z));
    sum += texture(uShadowMap, vec3(s.xy + vec2( 0.5, -0.5) * uShadowTexel, s.z));
    sum += texture(uShadowMap, vec3(s.xy + vec2(-0.5,  0.5) * uShadowTexel, s.z));
    sum += texture(uShadowMap, vec3(s.xy + vec2( 0.5,  0.5) * uShadowTexel, s.z));
    // Fade toward the edge of the shadowed area so its border never shows as a line.
    vec2 edge = min(s.xy, 1.0 - s.xy);
    float fade = clamp(min(edge.x, edge.y) * 12.0, 0.0, 1.0);
    return mix(1.0, sum * 0.25, fade);
}

void main() {
    vec4 base = uColor * texture(uTexture, vUv) * vColor;
    if (uHasNight) {
        vec4 night = uNightColor * texture(uNightTexture, vUv) * vColor;
        base = mix(night, base, clamp(uBlend, 0.0, 1.0));
    }
    vec3 color = base.rgb;
    vec3 toEye = uCameraPos - vWorld;
    if (!uUnlit) {
        vec3 n;
        if (uFlat) {
            n = normalize(cross(dFdx(vWorld), dFdy(vWorld)));
            if (dot(n, toEye) < 0.0) n = -n;
        } else {
            n = normalize(vNormal);
            if (!gl_FrontFacing) n = -n;
        }
        float ndl = max(dot(n, uSunDir), 0.0);
        vec3 light = mix(uGroundAmbient, uSkyAmbient, n.y * 0.5 + 0.5);
        if (ndl > 0.0) light += uSunColor * ndl * sunVisibility();
        for (int i = 0; i < uLampCount; ++i) {
            vec3 l = uLampPos[i].xyz - vWorld;
            float dist = length(l);
            l /= max(dist, 1e-4);
            float att = clamp(1.0 - dist / uLampPos[i].w, 0.0, 1.0);
            att *= att;
            float cone = 1.0;
            if (uLampDir[i].w > -1.5) {
                float c = dot(-l, uLampDir[i].xyz);
                cone = smoothstep(uLampDir[i].w, mix(uLampDir[i].w, 1.0, 0.2), c);
            }
            // A little wrap-around so lamps read on the sides of objects too.
            float wrap = clamp((dot(n, l) + 0.25) / 1.25, 0.0, 1.0);
            light += uLampColor[i].rgb * wrap * att * cone;
        }
        color *= light;
    }
    color += uEmission * base.rgb;
    if (uFogOn) {
        float d = length(toEye);
        float keep = clamp((uFogRange.y - d) / max(uFogRange.y - uFogRange.x, 1e-3), 0.0, 1.0);
        color = mix(uFogColor, color, keep);
    }
    fragColor = vec4(color, base.a);
}
)";

// Slots 4 to 7 are the columns of the instance matrix, so a tree's translation sits in slot 7.
// Slot 0 and these match the lit shader, which lets the same mesh buffers serve both. When this
// draws the shadow map, its uViewProj must equal the lit pass's uShadowMatrix, or lookups land on
// the wrong texels. The normal offset is applied at lookup, not here.
const char* const kDepthVertex = R"(
layout(location = 0) in vec3 aPosition;
layout(location = 4) in vec4 aInstance0;
layout(location = 5) in vec4 aInstance1;
layout(location = 6) in vec4 aInstance2;
layout(location = 7) in vec4 aInstance3;
uniform mat4 uModel;
uniform bool uInstanced;
uniform mat4 uViewProj;
void main() {
    mat4 model = uInstanced ? mat4(aInstance0, aInstance1, aInstance2, aInstance3) : uModel;
    gl_Position = uViewProj * (model * vec4(aPosition, 1.0));
}
)";

// The body is empty because depth comes from gl_Position and no colour is written. Nothing is
// discarded, so see-through texels still write depth.
const char* const kDepthFragment = R"(
void main() {}
)";

// A triangle that covers the screen, drawn at the far plane after opaque geometry.
const char* const kSkyVertex = R"(
out vec2 vNdc;
void main() {
    vec2 p = vec2(float((gl_VertexID << 1) & 2), float(gl_VertexID & 2)) * 2.0 - 1.0;
    vNdc = p;
    gl_Position = vec4(p, 1.0, 1.0);
}
)";

// Unprojects the pixel at the near and far planes; subtracting the two points cancels the camera
// position and leaves the view direction. Both divides by w are needed under perspective. The
// vertex shader puts the sky at depth 1.0, so over a depth buffer cleared to 1.0 the test must
// accept equal values. The square root makes the gradient climb fast: at h = 0.25 it is already
// halfway to uTop. The sun disc is full within about 1.8 degrees of uSunDir and gone by about 2.6.
// max(s, 0.0) keeps pow away from negative bases, where it is undefined. Stars are picked by world
// direction, so they stay put as the camera turns.
const char* const kSkyFragment = R"(
in vec2 vNdc;
out vec4 fragColor;
uniform mat4 uInvViewProj;
uniform vec3 uTop;
uniform vec3 uHorizon;
uniform vec3 uFogColor;
uniform bool uFogOn;
uniform vec3 uSunDir;
uniform vec3 uSunColor;
uniform float uNight;  // 0 by day, 1 at night

float hash(vec3 p) {
    p = fract(p * 0.3183099 + 0.1);
    p *= 17.0;
    return fract(p.x * p.y * p.z * (p.x + p.y + p.z));
}

void main() {
    vec4 a = uInvViewProj * vec4(vNdc, -1.0, 1.0);
    vec4 b = uInvViewProj * vec4(vNdc, 1.0, 1.0);
    vec3 dir = normalize(b.xyz / b.w - a.xyz / a.w);
    float h = dir.y;
    vec3 sky = mix(uHorizon, uTop, pow(clamp(h, 0.0, 1.0), 0.5));
    // Near the horizon the sky takes the fog colour, so that distant ground fades into it.
    vec3 haze = uFogOn ? uFogColor : uHorizon;
    sky = mix(haze, sky, smoothstep(-0.02, 0.22, h));
    float s = dot(dir, uSunDir);
    if (h > -0.05) {
        float disc = smoothstep(0.9990, 0.9995, s);
        float glow = pow(max(s, 0.0), 24.0) * 0.35 + pow(max(s, 0.0), 300.0) * 0.6;
        sky += uSunColor * (disc * 1.5 + glow) * (1.0 - uNight);
    }
    if (uNight > 0.0 && h > 0.0) {
        vec3 cell = floor(dir * 380.0);
        float star = step(0.9985, hash(cell)) * smoothstep(0.0, 0.15, h);
        sky += vec3(star) * 0.8 * uNight;
    }
    fragColor = vec4(sky, 1.0);
}
)";

// Points must already be in world space, since no model matrix is applied. The world position is
// passed on so that fog is worked out per pixel and a long line fades along its length.
const char* const kLineVertex = R"(
layout(location = 0) in vec3 aPosition;
uniform mat4 uViewProj;
out vec3 vWorld;
void main() {
    vWorld = aPosition;
    gl_Position = uViewProj * vec4(aPosition, 1.0);
}
)";

// Uses the same fog formula as the lit shader, so lines fade in step with the surfaces near them.
// With a range of 50 to 150, a point 100 metres away keeps half its own colour. The 1e-3 floor
// avoids a divide by zero when start equals end, which then gives a nearly hard edge. Alpha is
// left alone by fog.
const char* const kLineFragment = R"(
in vec3 vWorld;
out vec4 fragColor;
uniform vec4 uColor;
uniform bool uFogOn;
uniform vec3 uFogColor;
uniform vec2 uFogRange;
uniform vec3 uCameraPos;
void main() {
    vec3 color = uColor.rgb;
    if (uFogOn) {
        float d = length(uCameraPos - vWorld);
        color = mix(uFogColor, color, clamp((uFogRange.y - d) / max(uFogRange.y - uFogRange.x, 1e-3), 0.0, 1.0));
    }
    fragColor = vec4(color, uColor.a);
}
)";

// One quad per particle, instanced: per-instance centre and size, spin, colour.
const char* const kParticleVertex = R"(
layout(location = 0) in vec2 aCorner;       // -1..1
layout(location = 1) in vec4 aCenterSize;   // xyz world centre, w size (metres across)
layout(location = 2) in float aSpin;
layout(location = 3) in vec4 aColor;
uniform mat4 uViewProj;
uniform vec3 uCamRight;
uniform vec3 uCamUp;
out vec2 vUv;
out vec4 vColor;
out vec3 vWorld;
void main() {
    float c = cos(aSpin), s = sin(aSpin);
    vec2 k = vec2(c * aCorner.x - s * aCorner.y, s * aCorner.x + c * aCorner.y) * 0.5 * aCenterSize.w;
    vec3 world = aCenterSize.xyz + uCamRight * k.x + uCamUp * k.y;
    vWorld = world;
    vUv = aCorner * 0.5 + 0.5;
    vColor = aColor;
    gl_Position = uViewProj * vec4(world, 1.0);
}
)";

// Drops pixels with alpha under 0.004, about one step of an 8-bit channel, before any lighting or
// fog work; a dropped pixel writes neither colour nor depth. Puffs have no normal, so uLight is
// one flat factor for every particle in the draw. uUnlit skips that factor but not the fog.
const char* const kParticleFragment = R"(
in vec2 vUv;
in vec4 vColor;
in vec3 vWorld;
out vec4 fragColor;
uniform sampler2D uTexture;
uniform bool uHasTexture;
uniform bool uUnlit;
uniform vec3 uLight;  // ambient plus sun for lit puffs
uniform bool uFogOn;
uniform vec3 uFogColor;
uniform vec2 uFogRange;
uniform vec3 uCameraPos;
void main() {
    vec4 c = vColor;
    if (uHasTexture) {
        c *= texture(uTexture, vUv);
    } else {
        float r = length(vUv * 2.0 - 1.0);
        c.a *= smoothstep(1.0, 0.35, r);
    }
    if (c.a < 0.004) discard;
    vec3 color = uUnlit ? c.rgb : c.rgb * uLight;
    if (uFogOn) {
        float d = length(uCameraPos - vWorld);
        color = mix(uFogColor, color, clamp((uFogRange.y - d) / max(uFogRange.y - uFogRange.x, 1e-3), 0.0, 1.0));
    }
    fragColor = vec4(color, c.a);
}
)";

}  // namespace rc::gl::shaders
