// Small GL helpers shared by the backend's renderers.
#pragma once

#include "platform/sdl_gl/gl.h"

namespace kit::backend {

// Compiles and links a vertex+fragment program (GLSL 330 core); 0 on failure, with the
// compiler's log on stderr, since a broken shader is a bug in the kit, not in a program.
GLuint CompileProgram(const char* name, const char* vertexSource, const char* fragmentSource);

}  // namespace kit::backend
