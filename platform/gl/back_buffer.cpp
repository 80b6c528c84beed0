// The back buffer and the kit's textures in OpenGL 3.3 core or ES 3.0 (gl.h).
//
// The back buffer is a framebuffer object with an RGBA8 colour texture and a 24-bit depth
// buffer, of the display's size. Its rows are kept the way GL counts them (row 0 at the
// bottom), so showing it is one scaling blit; the picture rows the kit speaks of (row 0 at
// the top) are turned over only where pixels cross the seam. Dots are gathered on the CPU and
// written in one read-modify-upload of the rectangle around them, since a program plots a
// thousand of them at set-up and a GL call per dot would cost a thousand round trips.
//
// A frame may instead be built in the window's own buffer when that is the display's size:
// no blit then, which on llvmpipe is a fifth of a light frame. The window's pixels are
// undefined after a swap and wherever the window is covered or off the screen, so only the
// offscreen buffer is ever read or written by the CPU: a frame goes to the window only when it
// starts with a colour clear (it needs nothing of the last one), once the window has been
// swapped at the display's size (set-up, with its plots and grabs, is offscreen), and when
// the frame before it read or plotted nothing (a program that grabs during its frames keeps
// them offscreen). A read that meets a frame in the window anyway (the first of a stretch)
// copies it from the window's buffer, before any swap, and the frame goes on offscreen; a
// driver may leave a covered window's part of that copy undefined (llvmpipe's is whole).
// The window keeps its rows top first, so it is rasterised the other way up: the picture is
// the same but where an edge or a texel boundary falls exactly on a pixel centre (a handful
// of pixels in the display test's scene).
#include <algorithm>
#include <cstdint>
#include <vector>

#include "platform/backend.h"
#include "platform/core/picture_fit.h"
#include "platform/gl/window_surface.h"
#include "platform/gl/gl.h"
#include "platform/gl/gl_util.h"
#include "platform/gl/renderers.h"

