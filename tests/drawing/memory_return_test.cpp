// Deleting gives the memory back: 100,000 images, each shown by a sprite, and 100,000
// objects made and deleted leave the heap in use, and the resident set where the system
// tells it, within 1 MiB of where they stood. A first round runs before the measure: the GL
// keeps the high-water mark of its own table of texture names (about 3 MiB here).
#include <cstdio>

#include "platform/system/heap.h"
#include "tests/drawing/drawing_fixture.h"

namespace drawing_test {
namespace {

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
  EXPECT_EQ(kit::LastError(), kit::KitError::None);
  if (heap < 0 && resident < 0) GTEST_SKIP() << "this system tells neither figure";
  if (heap >= 0) {
    EXPECT_LT(kit::system::HeapBytesInUse() - heap, Margin);
  }
  if (resident >= 0) {
    EXPECT_LT(ResidentBytes() - resident, Margin);
  }
  // And nothing of them is left to draw.
  StartFrame();
  DrawSpritesNow();
  ReadBack();
  EXPECT_TRUE(ColourNear(Pixel(300, 200), {BackdropRed, BackdropGreen, BackdropBlue}, Exact));
}

}  // namespace
}  // namespace drawing_test
