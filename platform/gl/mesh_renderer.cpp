// Meshes: the unit box in one vertex and index buffer, drawn instanced from one instance
// buffer (three matrix rows and a diffuse colour per object). Lighting is per face: the
// normal is constant over a face, so the vertex shader lights it and passes the colour flat.
// The other shapes (a textured box, the plane, the sphere) share a second vertex buffer and
// the same instances, and are lit per pixel by two more programs: the surface program
// (normals and texture coordinates from the mesh) and the sphere program, which draws a
// square facing the eye over the sphere's outline (the box's back faces when the eye is near
// it) and ray-casts each pixel to the ellipsoid inside, in the object's own space, writing
// the hit's depth. A tessellated sphere round at 1024×768 costs llvmpipe hundreds of
// triangles an object on the main thread; this one costs two. A textured sphere takes one
// mipmap level for all of it, from its size on the screen.
//
// The box is drawn from its 8 corners rather than 24 face vertices: llvmpipe shades each
// vertex on the main thread, which bounds the frame at high loads. A flat output takes the
// value of a triangle's provoking vertex (gl.h's ProvokingCorner: the first on the desktop,
// the last in WebGL2), so each face gives one corner its normal and both its triangles have
// that corner in that place.
#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <string>
#include <vector>

#include "platform/backend_draw.h"
#include "platform/core/matrices.h"
#include "platform/gl/gl_util.h"
#include "platform/gl/renderers.h"

namespace kit::backend {
namespace {

// What every mesh program takes: a unit mesh's vertex and an instance's rows and colour.
constexpr const char* MeshInputs = R"(
layout(location = 0) in vec3 position;
layout(location = 1) in vec3 normal;
layout(location = 2) in vec4 row0;
layout(location = 3) in vec4 row1;
layout(location = 4) in vec4 row2;
layout(location = 5) in vec4 diffuse;
)";

constexpr const char* VertexShader = R"(
uniform mat4 viewProjection;
uniform vec3 ambient;
uniform vec3 lightColour;
uniform vec3 toLight;
flat out vec3 colour;
void main() {
  vec4 p = vec4(position, 1.0);
  vec3 world = vec3(dot(row0, p), dot(row1, p), dot(row2, p));
  // The rows' 3×3 part is a rotation times a uniform scale, so it carries normals too.
  vec3 n = normalize(vec3(dot(row0.xyz, normal), dot(row1.xyz, normal), dot(row2.xyz, normal)));
  colour = min(ambient + lightColour * ATTRIBUTE_COLOUR(diffuse).rgb * max(dot(n, toLight), 0.0), vec3(1.0));
  gl_Position = viewProjection * vec4(world, 1.0);
}
)";

constexpr const char* FragmentShader = R"(
flat in vec3 colour;
out vec4 fragment;
void main() { fragment = vec4(colour, 1.0); }
)";

