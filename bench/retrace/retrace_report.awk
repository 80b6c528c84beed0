# Reads a retrace_shim log (RETRACE_LOG: one line per swap, "called real_returned returned
# retrace_number retrace_ns interval", ns) and prints the cadence of a window of it:
#   awk -v hz=60.05 [-v phase=NS] -v cap=60 -v skip=3 -v window=60 -f retrace_report.awk FILE
# skip: seconds after the first swap before the window opens (start-up and the measurement).
# Prints key=value lines:
#   frames, span_s, fps, interval   frames in the window, their rate, the swap interval last used
#   cadence                         the retraces a frame is due to stay: m where refresh is within
#                                   0.5 % of m × cap (the retrace paces), else both neighbours of
#                                   refresh / cap (2 and 3 at 144 Hz)
#   hist                            frames by the retraces they stayed on screen ("1:3597 2:3")
#   repeated, repeated_per_min      retraces that showed no new frame where one was due: the
#                                   retraces a frame stayed past the longest due cadence
#   repeated_handed_late            of these, the ones whose next frame was handed over (swap
#                                   call) after that retrace: a late frame loop or pace
#   repeated_finished_late          the others: handed over in time, finished inside the swap
#                                   after the retrace (the rasteriser)
#   off_cadence, off_cadence_per_min  frames that stayed a number of retraces not due
#   long_intervals                  frames on screen 30 ms or more (the 33 ms hitch at 60 Hz)
#   lead_p50_ms, lead_p99_ms        from the swap call (the end of the kit's wait) to the retrace
#                                   that showed the frame
#   late_frames                     frames shown after the retrace they were handed over for
#                                   (the first after the swap call, `interval` after the frame
#                                   before): the rasteriser finished them inside the swap, too late
BEGIN { if (cap == "") cap = 60; phase += 0 }
$4 >= 0 { n++; called[n] = $1; number[n] = $4; at[n] = $5; iv[n] = $6 }
END {
  if (n < 2) { print "frames=0"; exit }
  period = 1e9 / hz
  q = hz / cap
  m = int(q + 0.5)
  if (m >= 1 && (q - m) / m <= 0.005 && (m - q) / m <= 0.005) {
    lo = m; hi = m; cadence = m
  } else {
    lo = int(q); hi = lo + 1; if (lo < 1) lo = 1
    cadence = lo "/" hi
  }
  first = 1
  while (first < n && called[first] < called[1] + skip * 1e9) first++
  last = first
  while (last < n && called[last + 1] <= called[first] + window * 1e9) last++
  frames = last - first
  for (i = first; i < last; i++) {
    d = number[i + 1] - number[i]
    hist[d]++
    if (d > hi) {
      repeated += d - hi
      # The frame's swap call after the last retrace that would have kept the cadence: the
      # frame loop (or the pace) handed it over late; else the rasteriser finished it late.
      if (int((called[i + 1] - phase) / period) + 1 > number[i] + hi) handedLate += d - hi
      else finishedLate += d - hi
    }
    if (d < lo || d > hi) off++
    if ((at[i + 1] - at[i]) >= 30e6) long++
    lead[++k] = (at[i] - called[i]) / 1e6
    # Due: the first retrace after the call, and `interval` after the frame before.
    due = int((called[i + 1] - phase) / period) + 1
    if (due < number[i] + iv[i + 1]) due = number[i] + iv[i + 1]
    if (number[i + 1] > due) late++
  }
  # insertion sort is too slow for 8000 values: a counting sort on 10 µs bins
  for (j = 1; j <= k; j++) { b = int(lead[j] * 100); bins[b]++; if (b > top) top = b }
  p50 = Rank(0.50); p99 = Rank(0.99)
  span = (at[last] - at[first]) / 1e9
  perMin = span > 0 ? 60 / span : 0
  printf "frames=%d\nspan_s=%.3f\nfps=%.3f\ninterval=%d\ncadence=%s\n", frames, span, (span > 0 ? frames / span : 0), iv[last], cadence
  line = ""
  for (d in hist) keys[++nk] = d + 0
  for (a = 2; a <= nk; a++) { v = keys[a]; b = a - 1; while (b >= 1 && keys[b] > v) { keys[b + 1] = keys[b]; b-- } keys[b + 1] = v }
  for (a = 1; a <= nk; a++) line = line (a > 1 ? " " : "") keys[a] ":" hist[keys[a]]
  printf "hist=%s\n", line
  printf "repeated_handed_late=%d\nrepeated_finished_late=%d\n", handedLate, finishedLate
  printf "repeated=%d\nrepeated_per_min=%.1f\noff_cadence=%d\noff_cadence_per_min=%.1f\n", repeated, repeated * perMin, off, off * perMin
  printf "long_intervals=%d\nlead_p50_ms=%.3f\nlead_p99_ms=%.3f\nlate_frames=%d\n", long, p50, p99, late
}
function Rank(p,   want, seen, b) {
  want = p * k; seen = 0
  for (b = 0; b <= top; b++) { seen += bins[b]; if (seen >= want) return (b + 0.5) / 100 }
  return (top + 0.5) / 100
}
