#pragma once
// Shader program helpers shared by the renderer and the ImGui drawer. Include only from .cpp files
// of rc_render_gl (pulls in libepoxy).
#include <epoxy/gl.h>

#include <string>

namespace rc::gl::detail {

// Compiles and links `vertex` and `fragment` (bodies without a version line) behind `header`.
// Returns 0 and fills `error` with the compiler's log on failure.
GLuint buildProgram(const char* header, const char* vertex, const char* fragment, const char* name, std::string* error);

}  // namespace rc::gl::detail
