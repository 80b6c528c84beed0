// What the SDL window layer (window.cpp) tells the pads (pads.cpp): their events as the event
// pump meets them, and the window's life, whose SDL_Quit ends the pads' subsystem too.
#pragma once

#include <SDL.h>

namespace kit::backend {

// True for an event of the game controller API, which it then has handled.
bool HandlePadEvent(const SDL_Event& event);
// Before SDL_Quit: every controller and virtual pad closed, the numbers forgotten.
void ClosePads();

}  // namespace kit::backend
