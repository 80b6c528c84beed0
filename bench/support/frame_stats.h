// Frame-time figures shared by the throughput programs, so the kit and its floor are
// summarised by the same code and their lines can be set side by side.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace bench {

struct FrameStats {
  int frames = 0;
  double averageFps = 0;  // frames ÷ total time
  double medianMs = 0;
  double p99Ms = 0;
  double p999Ms = 0;
  double low1Fps = 0;   // 1000 ÷ mean of the slowest 1 % of frame times (ms)
  double low01Fps = 0;  // the same over the slowest 0.1 %
  // CPU time of the calling (main) thread per timed frame: where llvmpipe's vertex and
  // triangle work runs, as opposed to its rasteriser threads. 0 until MainThreadCpu sets it.
  double mainCpuMs = 0;
  // Peak resident memory of the process at the end of the run (VmHWM), 0 where unknown.
  double peakRssMb = 0;
  // Calls of operator new per timed frame; below 0 where the program does not count them.
  double allocsPerFrame = -1;
};

// Nearest-rank percentile (0 < p <= 1) of sorted values.
double Percentile(const std::vector<double>& sorted, double p);

// Figures for a run of frame times in nanoseconds.
FrameStats Summarise(const std::vector<std::int64_t>& frameNs);

// The calling thread's CPU time so far, in nanoseconds (for FrameStats::mainCpuMs).
std::int64_t ThreadCpuNs();

// The process's peak resident memory so far (VmHWM of /proc/self/status) in MiB; 0 where
// the system has no such file.
double PeakResidentMb();

// Writes one row per frame, `index,time_ms,interval_ms,retraces`: the frame's end since the
// first timed frame began, its interval, and an empty retrace count (an uncapped run is on
// no retrace). The format every frame-timing bench writes (scripts/plot-bench.py reads it).
// False on failure.
bool WriteFrameCsv(const std::string& path, const std::vector<std::int64_t>& frameNs);

// One line of `key=value` pairs that scripts/bench.sh reads.
std::string FormatStats(const std::string& renderer, int load, const FrameStats& stats);

// Options both throughput programs take: --load K --frames N --warmup W [--pace FPS]
// [--snapshot FILE.ppm] [--variant NAME] (a program's own variants; "plain" by default)
// [--csv FILE] (the timed frames, as WriteFrameCsv writes them).
// Unknown options end the program with a usage line.
struct RunOptions {
  int load = 1;
  int frames = 1000;
  int warmup = 60;
  int pace = 0;  // frames per second; 0 = uncapped
  std::string snapshot;
  std::string variant = "plain";
  std::string csv;
};
RunOptions ParseOptions(int argc, char** argv, const char* program);

// The end of a timed run: its figures (with the main thread's CPU time since `cpuStartNs`
// and the peak resident memory) and, with --csv, its frames written out.
FrameStats FinishRun(const std::vector<std::int64_t>& frameNs, std::int64_t cpuStartNs,
                     const RunOptions& options, const char* program);

// Writes 0xAARRGGBB pixels, row 0 at the top, as a binary PPM; false on failure.
bool WritePpm(const std::string& path, int width, int height,
              const std::vector<std::uint32_t>& pixels);

}  // namespace bench
