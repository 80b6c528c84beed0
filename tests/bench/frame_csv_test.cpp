// The frame CSV every frame-timing bench writes: WriteFrameCsv for the throughput programs
// and frames_csv.awk for the swap logs of the pacing and retrace benches. The plots read
// these rows, so a frame lost or counted twice at the window's edges, a wrong time base or a
// wrong retrace count shows there as a false hitch.
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "bench/support/frame_stats.h"

namespace {

const std::string Header = "index,time_ms,interval_ms,retraces";

std::string TempPath(const std::string& name) {
  return ::testing::TempDir() + "frame_csv_" + name;
}

void WriteFile(const std::string& path, const std::string& text) {
  std::ofstream(path) << text;
}

std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

std::string ReadFile(const std::string& path) {
  std::ifstream in(path);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Runs awk with `args` on `log` and returns what it prints.
std::string Awk(const std::string& args, const std::string& log) {
  const std::string in = TempPath("log.txt");
  WriteFile(in, log);
  const std::string command = "awk " + args + " '" + in + "'";
  std::string out;
  if (std::FILE* p = popen(command.c_str(), "r")) {
    char buffer[4096];
    for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, p)) > 0;) out.append(buffer, n);
    pclose(p);
  }
  return out;
}

const std::string Script = std::string(BENCH_SOURCE_DIR) + "/bench/support/frames_csv.awk";

TEST(WriteFrameCsv, OneRowPerFrameTimedFromTheFirstFramesStart) {
  const std::string path = TempPath("throughput.csv");
  ASSERT_TRUE(bench::WriteFrameCsv(path, {2'500'000, 3'000'000, 40'250'000}));
  EXPECT_EQ(Lines(ReadFile(path)),
            (std::vector<std::string>{Header, "0,2.5000,2.5000,", "1,5.5000,3.0000,",
                                      "2,45.7500,40.2500,"}));
  ASSERT_TRUE(bench::WriteFrameCsv(path, {}));
  EXPECT_EQ(Lines(ReadFile(path)), std::vector<std::string>{Header});
  EXPECT_FALSE(bench::WriteFrameCsv(TempPath("no/such/folder/x.csv"), {1}));
}

// A swap log (called, returned; ns): frames count as shown when the swap returns.
TEST(FramesCsv, SwapLogRowsAreTheFramesTheReportCounts) {
  std::string log;
  const long long returns[] = {0, 16'000'000, 33'000'000, 49'000'000, 66'000'000, 99'000'000, 116'000'000};
  for (long long r : returns) log += std::to_string(r - 500'000) + " " + std::to_string(r) + "\n";

  // From 20 ms after the first frame (the 33 ms one opens the window) for 70 ms.
  const std::string csv = Awk("-v skip=0.02 -v window=0.07 -f '" + Script + "'", log);
  EXPECT_EQ(Lines(csv), (std::vector<std::string>{Header, "0,16.0000,16.0000,",
                                                  "1,33.0000,17.0000,", "2,66.0000,33.0000,"}));
  // swap_report.awk counts the same frames in the same window.
  const std::string report = Awk("-v skip=0.02 -v window=0.07 -f '" +
                                     std::string(BENCH_SOURCE_DIR) + "/bench/pacing/swap_report.awk'",
                                 log);
  EXPECT_NE(report.find("frames=3\n"), std::string::npos) << report;

  EXPECT_EQ(Lines(Awk("-f '" + Script + "'", "5 6\n")), std::vector<std::string>{Header});
  EXPECT_EQ(Lines(Awk("-f '" + Script + "'", "")), std::vector<std::string>{Header});
}

// A retrace log: shown at its retrace; swaps before the emulation took over (number −1)
// are not frames.
TEST(FramesCsv, RetraceLogGivesTheRetracesEachFrameStayed) {
  const std::string log =
      "100 200 300 -1 0 0\n"
      "1000 1100 1200 10 166666666 1\n"
      "2000 2100 2200 11 183333333 1\n"
      "3000 3100 3200 13 216666666 1\n"
      "4000 4100 4200 16 266666666 2\n";
  EXPECT_EQ(Lines(Awk("-f '" + Script + "'", log)),
            (std::vector<std::string>{Header, "0,16.6667,16.6667,1", "1,50.0000,33.3333,2",
                                      "2,100.0000,50.0000,3"}));
}

}  // namespace
