// Linked into the game's test build only (game_pad_build, beside examples/game/game.cpp): a
// virtual pad that the player script (tests/game/player.py) drives from outside the process.
// The script appends lines to the file named by KIT_TEST_PAD_FEED, which only the test harness
// sets and only this build reads; at every input snapshot (the test seam's OnInputSnapshot)
// the lines written since are carried out, in order, through the seam's virtual pad:
//   plug NAME            the pad plugged in, named NAME
//   unplug               the pad unplugged
//   button NAME 1|0      a button by the name after kit.h's Pad… (South, Left…) down or up
//   axis NAME VALUE      an axis (LeftX…RightTrigger) to a raw value, before the dead zone
// A line not yet ended by its newline waits for the next frame; one that makes no sense is
// said on standard error and skipped.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "platform/kit.h"
#include "platform/kit_diagnostics.h"

namespace {

constexpr const char* ButtonNames[] = {
    "", "South", "East", "West", "North", "Back", "Guide", "Start", "LeftStick", "RightStick",
    "LeftShoulder", "RightShoulder", "Up", "Down", "Left", "Right"};
constexpr const char* AxisNames[] = {"",       "LeftX",       "LeftY",       "RightX",
                                     "RightY", "LeftTrigger", "RightTrigger"};

struct {
  long offset = 0;      // the bytes of the file carried out so far, up to a line's end
  int pad = 0;          // the seam's handle, 0 while unplugged
  bool failed = false;  // the file could not be opened (said once)
} feed;

template <std::size_t N>
int CodeOf(const char* const (&names)[N], const std::string& name) {
  for (std::size_t k = 1; k < N; ++k)
    if (name == names[k]) return static_cast<int>(k);
  return 0;
}

void Carry(const std::string& line) {
  char word[32] = {}, what[64] = {};
  double value = 0;
  if (line.rfind("plug ", 0) == 0) {
    if (feed.pad == 0) feed.pad = kit::AttachVirtualPad(line.c_str() + 5);
  } else if (line == "unplug") {
    kit::DetachVirtualPad(feed.pad);
    feed.pad = 0;
  } else if (std::sscanf(line.c_str(), "%31s %63s %lf", word, what, &value) == 3 &&
             std::strcmp(word, "button") == 0 && CodeOf(ButtonNames, what) != 0) {
    kit::SetVirtualPadButton(feed.pad, CodeOf(ButtonNames, what), value != 0);
  } else if (std::strcmp(word, "axis") == 0 && CodeOf(AxisNames, what) != 0) {
    kit::SetVirtualPadAxis(feed.pad, CodeOf(AxisNames, what), value);
  } else {
    std::fprintf(stderr, "pad feed: %s: not understood\n", line.c_str());
  }
}

// The file is opened anew each time and read from where the last complete line ended: a
// stream kept open at its end does not see what another process appends on every C runtime
// (Windows' does not, under Wine at least).
void Feed() {
  const char* path = std::getenv("KIT_TEST_PAD_FEED");
  if (path == nullptr) return;
  std::FILE* file = std::fopen(path, "rb");
  if (file == nullptr) {
    if (!feed.failed) std::fprintf(stderr, "pad feed: cannot open %s\n", path);
    feed.failed = true;
    return;
  }
  if (std::fseek(file, feed.offset, SEEK_SET) == 0) {
    std::string line;
    for (int c = std::fgetc(file); c != EOF; c = std::fgetc(file)) {
      if (c != '\n') {
        line += static_cast<char>(c);
        continue;
      }
      feed.offset += static_cast<long>(line.size()) + 1;
      if (!line.empty() && line.back() == '\r') line.pop_back();
      Carry(line);
      line.clear();
    }
  }
  std::fclose(file);
}

const bool installed = (kit::OnInputSnapshot(Feed), true);

}  // namespace
