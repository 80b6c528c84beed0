/// @file kit.h
/// The game kit: everything a program sees of it.
///
/// Sprites, images and 3D objects are addressed by number, valid from 1 to 22,000,000.
/// A call with a number outside that range, or for a sprite, image or object that does not
/// exist, a NaN or infinite real, or a value an operation refuses, has no effect beyond
/// recording the kit's error code; nothing is reported to the program.
///
/// Threads: every operation runs on the main thread only, except the pure maths helpers
/// AbsReal and WrapDegrees, which any thread may call.
///
/// Files a program names (LoadImage, LoadSound, LoadFont) are paths in UTF-8 on every system;
/// on the web they are the files packaged into the page's bundle. A file that cannot be used
/// leaves the number (or the face) as it was, writes one line naming the file and the cause
/// to standard error (the console on the web) and returns false.
///
/// A program defines `void DemoMain()`. The kit owns the process entry: it opens a 640×480
/// window and display, calls DemoMain once, and ends the process with status 0 when it
/// returns. The kit's version is in `<kit/version.h>` (KIT_VERSION_MAJOR, _MINOR, _PATCH,
/// KIT_VERSION_STRING).
///
/// The guide, topic by topic with short examples, is docs/kit.md in the kit's source tree;
/// this reference is built from this file by scripts/reference.sh.
#pragma once

#include <cstdint>

// <windows.h> makes LoadImage and PlaySound macros for its own LoadImageA/W and PlaySoundA/W;
// a program that includes it before this file still gets the kit's. (GDI's DeleteObject is a
// function taking a handle, so the kit's DeleteObject(int) sits beside it as an overload.)
#ifdef LoadImage
#undef LoadImage
#endif
#ifdef PlaySound
#undef PlaySound
#endif
// Xlib's DisplayWidth and DisplayHeight are macros taking a display and a screen; a program
// that includes <X11/Xlib.h> first still gets the kit's.
#ifdef DisplayWidth
#undef DisplayWidth
#endif
#ifdef DisplayHeight
#undef DisplayHeight
#endif

// ---- Window and display --------------------------------------------------------------

/// Shows the display in the normal overlapped window (as at start-up). Coming back from
/// fullscreen, the window gets back the exact client size and outer position it had.
void UseWindowedDisplay();
/// Shows the display fullscreen on the screen the window is on: a borderless window the
/// screen's size, with no change of the screen's mode; the picture is scaled into it as into a
/// resized window. On the web the canvas goes fullscreen at the page's next key or click (the
/// browser allows it only from one). Without a display, DisplayFailed.
void UseFullscreenDisplay();
/// True from UseFullscreenDisplay until UseWindowedDisplay, or until the system leaves
/// fullscreen by itself (the browser's Escape on the web), from the next frame on.
bool DisplayIsFullscreen();
/// Lets the player resize (and maximise) the window with its frame, or fixes its size; the
/// kit's window has a sizing frame from start-up. The back buffer keeps SetDisplay's size
/// whatever the window's. Without a display, DisplayFailed.
void AllowWindowResize(bool allow);
/// The back buffer's width, as SetDisplay made it (640 at start-up; 0 without a display).
int DisplayWidth();
/// The back buffer's height, as SetDisplay made it (480 at start-up; 0 without a display).
int DisplayHeight();
/// The window's client area's width in the screen's real pixels (more than the size asked
/// for on a scaled high-DPI screen); 0 without a display.
int WindowWidth();
/// The window's client area's height in the screen's real pixels; 0 without a display.
int WindowHeight();
/// The picture is shown scaled to fit the window with its aspect kept, centred, black bars
/// around it; on, only whole-number scales with nearest-neighbour sampling (for pixel art;
/// a window smaller than the picture still shrinks it to fit). Off at start-up. Without a
/// display, DisplayFailed.
void UsePixelScaling(bool on);
/// True while the window has the keyboard's focus, read in the frame's input snapshot (see
/// Keyboard and mouse).
bool WindowHasFocus();
/// Shows or hides the mouse pointer while it is over the window (shown at start-up). Without
/// a display, DisplayFailed.
void ShowMouseCursor(bool show);
/// Back buffer becomes width×height at once; the client area follows with its top-left corner
/// kept; vsync 1 asks every presentation to wait for the retrace. Resets camera 0 and light 0.
/// A mode that cannot be had (non-positive or huge size, depth other than 16/24/32) changes nothing.
void SetDisplay(int width, int height, int depth, int vsync);
/// Puts the window's outer top-left corner (frame included) at screen pixel (x, y); a position
/// the window system cannot hold (X11: outside −32768…32767) is refused.
void PlaceWindow(int x, int y);
/// Sets the title from code page 932 bytes: at most 255 taken, never half a character; a byte
/// that does not decode shows as U+FFFD. Null is refused.
void SetCaption(const char* text);

