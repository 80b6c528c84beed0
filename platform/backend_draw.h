// The seam to the platform's drawing: sprite batches, meshes and glyphs. Implemented in the
// backend folder (sdl_gl/) beside backend.h.
#pragma once

namespace kit::backend {

// Compiles shaders and makes buffers once the GL context exists; false on failure.
bool InitDrawing();
void ShutDownDrawing();

}  // namespace kit::backend
