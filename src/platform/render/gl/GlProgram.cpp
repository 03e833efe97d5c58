/*
 * Compiles GLSL stages and links them into programs. buildProgram takes a vertex and a fragment
 * stage through compile, both behind the same header text, then links them. At each failure it
 * deletes what was created so far, writes the driver's log to the optional error string and
 * returns 0, so a non-zero result is a linked program that the caller must delete.
 */
#include "platform/render/gl/detail/GlProgram.h"

#include <vector>

namespace rc::gl::detail {
namespace {

std::string infoLog(GLuint object, bool program) {
    GLint length = 0;
    if (program) glGetProgramiv(object, GL_INFO_LOG_LENGTH, &length);
    else glGetShaderiv(object, GL_INFO_LOG_LENGTH, &length);
    // The reported length counts the closing zero and is 0 without a log; one byte at least keeps
    // the result a valid empty string.
    std::vector<char> text(static_cast<std::size_t>(length > 1 ? length : 1), '\0');
    if (program) glGetProgramInfoLog(object, length, nullptr, text.data());
    else glGetShaderInfoLog(object, length, nullptr, text.data());
    return text.data();
}

GLuint compile(GLenum stage, const char* header, const char* body, const char* name, std::string* error) {
    const GLuint shader = glCreateShader(stage);
    const char* parts[] = {header, body};
    glShaderSource(shader, 2, parts, nullptr);
    glCompileShader(shader);
    GLint ok = GL_FALSE;
    glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        if (error)
            *error = std::string(name) + (stage == GL_VERTEX_SHADER ? " vertex" : " fragment") +
                     " shader does not compile: " + infoLog(shader, false);
        glDeleteShader(shader);
        return 0;
    }
    return shader;
}

}  // namespace

GLuint buildProgram(const char* header, const char* vertex, const char* fragment, const char* name, std::string* error) {
    const GLuint vs = compile(GL_VERTEX_SHADER, header, vertex, name, error);
    if (!vs) return 0;
    const GLuint fs = compile(GL_FRAGMENT_SHADER, header, fragment, name, error);
    if (!fs) {
        glDeleteShader(vs);
        return 0;
    }
    const GLuint program = glCreateProgram();
    glAttachShader(program, vs);
    glAttachShader(program, fs);
    glLinkProgram(program);
    // Attached shaders are only marked for deletion here and go away with the program.
    glDeleteShader(vs);
    glDeleteShader(fs);
    GLint ok = GL_FALSE;
    glGetProgramiv(program, GL_LINK_STATUS, &ok);
    if (!ok) {
        if (error) *error = std::string(name) + " program does not link: " + infoLog(program, true);
        glDeleteProgram(program);
        return 0;
    }
    return program;
}

}  // namespace rc::gl::detail
