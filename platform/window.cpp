// The window and the display: the kit's start-up and shut-down, the display's size, the
// window's place and title, and the end of the program (KeepRunning).
//
// Depends on the backend (backend.h, backend_draw.h), on display.cpp for the display's size,
// and on every module's reset hook, which StartUp calls so that a process (a test) can start
// the kit again from scratch. Nothing below calls back into it.
// Limits: one window, always windowed; the display's size is the back buffer's.
#include <cstdio>
#include <string>

#include "platform/backend.h"
#include "platform/backend_draw.h"
#include "platform/core/errors.h"
#include "platform/internal.h"
#include "platform/kit.h"
#include "platform/kit_diagnostics.h"
#include "platform/kit_runtime.h"
#include "platform/system/end_signals.h"
#include "platform/system/precise_sleep.h"

namespace {

constexpr int StartWidth = 640;
constexpr int StartHeight = 480;
// Larger than any screen; past it a back buffer costs hundreds of megabytes for nothing.
constexpr int MaxDisplaySide = 8192;

struct {
  bool started = false;
} state;

bool IsDisplayMode(int width, int height, int depth) {
  return width >= 1 && width <= MaxDisplaySide && height >= 1 && height <= MaxDisplaySide &&
         (depth == 16 || depth == 24 || depth == 32);
}

}  // namespace

// The kit has no full-screen display, so the windowed one it always uses stays.
void UseWindowedDisplay() {}

void SetDisplay(int width, int height, int depth, int vsync) {
  if (!state.started || !IsDisplayMode(width, height, depth)) {
    kit::Fail(kit::KitError::DisplayFailed);
    return;
  }
  if (!kit::backend::ResizeBackBuffer(width, height)) {
    kit::Fail(kit::KitError::DisplayFailed);
    return;
  }
  kit::SetDisplaySize(width, height);
  kit::backend::SetClientSize(width, height);
  kit::backend::SetSwapInterval(vsync != 0 ? 1 : 0);
  kit::NoteVsyncAsked();
  kit::ResetCameraAndLight();
}

void PlaceWindow(int x, int y) {
  if (!kit::backend::PlaceOuter(x, y)) kit::Fail(kit::KitError::ValueOutOfRange);
}

void SetCaption(const char* text) {
  if (text == nullptr) {
    kit::Fail(kit::KitError::BadArgument);
    return;
  }
  kit::backend::SetTitleCp932(text);
}

bool KeepRunning() {
  const bool end = kit::PumpWindowEvents();
  kit::TakeFirstInputSnapshot();
  return !end;
}

namespace kit {

bool StartUp(const StartOptions& options) {
  if (state.started) ShutDown();
  backend::WindowOptions window;
  window.width = StartWidth;
  window.height = StartHeight;
  window.hidden = options.hiddenWindow;
  window.glDebug = options.glDebug;
  if (!backend::OpenWindow(window)) return false;
  if (!backend::InitDrawing()) {
    system::ShowFailure(std::string("kit: the renderers could not be made: ") +
                        backend::DrawingFailure());
    backend::CloseWindow();
    return false;
  }
  backend::UseBuiltInFace(options.builtInFace);
  switch (options.backBuffer) {
    case StartOptions::BackBuffer::Automatic:
      backend::UseBackBufferPath(backend::BackBufferPath::Automatic);
      break;
    case StartOptions::BackBuffer::Offscreen:
      backend::UseBackBufferPath(backend::BackBufferPath::Offscreen);
      break;
    case StartOptions::BackBuffer::Window:
      backend::UseBackBufferPath(backend::BackBufferPath::Window);
      break;
  }
  if (!backend::ResizeBackBuffer(StartWidth, StartHeight)) {
    system::ShowFailure("kit: the back buffer could not be made");
    backend::ShutDownDrawing();
    backend::CloseWindow();
    return false;
  }
  system::BeginFineTimers();  // the pacing's sleeps need them
  state.started = true;
  SetDisplaySize(StartWidth, StartHeight);
  ResetModules();
  ClearError();
  return true;
}

void ShutDown() {
  if (!state.started) return;
  // The modules let go of their GL objects while the context still exists.
  ResetModules();
  ShutDownSound();
  backend::ShutDownDrawing();
  backend::CloseWindow();
  system::EndFineTimers();
  SetDisplaySize(0, 0);
  state = {};
}

// Every module back to its start-up state, in one list for StartUp, ShutDown and the fuzzer.
void ResetModules() {
  kit::ResetFrame();
  kit::ResetImages();
  kit::ResetSprites();
  kit::ResetObjects();
  kit::ResetText();
  kit::ResetSounds();
  kit::ResetCameraAndLight();
  kit::ResetRandomGenerator();
  kit::ResetInput();
}

WindowGeometry ReadWindowGeometry() { return backend::ReadWindowGeometry(); }
void WindowPositionRange(int& low, int& high) { backend::WindowPositionRange(low, high); }

SwapIntervalView ReadSwapInterval() {
  const backend::SwapIntervalState s = backend::ReadSwapInterval();
  return {s.asked, s.granted, s.reported};
}

void InjectKey(TestKey key) {
  switch (key) {
    case TestKey::Escape: backend::InjectKeyCode(KeyEscape, true); break;
    case TestKey::Space: backend::InjectKeyCode(KeySpace, true); break;
    case TestKey::Q: backend::InjectKeyCode(KeyQ, true); break;
    case TestKey::F4: backend::InjectKeyCode(KeyF4, true); break;
    case TestKey::Return: backend::InjectKeyCode(KeyEnter, true); break;
  }
}
void InjectCloseRequest() { backend::InjectCloseRequest(); }
void InjectQuit() { backend::InjectQuit(); }
void MinimiseWindow(bool minimised) { backend::MinimiseWindow(minimised); }
void ResizeWindow(int width, int height) { backend::SetClientSize(width, height); }
void InjectKeyDown(int key) { backend::InjectKeyCode(key, true); }
void InjectKeyUp(int key) { backend::InjectKeyCode(key, false); }
void InjectText(const char* text) {
  if (text != nullptr) backend::InjectText(text);
}
void InjectMouseMotion(int x, int y) { backend::InjectMouseMotion(x, y); }
void InjectMouseButton(int button, bool down) { backend::InjectMouseButton(button, down); }
void InjectWheel(int notches) { backend::InjectWheel(notches); }
void InjectFocusLoss() { backend::InjectFocusLoss(); }
int AttachVirtualPad(const char* name) { return backend::AttachVirtualPad(name); }
void DetachVirtualPad(int handle) { backend::DetachVirtualPad(handle); }
void SetVirtualPadButton(int handle, int button, bool down) {
  backend::SetVirtualPadButton(handle, button, down);
}
void SetVirtualPadAxis(int handle, int axis, double value) {
  backend::SetVirtualPadAxis(handle, axis, value);
}
void InjectEndSignal(EndSignal signal) {
  switch (signal) {
    case EndSignal::Terminate: system::RaiseEndSignal(system::EndSignal::Terminate); break;
    case EndSignal::Interrupt: system::RaiseEndSignal(system::EndSignal::Interrupt); break;
    case EndSignal::Hangup: system::RaiseEndSignal(system::EndSignal::Hangup); break;
  }
}
int GlErrorCount() { return backend::GlErrorCount(); }

}  // namespace kit
