#!/usr/bin/python3
"""Draws a bench run folder's frame CSVs as PNG pictures.

Usage: scripts/plot-bench.py RUN_DIR [--out DIR] [--command TEXT]

Every *.csv in RUN_DIR whose header is "index,time_ms,interval_ms,retraces" is one run of
frames (the format bench/support/frame_stats.h and bench/support/frames_csv.awk write, and the
web bench). A file is named BENCH-WHAT[-rN].csv: BENCH groups files into pictures, -rN is a
round of a repeated run (the round whose median interval is the median of the rounds is
drawn). For each BENCH:
  BENCH-timeline.png   every frame's interval against time, with the target interval
  BENCH-histogram.png  the intervals' histogram, p50 and p99 marked
  BENCH-cadence.png    where the files give retraces: frames by the retraces they stayed on
                       screen, one chart per file (per refresh rate)
and where files are named throughput-RENDERER-Kx-rN.csv:
  scale.png            median frame time against object count (K × 480), one line per
                       renderer, the rounds' spread as error bars, kit ÷ floor at each load.
The target interval is 1000/60 ms (the display test's cap) unless RUN_DIR/targets.csv
("file,target_ms", an empty target for none) names another. RUN_DIR/machine.txt and the
command go under every picture.
"""
import argparse
import csv
import math
import os
import re
import statistics
import sys
import textwrap

import matplotlib

matplotlib.use("Agg")
import matplotlib.pyplot as plt  # noqa: E402

Header = ["index", "time_ms", "interval_ms", "retraces"]
DefaultTargetMs = 1000.0 / 60.0
Dpi = 66  # keeps a picture of a few thousand points under 100 KB
ObjectsPerLoad = 416 + 64
RoundPattern = re.compile(r"^(?P<series>.+)-r(?P<round>\d+)$")
ScalePattern = re.compile(r"^throughput-(?P<renderer>.+)-(?P<load>\d+)x$")


def ReadFrames(path):
    """(times in s, intervals in ms, retraces or None) of a frame CSV; None if not one."""
    with open(path, newline="") as f:
        rows = csv.reader(f)
        if next(rows, None) != Header:
            return None
        times, intervals, retraces = [], [], []
        for row in rows:
            if len(row) < 3:
                continue
            try:
                t, d = float(row[1]), float(row[2])
            except ValueError:
                continue
            if not (math.isfinite(t) and math.isfinite(d)):
                continue
            times.append(t / 1000.0)
            intervals.append(d)
            r = row[3].strip() if len(row) > 3 else ""
            retraces.append(int(r) if r.lstrip("-").isdigit() else None)
    known = [r for r in retraces if r is not None]
    return times, intervals, (known if known else None)


def Percentile(values, p):
    """Nearest rank, as bench/support/frame_stats.cpp takes it."""
    s = sorted(values)
    if not s:
        return float("nan")
    rank = min(max(math.ceil(p * len(s)), 1), len(s))
    return s[rank - 1]


def ReadTargets(folder):
    targets = {}
    path = os.path.join(folder, "targets.csv")
    if os.path.exists(path):
        with open(path, newline="") as f:
            for row in csv.reader(f):
                if len(row) >= 2 and row[0] != "file":
                    try:
                        targets[row[0]] = float(row[1]) if row[1].strip() else None
                    except ValueError:
                        pass
    return targets


def Footer(fig, text):
    """Puts `text` under the charts, wrapped to the figure's width; returns its height as a
    fraction of the figure's."""
    width, height = fig.get_size_inches()
    lines = [w for line in text.splitlines() for w in textwrap.wrap(line, int(width * 19))]
    fig.text(0.005, 0.004, "\n".join(lines), fontsize=6.5, color="0.35", ha="left", va="bottom")
    return (0.12 * len(lines) + 0.08) / height


def Grid(count, row_height):
    cols = 1 if count <= 3 else 2
    rows = math.ceil(count / cols)
    fig, axes = plt.subplots(rows, cols, figsize=(9 if cols == 2 else 8, 0.9 + row_height * rows),
                             squeeze=False)
    for ax in axes.flat[count:]:
        ax.set_visible(False)
    return fig, list(axes.flat[:count])


def Save(fig, folder, name, footer):
    bottom = Footer(fig, footer) if footer else 0
    fig.tight_layout(rect=(0, bottom, 1, 1))
    path = os.path.join(folder, name)
    fig.savefig(path, dpi=Dpi)
    plt.close(fig)
    print(f"plot-bench: {path} ({os.path.getsize(path) // 1024} KB)")


