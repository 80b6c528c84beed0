// The fuzzer's decoder and the promises it checks after each call (see kit_calls.h).
// Depends on platform/kit.h and the error code of platform/kit_diagnostics.h only.
#include "fuzz/kit_calls.h"

#include <fuzzer/FuzzedDataProvider.h>

#include <bit>
#include <cfloat>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <string>

#include "platform/kit.h"
#include "platform/kit_diagnostics.h"

namespace fuzz {
namespace {

// The selector byte that makes Pick read four raw bytes. Pick tests the table first, so a table
// may hold at most 255 entries or this value could no longer be reached.
constexpr std::uint8_t RawSelector = 0xFF;
constexpr std::size_t MaxTextLength = 65535;
constexpr float Inf = std::numeric_limits<float>::infinity();
constexpr float NaN = std::numeric_limits<float>::quiet_NaN();

// Numbers around the valid range 1…22,000,000, its page edges, and one no seed creates.
constexpr int NumberTable[] = {0,          -1,         1,         2,       64,      416,
                               1023,       1024,       1025,      21'999'999, 22'000'000,
                               22'000'001, INT_MIN,    INT_MAX,   12'345'678};
// Coordinates, sizes, components: around 0, a byte, the displays, and int's ends.
constexpr int IntTable[] = {0,    -1,   1,    2,     31,      32,      33,    127,      255,
                            256,  -256, 639,  640,   767,     768,     1023,  1024,     1025,
                            4096, -250, 65536, INT_MIN, INT_MAX, INT_MIN + 1, INT_MAX - 1};
// Display sizes: valid ones up to 1536, taller than the 1080-line screen (bigger ones only
// slow every frame and grab down), and sizes that no display can have.
constexpr int SizeTable[] = {0,    -1,   1,    16,    32,    480,     640,     768,
                             1024, 1536, 8193, 65536, 65537, 1 << 30, INT_MIN, INT_MAX};
// Includes both infinities, both zeros, the smallest subnormal and the largest finite values.
// 2147483648 and -2147483904 are the nearest floats just outside int's range on either side, so a
// conversion to int without a range check would be undefined there.
constexpr float RealTable[] = {NaN,  Inf,   -Inf,   1e30f,        -1e30f,
                               0.0f, -0.0f, 1.0f,   -1.0f,        10.0f,
                               -250.0f, 0.5f, 1e-30f, FLT_TRUE_MIN, FLT_MAX,
                               -FLT_MAX, 360.0f, -360.0f, 720.5f, 2147483648.0f,
                               -2147483904.0f, 22'000'001.0f};
// Alpha varies as well as colour here: fully clear, half and opaque. The small values in Colour
// are opaque greys only.
constexpr std::uint32_t ColourTable[] = {0,          0xFFFFFFFF, 0xFF000000,
                                         0x00FFFFFF, 0xFF203040, 0x80808080};
// 0 and negative caps mean no cap; high caps wait a millisecond or less.
constexpr int CapTable[] = {0, -1, INT_MIN, 1000, 100000, INT_MAX};
// The first three are the depths that SetDisplay's row accepts; the rest must be refused.
constexpr int DepthTable[] = {32, 24, 16, 0, 8, -1, 64, INT_MAX};
constexpr int VsyncTable[] = {0, 1, -1, 2, INT_MAX};
// Also serves as a source of booleans: rows that need a flag compare the choice with 1, so every
// value but 1 means false.
constexpr int ModeTable[] = {1, 0, 2, -1, INT_MAX, INT_MIN};
constexpr int LightTable[] = {0, 1, -1, 7, 8, INT_MIN, INT_MAX};
// Key codes and buttons: the ends of the valid ranges and just past them; small values name
// every key.
constexpr int KeyTable[] = {0, -1, KeyArrowLeft, KeyCount - 1, KeyCount, 64, 255, INT_MIN, INT_MAX};
constexpr int ButtonTable[] = {0, -1, MouseLeft, MouseRight, MouseMiddle, 4, INT_MIN, INT_MAX};
// Pad numbers and the seam's pad handles, button and axis codes: each range's ends and past.
constexpr int PadTable[] = {1, 2, 4, 0, 5, -1, INT_MIN, INT_MAX};
constexpr int PadButtonTable[] = {PadSouth, PadRight, 0, PadButtonCount, -1, INT_MIN, INT_MAX};
constexpr int PadAxisTable[] = {PadLeftX, PadRightTrigger, 0, PadAxisCount, -1, INT_MIN};
// Limits the sides that Size makes up from small or raw values; entries of SizeTable may exceed
// it.
constexpr int MaxDisplaySide = 1536;

// The same range serves images, sprites, objects and sounds. It says only that a number is
// allowed, not that something exists under it.
bool ValidNumber(int n) { return n >= 1 && n <= 22'000'000; }
bool ValidKey(int key) { return key >= 1 && key < KeyCount; }
bool ValidButton(int b) { return b >= MouseLeft && b <= MouseMiddle; }
bool Component(int v) { return v >= 0 && v <= 255; }
// The unused arguments default to 0, which is finite, so one check serves calls with one, two or
// three reals.
bool Finite(float a, float b = 0, float c = 0) {
  return std::isfinite(a) && std::isfinite(b) && std::isfinite(c);
}

// One call being decoded and made: its arguments, its text for traces and failures.
class Call {
 public:
  // Holds the provider by reference, so the bytes a call consumes are gone for the next one, and
  // the provider must outlive the Call.
  Call(FuzzedDataProvider& input, bool trace) : input_(input), trace_(trace) {}

