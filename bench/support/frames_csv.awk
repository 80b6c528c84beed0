# Turns a swap log into the frame CSV every frame-timing bench writes (scripts/plot-bench.py
# reads it): one row per frame, "index,time_ms,interval_ms,retraces".
#   awk [-v skip=S] [-v window=W] -f frames_csv.awk LOG > FRAMES.csv
# LOG is either bench/pacing/swap_shim.c's ("called returned", ns: a frame is shown when its
# swap returns; retraces left empty, the X server shows no retrace) or
# tests/support/retrace_shim.c's ("called real_returned returned retrace_number retrace_ns
# interval": shown at its retrace, and on screen for the retraces until the next frame's).
# skip and window (seconds) pick the frames the reports measure: those shown from `skip` after
# the first frame to `window` after that, as swap_report.awk counts them (retrace_report.awk
# opens its window on the swap calls, so its edges may be a frame off): the frame that opens
# the window is time 0 and has no row, each row's interval is from the frame before it.
BEGIN { if (skip == "") skip = 0; if (window == "") window = 1e9 }
NF == 2 { n++; at[n] = $2 + 0; number[n] = "" }
NF >= 6 && $4 >= 0 { n++; at[n] = $5 + 0; number[n] = $4 + 0 }
END {
  print "index,time_ms,interval_ms,retraces"
  if (n < 2) exit
  first = 1
  while (first < n && at[first] < at[1] + skip * 1e9) first++
  for (i = first + 1; i <= n && at[i] <= at[first] + window * 1e9; i++) {
    retraces = number[i] == "" ? "" : number[i] - number[i - 1]
    printf "%d,%.4f,%.4f,%s\n", i - first - 1, (at[i] - at[first]) / 1e6, (at[i] - at[i - 1]) / 1e6, retraces
  }
}
