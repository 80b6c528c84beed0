/*
 * Turns the frame intervals of a timed run into summary figures and one printable line, and
 * handles the command line and file output around it. A program calls ParseOptions first, times
 * its frames, and passes the intervals to FinishRun with a ThreadCpuNs reading taken where timing
 * began. FinishRun builds on Summarise, adds CPU time and peak memory, and writes the CSV if one
 * was asked for. A caller that counts allocations fills in allocsPerFrame afterwards, before
 * FormatStats. Nothing is kept between calls.
 */
#include "bench/support/frame_stats.h"

#include <time.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <numeric>

namespace bench {

// Needs ascending input and does not check it. The rank counts from 1: for 5 values and p = 0.5,
// 2.5 is rounded up to rank 3, which is index 2. The result is always a measured value, never an
// interpolated one.
double Percentile(const std::vector<double>& sorted, double p) {
  if (sorted.empty()) return 0;
  const auto rank = static_cast<std::size_t>(std::ceil(p * static_cast<double>(sorted.size())));
  // The lower bound matters because the rank is unsigned: a rank of 0 minus 1 would wrap to a huge
  // index.
  return sorted[std::clamp<std::size_t>(rank, 1, sorted.size()) - 1];
}

namespace {

// Mean of the slowest `fraction` of frames, at least one frame.
double SlowestMean(const std::vector<double>& sorted, double fraction) {
  // For 250 frames, 1 % gives 2.5, cut to 2 frames, while 0.1 % gives 0 and is raised to 1. Below
  // 2000 frames the 0.1 % figure therefore rests on the single slowest frame.
  const auto n = std::max<std::size_t>(
      1, static_cast<std::size_t>(std::floor(fraction * static_cast<double>(sorted.size()))));
  // The slowest frames sit at the end of the ascending list. The list must not be empty, since n
  // is at least 1 and the start would then lie before the first element.
  const double sum = std::accumulate(sorted.end() - static_cast<std::ptrdiff_t>(n), sorted.end(), 0.0);
  return sum / static_cast<double>(n);
}

}  // namespace

FrameStats Summarise(const std::vector<std::int64_t>& frameNs) {
  FrameStats s;
  // An empty run keeps the defaults, and the return also meets SlowestMean's need for at least one
  // frame.
  if (frameNs.empty()) return s;
  std::vector<double> ms(frameNs.size());
  std::transform(frameNs.begin(), frameNs.end(), ms.begin(),
                 [](std::int64_t ns) { return static_cast<double>(ns) / 1e6; });
  // Percentile and SlowestMean both rely on this order.
  std::sort(ms.begin(), ms.end());
  const double totalMs = std::accumulate(ms.begin(), ms.end(), 0.0);
  s.frames = static_cast<int>(ms.size());
  // Frames over total time, not the mean of per-frame rates: frames of 10 ms and 30 ms give 2000 /
  // 40 = 50 fps, where averaging 100 and 33.3 would give about 67.
  s.averageFps = totalMs > 0 ? 1000.0 * s.frames / totalMs : 0;
  s.medianMs = Percentile(ms, 0.5);
  s.p99Ms = Percentile(ms, 0.99);
  s.p999Ms = Percentile(ms, 0.999);
  s.low1Fps = 1000.0 / SlowestMean(ms, 0.01);
  s.low01Fps = 1000.0 / SlowestMean(ms, 0.001);
  return s;
}

// The clock advances only while this thread runs, so only the difference between two readings on
// the same thread means anything.
std::int64_t ThreadCpuNs() {
  timespec t{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return static_cast<std::int64_t>(t.tv_sec) * 1'000'000'000 + t.tv_nsec;
}

double PeakResidentMb() {
  std::FILE* f = std::fopen("/proc/self/status", "r");
  if (f == nullptr) return 0;
  char line[128];
  long kb = 0;
  while (std::fgets(line, sizeof line, f) != nullptr) {
    // The result is 1 only when the line starts with the literal text and a number follows. A line
    // such as "VmHWM: 2048 kB" gives 2048, returned as 2.0; if no line matches, kb stays 0.
    if (std::sscanf(line, "VmHWM: %ld kB", &kb) == 1) break;
  }
  std::fclose(f);
  return static_cast<double>(kb) / 1024.0;
}

bool WriteFrameCsv(const std::string& path, const std::vector<std::int64_t>& frameNs) {
  std::FILE* f = std::fopen(path.c_str(), "w");
  if (f == nullptr) return false;
  std::fprintf(f, "index,time_ms,interval_ms,retraces\n");
  std::int64_t at = 0;
  for (std::size_t i = 0; i < frameNs.size(); ++i) {
    // Summed in whole nanoseconds, so rounding to four decimals never builds up. Intervals of 16
    // ms and 17 ms give end times of 16.0000 and 33.0000.
    at += frameNs[i];
    std::fprintf(f, "%d,%.4f,%.4f,\n", static_cast<int>(i), static_cast<double>(at) / 1e6,
                 static_cast<double>(frameNs[i]) / 1e6);
  }
  // Closing writes out what is still buffered, so a failed write may show only here.
  return std::fclose(f) == 0;
}

FrameStats FinishRun(const std::vector<std::int64_t>& frameNs, std::int64_t cpuStartNs,
                      const RunOptions& options, const char* program) {
  FrameStats stats = Summarise(frameNs);
  if (!frameNs.empty()) {
    // Read before the memory lookup and the CSV output, so their CPU time is not charged to the
    // frames.
    stats.mainCpuMs =
        static_cast<double>(ThreadCpuNs() - cpuStartNs) / 1e6 / static_cast<double>(frameNs.size());
  }
  stats.peakRssMb = PeakResidentMb();
  // A failed CSV is only reported; the figures are still returned.
  if (!options.csv.empty() && !WriteFrameCsv(options.csv, frameNs)) {
    std::fprintf(stderr, "%s: could not write %s\n", program, options.csv.c_str());
  }
  return stats;
}

std::string FormatStats(const std::string& renderer, int load, const FrameStats& s) {
  // The dash stays when allocations were not counted, so the key always has a value and cannot be
  // mistaken for a measured zero.
  char allocs[32] = "-";
  if (s.allocsPerFrame >= 0) std::snprintf(allocs, sizeof allocs, "%.3f", s.allocsPerFrame);
  char line[320];
  std::snprintf(line, sizeof line,
                "renderer=%s load=%d frames=%d fps=%.1f median_ms=%.3f p99_ms=%.3f "
                "p999_ms=%.3f low1_fps=%.1f low01_fps=%.1f main_cpu_ms=%.3f peak_rss_mb=%.1f "
                "allocs_per_frame=%s",
                renderer.c_str(), load, s.frames, s.averageFps, s.medianMs, s.p99Ms, s.p999Ms,
                s.low1Fps, s.low01Fps, s.mainCpuMs, s.peakRssMb, allocs);
  return line;
}

namespace {

[[noreturn]] void Usage(const char* program) {
  std::fprintf(stderr,
               "usage: %s [--load K] [--frames N] [--warmup W] [--pace FPS] "
               "[--snapshot FILE.ppm] [--variant NAME] [--csv FILE]\n",
               program);
  std::exit(2);
}

int PositiveInt(const char* text, const char* program, int lowest) {
  char* end = nullptr;
  const long value = std::strtol(text, &end, 10);
  // Rejects text without digits, trailing characters as in "12x", and values out of range. A
  // number too large for long comes back from strtol as its limit, which fails the range test too.
  // The upper bound also makes the cast to int lossless.
  if (end == text || *end != '\0' || value < lowest || value > 1'000'000) Usage(program);
  return static_cast<int>(value);
}

}  // namespace

RunOptions ParseOptions(int argc, char** argv, const char* program) {
  RunOptions o;
  for (int i = 1; i < argc; ++i) {
    const char* arg = argv[i];
    // Every option takes a value, so a lone last argument ends the program, whatever it is.
    if (i + 1 >= argc) Usage(program);
    // Steps past the value as well, so the loop moves in pairs; a repeated option keeps its last
    // value.
    const char* value = argv[++i];
    if (std::strcmp(arg, "--load") == 0) {
      o.load = PositiveInt(value, program, 1);
    } else if (std::strcmp(arg, "--frames") == 0) {
      o.frames = PositiveInt(value, program, 1);
    } else if (std::strcmp(arg, "--warmup") == 0) {
      o.warmup = PositiveInt(value, program, 0);
    } else if (std::strcmp(arg, "--pace") == 0) {
      o.pace = PositiveInt(value, program, 0);
    } else if (std::strcmp(arg, "--snapshot") == 0) {
      o.snapshot = value;
    } else if (std::strcmp(arg, "--variant") == 0) {
      o.variant = value;
    } else if (std::strcmp(arg, "--csv") == 0) {
      o.csv = value;
    } else {
      Usage(program);
    }
  }
  return o;
}

bool WritePpm(const std::string& path, int width, int height,
              const std::vector<std::uint32_t>& pixels) {
  // Widening before the multiplication keeps the product out of int. A 1024×768 image needs
  // exactly 786432 pixels.
  if (width <= 0 || height <= 0 || pixels.size() != static_cast<std::size_t>(width) * height) {
    return false;
  }
  std::FILE* f = std::fopen(path.c_str(), "wb");
  if (f == nullptr) return false;
  std::fprintf(f, "P6\n%d %d\n255\n", width, height);
  std::vector<unsigned char> row(static_cast<std::size_t>(width) * 3);
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      const std::uint32_t c = pixels[static_cast<std::size_t>(y) * width + x];
      // Each cast keeps the low 8 bits, so 0x80FF4020 becomes FF, 40, 20 and the alpha is dropped.
      row[x * 3 + 0] = static_cast<unsigned char>(c >> 16);
      row[x * 3 + 1] = static_cast<unsigned char>(c >> 8);
      row[x * 3 + 2] = static_cast<unsigned char>(c);
    }
    std::fwrite(row.data(), 1, row.size(), f);
  }
  return std::fclose(f) == 0;
}

}  // namespace bench
