// Whether the Wayland compositor that SDL would connect to can take the kit's window, asked
// before SDL_Init: SDL 2.26's Wayland driver crashes inside SDL_Init on a compositor that
// offers no seat (see wayland_probe.cpp), so this has to be known before SDL is let in.
#pragma once

#include <string>

namespace kit::system {

// Connects to the compositor of WAYLAND_DISPLAY (wayland-0 when unset), as SDL would, reads
// what it offers and disconnects. False, with `why` set to one line (no program name, no
// newline), when it cannot be reached, does not answer within a few seconds, or lacks a
// global SDL's Wayland driver needs. True otherwise; also when WAYLAND_SOCKET hands over a
// connection, which only SDL may take, so SDL is left to try.
bool WaylandCanHostWindow(std::string& why);

}  // namespace kit::system
