/*
 * Events collect in one set of fields, and TakeSnapshot moves them into a second set that the
 * readers use, so events arriving mid-frame wait for the next snapshot. Change and Read share one
 * range check, which keeps slot 0 out of reach of both.
 */
#include "platform/core/input_state.h"

#include <algorithm>
#include <climits>
#include <cstdint>

namespace kit {

// Positions outside the window clamp to the picture's edge pixels. Position 4 of 300 on a picture
// of 100 gives 900 / 600 = 1.
int MapToPicture(int position, int windowSide, int pictureSide) {
  if (windowSide <= 0 || pictureSide <= 0 || position < 0) return 0;
  if (position >= windowSide) return pictureSide - 1;
  // The picture pixel under the centre of the window pixel, as the scaling samples it.
  return static_cast<int>(((2LL * position + 1) * pictureSide) / (2LL * windowSide));
}

void InputState::Change(Switch* switches, int slots, int code, bool down) {
  if (code < 1 || code >= slots) return;
  switches[code].Set(down);
}

InputState::Reading InputState::Read(const Reading* readings, int slots, int code) {
  if (code < 1 || code >= slots) return {};
  return readings[code];
}

void InputState::Snap(Switch* switches, Reading* readings, int slots) {
  for (int k = 0; k < slots; ++k) readings[k] = switches[k].Snap();
}

void InputState::Typed(char32_t codePoint) {
  // A stored 0 would look like the end of the queue to NextTyped.
  if (codePoint == 0 || typedCount_ >= TypedCapacity) return;
  typed_[typedCount_++] = codePoint;
}

void InputState::Wheel(int notches) {
  // Summed in 64 bits, because an int could overflow before the clamp.
  const long long sum = static_cast<long long>(wheel_) + notches;
  wheel_ = static_cast<int>(std::clamp<long long>(sum, INT_MIN, INT_MAX));
}

void InputState::Pointer(int x, int y, int windowWidth, int windowHeight) {
  pointerX_ = x;
  pointerY_ = y;
  windowWidth_ = windowWidth;
  windowHeight_ = windowHeight;
}

void InputState::FocusLost() {
  for (int k = 1; k < KeySlots; ++k) Change(keys_, KeySlots, k, false);
  for (int k = 1; k < ButtonSlots; ++k) Change(buttons_, ButtonSlots, k, false);
}

void InputState::TakeSnapshot(int pictureWidth, int pictureHeight) {
  Snap(keys_, keysRead_, KeySlots);
  Snap(buttons_, buttonsRead_, ButtonSlots);
  std::copy(typed_, typed_ + typedCount_, typedRead_);
  typedReadCount_ = typedCount_;
  // Characters left unread from the previous snapshot are discarded here.
  typedNext_ = 0;
  typedCount_ = 0;
  wheelRead_ = wheel_;
  wheel_ = 0;
  // Before the first Pointer call the window sides are 0, which maps to 0.
  pointerXRead_ = MapToPicture(pointerX_, windowWidth_, pictureWidth);
  pointerYRead_ = MapToPicture(pointerY_, windowHeight_, pictureHeight);
}

char32_t InputState::NextTyped() {
  return typedNext_ < typedReadCount_ ? typedRead_[typedNext_++] : 0;
}

}  // namespace kit
