// The display's size and the end of the program as the window's events tell it: the state
// that the frame clock, the back buffer's dots, text and the window's operations all read.
// It sits below them all, so they call it downwards; window.cpp (start-up, SetDisplay) is
// the only one that sets the size.
//
// Depends on the backend's event pump only.
#include "platform/backend.h"
#include "platform/internal.h"

namespace kit {
namespace {

struct {
  int width = 0;
  int height = 0;
} state;

}  // namespace

void SetDisplaySize(int width, int height) {
  state.width = width;
  state.height = height;
}

int DisplayWidth() { return state.width; }
int DisplayHeight() { return state.height; }
bool EndRequested() { return backend::EndRequested(); }
bool PumpWindowEvents() { return backend::PumpEvents(); }

}  // namespace kit