namespace kit::backend {
namespace {

struct Dot {
  int x, y;  // picture coordinates, already clipped
  std::uint32_t colour;
};

struct {
  GLuint framebuffer = 0;
  GLuint colour = 0;
  GLuint depth = 0;
  int width = 0;
  int height = 0;
  std::vector<Dot> dots;  // written by WritePixel, not yet in the buffer
  std::vector<std::uint32_t> scratch;
  bool finished = false;  // FinishBackBuffer has scaled the frame into the window
  // The frame being built is in the window's buffer, not the framebuffer object.
  bool inWindow = false;
  // The window's depth buffer has the offscreen one's 24 bits, so depth precision is the same
  // on both paths.
  bool windowDepthMatches = false;
  BackBufferPath path = BackBufferPath::Automatic;
  bool wholeScale = false;  // UsePixelScaling
  // The drawable's size at the last swap. The driver takes the window's new size only after a
  // swap, so a window just resized by SetClientSize still has a buffer of the old size.
  int swappedWidth = 0, swappedHeight = 0;
  bool readThisFrame = false;  // a read or a dot since the last clear
  bool readLastFrame = false;
  int framesSinceErrorPoll = 0;
} state;

// A program that plots for ever without presenting still holds a bounded list (768 kB).
constexpr std::size_t MaxPendingDots = 65'536;

void FlipRows(std::uint32_t* pixels, int width, int height) {
  for (int top = 0, bottom = height - 1; top < bottom; ++top, --bottom)
    std::swap_ranges(pixels + static_cast<std::size_t>(top) * width,
                     pixels + static_cast<std::size_t>(top + 1) * width,
                     pixels + static_cast<std::size_t>(bottom) * width);
}

// Reads picture rows y…y+height−1 from the bound back buffer, row 0 at the top.
void ReadRect(int x, int y, int width, int height, std::uint32_t* out) {
  glPixelStorei(GL_PACK_ALIGNMENT, 4);
  glReadPixels(x, state.height - y - height, width, height, PixelFormat, PixelType, out);
  GlPixelOrder(out, static_cast<std::size_t>(width) * height);
  FlipRows(out, width, height);
}

void FlushDots() {
  if (state.dots.empty() || state.framebuffer == 0) {
    state.dots.clear();
    return;
  }
  int left = state.width, top = state.height, right = 0, bottom = 0;
  for (const Dot& d : state.dots) {
    left = std::min(left, d.x);
    top = std::min(top, d.y);
    right = std::max(right, d.x + 1);
    bottom = std::max(bottom, d.y + 1);
  }
  const int w = right - left, h = bottom - top;
  state.scratch.resize(static_cast<std::size_t>(w) * h);
  glBindFramebuffer(GL_FRAMEBUFFER, state.framebuffer);
  // The rectangle stays in GL's pixel order; only the dots' colours are put into it.
  glReadPixels(left, state.height - bottom, w, h, PixelFormat, PixelType, state.scratch.data());
  // GL rows here: row 0 of the scratch is picture row bottom − 1.
  for (const Dot& d : state.dots) {
    std::uint32_t colour = d.colour;
    GlPixelOrder(&colour, 1);
    state.scratch[static_cast<std::size_t>(bottom - 1 - d.y) * w + (d.x - left)] = colour;
  }
  glBindTexture(GL_TEXTURE_2D, state.colour);
  glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
  glTexSubImage2D(GL_TEXTURE_2D, 0, left, state.height - bottom, w, h, PixelFormat, PixelType,
                  state.scratch.data());
  glBindTexture(GL_TEXTURE_2D, 0);
  state.dots.clear();
}

void DeleteBuffer(GLuint framebuffer, GLuint colour, GLuint depth) {
  if (framebuffer != 0) glDeleteFramebuffers(1, &framebuffer);
  if (colour != 0) glDeleteTextures(1, &colour);
  if (depth != 0) glDeleteRenderbuffers(1, &depth);
}

bool WindowDepthIs24Bits() {
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  GLint bits = 0;
  glGetFramebufferAttachmentParameteriv(GL_FRAMEBUFFER, GL_DEPTH,
                                        GL_FRAMEBUFFER_ATTACHMENT_DEPTH_SIZE, &bits);
  DrainGlErrors();  // a window without depth may report the query as an error
  return bits == 24;
}

// Whether the frame a colour clear starts now may be built in the window.
bool FrameFitsWindow() {
  if (state.path == BackBufferPath::Offscreen || !state.windowDepthMatches) return false;
  if (state.path == BackBufferPath::Automatic && state.readLastFrame) return false;
  int drawableWidth = 0, drawableHeight = 0;
  DrawableSize(drawableWidth, drawableHeight);
  return drawableWidth == state.width && drawableHeight == state.height &&
         state.swappedWidth == state.width && state.swappedHeight == state.height;
}

void CopyWindowIn(int width, int height) {
  glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
  glBindFramebuffer(GL_DRAW_FRAMEBUFFER, state.framebuffer);
  glDisable(GL_SCISSOR_TEST);
  glBlitFramebuffer(0, 0, width, height, 0, 0, width, height, GL_COLOR_BUFFER_BIT, GL_NEAREST);
  glBindFramebuffer(GL_FRAMEBUFFER, state.framebuffer);
}

// Moves the frame being built from the window into the framebuffer object, colour only: its
// objects are drawn right after its clear, before anything that could bring it here.
void LeaveWindow() {
  if (!state.inWindow) return;
  state.inWindow = false;
  CopyWindowIn(state.width, state.height);
}

}  // namespace

bool ResizeBackBuffer(int width, int height) {
  if (!WindowOpen()) return false;
  GLint maxSize = 0, maxRenderbuffer = 0;
  glGetIntegerv(GL_MAX_TEXTURE_SIZE, &maxSize);
  glGetIntegerv(GL_MAX_RENDERBUFFER_SIZE, &maxRenderbuffer);
  maxSize = std::min(maxSize, maxRenderbuffer);
  if (width < 1 || height < 1 || width > maxSize || height > maxSize) return false;

  GLuint colour = 0, depth = 0, framebuffer = 0;
  glGenTextures(1, &colour);
  glBindTexture(GL_TEXTURE_2D, colour);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, width, height, 0, PixelFormat, PixelType, nullptr);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
  glBindTexture(GL_TEXTURE_2D, 0);
  glGenRenderbuffers(1, &depth);
  glBindRenderbuffer(GL_RENDERBUFFER, depth);
  glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, width, height);
  glBindRenderbuffer(GL_RENDERBUFFER, 0);
  glGenFramebuffers(1, &framebuffer);
  glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
  glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, colour, 0);
  glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, depth);
  if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE) {
    DeleteBuffer(framebuffer, colour, depth);
    glBindFramebuffer(GL_FRAMEBUFFER, state.framebuffer);
    DrainGlErrors();  // an out-of-memory here is a refused size, not a fault of the kit
    return false;
  }

  DeleteBuffer(state.framebuffer, state.colour, state.depth);
  state.framebuffer = framebuffer;
  state.colour = colour;
  state.depth = depth;
  state.width = width;
  state.height = height;
  state.dots.clear();  // they belonged to the old buffer
  state.windowDepthMatches = WindowDepthIs24Bits();
  state.inWindow = false;
  state.readThisFrame = state.readLastFrame = false;
  // The driver builds its copy from the window on first use, which a read in the middle of a
  // program's frames should not pay for (the clear below covers the pixel).
  if (state.windowDepthMatches) CopyWindowIn(1, 1);
  BindBackBuffer();
  ClearBackBuffer(true, 0xFF000000);
  return true;
}

