# Reads swap times (ns, one line per swap: called, returned) and prints the pacing figures
# of a window of them:
#   awk -v skip=1.5 -v window=10 [-v column=1] -f swap_report.awk FILE
# column 2 (the default) times frames as shown, column 1 as released by the program's pacing.
# skip: seconds after the first swap before the window opens (start-up, first period).
# Prints key=value lines: frames, fps, p99_slot_ms, max_slot_ms, drift_ms, and hist lines.
# "slot distance" of an interval is its distance from the nearer of 16 and 17 ms, the two
# waits a 60 fps cap gives. Drift is the mean phase error (shown time minus k × 1000/60 ms)
# of the last 60 frames minus that of the first 60: what the run gained or lost, free of the
# 16/17 ms pattern and of single-frame jitter.
BEGIN { if (column == "") column = 2 }
{ t[++n] = $column + 0 }
END {
  if (n < 2) { print "frames=0"; exit }
  first = 1
  while (first < n && t[first] < t[1] + skip * 1e9) first++
  last = first
  while (last < n && t[last + 1] <= t[first] + window * 1e9) last++
  frames = last - first
  for (k = first + 1; k <= last; k++) {
    d = (t[k] - t[k - 1]) / 1e6
    a = d - 16; if (a < 0) a = -a
    b = d - 17; if (b < 0) b = -b
    dist[++m] = a < b ? a : b
    bin = int(d * 2)  # half-millisecond bins
    hist[bin]++
    if (m == 1 || bin < lo) lo = bin
    if (m == 1 || bin > hi) hi = bin
  }
  # insertion sort: a few hundred values
  for (i = 2; i <= m; i++) {
    v = dist[i]; j = i - 1
    while (j >= 1 && dist[j] > v) { dist[j + 1] = dist[j]; j-- }
    dist[j + 1] = v
  }
  rank = int(0.99 * m); if (rank < 0.99 * m) rank++; if (rank < 1) rank = 1
  span = (t[last] - t[first]) / 1e9
  printf "frames=%d\nspan_s=%.4f\nfps=%.2f\n", frames, span, (span > 0 ? frames / span : 0)
  printf "p99_slot_ms=%.3f\nmax_slot_ms=%.3f\n", m ? dist[rank] : 0, m ? dist[m] : 0
  period = 1000 / 60
  edge = frames >= 120 ? 60 : int(frames / 2)
  if (edge > 0) {
    s1 = 0; s2 = 0
    for (i = 0; i < edge; i++) {
      s1 += (t[first + i] - t[first]) / 1e6 - i * period
      k = frames - edge + 1 + i
      s2 += (t[first + k] - t[first]) / 1e6 - k * period
    }
    printf "drift_ms=%.3f\n", (s2 - s1) / edge
  }
  for (b = lo; b <= hi; b++) if (hist[b]) printf "hist=%.1f-%.1f ms: %d\n", b / 2, (b + 1) / 2, hist[b]
}