// The shapes' program, in four forms. TEXTURED 1 multiplies the colour by the image (a
// uniform's branch would cost llvmpipe the image's work on every pixel all the same).
// SPHERE 1 ray-casts the ellipsoid in the object's own space, on the square that faces the
// eye and just covers the outline of the ellipsoid's bounding sphere (onQuad; the plane's
// four corners), or on the box's back faces when the eye is too near that sphere for the
// square (see SphereFaceOf). The square has two thirds of a turned box outline's pixels (a
// quarter of the box's surface, on average) and half its corners. The normal matrix is the
// inverse transpose of the rows' 3×3 part, so scaling along one axis leaves the lighting
// right.
constexpr const char* ShapeVertexShader = R"(
layout(location = 6) in vec2 texCoord;
uniform mat4 viewProjection;
uniform vec3 eye;
uniform float halfBufferHeight;
uniform sampler2D image;
uniform vec4 frame;
flat out vec3 tint;
#if SPHERE
uniform bool onQuad;
out vec3 objectPoint;
flat out vec3 eyeInObject;
flat out mat3 normalMatrix;
flat out vec4 clipZ;  // the clip z and w rows of viewProjection × the object's matrix
flat out vec4 clipW;
flat out float lod;
const float Pi = 3.14159265358979;
#else
out vec3 worldNormal;
out vec2 uv;
#endif
void main() {
  vec4 p = vec4(position, 1.0);
  mat3 linear = transpose(mat3(row0.xyz, row1.xyz, row2.xyz));
  mat3 inverted = inverse(linear);
  tint = ATTRIBUTE_COLOUR(diffuse).rgb;
#if SPHERE
  vec3 centre = vec3(row0.w, row1.w, row2.w);
  normalMatrix = transpose(inverted);
  eyeInObject = inverted * (eye - centre);
  vec4 rowZ = vec4(viewProjection[0][2], viewProjection[1][2], viewProjection[2][2], viewProjection[3][2]);
  vec4 rowW = vec4(viewProjection[0][3], viewProjection[1][3], viewProjection[2][3], viewProjection[3][3]);
  clipZ = rowZ.x * row0 + rowZ.y * row1 + rowZ.z * row2 + vec4(0.0, 0.0, 0.0, rowZ.w);
  clipW = rowW.x * row0 + rowW.y * row1 + rowW.z * row2 + vec4(0.0, 0.0, 0.0, rowW.w);
  float diameter = max(max(length(linear[0]), length(linear[1])), length(linear[2]));
  // One mipmap level for the whole sphere, from its size on the screen: the image's width
  // goes once round its equator, its height from pole to pole. Derivatives in the fragment
  // shader would break at the seam and the poles and need the pixels outside the outline.
  lod = 0.0;
#if TEXTURED
  float w = max((viewProjection * vec4(centre, 1.0)).w, 1.0);
  float pixels = Pi * diameter * halfBufferHeight * viewProjection[1][1] / w;
  vec2 size = vec2(textureSize(image, 0)) * frame.zw;
  lod = log2(max(max(size.x, 2.0 * size.y) / max(pixels, 1e-6), 1.0));
#endif
  vec3 world;
  if (onQuad) {
    // The rays from the eye that touch the bounding sphere (radius r at distance d) meet the
    // plane through its centre square to them in a circle of radius r d / sqrt(d² − r²).
    vec3 toCentre = centre - eye;
    float d = length(toCentre);
    vec3 forward = toCentre / d;
    float r = 0.5 * diameter;
    float s = r / d;
    float halfSize = r * inversesqrt(1.0 - s * s) * 1.002;  // a hair over, for the rounding
    // Its sides along the camera's right and up, squared to the ray: up (viewProjection's
    // y row) is never along a ray to a sphere in view, right is the fallback that keeps
    // the numbers finite.
    vec3 up = vec3(viewProjection[0][1], viewProjection[1][1], viewProjection[2][1]);
    vec3 side = cross(up, forward);
    if (dot(side, side) < 1e-6 * dot(up, up)) {
      side = vec3(viewProjection[0][0], viewProjection[1][0], viewProjection[2][0]);
    }
    side = normalize(side);
    vec3 offset = 2.0 * halfSize * (position.x * side + position.y * cross(forward, side));
    world = centre + offset;
    objectPoint = inverted * offset;
  } else {
    world = vec3(dot(row0, p), dot(row1, p), dot(row2, p));
    objectPoint = position;
  }
  gl_Position = viewProjection * vec4(world, 1.0);
#else
  worldNormal = transpose(inverted) * normal;
  uv = texCoord;
  gl_Position = viewProjection * vec4(dot(row0, p), dot(row1, p), dot(row2, p), 1.0);
#endif
}
)";

