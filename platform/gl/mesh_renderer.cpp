// Meshes: the unit box in one vertex and index buffer, drawn instanced from one instance
// buffer (three matrix rows and a diffuse colour per object). Lighting is per face: the
// normal is constant over a face, so the vertex shader lights it and passes the colour flat.
//
// The box is drawn from its 8 corners rather than 24 face vertices: llvmpipe shades each
// vertex on the main thread, which bounds the frame at high loads. A flat output takes the
// value of a triangle's provoking vertex (gl.h's ProvokingCorner: the first on the desktop,
// the last in WebGL2), so each face gives one corner its normal and both its triangles have
// that corner in that place.
#include <algorithm>
#include <array>
#include <cstddef>

#include "platform/backend_draw.h"
#include "platform/core/matrices.h"
#include "platform/gl/gl_util.h"
#include "platform/gl/renderers.h"

namespace kit::backend {
namespace {

constexpr const char* VertexShader = R"(
layout(location = 0) in vec3 position;
layout(location = 1) in vec3 normal;
layout(location = 2) in vec4 row0;
layout(location = 3) in vec4 row1;
layout(location = 4) in vec4 row2;
layout(location = 5) in vec4 diffuse;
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

struct {
  GLuint program = 0;
  GLint viewProjection = -1, ambient = -1, lightColour = -1, toLight = -1;
  GLuint vao = 0;
  GLuint boxVertices = 0;
  GLuint boxIndices = 0;
  GLuint instances = 0;
  int capacity = 0;  // instances the buffer holds
} state;

constexpr GLsizei Stride = sizeof(MeshInstance);
constexpr int BoxMeshId = 1;  // the only mesh so far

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

}  // namespace

bool InitMeshRenderer() {
  state.program = CompileProgram("meshes", VertexShader, FragmentShader);
  if (state.program == 0) return false;
  state.viewProjection = glGetUniformLocation(state.program, "viewProjection");
  state.ambient = glGetUniformLocation(state.program, "ambient");
  state.lightColour = glGetUniformLocation(state.program, "lightColour");
  state.toLight = glGetUniformLocation(state.program, "toLight");

  const CornerBox box = MakeCornerBox();
  glGenVertexArrays(1, &state.vao);
  glBindVertexArray(state.vao);
  glGenBuffers(1, &state.boxVertices);
  glBindBuffer(GL_ARRAY_BUFFER, state.boxVertices);
  glBufferData(GL_ARRAY_BUFFER, sizeof box.vertices, box.vertices.data(), GL_STATIC_DRAW);
  FloatAttribute(0, 3, sizeof(BoxVertex), offsetof(BoxVertex, position));
  FloatAttribute(1, 3, sizeof(BoxVertex), offsetof(BoxVertex, normal));
  glEnableVertexAttribArray(0);
  glEnableVertexAttribArray(1);
  glGenBuffers(1, &state.boxIndices);
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, state.boxIndices);  // kept by the VAO
  glBufferData(GL_ELEMENT_ARRAY_BUFFER, sizeof box.indices, box.indices.data(), GL_STATIC_DRAW);
  glGenBuffers(1, &state.instances);
  for (GLuint i = 2; i <= 5; ++i) {
    glEnableVertexAttribArray(i);
    glVertexAttribDivisor(i, 1);
  }
  glBindVertexArray(0);
  glBindBuffer(GL_ARRAY_BUFFER, 0);
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, 0);
  // Set once for the context rather than around each draw (a state change llvmpipe
  // revalidates): the quad renderers' flat values are the same on every corner.
  UseProvokingCorner();
  return true;
}

void ShutDownMeshRenderer() {
  DeleteProgram(state.program);
  if (state.vao) glDeleteVertexArrays(1, &state.vao);
  const GLuint buffers[] = {state.boxVertices, state.boxIndices, state.instances};
  for (GLuint b : buffers) {
    if (b) glDeleteBuffers(1, &b);
  }
  state = {};
}

int BoxMesh() { return state.program ? BoxMeshId : 0; }

void DrawMeshRuns(const MeshInstance* instances, int instanceCount, int changedFirst,
                  int changedCount, const MeshRun* runs, int runCount,
                  const Mat4& viewProjection, const Lighting& lighting) {
  if (state.program == 0 || instanceCount <= 0) return;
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
  for (int r = 0; r < runCount; ++r) {
    const MeshRun& run = runs[r];
    if (run.mesh != BoxMeshId || run.first < 0 || run.count <= 0 ||
        run.count > instanceCount - run.first) {
      continue;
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
