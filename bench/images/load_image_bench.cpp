// What a PNG costs to load. The files are made here by libspng's own encoder (its default
// deflate level and filter choice, as an image tool would write them): a smooth RGBA8 picture
// with some noise, so that it compresses as artwork does, not as a flat colour. Reports the
// decoded pixels per second (bytes_per_second: 4 bytes a pixel) and the file's size.
//   decode/N:      the file's bytes to the kit's pixels, in memory (DecodePng)
//   load_image/N:  LoadImage from a file in the temporary folder, texture upload included,
//                  on the real kit (a hidden window)
// Run it on a display: tests/support/with-xvfb.sh build/bench/images/load_image_bench
#include <benchmark/benchmark.h>
#include <spng.h>

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/kit.h"
#include "platform/kit_runtime.h"
#include "platform/png_image.h"

namespace {

std::vector<std::uint8_t> EncodePicture(int side) {
  std::vector<std::uint8_t> rgba(static_cast<std::size_t>(side) * side * 4);
  std::uint32_t noise = 12345;
  for (int y = 0; y < side; ++y) {
    for (int x = 0; x < side; ++x) {
      noise = noise * 1664525u + 1013904223u;
      std::uint8_t* p = &rgba[(static_cast<std::size_t>(y) * side + x) * 4];
      p[0] = static_cast<std::uint8_t>(x * 255 / side);
      p[1] = static_cast<std::uint8_t>(y * 255 / side);
      p[2] = static_cast<std::uint8_t>(128 + (noise >> 28));
      p[3] = static_cast<std::uint8_t>((x + y) % 64 < 48 ? 255 : (noise >> 24));
    }
  }
  spng_ctx* ctx = spng_ctx_new(SPNG_CTX_ENCODER);
  spng_set_option(ctx, SPNG_ENCODE_TO_BUFFER, 1);
  spng_ihdr ihdr{};
  ihdr.width = static_cast<std::uint32_t>(side);
  ihdr.height = static_cast<std::uint32_t>(side);
  ihdr.bit_depth = 8;
  ihdr.color_type = SPNG_COLOR_TYPE_TRUECOLOR_ALPHA;
  spng_set_ihdr(ctx, &ihdr);
  std::vector<std::uint8_t> file;
  if (spng_encode_image(ctx, rgba.data(), rgba.size(), SPNG_FMT_PNG, SPNG_ENCODE_FINALIZE) == 0) {
    std::size_t size = 0;
    int error = 0;
    auto* bytes = static_cast<std::uint8_t*>(spng_get_png_buffer(ctx, &size, &error));
    if (bytes != nullptr) file.assign(bytes, bytes + size);
    std::free(bytes);
  }
  spng_ctx_free(ctx);
  return file;
}

void Decode(benchmark::State& state) {
  const int side = static_cast<int>(state.range(0));
  const std::vector<std::uint8_t> file = EncodePicture(side);
  for (auto _ : state) {
    kit::DecodedPng image;
    std::string cause;
    if (!kit::DecodePng(file.data(), file.size(), image, cause)) state.SkipWithError(cause.c_str());
    benchmark::DoNotOptimize(image.pixels.get());
  }
  state.SetBytesProcessed(state.iterations() * side * side * 4);
  state.counters["file_kib"] = static_cast<double>(file.size()) / 1024;
}

void Load(benchmark::State& state) {
  const int side = static_cast<int>(state.range(0));
  const std::vector<std::uint8_t> file = EncodePicture(side);
  const std::string path =
      (std::filesystem::temp_directory_path() / ("kit-bench-" + std::to_string(side) + ".png")).string();
  if (std::FILE* f = std::fopen(path.c_str(), "wb")) {
    std::fwrite(file.data(), 1, file.size(), f);
    std::fclose(f);
  }
  for (auto _ : state) {
    if (!LoadImage(1, path.c_str())) state.SkipWithError("LoadImage failed");
  }
  std::remove(path.c_str());
  state.SetBytesProcessed(state.iterations() * side * side * 4);
  state.counters["file_kib"] = static_cast<double>(file.size()) / 1024;
}

BENCHMARK(Decode)->Name("decode")->Arg(64)->Arg(256)->Arg(1024)->Arg(4096)->Unit(benchmark::kMillisecond);
BENCHMARK(Load)->Name("load_image")->Arg(64)->Arg(256)->Arg(1024)->Arg(4096)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (!kit::StartUp({.hiddenWindow = true})) return 1;
  benchmark::RunSpecifiedBenchmarks();
  kit::ShutDown();
  benchmark::Shutdown();
  return 0;
}