  // NumberTable has 15 entries, so bytes 15 to 254 give 1 to 240. Such low numbers repeat often,
  // which lets one call meet what an earlier one created: byte 1 + 15 = 16 gives number 2, and so
  // does byte 3 from the table.
  int Number() { return Note(Pick(NumberTable, [](int k) { return 1 + k; })); }
  // With 25 table entries, byte 25 gives 0, byte 30 gives 20 and byte 254 gives 916, in steps of 4
  // that cover ordinary positions on a display.
  int Int() { return Note(Pick(IntTable, [](int k) { return k * 4; })); }
  int Size() {
    int v = Pick(SizeTable, [](int k) { return k * 16; });
    // Only sizes missing from the table are reduced, so its deliberate giants such as 8193 and
    // INT_MAX get through. Byte 254 gives 238 * 16 = 3808, and 3808 % 1537 = 734. Negative raw
    // values are not above the limit and stay as they are.
    if (v > MaxDisplaySide && !InTable(SizeTable, v)) v %= MaxDisplaySide + 1;
    // Noted after the reduction, so the trace shows the size the kit received and not the one
    // first decoded.
    return Note(v);
  }
  int Cap() {
    // Byte 6 is the first past the table and gives 1000; byte 254 gives 249000.
    int v = Pick(CapTable, [](int k) { return 1000 * (k + 1); });
    if (v > 0 && v < 1000) v = 0;  // a raw low cap would make honest inputs slow
    return Note(v);
  }
  template <std::size_t N>
  int Choice(const int (&table)[N]) {
    // The small values are plain counts from 0, so byte N gives 0, byte N + 1 gives 1 and so on,
    // whatever the table holds.
    return Note(Pick(table, [](int k) { return k; }));
  }
  // Quarter steps are exact in binary, so these are ordinary values without rounding: byte 22
  // gives -60, byte 102 gives 0 and byte 254 gives 114.
  float Real() { return Note(Pick(RealTable, [](int k) { return k * 0.75f - 60.0f; })); }
  std::uint32_t Colour() {
    // Copies k into red, green and blue: byte 134 gives k = 128 and the colour 0xFF808080. k is at
    // most 248 here, so no channel carries into the next.
    return Note(Pick(ColourTable, [](int k) { return 0xFF000000u | std::uint32_t(k) * 0x010101u; }));
  }
  // Null, or a text from the front of the input (the kit sees it up to the first zero byte).
  const char* Text() {
    // An exhausted input yields 0 here, so a text asked for after the last byte is null, not
    // empty.
    if (input_.ConsumeIntegral<std::uint8_t>() == 0) {
      Add(" null");
      return nullptr;
    }
    // Strings come from the front of the data while integers come from its end, so texts stay
    // readable in a corpus file. The string ends at the length limit, at a backslash followed by
    // another character, or when the data runs out; a doubled backslash stands for one.
    bytes_ = input_.ConsumeRandomLengthString(MaxTextLength);
    std::string quoted = " \"";
    for (unsigned char ch : bytes_) {
      char hex[8];
      // Anything outside printable ASCII becomes an escape, so a newline shows as \x0a and cannot
      // split the trace line. The backslash is escaped too, as \x5c, so a printed escape cannot be
      // mistaken for text. The longest result is four characters and the terminator.
      std::snprintf(hex, sizeof hex, ch >= 0x20 && ch < 0x7F && ch != '\\' ? "%c" : "\\x%02x", ch);
      quoted += hex;
    }
    Add(quoted + '"');
    // The pointer leads into bytes_, so it holds only until the next Text on this Call or the end
    // of the Call.
    return bytes_.c_str();
  }

  void Named(std::string_view name) { Add(std::string(name)); }
  // A trace line is written as the call is decoded, so a crash inside the call still shows it.
  void Done() const {
    // The arguments have been written by Add already, so only the line end is left.
    if (trace_) std::fputc('\n', stderr);
  }

  [[noreturn]] void Broken(const char* promise) const {
    // Prints the gathered text whether or not tracing is on, so a failure names the call and its
    // arguments either way.
    std::fprintf(stderr, "kit broke a promise: %s: %s\n", text_.c_str(), promise);
    std::abort();
  }
  // Starts a call that must leave an error code when `refused` holds.
  void Expect(bool refused) {
    // Belongs after the arguments are decoded and directly before the kit call: clearing the old
    // code is what lets CheckRefusal blame this call for whatever code it finds.
    refused_ = refused;
    kit::ClearError();
  }
  void CheckRefusal() const {
    // Works in one direction only. A call not marked as refused may still leave an error code,
    // because a valid number may have nothing behind it.
    if (refused_ && kit::LastError() == kit::KitError::None)
      Broken("bad input was accepted without an error code");
  }