constexpr const char* ShapeFragmentShader = R"(
flat in vec3 tint;
#if SPHERE
in vec3 objectPoint;
flat in vec3 eyeInObject;
flat in mat3 normalMatrix;
flat in vec4 clipZ;
flat in vec4 clipW;
flat in float lod;
#else
in vec3 worldNormal;
in vec2 uv;
#endif
uniform vec3 ambient;
uniform vec3 lightColour;
uniform vec3 toLight;
uniform sampler2D image;
uniform vec4 frame;
out vec4 fragment;
const float Pi = 3.14159265358979;
void main() {
  vec3 diffuse = tint;
#if SPHERE
  // The ray from the eye through this point, against the sphere of radius 0.5.
  vec3 d = objectPoint - eyeInObject;
  float a = dot(d, d), b = dot(eyeInObject, d), c = dot(eyeInObject, eyeInObject) - 0.25;
  float disc = b * b - a * c;
  if (disc < 0.0) discard;
  float t = (-b - sqrt(disc)) / a;
  if (t < 0.0) discard;
  vec3 q = eyeInObject + t * d;
  vec3 n = normalMatrix * q;
  vec4 hit = vec4(q, 1.0);
  gl_FragDepth = clamp(dot(clipZ, hit) / dot(clipW, hit) * 0.5 + 0.5, 0.0, 1.0);
#if TEXTURED
  // Once around: u from the back through the front (0.5, facing −z) to the back, v from the
  // top pole (0) to the bottom one (1).
  vec3 s = normalize(q);
  float u = 0.5 + atan(s.x, -s.z) / (2.0 * Pi);
  float v = acos(clamp(s.y, -1.0, 1.0)) / Pi;
  diffuse *= textureLod(image, frame.xy + vec2(u, v) * frame.zw, lod).rgb;
#endif
#else
  vec3 n = worldNormal;
#if TEXTURED
  diffuse *= texture(image, frame.xy + uv * frame.zw).rgb;
#endif
#endif
  float lit = max(dot(normalize(n), toLight), 0.0);
  fragment = vec4(min(ambient + lightColour * diffuse * lit, vec3(1.0)), 1.0);
}
)";

// One form of the shapes' program.
struct ShapeProgram {
  GLuint program = 0;
  GLint viewProjection = -1, eye = -1, ambient = -1, lightColour = -1, toLight = -1,
        image = -1, halfBufferHeight = -1, frame = -1, onQuad = -1;
};
// The forms, by shape and image: [sphere][textured].
using ShapePrograms = std::array<std::array<ShapeProgram, 2>, 2>;

struct {
  GLuint program = 0;
  GLint viewProjection = -1, ambient = -1, lightColour = -1, toLight = -1;
  GLuint vao = 0;
  GLuint boxVertices = 0;
  GLuint boxIndices = 0;
  GLuint instances = 0;
  int capacity = 0;  // instances the buffer holds
  ShapePrograms shapes;
  GLuint shapeVao = 0;
  GLuint shapeVertices = 0;
  GLuint shapeIndices = 0;
  GLuint clampedSampler = 0;  // faces and planes
  GLuint wrappedSampler = 0;  // spheres: around in u
  std::vector<GLuint> mipmapped;  // textures whose mipmaps this renderer made
  int bufferHeight = 0;           // of the draw under way
} state;

constexpr GLsizei Stride = sizeof(MeshInstance);
constexpr int BoxMeshId = 1;
constexpr int FacedBoxMeshId = 2;
constexpr int SphereMeshId = 3;
constexpr int PlaneMeshId = 4;

// The shapes' vertices: the box's 24 face vertices, then the plane's 4; indices likewise.
struct ShapeVertex {
  Vec3 position;
  Vec3 normal;
  float u, v;
};
constexpr int PlaneFirstVertex = BoxVertexCount;
constexpr int ShapeVertexCount = BoxVertexCount + 4;
constexpr int PlaneIndexCount = 6;
constexpr int ShapeIndexCount = BoxIndexCount + PlaneIndexCount;

// llvmpipe bins every triangle on the main thread, and its rasteriser threads start on what
// is binned only at a flush. A large run is drawn in a few pieces, flushed between, so the
// threads rasterise one piece while the main thread bins the next; the triangles keep their
// order, and so the picture its pixels. The display test's own 416 boxes stay one draw: for
// them the flushes' hand-overs would cost more than the overlap saves.
constexpr int MinPieceInstances = 512;
constexpr int MaxPieces = 4;

constexpr int CornerCount = 8;
constexpr int FaceCount = BoxIndexCount / 6;

// UnitBox's triangles over its 8 distinct corners, each corner carrying the normal of the one
// face whose triangles start on it. Each face is two triangles sharing a diagonal; either end of
// it can close both, and turning a triangle's vertices round keeps its winding and its pixels.
struct CornerBox {
  std::array<BoxVertex, CornerCount> vertices{};
  std::array<unsigned short, BoxIndexCount> indices{};
};

bool SamePosition(Vec3 a, Vec3 b) { return a.x == b.x && a.y == b.y && a.z == b.z; }

