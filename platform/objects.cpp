// 3D objects (cubes, spheres, planes), camera 0, light 0 and the global ambient light, and
// the geometry questions about them (ObjectsCollide, ObjectAtPoint).
//
// The kit calls only store values and mark the object changed. RenderObjects, once per frame,
// turns the changed objects into world matrices (the only trigonometry), hands the backend one
// instance array with the changed range to upload, and draws it in runs, one instanced draw
// per shape and texture: every object of a kind shares one unit mesh, its size is the
// matrix's scale. Slots are laid out again only when objects come or go or change kind or
// texture; untextured cubes come first, in number order, as they always were drawn.
// Lighting is the classic formula for one directional light: ambient × white + light ×
// diffuse × max(0, N·−L̂), clamped to 1; a texture multiplies the diffuse colour.
// Collision and picking use core/solids.h on shapes kept per object, made again only after
// the object moved, turned or was scaled.
// Depends on the backend and on images.cpp (the textures behind image numbers); called by
// frame.cpp (RenderObjects) and window.cpp (ResetCameraAndLight, ResetObjects).
#include <algorithm>
#include <compare>
#include <cfloat>
#include <cstdint>
#include <utility>
#include <vector>

#include "platform/backend.h"
#include "platform/backend_draw.h"
#include "platform/core/colour.h"
#include "platform/core/handle_table.h"
#include "platform/core/matrices.h"
#include "platform/core/solids.h"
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
// An auto camera stands this many sizes in front of a new object: a 62° view then holds it.
constexpr float AutoCameraDistance = 2;

enum class Kind { Cube, Sphere, Plane };

struct Object {
  Kind kind = Kind::Cube;
  Vec3 size = {1, 1, 1};  // as made: edge, diameter, or width × height (a plane's z is 1)
  Vec3 scale = {1, 1, 1};
  Vec3 worldSize = {1, 1, 1};  // WorldSize, kept: the renderer reads it for every move
  Vec3 position;
  Vec3 angles;
  std::uint32_t diffuse = 0xFFFFFFFF;
  int image = 0;    // TextureObject's image, 0 for none
  int texture = 0;  // its sheet's texture when last looked up
  int frame[4] = {};  // the image's left, top, width and height on its sheet
  int sheet[2] = {};  // the sheet's width and height
  int slot = -1;    // its place in the instance array
  bool changed = true;
  bool shapeStale = true;
  Shape shape;
};

// Where an object's instance goes: its mesh's rank (untextured cubes first), then texture and
// the image's frame on it (images cut from one sheet share its texture).
struct SlotKey {
  int rank;
  int texture;
  int frame[4];
  auto operator<=>(const SlotKey&) const = default;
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
  // Objects were created since the last render, or changed kind or texture: every slot is
  // laid out again.
  bool layoutChanged = true;
  std::vector<backend::MeshInstance> instances;
  std::vector<backend::MeshRun> runs;
  std::vector<std::pair<SlotKey, Object*>> order;  // the layout's scratch, kept for its room
  unsigned imageGeneration = 0;
} state;

Object* LookupObject(int number) { return state.table.Lookup(number, KitError::NoSuchObject); }

// Once most objects are gone, the instance array gives back its room.
void FitInstances() {
  if (state.instances.capacity() > 4 * state.instances.size()) state.instances.shrink_to_fit();
}

// Products that overflow stay the largest real, and ones that vanish the smallest, so a
// matrix stays finite and invertible.
float ScaledSize(float size, float scale) {
  return static_cast<float>(std::clamp(static_cast<double>(size) * scale,
                                       static_cast<double>(FLT_TRUE_MIN),
                                       static_cast<double>(FLT_MAX)));
}

Vec3 WorldSize(const Object& o) {
  return {ScaledSize(o.size.x, o.scale.x), ScaledSize(o.size.y, o.scale.y),
          o.kind == Kind::Plane ? 1.0f : ScaledSize(o.size.z, o.scale.z)};
}

const Shape& ShapeOf(Object& o) {
  if (!o.shapeStale) return o.shape;
  const Vec3 size = o.worldSize;
  o.shape.kind = o.kind == Kind::Sphere ? Shape::Kind::Ellipsoid : Shape::Kind::Box;
  o.shape.centre = o.position;
  o.shape.axes = ObjectAxes(o.angles);
  // A plane is a box of no thickness.
  o.shape.half = {size.x / 2, size.y / 2, o.kind == Kind::Plane ? 0.0f : size.z / 2};
  o.shapeStale = false;
  return o.shape;
}

void MarkMoved(Object& o) {
  o.changed = true;
  o.shapeStale = true;
}

SlotKey KeyOf(const Object& o) {
  const int rank = o.kind == Kind::Cube ? (o.texture != 0 ? 1 : 0) : o.kind == Kind::Sphere ? 2 : 3;
  return {rank, o.texture, {o.frame[0], o.frame[1], o.frame[2], o.frame[3]}};
}