bool FrameInWindow() { return state.framebuffer != 0 && state.inWindow; }

void UseBackBufferPath(BackBufferPath path) { state.path = path; }

void UsePixelScaling(bool whole) { state.wholeScale = whole; }
bool PixelScaling() { return state.wholeScale; }

void ReleaseBackBuffer() {
  DeleteBuffer(state.framebuffer, state.colour, state.depth);
  state = {};
}

void BindBackBuffer() {
  if (state.framebuffer == 0) return;
  if (!state.dots.empty()) LeaveWindow();
  FlushDots();
  glBindFramebuffer(GL_FRAMEBUFFER, state.inWindow ? 0 : state.framebuffer);
  glViewport(0, 0, state.width, state.height);
}

void ClearBackBuffer(bool clearColour, std::uint32_t colour) {
  if (state.framebuffer == 0) return;
  state.readLastFrame = state.readThisFrame;
  state.readThisFrame = false;
  if (clearColour) {
    state.dots.clear();  // the clear covers them all
    state.inWindow = FrameFitsWindow();
  } else {
    // The frame draws over the last one, which only the offscreen buffer keeps past a swap.
    LeaveWindow();
  }
  BindBackBuffer();
  // Masks and scissor are renderers' state; a clear must reach every pixel whatever they left.
  glDisable(GL_SCISSOR_TEST);
  glDepthMask(GL_TRUE);
  ClearDepthToFar();
  // The window's depth comes with stencil bits (see OpenWindow); clearing them too spares a
  // masked clear of the packed buffer.
  GLbitfield mask = GL_DEPTH_BUFFER_BIT | (state.inWindow ? GL_STENCIL_BUFFER_BIT : 0);
  if (state.inWindow) glStencilMask(0xFF);
  if (clearColour) {
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    glClearColor(static_cast<float>((colour >> 16) & 0xFF) / 255.0f,
                 static_cast<float>((colour >> 8) & 0xFF) / 255.0f,
                 static_cast<float>(colour & 0xFF) / 255.0f, 1.0f);
    mask |= GL_COLOR_BUFFER_BIT;
  }
  glClear(mask);
}

void WritePixel(int x, int y, std::uint32_t colour) {
  if (state.framebuffer == 0) return;
  state.readThisFrame = true;
  if (state.dots.size() >= MaxPendingDots) FlushDots();
  state.dots.push_back({x, y, colour});
}

void ReadPixels(int x, int y, int width, int height, std::uint32_t* out) {
  if (state.framebuffer == 0 || width <= 0 || height <= 0) return;
  state.readThisFrame = true;
  LeaveWindow();
  BindBackBuffer();
  ReadRect(x, y, width, height, out);
}

