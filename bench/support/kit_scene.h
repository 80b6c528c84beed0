// The program's set-up and frame-loop calls on the real kit, for a scene of any load, so the
// throughput run and the call benchmarks drive the kit exactly as the display test does.
#pragma once

#include "bench/support/scene.h"

namespace bench {

// The program's set-up for `scene`: display 1024×768 with `vsync`, camera, lights, gradient
// image 1, sprites 1…n and objects 1…m with the scene's values, text style, and frame cap
// `cap` (0 = uncapped). Needs kit::StartUp first.
void SetUpKit(const Scene& scene, int cap, int vsync);

// What one frame hands over: ShowSprite for every sprite, then PlaceObject and
// SetObjectAngles for every cube.
void HandOver(const Scene& scene);

// What every frame prints: the frame rate at the top-left corner.
void PrintFrameRate();

}  // namespace bench
