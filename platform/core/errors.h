// The kit's error code: the one place a failing operation leaves its mark.
#pragma once

#include "platform/kit_diagnostics.h"

namespace kit {

// Records the code and returns false, so a check reads `if (!ok) return Fail(...)`.
bool Fail(KitError error);

// True for a finite real; records BadReal otherwise.
bool CheckFinite(float value);
bool CheckFinite(float a, float b, float c);

}  // namespace kit
