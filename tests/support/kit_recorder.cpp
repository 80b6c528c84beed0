// The recording kit: each operation turns into one logged Call.
#include "tests/support/kit_recorder.h"

#include <cstdint>
#include <cstdio>
#include <initializer_list>
#include <ostream>
#include <utility>

#include "platform/kit.h"

namespace recorder {
namespace {

// One instance shared by the recorder's functions and the kit operations below, with no locking,
// so calls must come from one thread at a time. It outlives each test, so what one test scripts
// stays in force until Reset. While fpsReadings is not empty, fpsNext is a valid index into it.
struct {
  std::vector<Call> log;
  bool logging = true;
  std::function<bool()> keepRunning;
  std::vector<int> fpsReadings;
  std::size_t fpsNext = 0;
  std::function<void(const Call&)> callHook;
  std::function<void(int)> sleepHook;
} state;

}  // namespace

// Gives a call as readable text, such as PlaceWindow(3, 4). Nine significant digits are enough to
// tell any two floats apart. Text bytes are written in hex, so a caption "Hi" shows as "\x48\x69"
// and any encoding stays legible.
std::string Describe(const Call& call) {
  std::string out = call.name + "(";
  const char* separator = "";
  for (double arg : call.args) {
    char number[32];
    std::snprintf(number, sizeof number, "%.9g", arg);
    out += separator;
    out += number;
    separator = ", ";
  }
  // An empty caption still prints its quotes; other calls without text print none.
  if (!call.text.empty() || call.name == "SetCaption") {
    out += separator;
    out += "\"";
    // Unsigned matters: a negative char would widen to an int and print as eight hex digits
    // instead of two.
    for (unsigned char c : call.text) {
      char hex[8];
      std::snprintf(hex, sizeof hex, "\\x%02x", c);
      out += hex;
    }
    out += "\"";
  }
  if (call.body != nullptr) {
    char pointer[32];
    std::snprintf(pointer, sizeof pointer, "%p", reinterpret_cast<void*>(call.body));
    out += separator;
    out += pointer;
  }
  return out + ")";
}

// GoogleTest finds this function by its name and argument type and uses it to print a Call in
// failure messages.
void PrintTo(const Call& call, std::ostream* out) { *out << Describe(call); }

// Returns the live log, not a copy: later calls extend it and Reset empties it.
const std::vector<Call>& Log() { return state.log; }

// Dropping the hooks matters as much as clearing the log, since they may capture a test's local
// variables. Afterwards KeepRunning answers false and FramesPerSecond 0.
void Reset() {
  state.log.clear();
  state.logging = true;
  state.keepRunning = nullptr;
  state.fpsReadings.clear();
  state.fpsNext = 0;
  state.callHook = nullptr;
  state.sleepHook = nullptr;
}

void KeepRunningFor(int frames) {
  // The lambda is mutable because it counts down its own copy: 2 frames answer true, true, then
  // false. Zero or less answers false at once.
  KeepRunningWhile([left = frames]() mutable { return left-- > 0; });
}
void KeepRunningWhile(std::function<bool()> answer) { state.keepRunning = std::move(answer); }

void ScriptFramesPerSecond(std::vector<int> readings) {
  state.fpsReadings = std::move(readings);
  // The index must restart with the list, or it could point past the end of a shorter one.
  state.fpsNext = 0;
}

// Switches off only the storing of calls; the call hook still runs.
void SetLogging(bool on) { state.logging = on; }
void OnCall(std::function<void(const Call&)> hook) { state.callHook = std::move(hook); }
void OnSleep(std::function<void(int)> hook) { state.sleepHook = std::move(hook); }

void Record(Call call) {
  // The hook comes first because the next line moves the call away. It therefore sees a log that
  // does not yet hold this call.
  if (state.callHook) state.callHook(call);
  if (state.logging) state.log.push_back(std::move(call));
}

void RunSleepHook(int ms) {
  if (state.sleepHook) state.sleepHook(ms);
}

}  // namespace recorder

namespace {
// Arguments are kept as doubles, which hold every 32-bit integer and every float exactly, so one
// Call type serves all the operations.
void Log(const char* name, std::initializer_list<double> args) {
  recorder::Record(recorder::Call{name, std::vector<double>(args), {}, nullptr});
}
}  // namespace