CornerBox MakeCornerBox() {
  const BoxGeometry box = UnitBox();
  CornerBox out;
  int corners = 0;
  std::array<unsigned short, BoxVertexCount> cornerOf{};
  for (int v = 0; v < BoxVertexCount; ++v) {
    int c = 0;
    while (c < corners && !SamePosition(out.vertices[c].position, box.vertices[v].position)) ++c;
    if (c == corners) out.vertices[corners++].position = box.vertices[v].position;
    cornerOf[v] = static_cast<unsigned short>(c);
  }
  // The diagonal's ends of face f: the corners both its triangles hold.
  std::array<std::array<unsigned short, 2>, FaceCount> diagonal{};
  for (int f = 0; f < FaceCount; ++f) {
    const unsigned short* first = &box.indices[f * 6];
    int found = 0;
    for (int a = 0; a < 3 && found < 2; ++a) {
      for (int b = 3; b < 6; ++b) {
        if (cornerOf[first[a]] == cornerOf[first[b]]) diagonal[f][found++] = cornerOf[first[a]];
      }
    }
  }
  // One end per face, no corner for two faces, turning as few triangles as can be (each turn
  // may move a depth value by a rounding step): 64 ways to try, done once.
  auto turned = [&](int f, unsigned short end) {
    return (cornerOf[box.indices[f * 6 + ProvokingCorner]] != end) +
           (cornerOf[box.indices[f * 6 + 3 + ProvokingCorner]] != end);
  };
  unsigned best = 0;
  int bestTurns = BoxIndexCount;
  for (unsigned choice = 0; choice < (1u << FaceCount); ++choice) {
    unsigned used = 0;
    int turns = 0;
    bool clash = false;
    for (int f = 0; f < FaceCount && !clash; ++f) {
      const unsigned short end = diagonal[f][(choice >> f) & 1];
      clash = (used & (1u << end)) != 0;
      used |= 1u << end;
      turns += turned(f, end);
    }
    if (!clash && turns < bestTurns) {
      best = choice;
      bestTurns = turns;
    }
  }
  for (int f = 0; f < FaceCount; ++f) {
    const unsigned short first = diagonal[f][(best >> f) & 1];
    out.vertices[first].normal = box.vertices[box.indices[f * 6]].normal;
    for (int t = f * 6; t < f * 6 + 6; t += 3) {
      int k = 0;
      while (cornerOf[box.indices[t + k]] != first) ++k;
      for (int i = 0; i < 3; ++i)
        out.indices[t + i] = cornerOf[box.indices[t + (k + i + 3 - ProvokingCorner) % 3]];
    }
  }
  return out;
}

struct ShapeGeometry {
  std::array<ShapeVertex, ShapeVertexCount> vertices{};
  std::array<unsigned short, ShapeIndexCount> indices{};
};

ShapeGeometry MakeShapes() {
  const BoxGeometry box = UnitBox();
  ShapeGeometry out;
  // UnitBox's corners go round each face as (−u, −v), (u, −v), (u, v), (−u, v) in the face's
  // own axes, v up the picture: the image's top row along the top edge.
  constexpr float Corners[4][2] = {{0, 1}, {1, 1}, {1, 0}, {0, 0}};
  for (int i = 0; i < BoxVertexCount; ++i) {
    out.vertices[i] = {box.vertices[i].position, box.vertices[i].normal, Corners[i % 4][0],
                       Corners[i % 4][1]};
  }
  for (int i = 0; i < BoxIndexCount; ++i) out.indices[i] = box.indices[i];
  // The plane is the box's −z face (the first) moved to z = 0.
  for (int k = 0; k < 4; ++k) {
    ShapeVertex corner = out.vertices[k];
    corner.position.z = 0;
    out.vertices[PlaneFirstVertex + k] = corner;
  }
  for (int i = 0; i < PlaneIndexCount; ++i) {
    out.indices[BoxIndexCount + i] = static_cast<unsigned short>(PlaneFirstVertex + box.indices[i]);
  }
  return out;
}

