"""Gamepads for a page in headless Chromium, scripted from outside: navigator.getGamepads is
replaced in the page by a list the test drives, of pads with the Gamepad API's `standard`
mapping (17 buttons, 4 axes, the triggers as buttons 6 and 7), returned as Chromium returns
its own: four places, null where no pad is. The kit polls it as it polls real pads.

Buttons are the standard mapping's indices (0 the bottom face button … 16 the guide); see
StandardButtons for the kit's names of them.
"""

# The standard mapping's buttons by index, with the names the pad probe prints (the triggers,
# 6 and 7, are axes to the kit).
StandardButtons = {0: "South", 1: "East", 2: "West", 3: "North", 4: "LeftShoulder",
                   5: "RightShoulder", 8: "Back", 9: "Start", 10: "LeftStick",
                   11: "RightStick", 12: "Up", 13: "Down", 14: "Left", 15: "Right",
                   16: "Guide"}

Install = r"""(() => {
  if (window.testPads) return true;
  const pads = new Map();
  let tap = null;  // [index, button]: pressed for the next poll only
  const Make = (index, id) => ({
    index: index, id: id, connected: true, mapping: 'standard', timestamp: performance.now(),
    axes: [0, 0, 0, 0],
    buttons: Array.from({length: 17}, () => ({pressed: false, touched: false, value: 0})),
  });
  const Copy = pad => Object.assign({}, pad, {axes: pad.axes.slice(),
                                              buttons: pad.buttons.map(b => Object.assign({}, b))});
  Object.defineProperty(navigator, 'getGamepads', {configurable: true, value: () => {
    const list = [null, null, null, null];
    for (const [index, pad] of pads) {
      const seen = Copy(pad);
      if (tap && tap[0] === index) {
        seen.buttons[tap[1]] = {pressed: true, touched: true, value: 1};
        tap = null;
      }
      list[index] = seen;
    }
    return list;
  }});
  window.testPads = {
    plug: (index, id) => { pads.set(index, Make(index, id)); return true; },
    unplug: index => { pads.delete(index); return true; },
    button: (index, b, value) => {
      pads.get(index).buttons[b] = {pressed: value > 0.5, touched: value > 0, value: value};
      return true;
    },
    axis: (index, a, value) => { pads.get(index).axes[a] = value; return true; },
    tap: (index, b) => { tap = [index, b]; return true; },
    tapPending: () => tap !== null,
  };
  return true;
})()"""


class ScriptedPads:
    """The page's scripted pads, by the browser's pad index (0…3)."""

    def __init__(self, session):
        self.session = session
        session.Js(Install)

    def Plug(self, index, name):
        self.session.Js("testPads.plug(%d, %r)" % (index, name))

    def Unplug(self, index):
        self.session.Js("testPads.unplug(%d)" % index)

    def Button(self, index, button, value):
        """A button by its standard index, pressed (1), released (0) or in between."""
        self.session.Js("testPads.button(%d, %d, %r)" % (index, button, float(value)))

    def Axis(self, index, axis, value):
        self.session.Js("testPads.axis(%d, %d, %r)" % (index, axis, float(value)))

    def Tap(self, index, button):
        """The button pressed for one poll of the page's pads, released at the next."""
        self.session.Js("testPads.tap(%d, %d)" % (index, button))
        self.session.WaitFor("the page to poll the tapped pad",
                             lambda: not self.session.Js("testPads.tapPending()"))
