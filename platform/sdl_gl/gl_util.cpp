/*
 * Builds a GL program from two GLSL sources, compiling each stage separately before linking; a
 * failure at either step prints GL's log, frees the objects made so far and yields 0.
 */
#include "platform/sdl_gl/gl_util.h"

#include <cstdio>

namespace kit::backend {
namespace {

GLuint CompileShader(const char* name, GLenum type, const char* source) {
  GLuint shader = glCreateShader(type);
  glShaderSource(shader, 1, &source, nullptr);
  glCompileShader(shader);
  GLint ok = GL_FALSE;
  glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
  if (ok != GL_TRUE) {
    // GL cuts a longer log to 1023 characters plus the NUL.
    char log[1024] = {};
    glGetShaderInfoLog(shader, sizeof log, nullptr, log);
    std::fprintf(stderr, "kit: shader %s does not compile: %s\n", name, log);
    glDeleteShader(shader);
    return 0;
  }
  return shader;
}

}  // namespace

GLuint CompileProgram(const char* name, const char* vertexSource, const char* fragmentSource) {
  GLuint vs = CompileShader(name, GL_VERTEX_SHADER, vertexSource);
  GLuint fs = CompileShader(name, GL_FRAGMENT_SHADER, fragmentSource);
  // Both stages have been compiled by now, so one run reports the errors of both.
  if (vs == 0 || fs == 0) {
    if (vs) glDeleteShader(vs);
    if (fs) glDeleteShader(fs);
    return 0;
  }
  GLuint program = glCreateProgram();
  glAttachShader(program, vs);
  glAttachShader(program, fs);
  glLinkProgram(program);
  // Attached shaders are only marked for deletion; GL frees them along with the program.
  glDeleteShader(vs);
  glDeleteShader(fs);
  GLint ok = GL_FALSE;
  glGetProgramiv(program, GL_LINK_STATUS, &ok);
  if (ok != GL_TRUE) {
    char log[1024] = {};
    glGetProgramInfoLog(program, sizeof log, nullptr, log);
    std::fprintf(stderr, "kit: shader %s does not link: %s\n", name, log);
    glDeleteProgram(program);
    return 0;
  }
  return program;
}

}  // namespace kit::backend