bool CompileShapeProgram(ShapeProgram& shape, bool sphere, bool textured) {
  constexpr const char* Names[2][2] = {{"surfaces", "textured surfaces"},
                                       {"spheres", "textured spheres"}};
  const char* name = Names[sphere][textured];
  const std::string form = std::string(sphere ? "#define SPHERE 1\n" : "#define SPHERE 0\n") +
                           (textured ? "#define TEXTURED 1\n" : "#define TEXTURED 0\n");
  const std::string vertex = form + MeshInputs + ShapeVertexShader;
  const std::string fragment = form + ShapeFragmentShader;
  shape.program = CompileProgram(name, vertex.c_str(), fragment.c_str());
  if (shape.program == 0) return false;
  const GLuint p = shape.program;
  shape.viewProjection = glGetUniformLocation(p, "viewProjection");
  shape.eye = glGetUniformLocation(p, "eye");
  shape.ambient = glGetUniformLocation(p, "ambient");
  shape.lightColour = glGetUniformLocation(p, "lightColour");
  shape.toLight = glGetUniformLocation(p, "toLight");
  shape.halfBufferHeight = glGetUniformLocation(p, "halfBufferHeight");
  shape.frame = glGetUniformLocation(p, "frame");
  shape.image = glGetUniformLocation(p, "image");
  shape.onQuad = glGetUniformLocation(p, "onQuad");
  glUseProgram(p);
  glUniform1i(shape.image, 0);
  glUseProgram(0);
  return true;
}

GLuint MakeSampler(GLint wrapS) {
  GLuint sampler = 0;
  glGenSamplers(1, &sampler);
  glSamplerParameteri(sampler, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
  glSamplerParameteri(sampler, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  glSamplerParameteri(sampler, GL_TEXTURE_WRAP_S, wrapS);
  glSamplerParameteri(sampler, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  return sampler;
}

// The texture's mipmaps, made the first time an object shows it.
void EnsureMipmaps(GLuint texture) {
  if (std::find(state.mipmapped.begin(), state.mipmapped.end(), texture) != state.mipmapped.end())
    return;
  glBindTexture(GL_TEXTURE_2D, texture);
  glGenerateMipmap(GL_TEXTURE_2D);
  state.mipmapped.push_back(texture);
}

void PointInstancesAt(int first) {
  const std::uintptr_t base = static_cast<std::uintptr_t>(first) * Stride;
  for (GLuint row = 0; row < 3; ++row) {
    FloatAttribute(2 + row, 4, Stride, base + offsetof(MeshInstance, rows) + row * 4 * sizeof(float));
  }
  ColourAttribute(5, Stride, base + offsetof(MeshInstance, diffuse));
}

void Upload(const MeshInstance* instances, int count, int changedFirst, int changedCount) {
  if (count > state.capacity) {
    // A new store holds nothing yet, so all of it goes up.
    state.capacity = std::max(count, state.capacity * 2);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(state.capacity) * Stride, nullptr,
                 GL_DYNAMIC_DRAW);
    changedFirst = 0;
    changedCount = count;
  }
  changedFirst = std::clamp(changedFirst, 0, count);
  changedCount = std::clamp(changedCount, 0, count - changedFirst);
  if (changedCount == 0) return;
  glBufferSubData(GL_ARRAY_BUFFER, static_cast<GLintptr>(changedFirst) * Stride,
                  static_cast<GLsizeiptr>(changedCount) * Stride, instances + changedFirst);
}

// A vertex attribute of a mesh's vertices: `size` floats at `offset`.
struct MeshAttribute {
  GLuint location;
  GLint size;
  GLsizei stride;
  std::uintptr_t offset;
};

// A mesh's vertex array: its vertices and indices in buffers of their own (the index buffer
// is kept by the array), and locations 2…5 read per instance from whatever buffer is bound
// when a run is drawn.
template <typename Vertices, typename Indices>
void MakeMeshArray(GLuint& vao, GLuint& vertexBuffer, GLuint& indexBuffer, const Vertices& vertices,
                   const Indices& indices, std::initializer_list<MeshAttribute> attributes) {
  glGenVertexArrays(1, &vao);
  glBindVertexArray(vao);
  glGenBuffers(1, &vertexBuffer);
  glBindBuffer(GL_ARRAY_BUFFER, vertexBuffer);
  glBufferData(GL_ARRAY_BUFFER, sizeof vertices, vertices.data(), GL_STATIC_DRAW);
  for (const MeshAttribute& a : attributes) {
    FloatAttribute(a.location, a.size, a.stride, a.offset);
    glEnableVertexAttribArray(a.location);
  }
  glGenBuffers(1, &indexBuffer);
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, indexBuffer);
  glBufferData(GL_ELEMENT_ARRAY_BUFFER, sizeof indices, indices.data(), GL_STATIC_DRAW);
  for (GLuint i = 2; i <= 5; ++i) {
    glEnableVertexAttribArray(i);
    glVertexAttribDivisor(i, 1);
  }
  glBindVertexArray(0);
  glBindBuffer(GL_ARRAY_BUFFER, 0);
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, 0);
}

}  // namespace

