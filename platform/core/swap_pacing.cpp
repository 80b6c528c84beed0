// Filled in by the pacing work.
#include "platform/core/swap_pacing.h"
