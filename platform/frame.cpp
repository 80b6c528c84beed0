// The frame clock and presentation: PresentFrame, its pacing, FramesPerSecond and the
// backdrop. PresentFrame draws the sprites into the frame being built and finishes it, waits
// for its slot, shows it, then starts the next frame: the sprites come before the wait so
// that the moment of showing is only the swap.
//
// Two orders of the next frame's start. The display test's (PresentAtFrameStart names it):
// right after the swap, clear, render the objects, pump the events and take the input's
// snapshot. The default, just in time: after the swap, wait until the latest moment from
// which the next frame can still be built before its slot (core/frame_start.h predicts the
// frame's work), then pump and take the snapshot; the clear and the objects wait until the
// program first draws into the frame (StartFrameIfDue: a print, a dot, a grab) or, if it
// never does, until the next PresentFrame, so an object moved in answer to a key shows in
// the same frame as a sprite or a dot would.
//
// Depends on the backend (clock, back buffer), the schedule, planner and counter of core/,
// display.cpp (size, events), sprites.cpp (DrawSprites, AnySpriteExists), objects.cpp
// (RenderObjects) and input.cpp (TakeInputSnapshot).
// Limits: sprites are always drawn last; a program that moves an object after it has drawn
// into the frame sees the move a frame later.
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <utility>

#include "platform/backend.h"
#include "platform/core/fps_counter.h"
#include "platform/core/frame_start.h"
#include "platform/core/swap_pacing.h"
#include "platform/internal.h"
#include "platform/kit.h"
#include "platform/kit_diagnostics.h"