bool InitMeshRenderer() {
  state.program =
      CompileProgram("meshes", (std::string(MeshInputs) + VertexShader).c_str(), FragmentShader);
  if (state.program == 0) return false;
  state.viewProjection = glGetUniformLocation(state.program, "viewProjection");
  state.ambient = glGetUniformLocation(state.program, "ambient");
  state.lightColour = glGetUniformLocation(state.program, "lightColour");
  state.toLight = glGetUniformLocation(state.program, "toLight");

  const CornerBox box = MakeCornerBox();
  MakeMeshArray(state.vao, state.boxVertices, state.boxIndices, box.vertices, box.indices,
                {{0, 3, sizeof(BoxVertex), offsetof(BoxVertex, position)},
                 {1, 3, sizeof(BoxVertex), offsetof(BoxVertex, normal)}});
  glGenBuffers(1, &state.instances);
  for (int sphere = 0; sphere < 2; ++sphere) {
    for (int textured = 0; textured < 2; ++textured) {
      if (!CompileShapeProgram(state.shapes[sphere][textured], sphere != 0, textured != 0)) {
        return false;
      }
    }
  }
  const ShapeGeometry shapes = MakeShapes();
  MakeMeshArray(state.shapeVao, state.shapeVertices, state.shapeIndices, shapes.vertices,
                shapes.indices,
                {{0, 3, sizeof(ShapeVertex), offsetof(ShapeVertex, position)},
                 {1, 3, sizeof(ShapeVertex), offsetof(ShapeVertex, normal)},
                 {6, 2, sizeof(ShapeVertex), offsetof(ShapeVertex, u)}});
  state.clampedSampler = MakeSampler(GL_CLAMP_TO_EDGE);
  state.wrappedSampler = MakeSampler(GL_REPEAT);
  // Set once for the context rather than around each draw (a state change llvmpipe
  // revalidates): the quad renderers' flat values are the same on every corner.
  UseProvokingCorner();
  return true;
}

void ShutDownMeshRenderer() {
  DeleteProgram(state.program);
  for (auto& forms : state.shapes) {
    for (ShapeProgram& shape : forms) DeleteProgram(shape.program);
  }
  if (state.vao) glDeleteVertexArrays(1, &state.vao);
  if (state.shapeVao) glDeleteVertexArrays(1, &state.shapeVao);
  const GLuint samplers[] = {state.clampedSampler, state.wrappedSampler};
  for (GLuint s : samplers) {
    if (s) glDeleteSamplers(1, &s);
  }
  const GLuint buffers[] = {state.boxVertices, state.boxIndices, state.instances,
                            state.shapeVertices, state.shapeIndices};
  for (GLuint b : buffers) {
    if (b) glDeleteBuffers(1, &b);
  }
  state = {};
}

int BoxMesh() { return state.program ? BoxMeshId : 0; }
int FacedBoxMesh() { return state.program ? FacedBoxMeshId : 0; }
int SphereMesh() { return state.program ? SphereMeshId : 0; }
int PlaneMesh() { return state.program ? PlaneMeshId : 0; }

void ForgetMeshTexture(GLuint texture) {
  const auto at = std::find(state.mipmapped.begin(), state.mipmapped.end(), texture);
  if (at != state.mipmapped.end()) state.mipmapped.erase(at);
}

