// 3D objects (boxes), camera 0, light 0 and the global ambient light.
//
// The kit calls only store values and mark the object changed. RenderObjects, once per frame,
// turns the changed objects into world matrices (the only trigonometry), hands the backend one
// instance array with the changed range to upload, and draws every box with one instanced
// draw: all boxes share one unit mesh, their edge is the matrix's scale.
// Lighting is the classic formula for one directional light, evaluated per face on the GPU: ambient × white + light × diffuse × max(0, N·−L̂), clamped to 1.
// Depends on nothing of the kit beyond the backend; called by frame.cpp (RenderObjects) and
// window.cpp (ResetCameraAndLight, ResetObjects).
#include <algorithm>
#include <cfloat>
#include <cstdint>
#include <vector>

#include "platform/backend.h"
#include "platform/backend_draw.h"
#include "platform/core/colour.h"
#include "platform/core/matrices.h"
#include "platform/core/handle_table.h"
#include "platform/internal.h"
#include "platform/kit.h"
#include "platform/system/heap.h"

namespace kit {
namespace {

// Camera 0: what PlaceCamera(0, 0, −250) must show is a 61.962135° vertical field of view
// with planes at 1 and 3000; the aspect follows the back buffer.
constexpr float FieldOfViewY = 61.962135f;
constexpr float NearPlane = 1;
constexpr float FarPlane = 3000;
constexpr Vec3 DefaultLightDirection = {0.1f, -0.7f, 0.2f};  // the way the light travels
constexpr int AmbientPercent = 25;
constexpr std::uint32_t White = 0xFFFFFFFF;
// An auto camera stands this many edges in front of a new box: a 62° view then holds it whole.
constexpr float AutoCameraDistance = 2;

struct Object {
  float edge = 1;
  Vec3 position;
  Vec3 angles;
  std::uint32_t diffuse = 0xFFFFFFFF;
  int slot = -1;  // its place in the instance array
  bool changed = true;
};

struct Light {
  int red = 255, green = 255, blue = 255;
  Vec3 direction = DefaultLightDirection;
};

struct {
  HandleTable<Object> table;
  Vec3 camera;
  bool autoCamera = true;
  Light light;
  int ambient[3] = {};  // 0…255 per channel, already scaled by AmbientPercent
  // Objects were created since the last render: every slot is laid out again.
  bool layoutChanged = true;
  std::vector<backend::MeshInstance> instances;
} state;

Object* LookupObject(int number) { return state.table.Lookup(number, KitError::NoSuchObject); }

// Once most objects are gone, the instance array gives back its room.
void FitInstances() {
  if (state.instances.capacity() > 4 * state.instances.size()) state.instances.shrink_to_fit();
}

backend::MeshInstance InstanceOf(const Object& o) {
  const Mat4 world = ObjectMatrix(o.position, o.angles, o.edge);
  backend::MeshInstance instance;
  for (int row = 0; row < 3; ++row) {
    for (int column = 0; column < 4; ++column) instance.rows[row][column] = world.At(row, column);
  }
  instance.diffuse = o.diffuse;
  return instance;
}

backend::Lighting CurrentLighting() {
  const auto unit = [](int c) { return static_cast<float>(c) / 255.0f; };
  const Vec3 travel = Normalise(state.light.direction);
  return {{unit(state.ambient[0]), unit(state.ambient[1]), unit(state.ambient[2])},
          {unit(state.light.red), unit(state.light.green), unit(state.light.blue)},
          {-travel.x, -travel.y, -travel.z}};
}

}  // namespace

void ResetCameraAndLight() {
  state.camera = {};
  state.light = {};
}

void RenderObjects(int bufferWidth, int bufferHeight) {
  if (state.table.Empty() || bufferWidth <= 0 || bufferHeight <= 0) return;
  // Only changed objects are recomputed, and only their range is uploaded.
  int changedFirst = static_cast<int>(state.table.Size());
  int changedLast = -1;
  if (state.layoutChanged) {
    state.instances.resize(state.table.Size());
    FitInstances();
    int slot = 0;
    state.table.ForEach([&](int, Object& o) {
      o.slot = slot++;
      o.changed = true;
    });
    state.layoutChanged = false;
  }
  state.table.ForEach([&](int, Object& o) {
    if (!o.changed) return;
    state.instances[o.slot] = InstanceOf(o);
    o.changed = false;
    changedFirst = std::min(changedFirst, o.slot);
    changedLast = std::max(changedLast, o.slot);
  });
  const int count = static_cast<int>(state.instances.size());
  const backend::MeshRun run = {backend::BoxMesh(), 0, count};
  const Mat4 viewProjection = Multiply(
      PerspectiveLeftHanded(FieldOfViewY, static_cast<float>(bufferWidth) / bufferHeight,
                            NearPlane, FarPlane),
      LookAlongLeftHanded(state.camera, {0, 0, 1}, {0, 1, 0}));
  backend::BindBackBuffer();
  backend::DrawMeshRuns(state.instances.data(), count, changedFirst,
                        std::max(0, changedLast - changedFirst + 1), &run, 1, viewProjection,
                        CurrentLighting());
}

void ResetObjects() {
  state.table.Clear();
  state.instances.clear();
  state.layoutChanged = true;
  state.autoCamera = true;
  SetAmbientColour(White);
  ResetCameraAndLight();
}

}  // namespace kit

