#!/usr/bin/python3
"""One run of scripts/web-bench.sh: the frames one program showed in a window of time, as a
CSV of per-frame intervals and one line of figures.

  web_bench.py web BUNDLE CSV [--warmup S] [--window S]
      the page in headless Chromium (tests/web/browser.py): frame times from
      window.kitFrameTimes, CPU of all of Chromium's processes from /proc
  web_bench.py native SWAPS CSV --cpu PERCENT [--warmup S] [--window S]
      the native program's swap times (bench/pacing/swap_shim.c: "called returned" in ns,
      one line per swap), frames timed as shown (returned)

The CSV: index,time_ms,interval_ms,retraces, one row per frame shown in the window (index 0
first), time since the window's first frame, interval since the frame before, retraces empty
(neither side knows them). The figure line: frames= p50_ms= p99_ms= max_ms= cpu=.
"""

import argparse
import csv
import math
import os
import sys
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..",
                                "tests", "web"))


def Percentile(values, fraction):
    """The nearest-rank percentile (as bench/pacing/swap_report.awk takes its p99)."""
    ordered = sorted(values)
    rank = max(1, math.ceil(round(fraction * len(ordered), 9)))
    return ordered[rank - 1]


def Window(times_ms, start_ms, length_s):
    """The frames shown in [start, start + length]: their times and each one's interval from
    the frame before (the first one's from the last frame before the window)."""
    end = start_ms + length_s * 1000
    rows = []
    for k in range(1, len(times_ms)):
        if start_ms <= times_ms[k] <= end:
            rows.append((times_ms[k], times_ms[k] - times_ms[k - 1]))
    return rows


def Report(rows, cpu_percent, path):
    with open(path, "w", newline="") as f:
        out = csv.writer(f)
        out.writerow(["index", "time_ms", "interval_ms", "retraces"])
        for index, (t, interval) in enumerate(rows):
            out.writerow([index, "%.3f" % (t - rows[0][0]), "%.3f" % interval, ""])
    intervals = [interval for _, interval in rows] or [0]
    print("frames=%d p50_ms=%.2f p99_ms=%.2f max_ms=%.2f cpu=%.1f"
          % (len(rows), Percentile(intervals, 0.5), Percentile(intervals, 0.99),
             max(intervals), cpu_percent))


def RunWeb(args):
    import browser
    with browser.Session(args.source, isolation=True) as session:
        session.Open()
        session.WaitForState("running")
        time.sleep(args.warmup)
        start_ms = session.Js("performance.now()")
        cpu0, wall0 = session.BrowserCpuSeconds(), time.monotonic()
        time.sleep(args.window)
        cpu1, wall1 = session.BrowserCpuSeconds(), time.monotonic()
        times = session.Js("window.kitFrameTimes")
        state = session.Status().get("state")
        if state != "running":
            sys.exit("web_bench: the page is %s after the window, not running" % state)
    Report(Window(times, start_ms, args.window), 100 * (cpu1 - cpu0) / (wall1 - wall0),
           args.csv)


def RunNative(args):
    with open(args.source) as f:
        times = [int(line.split()[1]) / 1e6 for line in f if len(line.split()) == 2]
    if len(times) < 2:
        sys.exit("web_bench: no swaps in %s" % args.source)
    Report(Window(times, times[0] + args.warmup * 1000, args.window), args.cpu, args.csv)


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("side", choices=("web", "native"))
    parser.add_argument("source", help="the bundle folder (web) or the swap file (native)")
    parser.add_argument("csv")
    parser.add_argument("--warmup", type=float, default=1.5)
    parser.add_argument("--window", type=float, default=10)
    parser.add_argument("--cpu", type=float, default=0, help="native: CPU %% measured outside")
    args = parser.parse_args()
    (RunWeb if args.side == "web" else RunNative)(args)


if __name__ == "__main__":
    main()