namespace {

void UseShapeProgram(const ShapeProgram& shape, const Mat4& viewProjection, Vec3 eye,
                     const Lighting& lighting) {
  glUseProgram(shape.program);
  glUniform1f(shape.halfBufferHeight, static_cast<float>(state.bufferHeight) / 2);
  glUniformMatrix4fv(shape.viewProjection, 1, GL_FALSE, viewProjection.m.data());
  glUniform3f(shape.eye, eye.x, eye.y, eye.z);
  glUniform3f(shape.ambient, lighting.ambient.x, lighting.ambient.y, lighting.ambient.z);
  glUniform3f(shape.lightColour, lighting.lightColour.x, lighting.lightColour.y,
              lighting.lightColour.z);
  glUniform3f(shape.toLight, lighting.toLight.x, lighting.toLight.y, lighting.toLight.z);
}

// Where a sphere can be drawn: on its square (the vertex shader's onQuad), on the box, or
// either (nothing of it before the near plane). The square needs the eye well outside the
// bounding sphere (d² > 2r²: the square is then at most 2√2 r across) and all of it beyond
// the near plane; otherwise the box. Worked in double: a NaN, or a size or distance whose
// squares float cannot hold, takes the box.
enum class SphereFace { Quad, Box, Either };

SphereFace SphereFaceOf(const MeshInstance& o, const Mat4& viewProjection, Vec3 eye) {
  double widest = 0;  // the longest axis, squared
  for (int column = 0; column < 3; ++column) {
    double length = 0;
    for (int row = 0; row < 3; ++row) length += double{o.rows[row][column]} * o.rows[row][column];
    widest = std::max(widest, length);
  }
  const double cx = o.rows[0][3], cy = o.rows[1][3], cz = o.rows[2][3];
  const double ex = cx - eye.x, ey = cy - eye.y, ez = cz - eye.z;
  const double d2 = ex * ex + ey * ey + ez * ez;
  const double r2 = widest / 4;
  constexpr double FloatSquares = 1e30;
  if (!(d2 > 2 * r2) || !(d2 < FloatSquares) || !(widest < FloatSquares) || !(r2 > 0)) {
    return SphereFace::Box;
  }
  // The near plane is where clip z + w = 0; g grows away from it into the view.
  double a[3];
  for (int k = 0; k < 3; ++k) a[k] = double{viewProjection.At(2, k)} + viewProjection.At(3, k);
  const double g = a[0] * cx + a[1] * cy + a[2] * cz + viewProjection.At(2, 3) +
                   viewProjection.At(3, 3);
  const double slope = std::sqrt(a[0] * a[0] + a[1] * a[1] + a[2] * a[2]);
  // The square lies within √2 × its half-size (r d / sqrt(d² − r²), a little over in the
  // shader) of the centre, the box within √3 r.
  const double squareReach = std::sqrt(2 * r2 * d2 / (d2 - r2)) * 1.01;
  if (g > squareReach * slope) return SphereFace::Quad;
  if (g < -std::max(squareReach, std::sqrt(3 * r2)) * slope) return SphereFace::Either;
  return SphereFace::Box;
}

void DrawSphereRun(const MeshInstance* instances, const MeshRun& run, const ShapeProgram& shape,
                   const Mat4& viewProjection, Vec3 eye) {
  // The run in stretches of one face each, in order, so the picture is the one draw's.
  const int end = run.first + run.count;
  int first = run.first;
  while (first < end) {
    SphereFace face = SphereFaceOf(instances[first], viewProjection, eye);
    int last = first + 1;
    for (; last < end; ++last) {
      const SphereFace next = SphereFaceOf(instances[last], viewProjection, eye);
      if (face == SphereFace::Either) face = next;
      if (next != face && next != SphereFace::Either) break;
    }
    const bool quad = face != SphereFace::Box;
    glUniform1i(shape.onQuad, quad);
    // The square faces the eye; the box is drawn on its far faces, so it shows with the eye
    // inside the box too.
    glCullFace(quad ? GL_BACK : GL_FRONT);
    PointInstancesAt(first);
    glDrawElementsInstanced(
        GL_TRIANGLES, quad ? PlaneIndexCount : BoxIndexCount, GL_UNSIGNED_SHORT,
        reinterpret_cast<const void*>(quad ? BoxIndexCount * sizeof(unsigned short) : 0),
        last - first);
    CountDrawCall();
    first = last;
  }
  glCullFace(GL_BACK);
}

// Each run after the untextured boxes: the shape's program, its texture and its faces.
void DrawShapeRun(const MeshInstance* instances, const MeshRun& run, const Mat4& viewProjection,
                  Vec3 eye, const Lighting& lighting) {
  const bool sphere = run.mesh == SphereMeshId;
  const ShapeProgram& shape = state.shapes[sphere][run.texture != 0];
  UseShapeProgram(shape, viewProjection, eye, lighting);
  glBindVertexArray(state.shapeVao);
  glUniform4f(shape.frame, run.frame[0], run.frame[1], run.frame[2], run.frame[3]);
  glActiveTexture(GL_TEXTURE0);
  if (run.texture != 0) {
    const GLuint texture = static_cast<GLuint>(run.texture);
    EnsureMipmaps(texture);
    glBindTexture(GL_TEXTURE_2D, texture);
    glBindSampler(0, sphere ? state.wrappedSampler : state.clampedSampler);
  }
  if (sphere) {
    DrawSphereRun(instances, run, shape, viewProjection, eye);
  } else {
    const bool plane = run.mesh == PlaneMeshId;
    const std::uintptr_t firstIndex = plane ? BoxIndexCount * sizeof(unsigned short) : 0;
    PointInstancesAt(run.first);
    glDrawElementsInstanced(GL_TRIANGLES, plane ? PlaneIndexCount : BoxIndexCount,
                            GL_UNSIGNED_SHORT, reinterpret_cast<const void*>(firstIndex),
                            run.count);
    CountDrawCall();
  }
  if (run.texture != 0) {
    glBindSampler(0, 0);
    glBindTexture(GL_TEXTURE_2D, 0);
  }
}

}  // namespace