 private:
  // Turns one selector byte into a value in three ways: an index into the table, a small value
  // counted from the table's end, or a raw 32-bit pattern. Most bytes thus give plausible
  // arguments, and one in 256 opens the full range.
  template <typename T, std::size_t N, typename Small>
  T Pick(const T (&table)[N], Small small) {
    // Past the end of the input this reads 0, so a call cut short is completed with the first
    // entry of each table, for example number 0, which is refused, or the real NaN.
    const std::uint8_t s = input_.ConsumeIntegral<std::uint8_t>();
    if (s < N) return table[s];
    // k runs from 0 to 254 - N, so adding a table entry shifts what the bytes after it mean in
    // existing inputs.
    if (s != RawSelector) return small(s - int(N));
    const std::uint32_t raw = input_.ConsumeIntegral<std::uint32_t>();
    if constexpr (std::is_same_v<T, float>) {
      return std::bit_cast<float>(raw);  // every bit pattern: NaNs, infinities, subnormals
    } else {
      // For int the conversion wraps, so raw 0xFFFFFFFF becomes -1 and half of all patterns are
      // negative.
      return static_cast<T>(raw);
    }
  }
  // Lets Size tell a value the table offers from one that was made up.
  template <typename T, std::size_t N>
  static bool InTable(const T (&table)[N], T v) {
    for (T t : table)
      if (t == v) return true;
    return false;
  }
  template <typename T>
  T Note(T v) {
    // The longest text is a float such as -1.17549435e-38 with its leading space, well within the
    // buffer.
    char buf[32];
    if constexpr (std::is_same_v<T, float>) {
      // Nine significant digits are enough to recover any finite float exactly, so a traced call
      // can be repeated by hand.
      std::snprintf(buf, sizeof buf, " %.9g", double(v));
    } else if constexpr (std::is_same_v<T, std::uint32_t>) {
      std::snprintf(buf, sizeof buf, " 0x%08X", unsigned(v));
    } else {
      std::snprintf(buf, sizeof buf, " %d", v);
    }
    Add(buf);
    return v;
  }
  void Add(const std::string& part) {
    // Kept even without tracing, because Broken needs it.
    text_ += part;
    if (trace_) std::fputs(part.c_str(), stderr);
  }