// ---- Frame order and pacing ----------------------------------------------------------

/// The display test's order: PresentFrame shows the finished frame, then at once clears the
/// next one, renders the objects into it and takes the input. Without it the next frame
/// starts just in time (see PresentFrame).
void PresentAtFrameStart();
/// Sprites are drawn last, over the 3D scene and the text (the default).
void DrawSpritesOnTop();
/// Frames are shown only by PresentFrame; the first call after this shows nothing.
void ManualPresentation();
/// Paces PresentFrame to at most n frames per second; n <= 0 means no cap.
void SetFrameRateCap(int n);
/// True until the window is closed (close box, Alt+F4, the window menu) or destroyed, Escape is
/// pressed, or the system asks the program to end (SIGINT, SIGTERM, or SIGHUP unless it was
/// ignored at start; console close or Ctrl+C on Windows); false for good from then on.
bool KeepRunning();
/// Frames shown per second over the last whole period of just over a second; 0 at first.
int FramesPerSecond();
/// Draws the sprites into the frame being built, waits for the cap, shows the frame, then
/// waits until the latest moment from which the next frame can still be built before its
/// slot (learnt from recent frames' work), takes the input and returns. The next frame is
/// cleared and its objects rendered at its first print, dot, shape or grab, or by the next
/// PresentFrame. Returns at once, showing nothing, if told to end while waiting. A minimised
/// or hidden window is paced but neither drawn nor shown.
void PresentFrame();

// ---- Backdrop ------------------------------------------------------------------------

/// The camera clears only the depth buffer; creating objects will not switch a backdrop on.
void DisableBackdrop();
/// The colour each new frame is cleared to while at least one sprite exists.
void SetBackdropColour(std::uint32_t colour);

// ---- Back buffer and images ----------------------------------------------------------

/// 0xFF000000 | r<<16 | g<<8 | b, each component keeping its low 8 bits.
std::uint32_t PackColour(int red, int green, int blue);
/// Writes one back buffer pixel; a pixel outside the display is ignored.
void PlotDot(int x, int y, std::uint32_t colour);
/// Writes the pixels of the line from (x1, y1) to (x2, y2) as PlotDot would, both ends
/// included, one pixel per column where it is wider than tall (per row otherwise): the pixel
/// nearest the exact line, and where the line passes midway between two, the upper (or left)
/// one, so either end may come first. Clipped to the display; any ints are taken.
void DrawLine(int x1, int y1, int x2, int y2, std::uint32_t colour);
/// Writes columns left…right−1 of rows top…bottom−1 as PlotDot would, clipped to the display;
/// an empty box (right <= left or bottom <= top) writes nothing.
void FillBox(int left, int top, int right, int bottom, std::uint32_t colour);
/// Writes as PlotDot would every pixel whose centre lies within `radius` of pixel (x, y)'s
/// centre ((px − x)² + (py − y)² <= radius²; radius 0 is the one pixel), clipped to the
/// display. A negative radius is refused.
void FillCircle(int x, int y, int radius, std::uint32_t colour);
/// Copies columns left…right−1, rows top…bottom−1 of the back buffer into image `image`.
/// Mode 1: point-sampled, with opaque black as the transparent colour key; mode 0: smoothed
/// when scaled, no key. The part off the buffer is clipped; an empty rectangle, one wholly off
/// the buffer, a bad number or an unknown mode is refused.
void GrabImage(int image, int left, int top, int right, int bottom, int mode);
/// Makes image `image` from a PNG file (any bit depth, colour type and interlacing), with the
/// file's own alpha, point-sampled like GrabImage mode 1 but with no colour key. Images over
/// 8192×8192 or 256 MB decoded are refused before anything is allocated. False, with one line
/// on standard error, for a file that cannot be read or decoded; the image is left as it was.
bool LoadImage(int image, const char* path);
/// Image `image` becomes columns left…right−1, rows top…bottom−1 of image `from` (a frame of a
/// sprite sheet), sharing its pixels: no copy is made, and the cut outlives `from`. Sampled as
/// `from` is, and never showing the texels around it, at any size or angle. A rectangle not
/// wholly inside `from`, or empty, is refused.
void CutImage(int image, int from, int left, int top, int right, int bottom);
/// Removes the image, and every sprite showing it with it.
void DeleteImage(int image);