void DrawMeshRuns(const MeshInstance* instances, int instanceCount, int changedFirst,
                  int changedCount, const MeshRun* runs, int runCount,
                  const Mat4& viewProjection, Vec3 eye, int bufferHeight,
                  const Lighting& lighting) {
  if (state.program == 0 || instanceCount <= 0) return;
  state.bufferHeight = bufferHeight;
  glUseProgram(state.program);
  glUniformMatrix4fv(state.viewProjection, 1, GL_FALSE, viewProjection.m.data());
  glUniform3f(state.ambient, lighting.ambient.x, lighting.ambient.y, lighting.ambient.z);
  glUniform3f(state.lightColour, lighting.lightColour.x, lighting.lightColour.y,
              lighting.lightColour.z);
  glUniform3f(state.toLight, lighting.toLight.x, lighting.toLight.y, lighting.toLight.z);
  glBindVertexArray(state.vao);
  glBindBuffer(GL_ARRAY_BUFFER, state.instances);
  Upload(instances, instanceCount, changedFirst, changedCount);
  glEnable(GL_DEPTH_TEST);
  glDepthFunc(GL_LESS);
  glDepthMask(GL_TRUE);
  glEnable(GL_CULL_FACE);
  glCullFace(GL_BACK);
  glFrontFace(GL_CCW);
  glDisable(GL_BLEND);
  bool boxesBound = true;  // the box program and its vertices, as set above
  for (int r = 0; r < runCount; ++r) {
    const MeshRun& run = runs[r];
    if (run.mesh < BoxMeshId || run.mesh > PlaneMeshId || run.first < 0 || run.count <= 0 ||
        run.count > instanceCount - run.first) {
      continue;
    }
    if (run.mesh != BoxMeshId) {
      DrawShapeRun(instances, run, viewProjection, eye, lighting);
      boxesBound = false;
      continue;
    }
    if (!boxesBound) {
      glUseProgram(state.program);  // its uniforms were set above and stay
      glBindVertexArray(state.vao);
      boxesBound = true;
    }
    // Pieces of about equal size, a flush between them (see MinPieceInstances).
    const int pieces = std::clamp(run.count / MinPieceInstances, 1, MaxPieces);
    for (int p = 0; p < pieces; ++p) {
      const int first = run.first + run.count * p / pieces;
      const int end = run.first + run.count * (p + 1) / pieces;
      if (p > 0) glFlush();
      PointInstancesAt(first);
      glDrawElementsInstanced(GL_TRIANGLES, BoxIndexCount, GL_UNSIGNED_SHORT, nullptr, end - first);
      CountDrawCall();
    }
  }
  // The boxes are most of a frame's rasterising: started now, they are drawn while the main
  // thread does the rest of the frame (the program's own work, text, sprites).
  glFlush();
  glDisable(GL_CULL_FACE);
  glDisable(GL_DEPTH_TEST);
  glBindVertexArray(0);
  glBindBuffer(GL_ARRAY_BUFFER, 0);
  glUseProgram(0);
}

}  // namespace kit::backend
