// STUB
#include <cmath>
#include "platform/kit.h"
float AbsReal(float v) { return std::fabs(v); }
float WrapDegrees(float v) { return v; }
