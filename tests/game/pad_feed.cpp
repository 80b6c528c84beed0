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
  std::FILE* file = nullptr;
  std::string pending;  // a line read without its newline yet
  int pad = 0;          // the seam's handle, 0 while unplugged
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

void Feed() {
  if (feed.file == nullptr) {
    const char* path = std::getenv("KIT_TEST_PAD_FEED");
    if (path == nullptr || (feed.file = std::fopen(path, "r")) == nullptr) return;
  }
  char chunk[256];
  while (std::fgets(chunk, sizeof chunk, feed.file) != nullptr) {
    feed.pending += chunk;
    if (feed.pending.back() != '\n') continue;
    feed.pending.pop_back();
    if (!feed.pending.empty() && feed.pending.back() == '\r') feed.pending.pop_back();
    Carry(feed.pending);
    feed.pending.clear();
  }
  std::clearerr(feed.file);  // at the end for now: the script may write more
}

const bool installed = (kit::OnInputSnapshot(Feed), true);

}  // namespace
