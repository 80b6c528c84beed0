// The display test: set-up, frame loop and the two motion workers, as free functions.
// The pieces below DemoMain are declared so tests and benchmarks can drive them one at a time.
#pragma once

#include <atomic>

// The program's entry, called once by the kit's start-up on the main thread: sets up the
// scene, starts the workers and runs the frame loop until the kit says to end.
void DemoMain();
// One frame per pass until KeepRunning() turns false; main thread.
void FrameLoop();

// Thread bodies: one step at once, then one step per request, forever.
void SpriteMover();
void CubeMover();

// One step of every sprite (every cube): move, then bounce off the screen edges (box faces).
void StepSprites();
void StepCubes();

// Waits until `request` is set, testing it with acquire ordering and sleeping 1 ms between
// tests, then clears it. Requests made before the clear merge into this one.
void AwaitStepRequest(std::atomic<bool>& request);

// One pass of a worker's loop after its first step: await the request, then step once.
void SpriteMoverPass();
void CubeMoverPass();
