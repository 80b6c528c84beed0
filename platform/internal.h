// What the kit's modules ask of one another. Not seen by programs.
#pragma once

#include <cstddef>
#include <cstdint>

namespace kit {

// Calls go downwards only: window.cpp (start-up and the display) calls every module below it;
// frame.cpp calls sprites.cpp, objects.cpp and input.cpp, and the modules that draw into the
// frame (text.cpp, images.cpp, shapes.cpp) call its StartFrameIfDue; sprites.cpp and
// objects.cpp call images.cpp (objects see a deleted or replaced image through
// ImageGeneration); all of them may call display.cpp, which calls none of them. file_input.h
// (reading the files a program names, and the one line on a bad one) is below them all, above
// system/.

// ---- window.cpp ----
// Every module back to its start-up state (the window and display stay).
void ResetModules();

// ---- display.cpp ----
// The display's size (0×0 until the kit starts); only window.cpp sets it.
void SetDisplaySize(int width, int height);
int DisplayWidth();
int DisplayHeight();
// True once the program has been told to end (sticky). Pumps no events.
bool EndRequested();
// Pumps pending window events; returns EndRequested().
bool PumpWindowEvents();

// ---- frame.cpp ----
// In the default order a frame is cleared and its objects rendered only when it is first
// drawn into: text.cpp, images.cpp and shapes.cpp call this before they draw into or read the
// frame being built (a no-op once it has started, and in the display test's order).
void StartFrameIfDue();
void ResetFrame();  // start-up: pacing, counter, frame order and backdrop to defaults
// The program asked the driver for vsync or not (SetDisplay): the pacing takes the answer.
void NoteVsyncAsked();

// ---- images.cpp ----
// An image is a frame of a sheet: a texture shared by every image cut from it (CutImage),
// with the alpha it was made with kept on the CPU for collision.
struct ImageView {
  int width = 0;   // the frame's size in texels
  int height = 0;
  int texture = 0;  // the sheet's backend texture id
  int left = 0, top = 0;  // the frame's place in the sheet
  int sheetWidth = 0, sheetHeight = 0;
  // A bit per texel of the sheet, set where its alpha is not 0, rows of `maskWords` words;
  // nullptr where every texel shows.
  const std::uint64_t* mask = nullptr;
  int maskWords = 0;
  // The frame's texels that show, right and bottom out (all 0 when none does).
  int shownLeft = 0, shownTop = 0, shownRight = 0, shownBottom = 0;
  // Frame texel (x, y) shows something (alpha above 0).
  bool Shows(int x, int y) const {
    if (mask == nullptr) return true;
    const int sx = left + x;
    return (mask[static_cast<std::size_t>(top + y) * maskWords + (sx >> 6)] >> (sx & 63)) & 1u;
  }
  bool IsWholeSheet() const {
    return left == 0 && top == 0 && width == sheetWidth && height == sheetHeight;
  }
};
// The image behind a number, or nullptr (records nothing).
const ImageView* FindImage(int number);
// Removes the image and frees its texture; false (recording nothing) when there is none.
// DeleteImage (sprites.cpp) calls it and removes the sprites showing it.
bool RemoveImage(int number);
void ResetImages();
// Changes whenever an image's texture goes (deleted, replaced, reset), so a module holding
// textures looks its images up again only then.
unsigned ImageGeneration();

// ---- sprites.cpp ----
bool AnySpriteExists();
// Draws every sprite, in ascending number, into the frame being built.
void DrawSprites(int bufferWidth, int bufferHeight);
void ResetSprites();

// ---- objects.cpp ----
// Camera 0 and light 0 back to their defaults (SetDisplay does this).
void ResetCameraAndLight();
// Renders every object through camera 0 with the lights into the frame being built.
void RenderObjects(int bufferWidth, int bufferHeight);
void ResetObjects();

// ---- text.cpp ----
void ResetText();

// ---- input.cpp ----
// The snapshot the input operations read until the next one: PresentFrame takes it as it
// returns, KeepRunning only when none has been taken since start-up.
void TakeInputSnapshot();
void TakeFirstInputSnapshot();
void ResetInput();

// ---- pads.cpp ----
// The pads' part of the snapshot, once a pad operation has opened them.
void TakePadSnapshot();

// ---- sounds.cpp ----
// Every voice stopped and every sound gone; the audio device stays open.
void ResetSounds();
// ResetSounds, then the device closed; before the window closes (SDL_Quit ends its audio).
void ShutDownSound();

}  // namespace kit