// ---- Sprites -------------------------------------------------------------------------

/// Creates the sprite on its first call (image's size, white, alpha 255, visible); later
/// calls move it and show `image` (a sheet's next frame), keeping its size and every other
/// setting. (x, y) is its top-left corner. The image must exist.
void ShowSprite(int sprite, int x, int y, int image);
/// Draws the sprite at width×height pixels; negative sizes are refused.
void ResizeSprite(int sprite, int width, int height);
/// Multiplies the image's colour by this one; components outside 0…255 are refused.
void TintSprite(int sprite, int red, int green, int blue);
/// Blends the sprite with opacity alpha/255; values outside 0…255 are refused.
void SetSpriteOpacity(int sprite, int alpha);
/// Removes the sprite; its number is free for a new ShowSprite.
void DeleteSprite(int sprite);
/// Turns the sprite `degrees` clockwise about its centre, which stays where ShowSprite and
/// ResizeSprite put it; 0 (the default) is upright. Size, tint, opacity and mirroring stay.
void RotateSprite(int sprite, float degrees);
/// Mirrors the image left to right and/or top to bottom about the sprite's centre (both false:
/// as the image is); the mirrored image is what RotateSprite turns.
void FlipSprite(int sprite, bool horizontal, bool vertical);
/// Sprites of a higher priority are drawn later, over those of a lower one; equal priorities
/// (all 0 by default) are drawn in ascending number.
void SetSpritePriority(int sprite, int priority);
/// True when the two sprites' drawn rectangles (resized, turned) share some area; a sprite of
/// no size overlaps nothing.
bool SpritesOverlap(int a, int b);
/// True when some back-buffer pixel shows a texel of each sprite whose alpha, after the
/// opacity, is above 0. A pixel shows the texel under its centre (see SpriteAtPoint); only
/// pixels on the back buffer count. Computed from the alpha each image keeps from when it was
/// made, not from the picture.
bool SpritesTouch(int a, int b);
/// The topmost sprite (in draw order) that shows a texel of alpha above 0 at back-buffer pixel
/// (x, y), or 0 for none. A sprite covers the pixels whose centres lie in its turned rectangle
/// (its left and top edges in, right and bottom out) and shows at each the texel its centre
/// falls in.
int SpriteAtPoint(int x, int y);

// ---- 3D objects, camera and lights ---------------------------------------------------

