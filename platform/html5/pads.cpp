// Gamepads on the web: the Gamepad API, whose `standard` mapping has the layout kit.h names
// (its button order differs; the table in SamplePads turns it into the kit's). The API has no
// events for buttons, only a state to poll, so the page samples it at every refresh (the
// window's animation frames, which run while the program waits for its swap) and once more at
// the snapshot, counting each button's downs and ups between snapshots as the desktop's events
// do; a press and release that spans two samples within a frame so reads as both. Pads
// without the standard mapping have no known layout and are not numbered.
//
// The test seam's pads are the page's own: a scripted pad list that stands in for
// navigator.getGamepads (tests/web/ scripts the page's the same way from outside).
//
// Depends on Emscripten (EM_JS) and core/pad_state.h.
// Limits: browser pad indices 0…15.
#include <emscripten/emscripten.h>

#include <algorithm>
#include <cmath>

#include "platform/html5/pads.h"

#include "platform/backend.h"
#include "platform/kit.h"

namespace kit::backend {
namespace {

constexpr int Buttons = PadButtonCount - 1;
constexpr int Axes = PadAxisCount - 1;
// One record a pad: its index, then held/downs/ups per button, then the axes.
constexpr int RecordSize = 1 + 3 * Buttons + Axes;
constexpr int MostPads = 16;
constexpr int NameBytes = kit::PadState::NameCapacity;

struct {
  bool open = false;
  kit::PadState pads;
  double records[MostPads * RecordSize] = {};
  char name[NameBytes] = {};
} state;

// The sampler, installed once per page: what every refresh and every snapshot call.
EM_JS(void, InstallPadSampler, (), {
  if (Module['kitPads']) return;
  // The kit's buttons PadSouth…PadRight as the standard mapping's indices, and its two
  // trigger axes' buttons; the seam's scripted pads (ScriptPad) read them from here too.
  const standard = [0, 1, 2, 3, 8, 16, 9, 10, 11, 4, 5, 12, 13, 14, 15];
  const triggers = [6, 7];
  const seen = new Map();
  const pads = {
    standard: standard,
    triggers: triggers,
    // The seam's scripted pads, in place of navigator.getGamepads while set.
    scripted: null,
    sample() {
      const list = pads.scripted ? pads.scripted :
          (navigator.getGamepads ? Array.from(navigator.getGamepads()) : []);
      const present = new Set();
      for (const pad of list) {
        if (!pad || !pad.connected || pad.mapping !== 'standard' || pad.index < 0 ||
            pad.index > 15)
          continue;
        present.add(pad.index);
        let s = seen.get(pad.index);
        if (!s) {
          s = {held: new Array(15).fill(false), downs: new Array(15).fill(0),
               ups: new Array(15).fill(0)};
          seen.set(pad.index, s);
        }
        s.id = String(pad.id);
        for (let k = 0; k < 15; k++) {
          const button = pad.buttons[standard[k]];
          const down = !!(button && (typeof button === 'object' ? button.pressed : button > 0.5));
          if (down !== s.held[k]) {
            s.held[k] = down;
            if (down) s.downs[k]++; else s.ups[k]++;
          }
        }
        const value = b => (b && typeof b === 'object') ? Number(b.value) : Number(b || 0);
        s.axes = [0, 1, 2, 3].map(a => Number(pad.axes[a] || 0))
                     .concat(triggers.map(t => value(pad.buttons[t])));
      }
      for (const index of Array.from(seen.keys()))
        if (!present.has(index)) seen.delete(index);
    },
    seen: seen,
  };
  Module['kitPads'] = pads;
});

// Samples once more, writes a record for each pad and starts the counts again; the number of
// records written. (No destructuring in EM_JS bodies: Emscripten 3.1's macro text loses it.)
EM_JS(int, ReadPadRecords, (double* out, int most), {
  const pads = Module['kitPads'];
  if (!pads) return 0;
  pads.sample();
  const indices = Array.from(pads.seen.keys());
  let n = 0;
  for (; n < indices.length && n < most; n++) {
    const index = indices[n];
    const s = pads.seen.get(index);
    let at = (out >> 3) + n * (1 + 3 * 15 + 6);
    HEAPF64[at++] = index;
    for (let k = 0; k < 15; k++) {
      HEAPF64[at++] = s.held[k] ? 1 : 0;
      HEAPF64[at++] = s.downs[k];
      HEAPF64[at++] = s.ups[k];
      s.downs[k] = s.ups[k] = 0;
    }
    for (let a = 0; a < 6; a++) HEAPF64[at++] = s.axes[a];
  }
  return n;
});

// The pad's id as UTF-8, cut to fit (the core backs off a cut character).
EM_JS(void, PadId, (int index, char* out, int size), {
  const s = Module['kitPads'] && Module['kitPads'].seen.get(index);
  const bytes = new TextEncoder().encode(s ? s.id : '');
  const n = Math.min(bytes.length, size - 1);
  HEAPU8.set(bytes.subarray(0, n), out);
  HEAPU8[out + n] = 0;
});

EM_JS(int, ScriptPad, (int handle, int action, int code, double value, const char* name), {
  const pads = Module['kitPads'];
  if (!pads) return 0;
  if (!pads.scripted) pads.scripted = [];
  const list = pads.scripted;
  if (action === 0) {  // attach: the lowest free index
    let index = 0;
    while (list.some(p => p.index === index)) index++;
    if (index > 15) return 0;
    const buttons = [];
    for (let k = 0; k < 17; k++) buttons.push({pressed: false, touched: false, value: 0});
    list.push({index: index, id: UTF8ToString(name), connected: true, mapping: 'standard',
               buttons: buttons, axes: [0, 0, 0, 0], timestamp: performance.now()});
    pads.sample();
    return index + 1;
  }
  const pad = list.find(p => p.index === handle - 1);
  if (!pad) return 0;
  if (action === 1) {
    list.splice(list.indexOf(pad), 1);
  } else if (action === 2) {
    const b = pad.buttons[pads.standard[code - 1]];
    b.pressed = value !== 0;
    b.value = value !== 0 ? 1 : 0;
  } else if (code <= 4) {
    pad.axes[code - 1] = value;
  } else {
    const b = pad.buttons[pads.triggers[code - 5]];
    b.value = value;
    b.pressed = value > 0.1;
  }
  pads.sample();  // each change seen at once, as a pad's own report would be
  return 1;
});

// Replays a button's samples: it went down `downs` and up `ups` times and is `held` now.
// Ending where it is through the other state when it went both ways gives the snapshot both
// edges, whichever state it started from.
void Replay(int pad, int button, bool held, double downs, double ups) {
  kit::PadState& p = state.pads;
  p.Button(pad, button, held);
  if (downs > 0 && ups > 0) {
    p.Button(pad, button, !held);
    p.Button(pad, button, held);
  }
}

}  // namespace

kit::PadState& Pads() { return state.pads; }

bool PadsOpen() { return state.open; }

void OpenPads() {
  if (state.open || !WindowOpen()) return;
  InstallPadSampler();
  state.open = true;
  state.pads = {};
}

void UpdatePads() {
  if (!state.open) return;
  const int n = ReadPadRecords(state.records, MostPads);
  bool present[MostPads] = {};
  for (int r = 0; r < n; ++r) {
    const double* record = state.records + r * RecordSize;
    const int index = static_cast<int>(record[0]);
    present[index] = true;
    int pad = state.pads.PadOf(index);
    if (pad == 0) {
      PadId(index, state.name, NameBytes);
      pad = state.pads.Connect(index, state.name);
    }
    if (pad == 0) continue;  // all four taken: offered again at the next snapshot
    for (int b = 0; b < Buttons; ++b)
      Replay(pad, b + 1, record[1 + 3 * b] != 0, record[2 + 3 * b], record[3 + 3 * b]);
    for (int a = 0; a < Axes; ++a) state.pads.Axis(pad, a + 1, record[1 + 3 * Buttons + a]);
  }
  for (int index = 0; index < MostPads; ++index)
    if (!present[index]) state.pads.Disconnect(index);
}

void ClosePads() { state = {}; }

// ---- Test seam ----

int AttachVirtualPad(const char* name) {
  OpenPads();
  return state.open ? ScriptPad(0, 0, 0, 0, name != nullptr ? name : "") : 0;
}

void DetachVirtualPad(int handle) {
  if (state.open) ScriptPad(handle, 1, 0, 0, "");
}

void SetVirtualPadButton(int handle, int button, bool down) {
  if (state.open && button >= 1 && button < PadButtonCount)
    ScriptPad(handle, 2, button, down ? 1 : 0, "");
}

void SetVirtualPadAxis(int handle, int axis, double value) {
  if (!state.open || axis < 1 || axis >= PadAxisCount || std::isnan(value)) return;
  const double raw = axis >= PadLeftTrigger ? std::clamp(value, 0.0, 1.0)
                                            : std::clamp(value, -1.0, 1.0);
  ScriptPad(handle, 3, axis, raw, "");
}

}  // namespace kit::backend