  FuzzedDataProvider& input_;
  std::string text_;
  // Owns the characters that Text returned, keeping them alive while the kit call runs.
  std::string bytes_;
  bool trace_;
  bool refused_ = false;
};

// What must survive from one call to the next within an input; each Call is discarded after its
// operation.
struct Run {
  int presents = 0;
  double elapsed = 0;  // the last ElapsedSeconds: it never goes back
};

// PlaceObject and SetObjectAngles: a number and three reals, all of them checked.
template <void (*Set)(int, float, float, float)>
void ObjectVector(Call& c, Run&) {
  const int object = c.Number();
  // Separate declarations fix the order in which bytes are taken. Written as arguments of one
  // function call, these reads would have no specified order, and the same input could mean
  // different calls under another compiler. The rows below follow the same rule.
  const float x = c.Real(), y = c.Real(), z = c.Real();
  c.Expect(!ValidNumber(object) || !Finite(x, y, z));
  Set(object, x, y, z);
  c.CheckRefusal();
}

// The deletions and PlaySound, LoopSound, StopSound: a number alone, refused when out of
// range (a valid number with nothing behind it is refused too, but the decoder does not track
// what exists).
template <void (*Act)(int)>
void NumberOnly(Call& c, Run&) {
  const int number = c.Number();
  c.Expect(!ValidNumber(number));
  Act(number);
  c.CheckRefusal();
}

// KeyHeld, MouseHeld and their kin: a key code or button, refused (and false) when it names
// none.
template <bool (*Read)(int)>
void KeyQuery(Call& c, Run&) {
  const int key = c.Choice(KeyTable);
  c.Expect(!ValidKey(key));
  // The result is checked apart from the error code: a query could report the refusal and still
  // return true.
  if (Read(key) && !ValidKey(key)) c.Broken("true for a code that names no key");
  c.CheckRefusal();
}
// The function is a template parameter, so each instance has the plain signature that
// Operation::make stores, with no captured state.
template <bool (*Read)(int)>
void ButtonQuery(Call& c, Run&) {
  const int button = c.Choice(ButtonTable);
  c.Expect(!ValidButton(button));
  if (Read(button) && !ValidButton(button)) c.Broken("true for a button that does not exist");
  c.CheckRefusal();
}

bool ValidPad(int pad) { return pad >= 1 && pad <= 4; }
// Code 0 names no button, and PadButtonCount is one past the last.
bool ValidPadButton(int b) { return b >= 1 && b < PadButtonCount; }

// GamepadHeld and its kin: a pad number and a button, refused when either names none.
template <bool (*Read)(int, int)>
void PadQuery(Call& c, Run&) {
  const int pad = c.Choice(PadTable), button = c.Choice(PadButtonTable);
  c.Expect(!ValidPad(pad) || !ValidPadButton(button));
  // Either part being out of range is enough to forbid true, even when the other is valid.
  if (Read(pad, button) && (!ValidPad(pad) || !ValidPadButton(button)))
    c.Broken("true for a pad or button that does not exist");
  c.CheckRefusal();
}

struct Operation {
  std::string_view name;
  // A plain function pointer, so the lambdas in the table cannot capture; what they need arrives
  // through Call and Run.
  void (*make)(Call&, Run&);
};

// Append only: an input's operation bytes index this table.
constexpr Operation Operations_[] = {
    {"UseWindowedDisplay", [](Call&, Run&) { UseWindowedDisplay(); }},
    {"SetDisplay",
     [](Call& c, Run&) {
       const int w = c.Size(), h = c.Size(), depth = c.Choice(DepthTable), vsync = c.Choice(VsyncTable);
       // Only what must be refused is listed. A side of 8193 passes this test, so the kit may take
       // it or refuse it; 640 by 480 at depth 8 must leave an error. Vsync has no part in it.
       c.Expect(w <= 0 || h <= 0 || w > 65536 || h > 65536 ||
                (depth != 16 && depth != 24 && depth != 32));
       SetDisplay(w, h, depth, vsync);
       c.CheckRefusal();
     }},
    {"PlaceWindow", [](Call& c, Run&) { const int x = c.Int(), y = c.Int(); PlaceWindow(x, y); }},
    {"SetCaption",
     [](Call& c, Run&) {
       const char* text = c.Text();
       c.Expect(text == nullptr);
       SetCaption(text);
       c.CheckRefusal();
     }},
    {"PresentAtFrameStart", [](Call&, Run&) { PresentAtFrameStart(); }},
    {"DrawSpritesOnTop", [](Call&, Run&) { DrawSpritesOnTop(); }},
    {"ManualPresentation", [](Call&, Run&) { ManualPresentation(); }},
    {"SetFrameRateCap", [](Call& c, Run&) { SetFrameRateCap(c.Cap()); }},
    {"KeepRunning",
     [](Call& c, Run&) {
       if (!KeepRunning()) c.Broken("ended although nobody asked it to");
     }},
    {"FramesPerSecond",
     [](Call& c, Run&) {
       if (FramesPerSecond() < 0) c.Broken("a negative frame rate");
     }},
    {"PresentFrame",
     [](Call&, Run& run) {
       // Presenting is slow, so further ones are skipped. The operation has no arguments, so the
       // bytes after it decode the same either way.
       if (run.presents >= MaxPresentsPerInput) return;
       ++run.presents;
       PresentFrame();
     }},
    {"DisableBackdrop", [](Call&, Run&) { DisableBackdrop(); }},
    {"SetBackdropColour", [](Call& c, Run&) { SetBackdropColour(c.Colour()); }},
    {"PackColour",
     [](Call& c, Run&) {
       const int r = c.Int(), g = c.Int(), b = c.Int();
       // Each component counts by its low byte: -1, 256 and 127 give 0xFFFF007F. Converting to
       // unsigned before the shift keeps negative values well defined.
       const std::uint32_t expected = 0xFF000000u | (std::uint32_t(r) & 0xFF) << 16 |
                                      (std::uint32_t(g) & 0xFF) << 8 | (std::uint32_t(b) & 0xFF);
       if (PackColour(r, g, b) != expected) c.Broken("wrong packed colour");
     }},
    {"PlotDot",
     [](Call& c, Run&) {
       const int x = c.Int(), y = c.Int();
       PlotDot(x, y, c.Colour());
     }},
    {"GrabImage",
     [](Call& c, Run&) {
       const int image = c.Number(), l = c.Int(), t = c.Int(), r = c.Int(), b = c.Int();
       const int mode = c.Choice(ModeTable);
       // An empty or reversed rectangle is refused. Negative corners alone are not expected to be,
       // unlike in CutImage's row, and the mode is left open.
       c.Expect(!ValidNumber(image) || r <= l || b <= t);
       GrabImage(image, l, t, r, b, mode);
       c.CheckRefusal();
     }},
    {"ShowSprite",
     [](Call& c, Run&) {
       const int sprite = c.Number(), x = c.Int(), y = c.Int(), image = c.Number();
       c.Expect(!ValidNumber(sprite) || !ValidNumber(image));
       ShowSprite(sprite, x, y, image);
       c.CheckRefusal();
     }},
    {"ResizeSprite",
     [](Call& c, Run&) {
       const int sprite = c.Number(), w = c.Int(), h = c.Int();
       // A size of 0 is allowed; only negative ones must be refused.
       c.Expect(!ValidNumber(sprite) || w < 0 || h < 0);
       ResizeSprite(sprite, w, h);
       c.CheckRefusal();
     }},
    {"TintSprite",
     [](Call& c, Run&) {
       const int sprite = c.Number(), r = c.Int(), g = c.Int(), b = c.Int();
       c.Expect(!ValidNumber(sprite) || !Component(r) || !Component(g) || !Component(b));
       TintSprite(sprite, r, g, b);
       c.CheckRefusal();
     }},
    {"SetSpriteOpacity",
     [](Call& c, Run&) {
       const int sprite = c.Number(), alpha = c.Int();
       c.Expect(!ValidNumber(sprite) || !Component(alpha));
       SetSpriteOpacity(sprite, alpha);
       c.CheckRefusal();
     }},
    {"CreateCube",
     [](Call& c, Run&) {
       const int object = c.Number();
       const float edge = c.Real();
       // The negated comparison is also true for NaN, and 0 counts as refused. The smallest
       // subnormal is positive, so no refusal is demanded for it.
       c.Expect(!ValidNumber(object) || !Finite(edge) || !(edge > 0));
       CreateCube(object, edge);
       c.CheckRefusal();
     }},
    {"PlaceObject", ObjectVector<PlaceObject>},
    {"SetObjectAngles", ObjectVector<SetObjectAngles>},
    {"SetObjectColour",
     [](Call& c, Run&) {
       const int object = c.Number();
       const std::uint32_t colour = c.Colour();
       c.Expect(!ValidNumber(object));
       SetObjectColour(object, colour);
       c.CheckRefusal();
     }},
    {"DisableAutoCamera", [](Call&, Run&) { DisableAutoCamera(); }},
    {"PlaceCamera",
     [](Call& c, Run&) {
       const float x = c.Real(), y = c.Real(), z = c.Real();
       c.Expect(!Finite(x, y, z));
       PlaceCamera(x, y, z);
       c.CheckRefusal();
     }},
    {"SetLightColour",
     [](Call& c, Run&) {
       const int light = c.Choice(LightTable), r = c.Int(), g = c.Int(), b = c.Int();
       // The light number is left out of the condition, so no error is demanded for one out of
       // range.
       c.Expect(!Component(r) || !Component(g) || !Component(b));
       SetLightColour(light, r, g, b);
       c.CheckRefusal();
     }},
    {"SetAmbientColour", [](Call& c, Run&) { SetAmbientColour(c.Colour()); }},
    {"UseOpaqueText", [](Call&, Run&) { UseOpaqueText(); }},
    {"SetFontHeight", [](Call& c, Run&) { SetFontHeight(c.Int()); }},
    {"SetTextColours",
     [](Call& c, Run&) {
       const std::uint32_t fg = c.Colour(), bg = c.Colour();
       SetTextColours(fg, bg);
     }},
    {"SetPrintPosition",
     [](Call& c, Run&) {
       const int x = c.Int(), y = c.Int();
       SetPrintPosition(x, y);
     }},
    {"PrintReal",
     [](Call& c, Run&) {
       const float value = c.Real();
       c.Expect(!Finite(value));
       PrintReal(value);
       c.CheckRefusal();
     }},
    {"RandomInt",
     [](Call& c, Run&) {
       const int n = c.Int();
       const int r = RandomInt(n);
       // The upper end is included: for n = 31 a result of 31 is fine and 32 is not. For 0 and
       // below the one allowed result is 0.
       if (n <= 0 ? r != 0 : (r < 0 || r > n)) c.Broken("RandomInt out of 0…n");
     }},
    {"RandomReal",
     [](Call& c, Run&) {
       const float limit = c.Real();
       const float r = RandomReal(limit);
       // Negated so that a NaN limit lands here with 0 and the negatives. An infinite limit is
       // checked by neither branch.
       if (!(limit > 0)) {
         if (r != 0) c.Broken("RandomReal of a limit <= 0 or NaN is not 0");
       } else if (std::isfinite(limit) && !(r >= 0 && r <= limit)) {
         c.Broken("RandomReal out of 0…limit");
       }
     }},
    {"AbsReal",
     [](Call& c, Run&) {
       const float v = c.Real();
       const float r = AbsReal(v);
       // NaN never equals itself, so it needs its own test. The comparison treats -0 and 0 as
       // equal, so the sign of a zero result goes unchecked.
       if (std::isnan(v) ? !std::isnan(r) : r != std::fabs(v)) c.Broken("AbsReal is not |value|");
     }},
    {"WrapDegrees",
     [](Call& c, Run&) {
       const float v = c.Real();
       const float r = WrapDegrees(v);
       // 360 itself is accepted: a tiny negative angle such as -1e-30 wraps to a value whose
       // nearest float is 360.
       if (std::isfinite(v) ? !(r >= 0 && r <= 360) : !std::isnan(r))
         c.Broken("WrapDegrees out of 0…360 (or not NaN for a non-finite angle)");
     }},
    {"PrintText",
     [](Call& c, Run&) {
       const char* text = c.Text();
       c.Expect(text == nullptr);
       PrintText(text);
       c.CheckRefusal();
     }},
    {"DeleteSprite", NumberOnly<DeleteSprite>},
    {"DeleteImage", NumberOnly<DeleteImage>},
    {"DeleteObject", NumberOnly<DeleteObject>},
    {"ElapsedSeconds",
     [](Call& c, Run& run) {
       const double t = ElapsedSeconds();
       // Equal times pass, since two calls may fall within the clock's resolution. The negated
       // form makes NaN fail as well.
       if (!(t >= run.elapsed) || !std::isfinite(t)) c.Broken("ElapsedSeconds went back");
       run.elapsed = t;
     }},
    {"FrameSeconds",
     [](Call& c, Run&) {
       const double t = FrameSeconds();
       if (!(t >= 0) || !std::isfinite(t)) c.Broken("FrameSeconds negative or not finite");
     }},
    {"KeyHeld", KeyQuery<KeyHeld>},
    {"KeyPressed", KeyQuery<KeyPressed>},
    {"KeyReleased", KeyQuery<KeyReleased>},
    {"TypedCharacter",
     [](Call& c, Run&) {
       const int ch = TypedCharacter();
       // 0 passes, as do all code points except the surrogates D800 to DFFF, which are halves of
       // UTF-16 pairs and no characters of their own.
       if (ch < 0 || ch > 0x10FFFF || (ch >= 0xD800 && ch <= 0xDFFF))
         c.Broken("TypedCharacter is not a code point");
     }},
    {"MouseX",
     [](Call& c, Run&) {
       if (MouseX() < 0) c.Broken("MouseX left of the picture");
     }},
    {"MouseY",
     [](Call& c, Run&) {
       if (MouseY() < 0) c.Broken("MouseY above the picture");
     }},
    {"MouseHeld", ButtonQuery<MouseHeld>},
    {"MousePressed", ButtonQuery<MousePressed>},
    {"MouseReleased", ButtonQuery<MouseReleased>},
    {"MouseWheel", [](Call&, Run&) { MouseWheel(); }},
    // The test seam's input, so that the queries above meet held keys, text and a pointer.
    // Escape is left out: it ends the program, which KeepRunning's promise forbids.
    {"InjectKey",
     [](Call& c, Run&) {
       const int key = c.Choice(KeyTable);
       // Decoded before the Escape test below, so a skipped key still consumes the same bytes and
       // shows both arguments in the trace.
       const bool down = c.Choice(ModeTable) == 1;
       if (key == KeyEscape) return;
       if (down) {
         kit::InjectKeyDown(key);
       } else {
         kit::InjectKeyUp(key);
       }
     }},
    {"InjectText", [](Call& c, Run&) { kit::InjectText(c.Text()); }},
    {"InjectMouseMotion",
     [](Call& c, Run&) {
       const int x = c.Int(), y = c.Int();
       kit::InjectMouseMotion(x, y);
     }},
    {"InjectMouseButton",
     [](Call& c, Run&) {
       const int button = c.Choice(ButtonTable);
       kit::InjectMouseButton(button, c.Choice(ModeTable) == 1);
     }},
    {"InjectWheel", [](Call& c, Run&) { kit::InjectWheel(c.Int()); }},
    {"InjectFocusLoss", [](Call&, Run&) { kit::InjectFocusLoss(); }},
    // Any path the input names: missing, a folder, a device, a file of any kind.
    {"LoadImage",
     [](Call& c, Run&) {
       const int image = c.Number();
       const char* path = c.Text();
       c.Expect(!ValidNumber(image) || path == nullptr);
       const bool loaded = LoadImage(image, path);
       c.CheckRefusal();
       // CheckRefusal covers only bad numbers and null paths. This covers the rest, such as a
       // valid path to a missing file, where the outcome is known only from the return value.
       if (!loaded && kit::LastError() == kit::KitError::None)
         c.Broken("LoadImage failed without an error code");
       int width = 0, height = 0;
       // ReadImage must stand first in the chain, as it fills in the width and height compared
       // after it.
       if (loaded && (kit::ReadImage(image, width, height).empty() || width > 8192 || height > 8192))
         c.Broken("LoadImage made no image, or one over 8192 a side");
     }},
    {"LoadSound",
     [](Call& c, Run&) {
       const int sound = c.Number();
       const char* path = c.Text();
       c.Expect(!ValidNumber(sound) || path == nullptr);
       const bool loaded = LoadSound(sound, path);
       c.CheckRefusal();
       // Stricter than LoadImage's row: the return value and the error code must agree in both
       // directions.
       if (loaded && kit::LastError() != kit::KitError::None) c.Broken("loaded with an error code");
       if (!loaded && kit::LastError() == kit::KitError::None) c.Broken("refused without an error code");
     }},
    {"PlaySound", NumberOnly<PlaySound>},
    {"LoopSound", NumberOnly<LoopSound>},
    {"StopSound", NumberOnly<StopSound>},
    {"SetSoundVolume",
     [](Call& c, Run&) {
       const int sound = c.Number(), volume = c.Int();
       c.Expect(!ValidNumber(sound) || volume < 0 || volume > 100);
       SetSoundVolume(sound, volume);
       c.CheckRefusal();
     }},
    {"RotateSprite",
     [](Call& c, Run&) {
       const int sprite = c.Number();
       const float degrees = c.Real();
       c.Expect(!ValidNumber(sprite) || !Finite(degrees));
       RotateSprite(sprite, degrees);
       c.CheckRefusal();
     }},
    {"FlipSprite",
     [](Call& c, Run&) {
       const int sprite = c.Number();
       // Two choices in a row, horizontal first, so each flip has its own byte.
       const bool horizontal = c.Choice(ModeTable) == 1, vertical = c.Choice(ModeTable) == 1;
       c.Expect(!ValidNumber(sprite));
       FlipSprite(sprite, horizontal, vertical);
       c.CheckRefusal();
     }},
    {"SetSpritePriority",
     [](Call& c, Run&) {
       const int sprite = c.Number(), priority = c.Int();
       c.Expect(!ValidNumber(sprite));
       SetSpritePriority(sprite, priority);
       c.CheckRefusal();
     }},
    {"CutImage",
     [](Call& c, Run&) {
       const int image = c.Number(), from = c.Number();
       const int l = c.Int(), t = c.Int(), r = c.Int(), b = c.Int();
       // The source rectangle may not start left of or above the image. Whether it runs past the
       // right or bottom edge is not judged here, as the decoder does not know the source's size.
       c.Expect(!ValidNumber(image) || !ValidNumber(from) || r <= l || b <= t || l < 0 || t < 0);
       CutImage(image, from, l, t, r, b);
       c.CheckRefusal();
       int width = 0, height = 0;
       // No error code is the sign of success here. CheckRefusal has already ended the run if a
       // refused call left none, so at this point l and t are at least 0 and r - l cannot
       // overflow; l = 32 and r = 639 must give a width of 607.
       if (kit::LastError() == kit::KitError::None &&
           (kit::ReadImage(image, width, height).empty() || width != r - l || height != b - t))
         c.Broken("CutImage made no image of the rectangle's size");
     }},
    {"SpritesOverlap",
     [](Call& c, Run&) {
       const int a = c.Number(), b = c.Number();
       c.Expect(!ValidNumber(a) || !ValidNumber(b));
       const bool overlap = SpritesOverlap(a, b);
       c.CheckRefusal();
       // The second call comes after CheckRefusal, so an error code it sets cannot hide a missing
       // one from the first.
       if (overlap != SpritesOverlap(b, a)) c.Broken("SpritesOverlap depends on the order");
     }},
    {"SpritesTouch",
     [](Call& c, Run&) {
       const int a = c.Number(), b = c.Number();
       c.Expect(!ValidNumber(a) || !ValidNumber(b));
       const bool touch = SpritesTouch(a, b);
       c.CheckRefusal();
       if (touch != SpritesTouch(b, a)) c.Broken("SpritesTouch depends on the order");
       if (touch && SpriteAtPoint(-1, 0) != 0) c.Broken("SpriteAtPoint found a sprite off the buffer");
     }},
    {"SpriteAtPoint",
     [](Call& c, Run&) {
       const int x = c.Int(), y = c.Int();
       const int sprite = SpriteAtPoint(x, y);
       // 0 means no sprite. Any other answer must be a valid number and touch itself, which ties
       // this query to SpritesTouch: a sprite found at a point has to show something there.
       if (sprite != 0 && (!ValidNumber(sprite) || !SpritesTouch(sprite, sprite)))
         c.Broken("SpriteAtPoint named a sprite that shows nothing");
      }},
    {"GamepadConnected",
     [](Call& c, Run&) {
       const int pad = c.Choice(PadTable);
       c.Expect(!ValidPad(pad));
       if (GamepadConnected(pad) && !ValidPad(pad)) c.Broken("a pad outside 1…4 connected");
       c.CheckRefusal();
     }},
    {"GamepadName",
     [](Call& c, Run&) {
       const int pad = c.Choice(PadTable);
       c.Expect(!ValidPad(pad));
       const char* name = GamepadName(pad);
       // Has to precede the next check, which reads the first character. A refused pad must yield
       // an empty name, never null.
       if (name == nullptr) c.Broken("a null name");
       if (!ValidPad(pad) && *name != '\0') c.Broken("a name for a pad outside 1…4");
       c.CheckRefusal();
     }},
    {"GamepadHeld", PadQuery<GamepadHeld>},
    {"GamepadPressed", PadQuery<GamepadPressed>},
    {"GamepadReleased", PadQuery<GamepadReleased>},
    {"GamepadAxis",
     [](Call& c, Run&) {
       const int pad = c.Choice(PadTable), axis = c.Choice(PadAxisTable);
       c.Expect(!ValidPad(pad) || axis < 1 || axis >= PadAxisCount);
       const double v = GamepadAxis(pad, axis);
       // The negated form rejects NaN as well as values out of range.
       if (!(v >= -1 && v <= 1)) c.Broken("an axis outside -1…1");
       // Relies on the axis codes from PadLeftTrigger upwards being triggers, which run from 0 to
       // 1 and not from -1.
       if (axis >= PadLeftTrigger && v < 0) c.Broken("a trigger below 0");
       c.CheckRefusal();
     }},
    {"AttachVirtualPad", [](Call& c, Run&) { kit::AttachVirtualPad(c.Text()); }},
    {"DetachVirtualPad", [](Call& c, Run&) { kit::DetachVirtualPad(c.Choice(PadTable)); }},
    {"SetVirtualPadButton",
     [](Call& c, Run&) {
       const int pad = c.Choice(PadTable), button = c.Choice(PadButtonTable);
       // No refusal is demanded for pads or buttons out of range; only a crash or a GL error would
       // show here.
       kit::SetVirtualPadButton(pad, button, c.Choice(ModeTable) == 1);
     }},
    {"SetVirtualPadAxis",
     [](Call& c, Run&) {
       const int pad = c.Choice(PadTable), axis = c.Choice(PadAxisTable);
       kit::SetVirtualPadAxis(pad, axis, c.Real());
     }},
    {"DrawLine",
     [](Call& c, Run&) {
       const int x1 = c.Int(), y1 = c.Int(), x2 = c.Int(), y2 = c.Int();
       DrawLine(x1, y1, x2, y2, c.Colour());
     }},
    {"FillBox",
     [](Call& c, Run&) {
       const int left = c.Int(), top = c.Int(), right = c.Int(), bottom = c.Int();
       FillBox(left, top, right, bottom, c.Colour());
     }},
    {"FillCircle",
     [](Call& c, Run&) {
       const int x = c.Int(), y = c.Int(), radius = c.Int();
       const std::uint32_t colour = c.Colour();
       // A radius of 0 is not among the refused values.
       c.Expect(radius < 0);
       FillCircle(x, y, radius, colour);
       c.CheckRefusal();
     }},
    {"TextWidth",
     [](Call& c, Run&) {
       const char* text = c.Text();
       c.Expect(text == nullptr);
       // Applies to null too: the refused call must still return a width that is not negative.
       if (TextWidth(text) < 0) c.Broken("a negative width");
       c.CheckRefusal();
     }},
    // Any path, as LoadImage's row: a file that is not a font is refused with its line.
    {"LoadFont",
     [](Call& c, Run&) {
       const char* path = c.Text();
       c.Expect(path == nullptr);
       const bool loaded = LoadFont(path);
       c.CheckRefusal();
       // A null path is handled by CheckRefusal; this catches a file that was refused without a
       // code.
       if (!loaded && kit::LastError() == kit::KitError::None)
         c.Broken("LoadFont failed without an error code");
     }},
    {"UseFullscreenDisplay", [](Call&, Run&) { UseFullscreenDisplay(); }},
    {"DisplayIsFullscreen", [](Call&, Run&) { DisplayIsFullscreen(); }},
    {"AllowWindowResize", [](Call& c, Run&) { AllowWindowResize(c.Choice(ModeTable) == 1); }},
    {"DisplayWidth",
     [](Call& c, Run&) {
       if (DisplayWidth() < 1 || DisplayWidth() > 8192) c.Broken("DisplayWidth outside 1…8192");
     }},
    {"DisplayHeight",
     [](Call& c, Run&) {
       if (DisplayHeight() < 1 || DisplayHeight() > 8192) c.Broken("DisplayHeight outside 1…8192");
     }},
    {"WindowWidth",
     [](Call& c, Run&) {
       if (WindowWidth() < 0) c.Broken("WindowWidth negative");
     }},
    {"WindowHeight",
     [](Call& c, Run&) {
       if (WindowHeight() < 0) c.Broken("WindowHeight negative");
     }},
    {"UsePixelScaling", [](Call& c, Run&) { UsePixelScaling(c.Choice(ModeTable) == 1); }},
    {"WindowHasFocus", [](Call&, Run&) { WindowHasFocus(); }},
    {"ShowMouseCursor", [](Call& c, Run&) { ShowMouseCursor(c.Choice(ModeTable) == 1); }},
    {"InjectFocusGain", [](Call&, Run&) { kit::InjectFocusGain(); }},
    {"CreateSphere",
     [](Call& c, Run&) {
       const int object = c.Number();
       const float diameter = c.Real();
       c.Expect(!ValidNumber(object) || !Finite(diameter) || !(diameter > 0));
       CreateSphere(object, diameter);
       c.CheckRefusal();
     }},
    {"CreatePlane",
     [](Call& c, Run&) {
       const int object = c.Number();
       const float w = c.Real(), h = c.Real();
       c.Expect(!ValidNumber(object) || !Finite(w) || !Finite(h) || !(w > 0) || !(h > 0));
       CreatePlane(object, w, h);
       c.CheckRefusal();
     }},
    {"ScaleObject",
     [](Call& c, Run&) {
       const int object = c.Number();
       const float x = c.Real(), y = c.Real(), z = c.Real();
       // One positive test negated as a whole, so a single zero, negative or NaN factor is enough
       // for a refusal.
       c.Expect(!ValidNumber(object) || !Finite(x, y, z) || !(x > 0 && y > 0 && z > 0));
       ScaleObject(object, x, y, z);
       c.CheckRefusal();
     }},
    {"TextureObject",
     [](Call& c, Run&) {
       const int object = c.Number(), image = c.Number();
       c.Expect(!ValidNumber(object) || !ValidNumber(image));
       TextureObject(object, image);
       c.CheckRefusal();
     }},
    {"ObjectsCollide",
     [](Call& c, Run&) {
       const int a = c.Number(), b = c.Number();
       c.Expect(!ValidNumber(a) || !ValidNumber(b));
       const bool meet = ObjectsCollide(a, b);
       c.CheckRefusal();
       // A collision can only be reported for two objects that could be compared, so true and an
       // error code exclude each other.
       if (meet && kit::LastError() != kit::KitError::None) c.Broken("met with an error code");
     }},
    {"ObjectAtPoint",
     [](Call& c, Run&) {
       const int x = c.Int(), y = c.Int();
       // Only negative points are sure to lie outside. A point past the right or bottom edge
       // depends on the display's size, which is not tracked here.
       c.Expect(x < 0 || y < 0);
       const int object = ObjectAtPoint(x, y);
       c.CheckRefusal();
       if (object != 0 && (!ValidNumber(object) || kit::LastError() != kit::KitError::None))
         c.Broken("picked a number that cannot be an object");
     }},
};

}  // namespace

// Names come in table order, so a name's index is also the lowest operation byte that selects it.
// The views point at string literals and stay valid for the whole run.
std::vector<std::string_view> OperationNames() {
  std::vector<std::string_view> names;
  for (const Operation& op : Operations_) names.push_back(op.name);
  return names;
}

// Plays one input as a sequence of kit calls until its bytes run out. A broken promise aborts the
// process, so returning at all means that every check passed.
void RunKitCalls(const std::uint8_t* data, std::size_t size, bool trace) {
  FuzzedDataProvider input(data, size);
  Run run;
  // Ends for every input, since picking an operation consumes at least one byte even when the
  // operation takes no arguments.
  while (input.remaining_bytes() > 0) {
    // The byte is reduced modulo the table's length, so appended rows also change the meaning of
    // bytes at or above the old length.
    const Operation op = input.PickValueInArray(Operations_);
    Call call(input, trace);
    call.Named(op.name);
    op.make(call, run);
    call.Done();
    // Checked after each call and not once at the end, so the message names the call after which
    // the error was first seen.
    if (kit::GlErrorCount() != 0) call.Broken("a GL error was raised");
  }
}

}  // namespace fuzz