/// Makes `object` a lit, back-face-culled box of this edge, centred, at the origin.
/// An edge that is not a positive finite real is refused.
void CreateCube(int object, float edge);
/// Moves the object's centre; takes effect from the next rendering on (this frame's, if it
/// has not been drawn into yet).
void PlaceObject(int object, float x, float y, float z);
/// Euler angles in degrees, applied about x, then y, then z; not wrapped.
void SetObjectAngles(int object, float x, float y, float z);
/// Material: diffuse = colour / 255, ambient white, no specular, no emission.
void SetObjectColour(int object, std::uint32_t colour);
/// Makes `object` a lit sphere of this diameter, centred, at the origin, round at any size
/// (smooth normals); with the same placing, angles, colour, scale and deletion as a cube.
/// A diameter that is not a positive finite real is refused.
void CreateSphere(int object, float diameter);
/// Makes `object` a flat width×height rectangle, centred, at the origin, in the plane z = 0,
/// facing the default camera (−z) at angles 0 and lit and seen on that front only; angles
/// (90, 0, 0) lay it down as a floor facing up. Sizes that are not positive finite reals are
/// refused.
void CreatePlane(int object, float width, float height);
/// Factors along the object's own x, y and z axes (1 is as made), applied before its angles:
/// a cube scaled (1, 4, 1) is a pillar whatever it is turned to. Factors that are not
/// positive finite reals are refused.
void ScaleObject(int object, float x, float y, float z);
/// Shows image `image` on the object: on each face of a cube (upright on the four sides, its
/// top row away from the camera on the top face), once around a sphere (its top row at the
/// top pole, its middle column facing the default camera), once over a plane (upright, as
/// seen from the front). Lit as the colour is, and SetObjectColour tints it; smoothed and
/// mipmapped, so a far object does not shimmer. The image must exist; when it is deleted the
/// object shows its colour again, and when it is grabbed or loaded again the object shows the
/// new picture. Making the object again takes the image off.
void TextureObject(int object, int image);
/// True when the two objects' shapes, as placed, turned and scaled, meet (touching counts):
/// exact for two spheres scaled alike on all axes and for such a sphere and a box; a sphere
/// scaled unevenly (an ellipsoid) counts as its bounding box, and a plane as a box of no
/// thickness. False for an object that does not exist (recording the error); an object
/// meets itself.
bool ObjectsCollide(int a, int b);
/// The number of the nearest object whose shape the ray from camera 0 through back-buffer
/// pixel (x, y) meets between its near and far planes, by the projection the picture is drawn
/// with; 0 for none. A pixel off the back buffer is refused (0).
int ObjectAtPoint(int x, int y);
/// Removes the object; its number is free for a new CreateCube, CreateSphere or CreatePlane.
void DeleteObject(int object);
/// Creating objects will not move or aim the camera.
void DisableAutoCamera();
/// Camera 0 stands at (x, y, z), looking along +z with +y up (left-handed).
void PlaceCamera(float x, float y, float z);
/// Sets the colour of light `light` (0 is the default directional light); components
/// outside 0…255 are refused.
void SetLightColour(int light, int red, int green, int blue);
/// Global ambient light: the colour scaled by the kit's ambient level of 25 %.
void SetAmbientColour(std::uint32_t colour);

// ---- Text ----------------------------------------------------------------------------

/// Every printed character is an opaque box in the background colour.
void UseOpaqueText();
/// Cell height in pixels; sizes above 100, and negative sizes, become 100.
void SetFontHeight(int size);
/// Glyph colour and box colour.
void SetTextColours(std::uint32_t foreground, std::uint32_t background);
/// The next printed text starts with its first cell's top-left corner at (x, y).
void SetPrintPosition(int x, int y);
/// Prints the value formatted like "%g" into the frame being built, then moves the print
/// position to the start of the next line.
void PrintReal(float value);
/// Prints UTF-8 text into the frame being built, in the current font and colours, from the
/// print position, one cell per character; `\n` starts a new line at the same left edge, and
/// a byte sequence that is not UTF-8 shows as U+FFFD, one for each maximal bad part (as the
/// Unicode standard recommends). A character the face lacks shows its missing-glyph box;
/// control characters show as blank cells. Then, like PrintReal, the print position moves to
/// the start of the next line. Null is refused.
void PrintText(const char* text);
/// The width in pixels of the widest line PrintText would draw from this text in the current
/// face and height: its number of characters (decoded as PrintText decodes them, control
/// characters and U+FFFD included) times the cell width. 0 for an empty text or height 0;
/// null is refused (0).
int TextWidth(const char* text);
/// Makes the TrueType or OpenType font file (.ttf, .otf, the first face of a .ttc) the face of
/// PrintText and PrintReal from now on, at every height, laid out one cell per character as
/// the kit's own faces are, a cell as wide as the font's widest printable ASCII character and
/// each glyph centred in it (so a proportional font's "W" is whole). False, with
/// one line on standard error, for a file that cannot be read or is not such a font (over
/// 64 MB is refused unread); the face is left as it was.
bool LoadFont(const char* path);