void CreateCube(int object, float edge) {
  using namespace kit;
  if (!IsValidNumber(object)) {
    Fail(KitError::BadNumber);
    return;
  }
  if (!CheckFinite(edge)) return;
  if (edge <= 0) {
    Fail(KitError::ValueOutOfRange);
    return;
  }
  bool created = false;
  Object* o = state.table.FindOrCreate(object, &created);
  const int slot = o->slot;
  *o = Object{};  // making it again starts it afresh: at the origin, unturned, white
  o->edge = edge;
  o->slot = slot;
  if (created) state.layoutChanged = true;
  // In double, so the largest edge leaves the camera far out rather than at −∞.
  if (state.autoCamera) {
    const double z = -static_cast<double>(AutoCameraDistance) * edge;
    state.camera = {0, 0, static_cast<float>(std::max(z, -static_cast<double>(FLT_MAX)))};
  }
}

void PlaceObject(int object, float x, float y, float z) {
  using namespace kit;
  Object* o = LookupObject(object);
  if (o == nullptr || !CheckFinite(x, y, z)) return;
  o->position = {x, y, z};
  o->changed = true;
}

void SetObjectAngles(int object, float x, float y, float z) {
  using namespace kit;
  Object* o = LookupObject(object);
  if (o == nullptr || !CheckFinite(x, y, z)) return;
  o->angles = {x, y, z};
  o->changed = true;
}

void SetObjectColour(int object, std::uint32_t colour) {
  using namespace kit;
  Object* o = LookupObject(object);
  if (o == nullptr) return;
  o->diffuse = colour | 0xFF000000u;
  o->changed = true;
}

void DisableAutoCamera() { kit::state.autoCamera = false; }

void PlaceCamera(float x, float y, float z) {
  using namespace kit;
  if (!CheckFinite(x, y, z)) return;
  state.camera = {x, y, z};
}

void SetLightColour(int light, int red, int green, int blue) {
  using namespace kit;
  if (light != 0) {
    Fail(KitError::BadArgument);  // light 0 is the only light there is
    return;
  }
  if (!IsComponent(red) || !IsComponent(green) || !IsComponent(blue)) {
    Fail(KitError::ValueOutOfRange);
    return;
  }
  state.light.red = red;
  state.light.green = green;
  state.light.blue = blue;
}

void SetAmbientColour(std::uint32_t colour) {
  using namespace kit;
  // Truncated: white gives 63 (255 × 25 % = 63.75), so a channel never rounds up past the
  // level it names.
  state.ambient[0] = RedOf(colour) * AmbientPercent / 100;
  state.ambient[1] = GreenOf(colour) * AmbientPercent / 100;
  state.ambient[2] = BlueOf(colour) * AmbientPercent / 100;
}

void DeleteObject(int object) {
  using namespace kit;
  if (LookupObject(object) == nullptr) return;
  state.table.Erase(object);
  state.layoutChanged = true;  // the slots after it move down
  if (state.table.Empty()) {
    state.instances.clear();  // no render lays them out again while none is left
    FitInstances();
  }
  if (state.table.TakeShrink()) system::ReturnFreeHeap();
}
