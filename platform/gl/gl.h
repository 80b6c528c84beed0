// OpenGL for the backend, and the one place where the two flavours it runs on differ:
// desktop OpenGL 3.3 core through libepoxy (which resolves entry points, so no loader is
// generated), and OpenGL ES 3.0 as WebGL2 in a browser (Emscripten's own GLES3 header).
// Everything else in gl/ is written once against what both have.
#pragma once

#include <cstddef>
#include <cstdint>

#if defined(__EMSCRIPTEN__)
#include <GLES3/gl3.h>
#else
#include <epoxy/gl.h>
#endif

namespace kit::backend {

#if defined(__EMSCRIPTEN__)
inline constexpr bool GlEs = true;
// ES asks for a float precision in fragment shaders; highp everywhere keeps the desktop's.
inline constexpr const char* GlslVersionLine =
    "#version 300 es\nprecision highp float;\nprecision highp int;\n"
    "#define ATTRIBUTE_COLOUR(c) ((c).bgra)\n";
// WebGL2 has no glProvokingVertex: a flat value comes from a triangle's last vertex.
inline constexpr int ProvokingCorner = 2;
// ES transfers RGBA8 only as bytes R, G, B, A: GlPixelOrder swaps red and blue around it.
inline constexpr GLenum PixelFormat = GL_RGBA;
inline constexpr GLenum PixelType = GL_UNSIGNED_BYTE;
// WebGL's getError is a synchronous round trip to the browser's GPU process that stalls the
// frame's commands (in headless Chromium 52 frames a second instead of 59 with it each
// frame), so the shown frames poll it once a second; GlErrorCount still drains it at once.
inline constexpr int FramesPerErrorPoll = 60;
#else
inline constexpr bool GlEs = false;
inline constexpr const char* GlslVersionLine =
    "#version 330 core\n#define ATTRIBUTE_COLOUR(c) (c)\n";
// Set once per context by InitMeshRenderer (UseProvokingCorner): the first vertex.
inline constexpr int ProvokingCorner = 0;
// 0xAARRGGBB as one packed 32-bit value: GL_BGRA with 8_8_8_8_REV puts blue in the low byte
// and alpha in the high one whatever the machine's byte order.
inline constexpr GLenum PixelFormat = GL_BGRA;
inline constexpr GLenum PixelType = GL_UNSIGNED_INT_8_8_8_8_REV;
// A local call here (and with a debug callback, errors are counted as they happen).
inline constexpr int FramesPerErrorPoll = 1;
#endif

// The context takes flat values from corner ProvokingCorner of each triangle.
inline void UseProvokingCorner() {
#if !defined(__EMSCRIPTEN__)
  glProvokingVertex(GL_FIRST_VERTEX_CONVENTION);
#endif
}

inline void ClearDepthToFar() {
#if defined(__EMSCRIPTEN__)
  glClearDepthf(1.0f);
#else
  glClearDepth(1.0);
#endif
}

// The kit's 0xAARRGGBB pixels to what PixelFormat and PixelType transfer, and back (the same
// swap both ways); nothing to do on the desktop. WebAssembly is little-endian, so the bytes
// of 0xAARRGGBB are B, G, R, A.
inline void GlPixelOrder(std::uint32_t* pixels, std::size_t count) {
  if constexpr (GlEs) {
    for (std::size_t i = 0; i < count; ++i) {
      const std::uint32_t p = pixels[i];
      pixels[i] = (p & 0xFF00FF00u) | ((p >> 16) & 0xFFu) | ((p & 0xFFu) << 16);
    }
  }
}

// Reads the bound 2D texture's level 0, width×height texels, texel row 0 first, in
// PixelFormat; false (nothing read) where the texture is known to be of another size.
inline bool ReadBoundTexture(GLuint texture, int width, int height, void* out) {
#if defined(__EMSCRIPTEN__)
  // ES 3.0 can neither ask a texture's size (the caller knows it from CreateTexture) nor read
  // it directly: it is read through a framebuffer it is attached to.
  GLint previous = 0;
  glGetIntegerv(GL_FRAMEBUFFER_BINDING, &previous);
  GLuint framebuffer = 0;
  glGenFramebuffers(1, &framebuffer);
  glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
  glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, texture, 0);
  glPixelStorei(GL_PACK_ALIGNMENT, 4);
  glReadPixels(0, 0, width, height, PixelFormat, PixelType, out);
  glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(previous));
  glDeleteFramebuffers(1, &framebuffer);
  return true;
#else
  (void)texture;
  GLint w = 0, h = 0;
  glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_WIDTH, &w);
  glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_HEIGHT, &h);
  if (w != width || h != height) return false;
  glPixelStorei(GL_PACK_ALIGNMENT, 4);
  glGetTexImage(GL_TEXTURE_2D, 0, PixelFormat, PixelType, out);
  return true;
#endif
}

// Where a context reports its errors through KHR_debug's callback (WebGL has none).
struct DebugErrorSink {
  void (*report)(unsigned id, const char* message);
};
#if !defined(__EMSCRIPTEN__)
inline void GLAPIENTRY ForwardDebugError(GLenum, GLenum type, GLuint id, GLenum, GLsizei,
                                         const GLchar* message, const void* sink) {
  if (type == GL_DEBUG_TYPE_ERROR) static_cast<const DebugErrorSink*>(sink)->report(id, message);
}
#endif
// Sends the context's errors to `sink` (which outlives the context's use of it); false, with
// nothing sent, where the context has no callback.
inline bool StartDebugOutput(bool synchronous, const DebugErrorSink* sink) {
#if defined(__EMSCRIPTEN__)
  (void)synchronous;
  (void)sink;
  return false;
#else
  if (epoxy_gl_version() < 43 && !epoxy_has_gl_extension("GL_KHR_debug")) return false;
  glEnable(GL_DEBUG_OUTPUT);
  if (synchronous) glEnable(GL_DEBUG_OUTPUT_SYNCHRONOUS);
  glDebugMessageCallback(ForwardDebugError, sink);
  return true;
#endif
}
inline void StopDebugOutput() {
#if !defined(__EMSCRIPTEN__)
  glDebugMessageCallback(nullptr, nullptr);
#endif
}

// A vertex attribute of packed 0xAARRGGBB colours as a vec4 (r, g, b, a), normalised:
// desktop GL swizzles the bytes itself (size GL_BGRA); ES reads them in memory order (b, g, r,
// a), and its shaders swap them back with the prologue's ATTRIBUTE_COLOUR.
inline void PackedColourAttribute(GLuint index, GLsizei stride, const void* offset) {
#if defined(__EMSCRIPTEN__)
  glVertexAttribPointer(index, 4, GL_UNSIGNED_BYTE, GL_TRUE, stride, offset);
#else
  glVertexAttribPointer(index, GL_BGRA, GL_UNSIGNED_BYTE, GL_TRUE, stride, offset);
#endif
}

}  // namespace kit::backend