def Representative(runs):
    """The round whose median interval is the median of the rounds' (the lower middle)."""
    ranked = sorted(runs, key=lambda run: statistics.median(run["intervals"]))
    return ranked[(len(ranked) - 1) // 2]


def Panels(series):
    """Series grouped into panels by their last name part (the load or the rate), so runs of
    one load or rate by different programs are drawn over each other."""
    panels = {}
    for name, run in series:
        parts = name.split("-")
        key = parts[-1] if len(parts) > 1 else name
        label = "-".join(parts[1:-1]) or name
        panels.setdefault(key, []).append((label, run))
    return list(panels.items())


def Decorate(ax, title, xlabel, ylabel):
    ax.set_title(title, fontsize=8.5)
    ax.set_xlabel(xlabel, fontsize=7.5)
    ax.set_ylabel(ylabel, fontsize=7.5)
    ax.tick_params(labelsize=7)
    ax.legend(loc="upper right", fontsize=6.5)


def Timeline(bench, series, folder, footer):
    panels = Panels(series)
    fig, axes = Grid(len(panels), 1.9)
    for ax, (key, lines) in zip(axes, panels):
        targets = set()
        for i, (label, run) in enumerate(lines):
            ax.plot(run["times"], run["intervals"], lw=0.6, color=f"C{i}",
                    label=label + run["round_note"])
            if run["target"] is not None and round(run["target"], 3) not in targets:
                targets.add(round(run["target"], 3))
                ax.axhline(run["target"], color=f"C{i}", lw=0.9, ls="--",
                           label=f"target {run['target']:.2f} ms")
        ax.set_ylim(bottom=0)
        ax.grid(alpha=0.3)
        Decorate(ax, f"{bench} {key}: frame intervals", "time (s)", "interval (ms)")
    Save(fig, folder, f"{bench}-timeline.png", footer)


def Histogram(bench, series, folder, footer):
    panels = Panels(series)
    fig, axes = Grid(len(panels), 1.9)
    for ax, (key, lines) in zip(axes, panels):
        values = [v for _, run in lines for v in run["intervals"]]
        lo, hi = min(values), max(values)
        for i, (label, run) in enumerate(lines):
            v = run["intervals"]
            p50, p99 = Percentile(v, 0.5), Percentile(v, 0.99)
            ax.hist(v, bins=80, range=(lo, hi if hi > lo else lo + 1), color=f"C{i}",
                    histtype="stepfilled", alpha=0.45, label=label)
            ax.axvline(p50, color=f"C{i}", lw=1, label=f"p50 {p50:.2f} ms")
            ax.axvline(p99, color=f"C{i}", lw=1, ls="--", label=f"p99 {p99:.2f} ms")
        ax.set_yscale("log")
        Decorate(ax, f"{bench} {key}: intervals", "interval (ms)", "frames")
    Save(fig, folder, f"{bench}-histogram.png", footer)


def Cadence(bench, series, folder, footer):
    series = [(n, r) for n, r in series if r["retraces"]]
    if not series:
        return
    fig, axes = Grid(len(series), 1.7)
    for ax, (name, run) in zip(axes, series):
        counts = {}
        for r in run["retraces"]:
            counts[r] = counts.get(r, 0) + 1
        keys = sorted(counts)
        bars = ax.bar([str(k) for k in keys], [counts[k] for k in keys], color="tab:green")
        for bar, k in zip(bars, keys):
            ax.annotate(str(counts[k]), (bar.get_x() + bar.get_width() / 2, bar.get_height()),
                        ha="center", va="bottom", fontsize=7)
        ax.set_yscale("log")
        ax.set_ylim(0.5, max(counts.values()) * 4)  # a single frame's bar still shows
        parts = name.split("-")
        ax.set_title(f"{bench} {parts[-1]}: retraces per frame ({len(run['retraces'])} frames)",
                     fontsize=8.5)
        ax.set_xlabel("retraces a frame stayed on screen", fontsize=7.5)
        ax.set_ylabel("frames", fontsize=7.5)
        ax.tick_params(labelsize=7)
    Save(fig, folder, f"{bench}-cadence.png", footer)


def Scale(runs, folder, footer):
    """Median frame time against objects per renderer; kit ÷ floor as the median of rounds."""
    medians = {}  # renderer -> load -> round -> median interval
    for name, run in runs.items():
        m = ScalePattern.match(run["series"])
        if m:
            medians.setdefault(m["renderer"], {}).setdefault(int(m["load"]), {})[run["round"]] = \
                statistics.median(run["intervals"])
    if not medians:
        return
    fig, ax = plt.subplots(figsize=(7, 4.2))
    for renderer in sorted(medians, key=lambda r: (r != "kit", r)):
        loads = sorted(medians[renderer])
        mid = [statistics.median(medians[renderer][l].values()) for l in loads]
        lo = [m - min(medians[renderer][l].values()) for l, m in zip(loads, mid)]
        hi = [max(medians[renderer][l].values()) - m for l, m in zip(loads, mid)]
        ax.errorbar([l * ObjectsPerLoad for l in loads], mid, yerr=[lo, hi], marker="o", ms=4,
                    capsize=3, lw=1.2, label=renderer)
    if "kit" in medians and "floor" in medians:
        for load, rounds in sorted(medians["kit"].items()):
            under = medians["floor"].get(load, {})
            ratios = [rounds[r] / under[r] for r in rounds if under.get(r)]
            if ratios:
                ax.annotate(f"kit ÷ floor {statistics.median(ratios):.2f}\n"
                            f"({min(ratios):.2f}–{max(ratios):.2f})",
                            (load * ObjectsPerLoad, statistics.median(rounds.values())),
                            textcoords="offset points", xytext=(8, -4), va="top", fontsize=7)
    ax.set_xscale("log")
    ax.set_yscale("log")
    lowest = min(m for per_load in medians.values() for r in per_load.values() for m in r.values())
    ax.set_ylim(bottom=lowest * 0.5)
    ax.set_xlim(ObjectsPerLoad * 0.6, ax.get_xlim()[1] * 1.6)
    ax.set_xlabel("objects drawn (cubes + sprites)", fontsize=8)
    ax.set_ylabel("median frame time (ms)", fontsize=8)
    ax.set_title("throughput, uncapped: frame time against object count", fontsize=9)
    ax.tick_params(labelsize=7)
    ax.grid(alpha=0.3, which="both")
    ax.legend(fontsize=8)
    Save(fig, folder, "scale.png", footer)


def main(argv):
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("run_dir")
    parser.add_argument("--out", help="folder for the pictures (default RUN_DIR/plots)")
    parser.add_argument("--command", default="", help="the command that made the run")
    args = parser.parse_args(argv)
    folder = args.run_dir
    if not os.path.isdir(folder):
        print(f"plot-bench: no folder {folder}", file=sys.stderr)
        return 1
    out = args.out or os.path.join(folder, "plots")
    os.makedirs(out, exist_ok=True)
    targets = ReadTargets(folder)
    footer_parts = []
    machine = os.path.join(folder, "machine.txt")
    if os.path.exists(machine):
        with open(machine) as f:
            footer_parts.append(" ".join(f.read().split()))
    if args.command:
        footer_parts.append("made by: " + args.command)
    footer = "\n".join(footer_parts)

    runs = {}
    for entry in sorted(os.listdir(folder)):
        if not entry.endswith(".csv"):
            continue
        frames = ReadFrames(os.path.join(folder, entry))
        if frames is None or not frames[1]:
            continue
        stem = entry[:-4]
        m = RoundPattern.match(stem)
        series, round_ = (m["series"], int(m["round"])) if m else (stem, 0)
        runs[stem] = {"times": frames[0], "intervals": frames[1], "retraces": frames[2],
                      "series": series, "round": round_,
                      "target": targets.get(entry, DefaultTargetMs)}
    if not runs:
        print(f"plot-bench: no frame CSVs in {folder}", file=sys.stderr)
        return 1

    by_bench = {}
    for run in runs.values():
        by_bench.setdefault(run["series"].split("-")[0], {}).setdefault(run["series"], []).append(run)
    for bench, groups in sorted(by_bench.items()):
        series = []
        for name in sorted(groups, key=SeriesOrder):
            run = Representative(groups[name])
            count = len(groups[name])
            run["round_note"] = f" (round {run['round']}, the median of {count})" if count > 1 else ""
            series.append((name, run))
        Timeline(bench, series, out, footer)
        Histogram(bench, series, out, footer)
        Cadence(bench, series, out, footer)
    Scale(runs, out, footer)
    return 0


def SeriesOrder(name):
    """Loads and rates in numeric order (1x before 10x, 59.94hz before 144hz), else by name."""
    parts = re.split(r"(\d+(?:\.\d+)?)", name)
    return [float(p) if i % 2 else p for i, p in enumerate(parts)]


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