// The object shows this image from now on (its texture and its frame on its sheet).
void TakeImage(Object& o, const ImageView& view) {
  const SlotKey before = KeyOf(o);
  o.texture = view.texture;
  o.frame[0] = view.left;
  o.frame[1] = view.top;
  o.frame[2] = view.width;
  o.frame[3] = view.height;
  o.sheet[0] = view.sheetWidth;
  o.sheet[1] = view.sheetHeight;
  if (!(KeyOf(o) == before)) state.layoutChanged = true;
}

int MeshOf(const Object& o) {
  switch (o.kind) {
    case Kind::Sphere: return backend::SphereMesh();
    case Kind::Plane: return backend::PlaneMesh();
    case Kind::Cube: break;
  }
  return o.texture != 0 ? backend::FacedBoxMesh() : backend::BoxMesh();
}

backend::MeshRun RunOf(const Object& o, int first) {
  backend::MeshRun run = {MeshOf(o), first, 0, o.texture, {0, 0, 1, 1}};
  if (o.texture != 0 && o.sheet[0] > 0 && o.sheet[1] > 0) {
    const float w = static_cast<float>(o.sheet[0]), h = static_cast<float>(o.sheet[1]);
    run.frame[0] = static_cast<float>(o.frame[0]) / w;
    run.frame[1] = static_cast<float>(o.frame[1]) / h;
    run.frame[2] = static_cast<float>(o.frame[2]) / w;
    run.frame[3] = static_cast<float>(o.frame[3]) / h;
  }
  return run;
}

// Every object's slot, grouped into runs by mesh and texture, each run in number order.
void LayOutSlots() {
  state.instances.resize(state.table.Size());
  FitInstances();
  state.order.clear();
  state.table.ForEach([&](int, Object& o) { state.order.emplace_back(KeyOf(o), &o); });
  std::stable_sort(state.order.begin(), state.order.end(),
                   [](const auto& a, const auto& b) { return a.first < b.first; });
  state.runs.clear();
  int slot = 0;
  for (std::size_t i = 0; i < state.order.size(); ++i) {
    Object& o = *state.order[i].second;
    if (i == 0 || !(state.order[i].first == state.order[i - 1].first)) {
      state.runs.push_back(RunOf(o, slot));
    }
    ++state.runs.back().count;
    o.slot = slot++;
    o.changed = true;
  }
  state.order.clear();
  state.layoutChanged = false;
}

// After an image went or changed, each textured object takes its image's texture now, or its
// colour alone when the image is gone.
void FollowImages() {
  if (state.imageGeneration == ImageGeneration()) return;
  state.imageGeneration = ImageGeneration();
  state.table.ForEach([&](int, Object& o) {
    if (o.image == 0) return;
    const ImageView* view = FindImage(o.image);
    if (view == nullptr || view->texture == 0) {
      o.image = 0;
      TakeImage(o, ImageView{});
    } else {
      TakeImage(o, *view);
    }
  });
}

Mat4 CameraViewProjection(int bufferWidth, int bufferHeight) {
  return Multiply(PerspectiveLeftHanded(FieldOfViewY,
                                        static_cast<float>(bufferWidth) / bufferHeight, NearPlane,
                                        FarPlane),
                  LookAlongLeftHanded(state.camera, {0, 0, 1}, {0, 1, 0}));
}

// A size every Create call takes: a positive finite real.
bool CheckSize(float size) {
  if (!CheckFinite(size)) return false;
  if (size <= 0) return Fail(KitError::ValueOutOfRange);
  return true;
}

// Makes `object` a fresh object of this kind and size (what the Create calls share).
void CreateObject(int object, Kind kind, Vec3 size) {
  bool created = false;
  Object* o = state.table.FindOrCreate(object, &created);
  if (o == nullptr) return;
  const int slot = o->slot;
  const SlotKey before = KeyOf(*o);
  *o = Object{};  // making it again starts it afresh: at the origin, unturned, white, bare
  o->kind = kind;
  o->size = size;
  o->worldSize = WorldSize(*o);
  o->slot = slot;
  if (created || !(KeyOf(*o) == before)) state.layoutChanged = true;
  // In double, so the largest size leaves the camera far out rather than at −∞.
  if (state.autoCamera) {
    const double z =
        -static_cast<double>(AutoCameraDistance) * std::max({size.x, size.y, size.z});
    state.camera = {0, 0, static_cast<float>(std::max(z, -static_cast<double>(FLT_MAX)))};
  }
}

