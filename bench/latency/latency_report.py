#!/usr/bin/python3
"""Key-to-frame latencies from the presses press_keys made and the swaps swap_shim logged.

Usage:
  latency_report.py report PRESSES SWAPS CSV    prints p50= p99= max= mean= n= missed= lines
                                                (ms) and writes each press's latency to CSV
  latency_report.py observed SEEN CSV           the same from press_keys --watch's lines
                                                (press, moment seen; 0 for not seen)
  latency_report.py plot OUT.png LABEL=CSV...   draws the latencies' histograms and spread

A press's latency runs from the moment press_keys sent it to the return of the swap of the
first frame whose patch pixel is white (the frame has then reached the X server; on the
emulated retrace, its retrace). A press with no such frame within 500 ms is missed.
"""
import csv
import statistics
import sys

White = 0xFFFFFF
MissedMs = 500.0


def Percentile(values, p):
    ordered = sorted(values)
    k = (len(ordered) - 1) * p / 100.0
    low = int(k)
    high = min(low + 1, len(ordered) - 1)
    return ordered[low] + (ordered[high] - ordered[low]) * (k - low)


def Summarise(latencies, missed, csv_path):
    with open(csv_path, "w", newline="") as f:
        out = csv.writer(f)
        out.writerow(["press", "latency_ms"])
        for i, ms in enumerate(latencies):
            out.writerow([i, f"{ms:.3f}"])
    if not latencies:
        print(f"n=0\nmissed={missed}")
        return 1
    print(f"p50={Percentile(latencies, 50):.1f}")
    print(f"p99={Percentile(latencies, 99):.1f}")
    print(f"max={max(latencies):.1f}")
    print(f"min={min(latencies):.1f}")
    print(f"mean={statistics.fmean(latencies):.1f}")
    print(f"n={len(latencies)}")
    print(f"missed={missed}")
    return 0


def Observed(seen_path, csv_path):
    latencies, missed = [], 0
    for line in open(seen_path):
        parts = line.split()
        if len(parts) != 2:
            continue
        press, seen = int(parts[0]), int(parts[1])
        if seen == 0:
            missed += 1
        else:
            latencies.append((seen - press) / 1e6)
    return Summarise(latencies, missed, csv_path)


def Report(presses_path, swaps_path, csv_path):
    presses = [int(line) for line in open(presses_path) if line.strip()]
    swaps = []
    for line in open(swaps_path):
        parts = line.split()
        if len(parts) == 3:
            swaps.append((int(parts[1]), int(parts[2], 16)))
    swaps.sort()
    latencies = []
    missed = 0
    j = 0
    for press in presses:
        while j < len(swaps) and swaps[j][0] <= press:
            j += 1
        k = j
        while k < len(swaps) and (swaps[k][1] != White):
            k += 1
        if k == len(swaps) or (swaps[k][0] - press) / 1e6 > MissedMs:
            missed += 1
            continue
        latencies.append((swaps[k][0] - press) / 1e6)
    return Summarise(latencies, missed, csv_path)


def Plot(out_path, series, note):
    import matplotlib

    matplotlib.use("Agg")
    import matplotlib.pyplot as plt

    figure, axes = plt.subplots(len(series), 1, figsize=(8, 2.6 * len(series) + 0.6),
                                sharex=True, squeeze=False)
    top = max(max(v) for _, v in series)
    for row, (label, values) in enumerate(series):
        ax = axes[row][0]
        ax.hist(values, bins=[b * 0.5 for b in range(int(top * 2) + 3)], color="#4477aa")
        for p, style in ((50, "--"), (99, ":")):
            v = Percentile(values, p)
            ax.axvline(v, color="#cc3311", linestyle=style, label=f"p{p} {v:.1f} ms")
        ax.axvline(max(values), color="#222222", linestyle="-", linewidth=0.8,
                   label=f"max {max(values):.1f} ms")
        ax.set_title(f"{label}: {len(values)} presses", fontsize=10)
        ax.set_ylabel("presses")
        ax.legend(fontsize=8, loc="upper right")
    axes[-1][0].set_xlabel("key press to the first frame showing it (ms)")
    figure.text(0.01, 0.005, note, fontsize=7, color="#555555")
    figure.tight_layout(rect=(0, 0.03, 1, 1))
    figure.savefig(out_path, dpi=66)


def ReadCsv(path):
    with open(path, newline="") as f:
        return [float(row["latency_ms"]) for row in csv.DictReader(f)]


if __name__ == "__main__":
    if len(sys.argv) == 5 and sys.argv[1] == "report":
        sys.exit(Report(*sys.argv[2:5]))
    if len(sys.argv) == 4 and sys.argv[1] == "observed":
        sys.exit(Observed(*sys.argv[2:4]))
    if len(sys.argv) >= 4 and sys.argv[1] == "plot":
        pairs = [a.split("=", 1) for a in sys.argv[3:] if "=" in a and not a.startswith("--note")]
        note = next((a.split("=", 1)[1] for a in sys.argv[3:] if a.startswith("--note=")), "")
        Plot(sys.argv[2], [(label, ReadCsv(path)) for label, path in pairs], note)
        sys.exit(0)
    print(__doc__, file=sys.stderr)
    sys.exit(2)
