// Filled in by the pacing work.
#include "platform/core/window_placement.h"