// ---- Keyboard and mouse --------------------------------------------------------------
// Input is read from one snapshot a frame, taken when PresentFrame returns (and at the first
// KeepRunning), so every call within a frame sees the same state. A key pressed and released
// between two frames reads as both pressed and released in the next. When the window loses
// the focus, every held key and button is released.

/// Key codes: physical keys, named after the web's KeyboardEvent.code values, the same place
/// on the keyboard whatever its layout.
enum : int {
  KeyArrowLeft = 1, ///< ←
  KeyArrowRight,    ///< →
  KeyArrowUp,       ///< ↑
  KeyArrowDown,     ///< ↓
  KeySpace,         ///< the space bar
  KeyEnter,         ///< Enter (Return) on the main block
  KeyEscape,        ///< Escape (also ends the program)
  KeyBackspace,     ///< Backspace
  KeyTab,           ///< Tab
  KeyA, KeyB, KeyC, KeyD, KeyE, KeyF, KeyG, KeyH, KeyI, KeyJ, KeyK, KeyL, KeyM, ///< letters
  KeyN, KeyO, KeyP, KeyQ, KeyR, KeyS, KeyT, KeyU, KeyV, KeyW, KeyX, KeyY, KeyZ, ///< letters
  KeyDigit0, KeyDigit1, KeyDigit2, KeyDigit3, KeyDigit4,  ///< digits of the main block
  KeyDigit5, KeyDigit6, KeyDigit7, KeyDigit8, KeyDigit9,  ///< digits of the main block
  KeyF1, KeyF2, KeyF3, KeyF4, KeyF5, KeyF6,               ///< function keys
  KeyF7, KeyF8, KeyF9, KeyF10, KeyF11, KeyF12,            ///< function keys
  KeyShiftLeft,     ///< left Shift
  KeyShiftRight,    ///< right Shift
  KeyControlLeft,   ///< left Control
  KeyControlRight,  ///< right Control
  KeyAltLeft,       ///< left Alt
  KeyAltRight,      ///< right Alt (AltGr)
  KeyCount          ///< one past the last key code
};
/// Mouse buttons.
enum : int {
  MouseLeft = 1,  ///< the left (primary) button
  MouseRight = 2, ///< the right button
  MouseMiddle = 3 ///< the middle button (the wheel pressed)
};

/// True while the key is down. A code that names no key is refused (false).
bool KeyHeld(int key);
/// True if the key went down since the frame before; a code that names no key is refused.
bool KeyPressed(int key);
/// True if the key went up since the frame before; a code that names no key is refused.
bool KeyReleased(int key);
/// The next character typed this frame, as a Unicode code point with the keyboard's layout and
/// Shift applied (the first 64 typed in a frame, in order); 0 once none is left.
int TypedCharacter();
/// The mouse's x in back-buffer pixels, through the window's scaling, clamped to the picture;
/// 0 until the pointer has been over the window.
int MouseX();
/// The mouse's y in back-buffer pixels, through the window's scaling, clamped to the picture;
/// 0 until the pointer has been over the window.
int MouseY();
/// True while the button (MouseLeft, MouseRight, MouseMiddle) is down; others are refused.
bool MouseHeld(int button);
/// True if the button went down since the frame before; others are refused.
bool MousePressed(int button);
/// True if the button went up since the frame before; others are refused.
bool MouseReleased(int button);
/// Wheel notches turned since the frame before, positive away from the user.
int MouseWheel();

// ---- Gamepads ------------------------------------------------------------------------
// Up to four pads, numbered 1…4 in the order they connect; an unplugged pad's number goes to
// the next pad that connects. Pads plugged in while the program runs work at once. Buttons
// and axes are by position in the standard layout (SDL's game controller database on the
// desktop, the Gamepad API's standard mapping on the web), read from the frame's snapshot as
// the keys are: a button pressed and released between two frames reads as both. An unplugged
// pad's buttons read released in the next frame. A pad number outside 1…4 records BadNumber,
// a button or axis code that names none BadArgument; a valid number with no pad behind it
// reads as nothing connected, with no error.

