// Small GL helpers shared by the backend's renderers.
#pragma once

#include "platform/gl/gl.h"

namespace kit::backend {

// Compiles and links a vertex+fragment program (GLSL 330 core or 300 es: the sources start
// below the version line, which gl.h's GlslVersionLine supplies); 0 on failure, with the
// compiler's log on stderr, since a broken shader is a bug in the kit, not in a program.
GLuint CompileProgram(const char* name, const char* vertexSource, const char* fragmentSource);
// What the last CompileProgram that failed could not do, in a few words ("the mesh shader's
// vertex stage does not compile"), for the one line a user sees; "" while none has failed.
const char* ProgramFailure();

// Counts GL errors from now on: through KHR_debug's callback where the context has it (every
// error, with its message; `synchronous` makes the callback run inside the failing call, as
// a debug context should), else by polling glGetError in DrainGlErrors. Resets the count.
// An error is held until SettleGlErrors, and is counted and printed there only if the window
// has not been destroyed from outside meanwhile.
void StartCountingGlErrors(bool synchronous);
// Before the context goes: settles what is left; the count stays readable.
void StopCountingGlErrors();
// Empties glGetError's queue (holding what it held when there is no callback).
void DrainGlErrors();
// Counts and prints the errors held, or drops them once the window is gone
// (WindowGoneFromOutside). The window layer calls it after taking in its events each frame.
void SettleGlErrors();

}  // namespace kit::backend
