// GL helpers of the backend: shader programs and the GL error count (GlErrorCount).
#include "platform/gl/gl_util.h"

#include <atomic>
#include <cstdio>
#include <mutex>

#include "platform/backend.h"
#include "platform/gl/window_surface.h"

namespace kit::backend {
namespace {

// Only the first few errors are printed: one fault usually repeats every frame.
constexpr int PrintedErrors = 5;

// An error as reported, before the window's fate is known: a debug message, or a polled code.
struct HeldError {
  unsigned id = 0;
  char message[160] = "";  // empty for a polled error
};

struct {
  // Without a synchronous debug context the driver may call back from its own thread, so
  // the held errors are behind a lock.
  std::mutex heldLock;
  HeldError held[PrintedErrors];
  int heldCount = 0;  // all held, also those past what `held` keeps
  std::atomic<int> errors{0};
  bool callback = false;
  bool counting = false;  // a GL context is current
  char programFailure[96] = "";  // ProgramFailure's words
} errorState;

// Errors are held until SettleGlErrors: when the window is destroyed from outside, GL
// complains about its gone drawable (Mesa: GL_OUT_OF_MEMORY "Resizing framebuffer"), before
// or after the window layer has heard of it; those complaints are part of the window's end.
void Hold(unsigned id, const char* message) {
  std::lock_guard lock(errorState.heldLock);
  if (errorState.heldCount < PrintedErrors) {
    HeldError& e = errorState.held[errorState.heldCount];
    e.id = id;
    std::snprintf(e.message, sizeof e.message, "%s", message);
  }
  ++errorState.heldCount;
}

void OnDebugError(unsigned id, const char* message) { Hold(id, message != nullptr ? message : ""); }
constexpr DebugErrorSink ErrorSink{OnDebugError};

GLuint CompileShader(const char* name, GLenum type, const char* source) {
  GLuint shader = glCreateShader(type);
  // Every shader's source starts after its version line, which is the GL flavour's (gl.h).
  const char* parts[] = {GlslVersionLine, source};
  glShaderSource(shader, 2, parts, nullptr);
  glCompileShader(shader);
  GLint ok = GL_FALSE;
  glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
  if (ok != GL_TRUE) {
    char log[1024] = {};
    glGetShaderInfoLog(shader, sizeof log, nullptr, log);
    std::fprintf(stderr, "kit: shader %s does not compile: %s\n", name, log);
    std::snprintf(errorState.programFailure, sizeof errorState.programFailure,
                  "the %s shader's %s stage does not compile", name,
                  type == GL_VERTEX_SHADER ? "vertex" : "fragment");
    glDeleteShader(shader);
    return 0;
  }
  return shader;
}

}  // namespace

GLuint CompileProgram(const char* name, const char* vertexSource, const char* fragmentSource) {
  GLuint vs = CompileShader(name, GL_VERTEX_SHADER, vertexSource);
  GLuint fs = CompileShader(name, GL_FRAGMENT_SHADER, fragmentSource);
  if (vs == 0 || fs == 0) {
    if (vs) glDeleteShader(vs);
    if (fs) glDeleteShader(fs);
    return 0;
  }
  GLuint program = glCreateProgram();
  glAttachShader(program, vs);
  glAttachShader(program, fs);
  glLinkProgram(program);
  glDeleteShader(vs);
  glDeleteShader(fs);
  GLint ok = GL_FALSE;
  glGetProgramiv(program, GL_LINK_STATUS, &ok);
  if (ok != GL_TRUE) {
    char log[1024] = {};
    glGetProgramInfoLog(program, sizeof log, nullptr, log);
    std::fprintf(stderr, "kit: shader %s does not link: %s\n", name, log);
    std::snprintf(errorState.programFailure, sizeof errorState.programFailure,
                  "the %s shader does not link", name);
    glDeleteProgram(program);
    return 0;
  }
  return program;
}

const char* ProgramFailure() { return errorState.programFailure; }

void StartCountingGlErrors(bool synchronous) {
  errorState.errors = 0;
  {
    std::lock_guard lock(errorState.heldLock);
    errorState.heldCount = 0;
  }
  errorState.counting = true;
  while (glGetError() != GL_NO_ERROR) {
  }
  errorState.callback = StartDebugOutput(synchronous, &ErrorSink);
}

void StopCountingGlErrors() {
  DrainGlErrors();
  SettleGlErrors();
  if (errorState.callback) StopDebugOutput();
  errorState.counting = false;
}

void DrainGlErrors() {
  if (!errorState.counting) return;
  for (GLenum error = glGetError(); error != GL_NO_ERROR; error = glGetError())
    if (!errorState.callback) Hold(error, "");  // else the callback has held it already
}

void SettleGlErrors() {
  {
    std::lock_guard lock(errorState.heldLock);
    if (errorState.heldCount == 0) return;
  }
  // Asked outside the lock: taking in the window's events may make GL report again.
  const bool gone = WindowGoneFromOutside();
  std::lock_guard lock(errorState.heldLock);
  if (!gone) {
    const int before = errorState.errors.fetch_add(errorState.heldCount);
    for (int i = 0; i < errorState.heldCount && i < PrintedErrors; ++i) {
      if (before + i >= PrintedErrors) break;
      const HeldError& e = errorState.held[i];
      if (e.message[0] != '\0')
        std::fprintf(stderr, "kit: GL error %u: %s\n", e.id, e.message);
      else
        std::fprintf(stderr, "kit: GL error 0x%04x\n", e.id);
    }
  }
  errorState.heldCount = 0;
}

int GlErrorCount() {
  DrainGlErrors();
  SettleGlErrors();
  return errorState.errors.load();
}

}  // namespace kit::backend