void FinishBackBuffer() {
  state.finished = false;
  if (state.framebuffer == 0) return;
  if (!state.dots.empty()) LeaveWindow();
  FlushDots();
  if (state.inWindow) {
    // Already where it is shown: only start the rasteriser on it, so that the swap after the
    // pace's wait finds it done. (Resized since its clear, the window shows it unscaled once;
    // the next frame is built offscreen and stretched.)
    glFlush();
    state.finished = true;
    return;
  }
  int drawableWidth = 0, drawableHeight = 0;
  DrawableSize(drawableWidth, drawableHeight);
  if (drawableWidth <= 0 || drawableHeight <= 0) return;
  glBindFramebuffer(GL_READ_FRAMEBUFFER, state.framebuffer);
  glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
  glDisable(GL_SCISSOR_TEST);  // it would clip the blit and the bars' clear
  // A window of another size (resized, fullscreen, a high-DPI screen) shows the whole picture
  // where FitPicture puts it, the place the pointer is mapped through too (input_state.h),
  // with black bars around it. GL counts rows from the bottom.
  const PictureRect shown =
      FitPicture(drawableWidth, drawableHeight, state.width, state.height, state.wholeScale);
  if (shown.width != drawableWidth || shown.height != drawableHeight) {
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT);
  }
  const bool sameSize = shown.width == state.width && shown.height == state.height;
  const int bottom = drawableHeight - shown.y - shown.height;
  glBlitFramebuffer(0, 0, state.width, state.height, shown.x, bottom, shown.x + shown.width,
                    bottom + shown.height, GL_COLOR_BUFFER_BIT,
                    sameSize || state.wholeScale ? GL_NEAREST : GL_LINEAR);
  state.finished = true;
}

void CompleteBackBuffer() {
  if (state.framebuffer != 0) glFinish();
}

void ShowBackBuffer() {
  if (state.framebuffer == 0) return;
  if (!state.finished) FinishBackBuffer();
  if (state.finished) {
    SwapWindow();
    DrawableSize(state.swappedWidth, state.swappedHeight);
  }
  state.finished = false;
  if (++state.framesSinceErrorPoll >= FramesPerErrorPoll) {
    state.framesSinceErrorPoll = 0;
    DrainGlErrors();
  }
  BindBackBuffer();
}

int CreateTexture(int width, int height, const std::uint32_t* pixels, bool nearest) {
  if (state.framebuffer == 0 || width <= 0 || height <= 0) return 0;
  GLuint texture = 0;
  glGenTextures(1, &texture);
  glBindTexture(GL_TEXTURE_2D, texture);
  glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
  if constexpr (GlEs) {
    std::vector<std::uint32_t> ordered(pixels, pixels + static_cast<std::size_t>(width) * height);
    GlPixelOrder(ordered.data(), ordered.size());
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, width, height, 0, PixelFormat, PixelType,
                 ordered.data());
  } else {
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, width, height, 0, PixelFormat, PixelType, pixels);
  }
  const GLint filter = nearest ? GL_NEAREST : GL_LINEAR;
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, filter);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, filter);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  glBindTexture(GL_TEXTURE_2D, 0);
  return static_cast<int>(texture);
}

void ReadTexture(int texture, int width, int height, std::uint32_t* out) {
  if (state.framebuffer == 0 || texture <= 0) return;
  glBindTexture(GL_TEXTURE_2D, static_cast<GLuint>(texture));
  if (ReadBoundTexture(static_cast<GLuint>(texture), width, height, out))
    GlPixelOrder(out, static_cast<std::size_t>(width) * height);
  glBindTexture(GL_TEXTURE_2D, 0);
}

void DestroyTexture(int texture) {
  if (state.framebuffer == 0 || texture <= 0) return;
  const GLuint name = static_cast<GLuint>(texture);
  ForgetMeshTexture(name);
  glDeleteTextures(1, &name);
}

}  // namespace kit::backend