void UseWindowedDisplay() { Log("UseWindowedDisplay", {}); }
void SetDisplay(int width, int height, int depth, int vsync) {
  Log("SetDisplay", {double(width), double(height), double(depth), double(vsync)});
}
void PlaceWindow(int x, int y) { Log("PlaceWindow", {double(x), double(y)}); }
void SetCaption(const char* text) {
  // A std::string must not be built from a null pointer, so null is logged as empty text, just
  // like "".
  recorder::Record(recorder::Call{"SetCaption", {}, text != nullptr ? text : "", nullptr});
}

void PresentAtFrameStart() { Log("PresentAtFrameStart", {}); }
void DrawSpritesOnTop() { Log("DrawSpritesOnTop", {}); }
void ManualPresentation() { Log("ManualPresentation", {}); }
void SetFrameRateCap(int n) { Log("SetFrameRateCap", {double(n)}); }
bool KeepRunning() {
  Log("KeepRunning", {});
  // With no answer scripted this is false, so a loop that runs on it ends at once.
  return recorder::state.keepRunning && recorder::state.keepRunning();
}
int FramesPerSecond() {
  Log("FramesPerSecond", {});
  auto& s = recorder::state;
  if (s.fpsReadings.empty()) return 0;
  const int reading = s.fpsReadings[s.fpsNext];
  // Stops at the last reading and repeats it: {60, 30} gives 60, 30, 30 and so on.
  if (s.fpsNext + 1 < s.fpsReadings.size()) ++s.fpsNext;
  return reading;
}
void PresentFrame() { Log("PresentFrame", {}); }

void DisableBackdrop() { Log("DisableBackdrop", {}); }
void SetBackdropColour(std::uint32_t colour) { Log("SetBackdropColour", {double(colour)}); }

// Colours are unsigned, so 0xFF000000 is logged as 4278190080, not as a negative number.
void PlotDot(int x, int y, std::uint32_t colour) {
  Log("PlotDot", {double(x), double(y), double(colour)});
}
void GrabImage(int image, int left, int top, int right, int bottom, int mode) {
  Log("GrabImage",
      {double(image), double(left), double(top), double(right), double(bottom), double(mode)});
}

void ShowSprite(int sprite, int x, int y, int image) {
  Log("ShowSprite", {double(sprite), double(x), double(y), double(image)});
}
void ResizeSprite(int sprite, int width, int height) {
  Log("ResizeSprite", {double(sprite), double(width), double(height)});
}
void TintSprite(int sprite, int red, int green, int blue) {
  Log("TintSprite", {double(sprite), double(red), double(green), double(blue)});
}
void SetSpriteOpacity(int sprite, int alpha) {
  Log("SetSpriteOpacity", {double(sprite), double(alpha)});
}

// A float is widened as it is: 0.1f prints as 0.100000001 and does not equal the double 0.1.
void CreateCube(int object, float edge) { Log("CreateCube", {double(object), double(edge)}); }
void PlaceObject(int object, float x, float y, float z) {
  Log("PlaceObject", {double(object), double(x), double(y), double(z)});
}
void SetObjectAngles(int object, float x, float y, float z) {
  Log("SetObjectAngles", {double(object), double(x), double(y), double(z)});
}
void SetObjectColour(int object, std::uint32_t colour) {
  Log("SetObjectColour", {double(object), double(colour)});
}
void DisableAutoCamera() { Log("DisableAutoCamera", {}); }
void PlaceCamera(float x, float y, float z) {
  Log("PlaceCamera", {double(x), double(y), double(z)});
}
void SetLightColour(int light, int red, int green, int blue) {
  Log("SetLightColour", {double(light), double(red), double(green), double(blue)});
}
void SetAmbientColour(std::uint32_t colour) { Log("SetAmbientColour", {double(colour)}); }

void UseOpaqueText() { Log("UseOpaqueText", {}); }
void SetFontHeight(int size) { Log("SetFontHeight", {double(size)}); }
void SetTextColours(std::uint32_t foreground, std::uint32_t background) {
  Log("SetTextColours", {double(foreground), double(background)});
}
void SetPrintPosition(int x, int y) { Log("SetPrintPosition", {double(x), double(y)}); }
void PrintReal(float value) { Log("PrintReal", {double(value)}); }