backend::MeshInstance InstanceOf(const Object& o) {
  const Mat4 world = ObjectMatrix(o.position, o.angles, o.worldSize);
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
  FollowImages();
  if (state.layoutChanged) LayOutSlots();
  // Only changed objects are recomputed, and only their range is uploaded.
  int changedFirst = static_cast<int>(state.table.Size());
  int changedLast = -1;
  state.table.ForEach([&](int, Object& o) {
    if (!o.changed) return;
    state.instances[o.slot] = InstanceOf(o);
    o.changed = false;
    changedFirst = std::min(changedFirst, o.slot);
    changedLast = std::max(changedLast, o.slot);
  });
  const int count = static_cast<int>(state.instances.size());
  const Mat4 viewProjection = CameraViewProjection(bufferWidth, bufferHeight);
  backend::BindBackBuffer();
  backend::DrawMeshRuns(state.instances.data(), count, changedFirst,
                        std::max(0, changedLast - changedFirst + 1), state.runs.data(),
                        static_cast<int>(state.runs.size()), viewProjection, state.camera,
                        bufferHeight, CurrentLighting());
}

void ResetObjects() {
  state.table.Clear();
  state.instances.clear();
  state.runs.clear();
  state.layoutChanged = true;
  state.imageGeneration = ImageGeneration();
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
  if (!CheckSize(edge)) return;
  CreateObject(object, Kind::Cube, {edge, edge, edge});
}

void CreateSphere(int object, float diameter) {
  using namespace kit;
  if (!IsValidNumber(object)) {
    Fail(KitError::BadNumber);
    return;
  }
  if (!CheckSize(diameter)) return;
  CreateObject(object, Kind::Sphere, {diameter, diameter, diameter});
}

void CreatePlane(int object, float width, float height) {
  using namespace kit;
  if (!IsValidNumber(object)) {
    Fail(KitError::BadNumber);
    return;
  }
  if (!CheckSize(width) || !CheckSize(height)) return;
  CreateObject(object, Kind::Plane, {width, height, 1});
}

void PlaceObject(int object, float x, float y, float z) {
  using namespace kit;
  Object* o = LookupObject(object);
  if (o == nullptr || !CheckFinite(x, y, z)) return;
  o->position = {x, y, z};
  MarkMoved(*o);
}

void SetObjectAngles(int object, float x, float y, float z) {
  using namespace kit;
  Object* o = LookupObject(object);
  if (o == nullptr || !CheckFinite(x, y, z)) return;
  o->angles = {x, y, z};
  MarkMoved(*o);
}

void ScaleObject(int object, float x, float y, float z) {
  using namespace kit;
  Object* o = LookupObject(object);
  if (o == nullptr || !CheckFinite(x, y, z)) return;
  if (x <= 0 || y <= 0 || z <= 0) {
    Fail(KitError::ValueOutOfRange);
    return;
  }
  o->scale = {x, y, z};
  o->worldSize = WorldSize(*o);
  MarkMoved(*o);
}

void SetObjectColour(int object, std::uint32_t colour) {
  using namespace kit;
  Object* o = LookupObject(object);
  if (o == nullptr) return;
  o->diffuse = colour | 0xFF000000u;
  o->changed = true;
}

void TextureObject(int object, int image) {
  using namespace kit;
  Object* o = LookupObject(object);
  if (o == nullptr) return;
  if (!IsValidNumber(image)) {
    Fail(KitError::BadNumber);
    return;
  }
  const ImageView* view = FindImage(image);
  if (view == nullptr || view->texture == 0) {
    Fail(KitError::NoSuchImage);
    return;
  }
  o->image = image;
  TakeImage(*o, *view);
}

bool ObjectsCollide(int a, int b) {
  using namespace kit;
  Object* first = LookupObject(a);
  if (first == nullptr) return false;
  Object* second = LookupObject(b);
  if (second == nullptr) return false;
  return ShapesMeet(ShapeOf(*first), ShapeOf(*second));
}

int ObjectAtPoint(int x, int y) {
  using namespace kit;
  const int width = kit::DisplayWidth(), height = kit::DisplayHeight();
  if (x < 0 || y < 0 || x >= width || y >= height) {
    Fail(KitError::ValueOutOfRange);
    return 0;
  }
  // The pixel's centre on the near and on the far plane, through the renderer's own
  // projection: what lies on the segment between them is what the pixel can show.
  const Mat4 unproject = Inverse(CameraViewProjection(width, height));
  const float ndcX = 2.0f * (static_cast<float>(x) + 0.5f) / static_cast<float>(width) - 1.0f;
  const float ndcY = 1.0f - 2.0f * (static_cast<float>(y) + 0.5f) / static_cast<float>(height);
  const Vec3 nearPoint = TransformPoint(unproject, {ndcX, ndcY, -1});
  const Vec3 farPoint = TransformPoint(unproject, {ndcX, ndcY, 1});
  const Vec3 along = {farPoint.x - nearPoint.x, farPoint.y - nearPoint.y, farPoint.z - nearPoint.z};
  int nearest = 0;
  float nearestT = 2;
  state.table.ForEach([&](int number, Object& o) {
    float t = 0;
    if (SegmentHits(nearPoint, along, ShapeOf(o), t) && t < nearestT) {
      nearest = number;
      nearestT = t;
    }
  });
  return nearest;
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