namespace {

// Events are pumped at least this often while waiting, so Escape and the close box are
// answered at once and the window manager sees a live window.
constexpr std::int64_t MaxSleepNs = 4'000'000;
// Without a cap, a frame nobody can see would otherwise loop at full speed.
constexpr std::int64_t UnseenFrameNs = 16'000'000;

constexpr std::uint32_t Black = 0xFF000000;
constexpr int AssumedRefreshHz = 60;

kit::FrameClock RealClock() {
  return {kit::backend::NowNs, kit::backend::SleepNs};
}

struct {
  kit::FrameClock clock = RealClock();
  // Which swap interval to have and when to swap: the cap's own schedule where the swap does
  // not wait for the retrace (vsync refused, as under Xvfb), the retrace or an exact grid
  // where it does (see core/swap_pacing.h).
  kit::PacingPolicy pacing;
  int intervalInForce = 0;  // what the driver last reported
  kit::FpsCounter fps;
  std::uint32_t backdrop = Black;
  // When the next frame starts, and from what it learns (the default order).
  kit::FrameStartPlanner planner;
  bool startAtShow = false;  // PresentAtFrameStart: the display test's order
  // The slot the frame being built aims at, on the retrace (a later return is a miss).
  std::int64_t retraceSlot = 0;
  bool retraceSlotSet = false;
  // A frame has been started (its snapshot taken; in the display test's order also cleared
  // and its objects rendered), so the next PresentFrame has one to show. False at start-up
  // and after ManualPresentation.
  bool frameBuilt = false;
  // The default order: the frame's clear and objects are still to come.
  bool startDue = false;
  long long framesShown = 0;
  // ElapsedSeconds and FrameSeconds, on the frame clock: the time before the clock last
  // changed, the moment it changed, and the last two returns of PresentFrame.
  std::int64_t lastNowNs = 0;
  std::int64_t elapsedBeforeNs = 0;
  std::int64_t clockStartNs = 0;
  std::int64_t lastReturnNs = 0;
  std::int64_t frameNs = 0;
  int returns = 0;  // counted up to 2 only: FrameSeconds needs two
} state;

// The last reading is kept so that a change of clock never needs to read the old one again
// (a test's clock may be gone by then).
std::int64_t Now() { return state.lastNowNs = state.clock.now(); }

// PresentFrame is about to give the program its next frame.
void NoteFrameReturn() {
  const std::int64_t now = Now();
  if (state.returns > 0) state.frameNs = now - state.lastReturnNs;
  if (state.returns < 2) ++state.returns;
  state.lastReturnNs = now;
}

double Seconds(std::int64_t ns) { return static_cast<double>(ns) / 1e9; }

// Waits until `deadline`, in slices that keep the events flowing, sleeping all but the last
// stretch the system's sleep may overshoot when `precise` (a frame will be shown) and all of
// it otherwise. False when the program is told to end meanwhile.
bool WaitUntil(std::int64_t deadline, bool precise) {
  // The last stretch is spun, not slept: overshoot of every sleep would add up over a second.
  const std::int64_t spin = precise ? kit::backend::SpinMarginNs() : 0;
  for (;;) {
    if (kit::PumpWindowEvents()) return false;
    const std::int64_t left = deadline - Now();
    if (left <= 0) return true;
    if (left <= spin) {
      while (Now() < deadline) {
      }
      return !kit::EndRequested();
    }
    // Nobody sees an unseen window, so it sleeps its whole wait: the frame's own event pump
    // still answers the close box within a frame, and the core wakes 60 times a second, not
    // 240.
    state.clock.sleep(precise ? std::min(left - spin, MaxSleepNs) : left);
  }
}

// The swap interval the policy wants, asked for only when it changes: reading it back may
// cost a round trip to the display server.
void ApplySwapInterval() {
  const int wanted = state.pacing.SwapInterval();
  // A driver that keeps adaptive vsync in force reports -1 for the 1 it granted, and the
  // pacing takes it as 1 (it waits for the retrace): asking again would not change it.
  if (wanted == std::abs(state.intervalInForce)) return;
  kit::backend::SetSwapInterval(wanted);
  const kit::backend::SwapIntervalState s = kit::backend::ReadSwapInterval();
  state.pacing.SwapIntervalSet(wanted, s.granted, s.reported);
  state.intervalInForce = s.reported;
}

// Step 1: the pace's wait. Only a frame about to be shown needs its moment exact; an unseen
// one sleeps the whole wait rather than spin its end, and with no swap to block on it is
// paced by the cap alone.
bool WaitForPace(bool show, bool visible) {
  std::int64_t deadline = state.pacing.NextDeadline(Now(), show);
  if (state.pacing.Cap() <= 0 && !visible)
    deadline = std::max(deadline, Now() + UnseenFrameNs);
  return WaitUntil(deadline, show);
}

// The clear and the objects: the frame's first drawing.
void BuildFrameStart(int width, int height) {
  state.startDue = false;
  kit::backend::BindBackBuffer();
  kit::backend::ClearBackBuffer(kit::AnySpriteExists(), state.backdrop);
  kit::RenderObjects(width, height);
}

// After the swap: waits for the moment the next frame is to start, just late enough to be
// ready for its slot. The retrace's slot is aimed at a hand-over earlier, and remembered to
// tell a frame the display showed late. False when the program is told to end meanwhile.
bool WaitForFrameStart() {
  std::int64_t slot = 0;
  state.retraceSlotSet = false;
  // The page's animation frame is the latest moment the page allows, and its own timing.
  if (kit::backend::WaitForDrawingTurn()) {
    state.planner.StartNow(Now());
    return !kit::EndRequested();
  }
  const std::int64_t now = Now();
  if (!state.pacing.NextSlot(slot)) {
    state.planner.StartNow(now);
    return true;
  }
  if (state.pacing.RetracePeriodNs() > 0) {
    state.retraceSlot = slot;
    state.retraceSlotSet = true;
    slot -= state.planner.HandOverNs();
  }
  return WaitUntil(state.planner.StartAt(slot, now), true);
}

// The swap of a frame aimed at a retrace returned: more than half a period after it, the
// display showed the frame a retrace late.
void NoteRetraceShown(std::int64_t returned) {
  const double period = state.pacing.RetracePeriodNs();
  if (!state.retraceSlotSet || period <= 0) return;
  if (static_cast<double>(returned - state.retraceSlot) > period / 2) state.planner.FrameMissed();
}

// What the driver has in force once the window is open, and the display's refresh, before
// the program says anything about vsync.
void StartPacing() {
  const kit::backend::SwapIntervalState s = kit::backend::ReadSwapInterval();
  // A system that reports no refresh (Wine, some virtual displays) gets 60 Hz as the hint: it
  // only numbers the swaps' returns, and without one a swap that claims vsync but does not
  // wait is found out only after 1.5 s of unpaced frames. A display of another rate then
  // measures too far from the hint to be believed, and the cap paces it alone, as it would
  // without vsync.
  const int reported = kit::backend::ReportedRefreshHz();
  state.pacing.SetReportedRefresh(reported > 0 ? reported : AssumedRefreshHz);
  state.pacing.SwapIntervalSet(s.reported, true, s.reported);
  state.intervalInForce = s.reported;
}

}  // namespace

void PresentAtFrameStart() { state.startAtShow = true; }
// This kit always draws sprites last.
void DrawSpritesOnTop() {}

