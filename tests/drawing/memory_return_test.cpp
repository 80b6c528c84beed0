// Deleting gives the memory back: 100,000 images, each shown by a sprite, and 100,000
// objects made and deleted leave the heap in use, and the resident set where the system
// tells it, within 1 MiB of where they stood. A first round runs before the measure: the GL
// keeps the high-water mark of its own table of texture names (about 3 MiB here).
#include <cstdio>

#include "platform/system/heap.h"
#include "tests/drawing/drawing_fixture.h"

namespace drawing_test {
namespace {

// A sanitizer's allocator keeps freed blocks in quarantine and ignores the hand-back, so its
// figures say nothing of the kit's; the round still runs (and its leak check with it).
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
constexpr bool SanitizerHeap = true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer)
constexpr bool SanitizerHeap = true;
#else
constexpr bool SanitizerHeap = false;
#endif
#else
constexpr bool SanitizerHeap = false;
#endif

constexpr int Count = 100'000;
constexpr long long Margin = 1 << 20;

// -1 where the system has no /proc.
long long ResidentBytes() {
  long long pages = 0, resident = 0;
  FILE* f = std::fopen("/proc/self/statm", "r");
  if (f == nullptr) return -1;
  const bool read = std::fscanf(f, "%lld %lld", &pages, &resident) == 2;
  std::fclose(f);
  return read ? resident * 4096 : -1;
}

void MakeAndDeleteAll() {
  for (int n = 2; n < Count + 2; ++n) {
    GrabImage(n, 0, 0, 1, 1, 1);
    ShowSprite(n, n % 600, n % 400, n);
    CreateCube(n, 10);
  }
  // Half the sprites go by themselves, the rest with their images.
  for (int n = 2; n < Count + 2; n += 2) DeleteSprite(n);
  for (int n = 2; n < Count + 2; ++n) {
    DeleteImage(n);
    DeleteObject(n);
  }
}

using MemoryReturnTest = DrawingTest;

TEST_F(MemoryReturnTest, MakingAndDeletingOneHundredThousandOfEachGivesTheMemoryBack) {
  PlotDot(0, 0, PackColour(200, 100, 50));
  MakeAndDeleteAll();
  const long long heap = kit::system::HeapBytesInUse();
  const long long resident = ResidentBytes();
  MakeAndDeleteAll();
  // The frame below draws nothing: measured before it, as its own buffers are no part of it.
  const long long heapAfter = kit::system::HeapBytesInUse();
  const long long residentAfter = ResidentBytes();
  EXPECT_EQ(kit::LastError(), kit::KitError::None);
  // Nothing of them is left to draw.
  StartFrame();
  DrawSpritesNow();
  ReadBack();
  EXPECT_TRUE(ColourNear(Pixel(300, 200), {BackdropRed, BackdropGreen, BackdropBlue}, Exact));
  if (SanitizerHeap) GTEST_SKIP() << "a sanitizer's allocator: its memory figures are its own";
  if (heap < 0 && resident < 0) GTEST_SKIP() << "this system tells neither figure";
  if (heap >= 0) {
    EXPECT_LT(heapAfter - heap, Margin);
  }
  if (resident >= 0) {
    EXPECT_LT(residentAfter - resident, Margin);
  }
}

}  // namespace
}  // namespace drawing_test
