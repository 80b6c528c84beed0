// STUB
#include "platform/core/random.h"
#include "platform/kit.h"
#include "platform/kit_diagnostics.h"
namespace kit {
int RandomGenerator::Draw() { return 0; }
int RandomGenerator::Int(int) { return 0; }
float RandomGenerator::Real(float) { return 0; }
void ResetRandomGenerator() {}
}  // namespace kit
int RandomInt(int) { return 0; }
float RandomReal(float) { return 0; }