void ManualPresentation() { state.frameBuilt = false; }

void SetFrameRateCap(int n) { state.pacing.SetCap(n); }

int FramesPerSecond() { return state.fps.Read(Now()); }

void PresentFrame() {
  if (!kit::backend::WindowOpen()) return;
  const int width = kit::DisplayWidth();
  const int height = kit::DisplayHeight();
  // Minimised or hidden: nothing would be seen, so nothing is drawn or shown (and a swap
  // there may return at once, so pacing is left to the wait).
  const bool visible = kit::backend::WindowVisible();
  const bool show = state.frameBuilt && visible;
  // The frame is finished before the wait and only swapped after it: drawing the sprites and
  // scaling the buffer into the window can stall on the rasteriser for a millisecond or two,
  // which after the wait would land on the moment the frame is shown. Nothing of it can be
  // seen before the swap, so a wait cut short by the end still shows nothing.
  if (show) {
    if (state.startDue) BuildFrameStart(width, height);
    kit::backend::BindBackBuffer();
    kit::DrawSprites(width, height);
    kit::backend::FinishBackBuffer();
    if (state.retraceSlotSet) kit::backend::CompleteBackBuffer();
    ApplySwapInterval();
    state.planner.FrameReady(Now());
  }
  state.startDue = false;
  if (!WaitForPace(show, visible)) {
    kit::TakeInputSnapshot();
    return;
  }
  if (show) {
    const std::int64_t called = Now();
    kit::backend::ShowBackBuffer();
    const std::int64_t returned = Now();
    state.pacing.SwapReturned(called, returned);
    NoteRetraceShown(returned);
    ++state.framesShown;
  }
  state.fps.FrameStarted();

  if (visible) {
    if (state.startAtShow) {
      BuildFrameStart(width, height);
    } else {
      // Cut short by the end, the frame still starts: the program's last frame reads it.
      WaitForFrameStart();
      state.startDue = true;
    }
  }
  // An unseen window gets no frame built (clearing it would keep the rasteriser busy for
  // nothing); the first call once it is seen again builds one, and the next shows it.
  state.frameBuilt = visible;

  kit::PumpWindowEvents();
  NoteFrameReturn();
  // What the user did up to here is what the program's next frame reads.
  kit::TakeInputSnapshot();
}

double ElapsedSeconds() { return Seconds(state.elapsedBeforeNs + (Now() - state.clockStartNs)); }

double FrameSeconds() { return state.returns >= 2 ? Seconds(state.frameNs) : 0.0; }

// This kit never switches a backdrop on by itself (creating objects does not), so the camera
// already clears only depth, and the frame start clears colour only while sprites exist.
void DisableBackdrop() {}

void SetBackdropColour(std::uint32_t colour) { state.backdrop = colour; }

namespace kit {

void StartFrameIfDue() {
  if (state.startDue) BuildFrameStart(DisplayWidth(), DisplayHeight());
}

void ResetFrame() {
  state = {};
  state.clockStartNs = Now();
  state.fps.Start(Now());
  StartPacing();
}

void NoteVsyncAsked() {
  const backend::SwapIntervalState s = backend::ReadSwapInterval();
  state.pacing.VsyncAsked(s.asked, s.granted, s.reported);
  state.intervalInForce = s.reported;
}

PacingView ReadPacing() {
  PacingView view;
  switch (state.pacing.Mode()) {
    case PacingMode::CapSchedule: view.mode = PacingView::Mode::CapSchedule; break;
    case PacingMode::Measuring: view.mode = PacingView::Mode::Measuring; break;
    case PacingMode::Retrace: view.mode = PacingView::Mode::Retrace; break;
    case PacingMode::CapGrid: view.mode = PacingView::Mode::CapGrid; break;
  }
  view.swapInterval = state.pacing.SwapInterval();
  view.measuredRefreshHz = state.pacing.MeasuredRefreshHz();
  return view;
}

long long FramesShown() { return state.framesShown; }

void UseFrameClock(FrameClock clock) {
  // The elapsed time goes on from where the old clock left it; the next frame interval is
  // measured from the change.
  state.elapsedBeforeNs += state.lastNowNs - state.clockStartNs;
  state.clock = clock.now && clock.sleep ? std::move(clock) : RealClock();
  state.clockStartNs = Now();
  state.lastReturnNs = state.clockStartNs;
  // Deadlines and readings taken on the old clock mean nothing on the new one.
  state.pacing.Restart();
  state.planner.Restart();
  state.fps.Start(Now());
}

}  // namespace kit