/// Buttons, by where they sit on the pad (South is Xbox's A, PlayStation's cross).
enum : int {
  PadSouth = 1,      ///< the face buttons' bottom one
  PadEast,           ///< the face buttons' right one
  PadWest,           ///< the face buttons' left one
  PadNorth,          ///< the face buttons' top one
  PadBack,           ///< Back, Select, Share
  PadGuide,          ///< the pad's logo button
  PadStart,          ///< Start, Options, Menu
  PadLeftStick,      ///< the left stick pushed in
  PadRightStick,     ///< the right stick pushed in
  PadLeftShoulder,   ///< the left bumper
  PadRightShoulder,  ///< the right bumper
  PadUp,             ///< the d-pad's up
  PadDown,           ///< the d-pad's down
  PadLeft,           ///< the d-pad's left
  PadRight,          ///< the d-pad's right
  PadButtonCount     ///< one past the last button code
};
/// Axes: sticks −1…1 with y down positive, like the screen; triggers 0…1.
enum : int {
  PadLeftX = 1,     ///< the left stick, left −1 to right 1
  PadLeftY,         ///< the left stick, up −1 to down 1
  PadRightX,        ///< the right stick, left −1 to right 1
  PadRightY,        ///< the right stick, up −1 to down 1
  PadLeftTrigger,   ///< the left trigger, 0 at rest to 1 pulled
  PadRightTrigger,  ///< the right trigger, 0 at rest to 1 pulled
  PadAxisCount      ///< one past the last axis code
};

/// True while pad `pad` (1…4) is connected.
bool GamepadConnected(int pad);
/// The pad's name as its system reports it, in UTF-8; empty text for no pad (never null).
/// Valid until the next frame.
const char* GamepadName(int pad);
/// True while the button is down on the pad.
bool GamepadHeld(int pad, int button);
/// True if the button went down since the frame before.
bool GamepadPressed(int pad, int button);
/// True if the button went up since the frame before (an unplugged pad's held buttons too).
bool GamepadReleased(int pad, int button);
/// The axis's position: sticks through a radial dead zone (a stick resting within about a
/// quarter of its travel from the centre reads exactly 0, and past it the distance is
/// rescaled so the rim still reads 1), triggers 0…1; 0 for no pad.
double GamepadAxis(int pad, int axis);

// ---- Time ----------------------------------------------------------------------------

/// Seconds since the kit started, from its monotonic clock.
double ElapsedSeconds();
/// Seconds between the last two returns of PresentFrame; 0 until it has returned twice.
double FrameSeconds();

// ---- Sound ---------------------------------------------------------------------------
// Sounds are numbered like images, 1…22,000,000; a number outside it records BadNumber, a
// valid one with no sound behind it NoSuchSound. The kit mixes every voice itself (at most
// 16 at once) into the device's stereo stream. The audio device opens at the first LoadSound;
// without one the program runs silent (said once on standard error) and every sound call
// still works. On the web, audio starts at the page's first key or click.

/// Makes sound `sound` from a WAV file (PCM 8, 16 or 24-bit or 32-bit float, plain or
/// extensible, mono or stereo, 8 to 96 kHz) or an Ogg Vorbis file (mono or stereo), decoded
/// here, on the calling thread. Loading a number again replaces its sound: voices of the old
/// one play out, and the volume set for the number stays. False, with one line on standard
/// error naming the file and the cause (BadFile), for a file that cannot be read or decoded;
/// the sound is left as it was. A null path records BadArgument.
bool LoadSound(int sound, const char* path);
/// Plays the sound once on a new voice; with every voice busy, the oldest gives way.
void PlaySound(int sound);
/// Plays the sound on a new voice, over and over until StopSound.
void LoopSound(int sound);
/// Stops every voice playing the sound.
void StopSound(int sound);
/// Volume 0…100 for the sound (100 until set), its playing voices included at once; values
/// outside it record ValueOutOfRange.
void SetSoundVolume(int sound, int volume);

// ---- Random numbers and maths --------------------------------------------------------

/// An integer in 0…n inclusive; 0 without drawing when n <= 0.
int RandomInt(int n);
/// A real in 0…limit; 0 without drawing when limit <= 0 (or is NaN).
float RandomReal(float limit);
/// |value|. Thread-safe.
float AbsReal(float value);
/// The angle brought into 0…360 degrees; NaN stays NaN, infinities give NaN. Thread-safe.
float WrapDegrees(float value);
