// What the web's window layer (window.cpp) tells the pads (pads.cpp): the window closing. The
// page's refreshes sample the pads in the window's own refresh loop (Module.kitPads).
#pragma once

namespace kit::backend {

// Every pad forgotten; the page's sampler stays installed for a window opened again.
void ClosePads();

}  // namespace kit::backend
