// Numbers near the top of 1…22,000,000 must not cost the kit tables sized by the number.
// This executable replaces the global operator new and delete to count the bytes the kit
// holds. C allocations (SDL, Mesa, fontconfig) are not counted; llvmpipe's shader compiler is
// C++ and would be, so the first frames, which compile the shaders, come before counting.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <cstdlib>
#include <new>

#include "platform/kit.h"
#include "platform/kit_diagnostics.h"
#include "platform/kit_runtime.h"

namespace {

std::atomic<long long> liveBytes{0};
std::atomic<long long> peakBytes{0};

// Each block carries its size and the start of its raw allocation just before it, so that
// the count needs nothing from the C library beyond malloc and free.
struct Header {
  void* raw;
  std::size_t size;
};

void Count(long long bytes) {
  const long long live = liveBytes += bytes;
  long long peak = peakBytes.load();
  while (live > peak && !peakBytes.compare_exchange_weak(peak, live)) {
  }
}

void* Allocate(std::size_t size, std::size_t alignment = 0) {
  if (size == 0) size = 1;
  const std::size_t align = std::max(alignment, alignof(std::max_align_t));
  void* raw = std::malloc(size + sizeof(Header) + align);
  if (raw == nullptr) return nullptr;
  const auto start = reinterpret_cast<std::uintptr_t>(raw) + sizeof(Header);
  void* p = reinterpret_cast<void*>((start + align - 1) / align * align);
  static_cast<Header*>(p)[-1] = {raw, size};
  Count(static_cast<long long>(size));
  return p;
}

void Release(void* p) noexcept {
  if (p == nullptr) return;
  const Header header = static_cast<Header*>(p)[-1];
  Count(-static_cast<long long>(header.size));
  std::free(header.raw);
}

void* AllocateOrThrow(std::size_t size, std::size_t alignment = 0) {
  if (void* p = Allocate(size, alignment)) return p;
  throw std::bad_alloc();
}

}  // namespace

void* operator new(std::size_t n) { return AllocateOrThrow(n); }
void* operator new[](std::size_t n) { return AllocateOrThrow(n); }
void* operator new(std::size_t n, std::align_val_t a) { return AllocateOrThrow(n, std::size_t(a)); }
void* operator new[](std::size_t n, std::align_val_t a) { return AllocateOrThrow(n, std::size_t(a)); }
void* operator new(std::size_t n, const std::nothrow_t&) noexcept { return Allocate(n); }
void* operator new[](std::size_t n, const std::nothrow_t&) noexcept { return Allocate(n); }
void* operator new(std::size_t n, std::align_val_t a, const std::nothrow_t&) noexcept {
  return Allocate(n, std::size_t(a));
}
void* operator new[](std::size_t n, std::align_val_t a, const std::nothrow_t&) noexcept {
  return Allocate(n, std::size_t(a));
}
void operator delete(void* p) noexcept { Release(p); }
void operator delete[](void* p) noexcept { Release(p); }
void operator delete(void* p, std::size_t) noexcept { Release(p); }
void operator delete[](void* p, std::size_t) noexcept { Release(p); }
void operator delete(void* p, std::align_val_t) noexcept { Release(p); }
void operator delete[](void* p, std::align_val_t) noexcept { Release(p); }
void operator delete(void* p, std::size_t, std::align_val_t) noexcept { Release(p); }
void operator delete[](void* p, std::size_t, std::align_val_t) noexcept { Release(p); }
void operator delete(void* p, const std::nothrow_t&) noexcept { Release(p); }
void operator delete[](void* p, const std::nothrow_t&) noexcept { Release(p); }
void operator delete(void* p, std::align_val_t, const std::nothrow_t&) noexcept { Release(p); }
void operator delete[](void* p, std::align_val_t, const std::nothrow_t&) noexcept { Release(p); }

namespace {

constexpr int Top = 22'000'000;
constexpr long long Budget = 1 << 20;

void MakeSprite() { ShowSprite(Top, 100, 100, 1); }
void MakeImage() { GrabImage(Top, 0, 0, 32, 32, 1); }
void MakeObject() { CreateCube(Top, 10); }
void MakeAll() {
  MakeImage();
  ShowSprite(Top, 200, 200, Top);
  MakeObject();
}

// A call that fails with NoSuch… unless the entry really exists, so that a kit refusing the
// number outright cannot pass by spending nothing.
void TouchSprite() { TintSprite(Top, 200, 100, 50); }
void TouchImage() { ShowSprite(Top - 1, 0, 0, Top); }
void TouchObject() { SetObjectColour(Top, PackColour(10, 200, 30)); }
void TouchAll() {
  TouchSprite();
  TouchObject();
}

struct SparseCase {
  const char* name;
  void (*make)();
  void (*touch)();
};

// Whole pages of a paged table fit the budget many times over; a table sized by the number
// (22 million entries) does not, nor does a draw list of that length.

class SparseNumbers : public testing::TestWithParam<SparseCase> {
 protected:
  void SetUp() override {
    ASSERT_TRUE(kit::StartUp({.hiddenWindow = true, .glDebug = true}));
    // The one-off costs before counting starts: image 1 for the sprites, and two frames
    // with sprite 1, object 1 and text drawn, so that every shader has been compiled.
    SetFrameRateCap(0);
    for (int y = 0; y < 32; ++y)
      for (int x = 0; x < 32; ++x) PlotDot(x, y, PackColour(x * 8, y * 8, 255));
    GrabImage(1, 0, 0, 32, 32, 1);
    ShowSprite(1, 10, 10, 1);
    CreateCube(1, 10);
    PlaceObject(1, 0, 0, 50);
    SetPrintPosition(0, 0);
    PrintReal(60);
    PresentFrame();
    PresentFrame();
    ASSERT_EQ(kit::GlErrorCount(), 0);
  }
  void TearDown() override { kit::ShutDown(); }
};

TEST_P(SparseNumbers, TopNumberCostsLessThanOneMebibyte) {
  kit::ClearError();
  const long long before = liveBytes.load();
  peakBytes = before;

  GetParam().make();
  PresentFrame();  // drawing walks the tables too

  const long long held = liveBytes.load() - before;
  const long long peak = peakBytes.load() - before;
  EXPECT_EQ(kit::LastError(), kit::KitError::None);
  EXPECT_LT(held, Budget) << "bytes held after creating number " << Top;
  EXPECT_LT(peak, Budget) << "bytes in use at the peak while creating and drawing it";

  GetParam().touch();
  EXPECT_EQ(kit::LastError(), kit::KitError::None) << "number " << Top << " was not created";
  EXPECT_EQ(kit::GlErrorCount(), 0);
}

INSTANTIATE_TEST_SUITE_P(
    Tables, SparseNumbers,
    testing::Values(SparseCase{"Sprite", MakeSprite, TouchSprite},
                    SparseCase{"Image", MakeImage, TouchImage},
                    SparseCase{"Object", MakeObject, TouchObject},
                    SparseCase{"AllThree", MakeAll, TouchAll}),
    [](const testing::TestParamInfo<SparseCase>& info) { return info.param.name; });

}  // namespace
