// STUB: objects, camera and lights (replaced by the drawing work).
#include "platform/internal.h"
#include "platform/kit.h"

void CreateCube(int, float) {}
void PlaceObject(int, float, float, float) {}
void SetObjectAngles(int, float, float, float) {}
void SetObjectColour(int, std::uint32_t) {}
void DisableAutoCamera() {}
void PlaceCamera(float, float, float) {}
void SetLightColour(int, int, int, int) {}
void SetAmbientColour(std::uint32_t) {}

namespace kit {
void ResetCameraAndLight() {}
void RenderObjects(int, int) {}
void ResetObjects() {}
}  // namespace kit
