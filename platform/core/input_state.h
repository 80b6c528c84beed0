// The keyboard and mouse as a program reads them: events gathered as the window layer reports
// them, turned into one snapshot a frame.
//
// Each key and button counts its downs and ups since the last snapshot (core/switch_count.h),
// so a key tapped between two frames reads as pressed and released in the next one. Typed characters wait in a fixed queue, wheel notches are summed and the
// pointer is kept in window pixels until the snapshot maps it onto the picture, so nothing is
// allocated per event or per frame.
#pragma once

#include <cstdint>

#include "platform/core/switch_count.h"

namespace kit {

class InputState {
 public:
  static constexpr int KeySlots = 64;    // key codes 1…63; 0 names no key
  static constexpr int ButtonSlots = 4;  // buttons 1…3
  // Typed characters kept between two snapshots; more are dropped (a program that reads
  // none for a frame still gets the first ones, in order).
  static constexpr int TypedCapacity = 64;

  // ---- Fed by the window layer; codes outside the slots are ignored.
  void Key(int code, bool down) { Change(keys_, KeySlots, code, down); }
  void Button(int button, bool down) { Change(buttons_, ButtonSlots, button, down); }
  void Typed(char32_t codePoint);  // 0 is ignored
  void Wheel(int notches);         // positive away from the user; the sum saturates
  void Pointer(int x, int y, int windowWidth, int windowHeight);
  // Every key and button held goes up (the window will not hear their ups), and the window
  // reads as unfocused from the next snapshot.
  void FocusLost();
  void FocusGained() { focused_ = true; }

  // Whether the window has the focus now (not the snapshot's).
  bool Focused() const { return focused_; }
  // Everything gathered and every snapshot forgotten (the kit's reset). The focus stays as
  // the window layer last told it: it is the window's, not the program's.
  void Clear() {
    const bool focused = focused_;
    *this = {};
    focused_ = focused;
  }

  // ---- The snapshot: what was gathered since the last one, the pointer on a picture of
  // this size shown as the presentation shows it (core/picture_fit.h) in the window the
  // pointer was last seen over.
  void TakeSnapshot(int pictureWidth, int pictureHeight, bool wholeScale = false);
  bool KeyHeld(int code) const { return Read(keysRead_, KeySlots, code).held; }
  bool KeyPressed(int code) const { return Read(keysRead_, KeySlots, code).pressed; }
  bool KeyReleased(int code) const { return Read(keysRead_, KeySlots, code).released; }
  bool ButtonHeld(int b) const { return Read(buttonsRead_, ButtonSlots, b).held; }
  bool ButtonPressed(int b) const { return Read(buttonsRead_, ButtonSlots, b).pressed; }
  bool ButtonReleased(int b) const { return Read(buttonsRead_, ButtonSlots, b).released; }
  // The snapshot's next typed character, 0 once none is left.
  char32_t NextTyped();
  int WheelNotches() const { return wheelRead_; }
  int PointerX() const { return pointerXRead_; }
  int PointerY() const { return pointerYRead_; }
  bool HasFocus() const { return focusedRead_; }

 private:
  using Switch = SwitchCount;
  using Reading = SwitchReading;
  static void Change(Switch* switches, int slots, int code, bool down);
  static Reading Read(const Reading* readings, int slots, int code);
  static void Snap(Switch* switches, Reading* readings, int slots);

  Switch keys_[KeySlots];
  Switch buttons_[ButtonSlots];
  char32_t typed_[TypedCapacity] = {};
  int typedCount_ = 0;
  int wheel_ = 0;
  int pointerX_ = 0, pointerY_ = 0, windowWidth_ = 0, windowHeight_ = 0;
  bool focused_ = false;

  Reading keysRead_[KeySlots];
  Reading buttonsRead_[ButtonSlots];
  char32_t typedRead_[TypedCapacity] = {};
  int typedReadCount_ = 0, typedNext_ = 0;
  int wheelRead_ = 0;
  int pointerXRead_ = 0, pointerYRead_ = 0;
  bool focusedRead_ = false;
};

}  // namespace kit
