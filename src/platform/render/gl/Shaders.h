#pragma once
// GLSL sources of the renderer, written in the common subset of GLSL 3.30 core and GLSL ES 3.00;
// the version line (and ES precision) is put in front when a program is built.
namespace rc::gl::shaders {

extern const char* const kDesktopHeader;
extern const char* const kEsHeader;

extern const char* const kLitVertex;
extern const char* const kLitFragment;
extern const char* const kDepthVertex;
extern const char* const kDepthFragment;
extern const char* const kSkyVertex;
extern const char* const kSkyFragment;
extern const char* const kLineVertex;
extern const char* const kLineFragment;
extern const char* const kParticleVertex;
extern const char* const kParticleFragment;

constexpr int kMaxLamps = 8;

}  // namespace rc::gl::shaders
