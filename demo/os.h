// The program's two uses of the operating system, behind functions of its own so that tests
// can put recording versions in their place (os.cpp is linked only into the program).
#pragma once

// Starts `body` on a detached thread at the default stack size; a failure is ignored.
void StartDetachedThread(void (*body)());
// Sleeps for about `ms` milliseconds.
void SleepMilliseconds(int ms);
