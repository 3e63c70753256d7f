/*
 * Draws a frame in two passes: first the colliders' depth as the sun sees it, into a shadow map,
 * then colliders and particles in lit colour to the window. init builds the shaders, the map and
 * the shared box and sphere meshes, and must succeed before render is called. Each frame render
 * fixes the eye and the pixel scale, collect turns the scene into items that point at cached GPU
 * meshes, and drawItems issues one list for one program. The renderer owns the meshes, in members
 * and maps whose elements do not move, so the items' pointers hold.
 */
#include "desktop/renderer.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <tuple>

#include "core/engine.h"
#include "desktop/gl.h"
#include "desktop/mesh_data.h"
#include "render/surface.h"
#include "physics/box_collider.h"
#include "physics/capsule_collider.h"
#include "physics/mesh_collider.h"
#include "physics/rigid_body.h"
#include "physics/sphere_collider.h"
#include "render/camera.h"
#include "render/particle_system.h"
#include "scene/layers.h"

namespace rr {

namespace {

// The sun's 60 m box in 6 cm texels, filtered over 3 x 3 of them: a limb's shadow stays
// a limb's, at a quarter of the memory of 2048 and far less binning for a software
// rasteriser.
constexpr int kShadowSize = 1024;
// 16 bits span the sun's 120 m depth range in under 2 mm steps, far finer than the shadow
// bias, at half the memory of 24 (which a software rasteriser stores in 32).
constexpr GLenum kShadowFormat = GL_DEPTH_COMPONENT16;

// Locations 0 and 1 are the attribute slots that upload fills. Normals go through the inverse
// transpose to stay square to a surface under uneven scale: stretched twofold along X, a normal of
// (0.71, 0.71, 0) becomes (0.45, 0.89, 0), where the model matrix alone would tilt it to (0.89,
// 0.45, 0).
const char* kLitVertex = R"(#version 330 core
layout(location = 0) in vec3 position;
layout(location = 1) in vec3 normal;
uniform mat4 model;
uniform mat4 viewProjection;
uniform mat4 lightViewProjection;
out vec3 worldNormal;
out vec3 worldPosition;
out vec4 lightPosition;
void main() {
  vec4 world = model * vec4(position, 1.0);
  worldPosition = world.xyz;
  worldNormal = normalize(mat3(transpose(inverse(model))) * normal);
  lightPosition = lightViewProjection * world;
  gl_Position = viewProjection * world;
}
)";

// Points beside or beyond the sun's box count as lit. The bias is 0.0005 on a face square to the
// sun and 0.0015 where the light only grazes it, so that a face does not shadow itself; nine
// compared samples are averaged to soften the edge. Fog starts 40 m from the eye, is 0.5 at 100 m
// and stops at 0.7 from 124 m on.
const char* kLitFragment = R"(#version 330 core
in vec3 worldNormal;
in vec3 worldPosition;
in vec4 lightPosition;
uniform vec4 color;
uniform float glow;
uniform vec3 sunDirection;
uniform vec3 eye;
uniform sampler2DShadow shadowMap;
out vec4 fragColor;
float shadow(vec3 n) {
  vec3 p = lightPosition.xyz / lightPosition.w * 0.5 + 0.5;
  if (p.x < 0.0 || p.x > 1.0 || p.y < 0.0 || p.y > 1.0 || p.z > 1.0) return 1.0;
  float bias = max(0.0015 * (1.0 - dot(n, -sunDirection)), 0.0005);
  float lit = 0.0;
  vec2 texel = 1.0 / vec2(textureSize(shadowMap, 0));
  for (int x = -1; x <= 1; ++x)
    for (int y = -1; y <= 1; ++y)
      lit += texture(shadowMap, vec3(p.xy + vec2(x, y) * texel, p.z - bias));
  return lit / 9.0;
}
void main() {
  vec3 n = normalize(worldNormal);
  float diffuse = max(dot(n, -sunDirection), 0.0) * shadow(n);
  // Sky above, warm bounce below: shapes keep their form in shadow.
  vec3 ambient = mix(vec3(0.28, 0.26, 0.24), vec3(0.45, 0.5, 0.58), n.y * 0.5 + 0.5);
  vec3 lit = color.rgb * (ambient + vec3(1.0, 0.96, 0.88) * diffuse * 0.85);
  vec3 v = normalize(eye - worldPosition);
  vec3 h = normalize(v - sunDirection);
  lit += vec3(0.12) * pow(max(dot(n, h), 0.0), 32.0) * diffuse;
  lit = mix(lit, color.rgb, glow);  // effects light themselves
  float fog = clamp((length(eye - worldPosition) - 40.0) / 120.0, 0.0, 0.7);
  fragColor = vec4(mix(lit, vec3(0.62, 0.72, 0.82), fog), color.a);
}
)";

// Reads the same vertex buffers as the lit shader but needs the position alone. Its
// lightViewProjection must be the matrix the lit pass gets, or the depths compared there would
// belong to another view.
const char* kShadowVertex = R"(#version 330 core
layout(location = 0) in vec3 position;
uniform mat4 model;
uniform mat4 lightViewProjection;
void main() { gl_Position = lightViewProjection * model * vec4(position, 1.0); }
)";

const char* kShadowFragment = R"(#version 330 core
void main() {}
)";

// Returns 0 on failure, with the driver's log in error, cut to fit the 1024-byte buffer; the
// failed shader is already deleted by then.
GLuint compile(GLenum kind, const char* source, std::string& error) {
  GLuint s = glCreateShader(kind);
  glShaderSource(s, 1, &source, nullptr);
  glCompileShader(s);
  GLint ok = 0;
  glGetShaderiv(s, GL_COMPILE_STATUS, &ok);
  if (!ok) {
    char log[1024];
    glGetShaderInfoLog(s, sizeof log, nullptr, log);
    error = std::string("shader: ") + log;
    glDeleteShader(s);
    return 0;
  }
  return s;
}

GLuint link(const char* vs, const char* fs, std::string& error) {
  GLuint v = compile(GL_VERTEX_SHADER, vs, error);
  if (!v) return 0;
  GLuint f = compile(GL_FRAGMENT_SHADER, fs, error);
  if (!f) return 0;
  GLuint p = glCreateProgram();
  glAttachShader(p, v);
  glAttachShader(p, f);
  glLinkProgram(p);
  // Deleting an attached shader only marks it: GL frees it together with the program that holds
  // it.
  glDeleteShader(v);
  glDeleteShader(f);
  GLint ok = 0;
  glGetProgramiv(p, GL_LINK_STATUS, &ok);
  if (!ok) {
    char log[1024];
    glGetProgramInfoLog(p, sizeof log, nullptr, log);
    error = std::string("program: ") + log;
    glDeleteProgram(p);
    return 0;
  }
  return p;
}

// A colour from the object's role when the scene gives none.
Color roleColor(const Object& o, bool dynamic) {
  const std::string& layer = Layers::layerToName(o.layer());
  if (layer == "Player" || layer == "Ragdoll" || layer == "RagdollHands") return {0.95f, 0.55f, 0.18f, 1};
  if (o.compareTag("ENEMY")) return {0.85f, 0.2f, 0.22f, 1};
  if (o.compareTag("CanBeGrabbed")) return {0.25f, 0.55f, 0.9f, 1};
  if (o.compareTag("DestructableObj")) return {0.65f, 0.45f, 0.3f, 1};
  return dynamic ? Color{0.3f, 0.7f, 0.65f, 1} : Color{0.72f, 0.72f, 0.68f, 1};
}

}  // namespace

// A closed shape's faces turned from the eye are hidden by its others; a scale that
// mirrors the shape turns its corners' order round.
Renderer::Cull Renderer::closedShape(const Mat4& model) {
  // The sign tells whether the scale mirrors: (-1, 1, 1) gives -1 and turns the corners' order,
  // (-1, -1, 1) gives 1 and keeps it. A zero or non-finite determinant has no usable sign, so both
  // sides are drawn.
  const float det = model.linearDeterminant();
  if (det == 0 || !std::isfinite(det)) return Cull::None;
  return det > 0 ? Cull::Back : Cull::MirroredBack;
}

Renderer::~Renderer() {
  auto release = [](GpuMesh& m) {
    if (m.vao) glDeleteVertexArrays(1, &m.vao);
    if (m.vbo) glDeleteBuffers(1, &m.vbo);
    if (m.ebo) glDeleteBuffers(1, &m.ebo);
  };
  if (!litProgram_) return;  // never initialised: no context to talk to
  release(box_);
  for (GpuMesh& m : spheres_) release(m);
  for (auto& [k, m] : capsules_) release(m);
  for (auto& [k, m] : meshes_) release(m);
  glDeleteProgram(litProgram_);
  glDeleteProgram(shadowProgram_);
  glDeleteFramebuffers(1, &shadowFbo_);
  glDeleteTextures(1, &shadowTexture_);
}

bool Renderer::init(std::string& error) {
  // Linked first because the destructor takes a non-zero litProgram_ as the sign that there is a
  // context with objects to free. A later failure returns false and leaves what exists to the
  // destructor.
  litProgram_ = link(kLitVertex, kLitFragment, error);
  if (!litProgram_) return false;
  shadowProgram_ = link(kShadowVertex, kShadowFragment, error);
  if (!shadowProgram_) return false;

  glGenTextures(1, &shadowTexture_);
  glBindTexture(GL_TEXTURE_2D, shadowTexture_);
  // A texel until the first frame with something to cast a shadow: screens of buttons and
  // pictures alone never pay for the full map.
  glTexImage2D(GL_TEXTURE_2D, 0, kShadowFormat, 1, 1, 0, GL_DEPTH_COMPONENT, GL_UNSIGNED_SHORT, nullptr);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  // The shader's 3 x 3 samples can reach past the border; clamping gives them the edge texel and
  // not the far side of the map.
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  // sampler2DShadow needs compare mode: a comparison yields 1, meaning lit, where the given depth
  // is at most the stored one, and 0 behind it.
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_REF_TO_TEXTURE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_FUNC, GL_LEQUAL);
  glGenFramebuffers(1, &shadowFbo_);
  glBindFramebuffer(GL_FRAMEBUFFER, shadowFbo_);
  glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, shadowTexture_, 0);
  // With depth as the only attachment, colour output has to be off for the framebuffer to count as
  // complete.
  glDrawBuffer(GL_NONE);
  glReadBuffer(GL_NONE);
  bool complete = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  if (!complete) {
    error = "shadow framebuffer incomplete";
    return false;
  }
  box_ = upload(makeBox());
  for (int level = 0; level < kRoundLevels; ++level) {
    const RoundCut cut = roundCut(level);
    spheres_[level] = upload(makeSphere(cut.rings * 2, cut.segments));
  }
  return true;
}

// GpuMesh frees nothing by itself, so the caller must keep the result where the destructor
// releases it.
Renderer::GpuMesh Renderer::upload(const MeshData& data) {
  GpuMesh m;
  glGenVertexArrays(1, &m.vao);
  glBindVertexArray(m.vao);
  glGenBuffers(1, &m.vbo);
  glBindBuffer(GL_ARRAY_BUFFER, m.vbo);
  glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(data.vertices.size() * sizeof(float)), data.vertices.data(),
               GL_STATIC_DRAW);
  glGenBuffers(1, &m.ebo);
  // The vertex array records this binding, so it has to be bound already; drawItems then binds the
  // vertex array alone.
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, m.ebo);
  glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(data.indices.size() * sizeof(uint32_t)),
               data.indices.data(), GL_STATIC_DRAW);
  glEnableVertexAttribArray(0);
  glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, 6 * sizeof(float), nullptr);
  glEnableVertexAttribArray(1);
  glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, 6 * sizeof(float), reinterpret_cast<void*>(3 * sizeof(float)));
  glBindVertexArray(0);
  m.count = static_cast<int>(data.indices.size());
  return m;
}

const Renderer::GpuMesh& Renderer::capsule(float radius, float height, int level) {
  // Rounding to whole millimetres lets nearly equal sizes share a mesh: radius 0.25 and height 1.8
  // at level 1 give (250, 1800, 1). The first size to use a key sets the mesh for the others.
  auto key = std::make_tuple(static_cast<int>(std::lround(radius * 1000)), static_cast<int>(std::lround(height * 1000)), level);
  auto it = capsules_.find(key);
  if (it == capsules_.end()) {
    const RoundCut cut = roundCut(level);
    it = capsules_.emplace(key, upload(makeCapsule(radius, height, cut.rings, cut.segments))).first;
  }
  return it->second;
}

int Renderer::levelFor(Vec3 centre, float radius) const {
  // The floor of 5 cm keeps the division finite when the eye sits at the centre. With 624 pixels
  // per unit, a radius of 0.5 at 10 m shows as about 31 pixels.
  const float away = std::max(distance(centre, eye_), 0.05f);
  return roundLevel(std::fabs(radius) * pixelsPerUnit_ / away);
}

void Renderer::collect(Engine& engine) {
  items_.clear();
  for (Component* c : engine.liveComponents()) {
    auto* collider = dynamic_cast<Collider*>(c);
    if (!collider || !collider->isActiveAndEnabled() || collider->isTrigger) continue;
    Object& o = collider->object();
    const Surface* surface = o.getComponent<Surface>();
    if (surface && !surface->visible) continue;
    const Transform& t = o.transform();
    Vec3 lossy = t.lossyScale();
    // Scale is left out here because each shape takes it in its own way: the box per axis, the
    // sphere by its largest axis, the capsule in the mesh itself.
    Mat4 world = Mat4::trs(t.position(), t.rotation(), Vec3::one());
    Mat4 offset = Mat4::translation(scale(collider->center, lossy));
    bool dynamic = collider->attachedRigidBody() && !collider->attachedRigidBody()->isKinematic;
    Color color = surface ? surface->color : roleColor(o, dynamic);

    if (auto* box = dynamic_cast<BoxCollider*>(collider)) {
      Mat4 model = world * offset * Mat4::scaling(scale(box->size, lossy));
      items_.push_back({&box_, model, color, closedShape(model)});
    } else if (auto* sphere = dynamic_cast<SphereCollider*>(collider)) {
      // The largest axis keeps the sphere round under uneven scale. The mesh has radius 0.5, so s
      // is the diameter: radius 0.5 with scale (1, 3, 2) gives 3.
      float s = sphere->radius * 2 * std::max({std::fabs(lossy.x), std::fabs(lossy.y), std::fabs(lossy.z)});
      Mat4 model = world * offset * Mat4::scaling({s, s, s});
      const GpuMesh& mesh = spheres_[levelFor(model.transformPoint({0, 0, 0}), s / 2)];
      items_.push_back({&mesh, model, color, closedShape(model)});
    } else if (auto* cap = dynamic_cast<CapsuleCollider*>(collider)) {
      // Radius scales with the two other axes, height with the capsule's own.
      int axis = static_cast<int>(cap->direction);
      float a[3] = {std::fabs(lossy.x), std::fabs(lossy.y), std::fabs(lossy.z)};
      // For a capsule along Y with scale (2, 3, 1), along is 3 and across is max(1, 2) = 2.
      float along = a[axis], across = std::max(a[(axis + 1) % 3], a[(axis + 2) % 3]);
      // The mesh stands along Y, and a quarter turn lays it along X or Z. Either sense of turn
      // would do, as both ends are alike.
      Quat turn = axis == 0 ? Quat::euler(0, 0, 90) : axis == 2 ? Quat::euler(90, 0, 0) : Quat::identity();
      // No scaling in this matrix: stretching the mesh would deform its round caps, so the size is
      // built into the vertices.
      Mat4 model = world * offset * Mat4::rotation(turn);
      const float radius = cap->radius * across;
      // makeCapsule needs a height of at least two radii: radius 0.5 with height 0.6 is raised to
      // 1, which leaves a ball.
      const GpuMesh& mesh = capsule(radius, std::max(cap->height * along, 2 * radius),
                                    levelFor(model.transformPoint({0, 0, 0}), radius));
      items_.push_back({&mesh, model, color, closedShape(model)});
    } else if (auto* meshCollider = dynamic_cast<MeshCollider*>(collider)) {
      // Both parts of the handle form the key, so another generation in the same slot gets a mesh
      // of its own. The triangles are read once per key and reused in later frames.
      auto key = std::make_pair(meshCollider->handleSlot(), meshCollider->handleGeneration());
      auto it = meshes_.find(key);
      if (it == meshes_.end()) {
        TriangleMesh tm = meshCollider->resolvedMesh();
        std::vector<uint32_t> indices(tm.triangles.begin(), tm.triangles.end());
        it = meshes_.emplace(key, upload(makeFlat(tm.vertices, indices))).first;
      }
      // The cull mode stays None, since a triangle mesh may be open and show its inner side.
      items_.push_back({&it->second, world * Mat4::scaling(lossy), color});
    }
  }
  // Shapes of one colour go one after another: the colour is the fragment shader's own
  // uniform, and a software rasteriser keeps a copy of that shader's whole state for
  // every change of it until the frame is drawn (a GPU too likes fewer changes). The
  // shapes are opaque and depth-tested, so their order does not show.
  std::stable_sort(items_.begin(), items_.end(), [](const Item& a, const Item& b) {
    return std::tie(a.color.r, a.color.g, a.color.b, a.color.a, a.mesh) <
           std::tie(b.color.r, b.color.g, b.color.b, b.color.a, b.mesh);
  });
  effects_.clear();
  for (ParticleSystem* system : ParticleSystem::live()) {
    const bool ball = system->shape == ParticleShape::Ball;
    const Vec3 proportions = ball ? Vec3::one() : system->boxScale;
    for (const ParticleSystem::Particle& p : system->particles()) {
      const float s = system->sizeOf(p);
      if (s <= 0) continue;
      Mat4 model = Mat4::trs(p.position, p.rotation, Vec3::one()) * Mat4::scaling(proportions * s);
      const GpuMesh* mesh = ball ? &spheres_[levelFor(p.position, s / 2)] : &box_;
      effects_.push_back({mesh, model, p.color, closedShape(model)});
    }
  }
}

void Renderer::drawItems(const std::vector<Item>& items, uint32_t program, bool shadowPass) {
  GLint model = glGetUniformLocation(program, "model");
  GLint color = shadowPass ? -1 : glGetUniformLocation(program, "color");
  // The view mirrors Z (engine axes into OpenGL's), so outward faces arrive clockwise.
  Cull state = Cull::None;
  glDisable(GL_CULL_FACE);
  glCullFace(GL_BACK);
  for (const Item& item : items) {
    // GL is told only when the mode differs from the last item's. Leaving None sets the winding
    // and then enables culling; going between the two closed modes changes the winding alone.
    if (item.cull != state) {
      if (item.cull == Cull::None)
        glDisable(GL_CULL_FACE);
      else
        glFrontFace(item.cull == Cull::Back ? GL_CW : GL_CCW);
      if (state == Cull::None) glEnable(GL_CULL_FACE);
      state = item.cull;
    }
    glUniformMatrix4fv(model, 1, GL_FALSE, item.model.m);
    if (color >= 0) glUniform4f(color, item.color.r, item.color.g, item.color.b, item.color.a);
    glBindVertexArray(item.mesh->vao);
    glDrawElements(GL_TRIANGLES, item.mesh->count, GL_UNSIGNED_INT, nullptr);
  }
  glBindVertexArray(0);
  glDisable(GL_CULL_FACE);
  glFrontFace(GL_CCW);
}

void Renderer::render(Engine& engine, int width, int height) {
  auto started = std::chrono::steady_clock::now();

  // The eye: the camera on top, or a view over the scene's origin when there is none.
  Vec3 eye{0, 6, -12};
  Quat look = Quat::lookRotation(Vec3{0, 1, 0} - eye);
  float fov = 60, nearZ = 0.1f, farZ = 500;
  if (Camera* cam = Camera::drawing()) {
    eye = cam->transform().position();
    look = cam->transform().rotation();
    fov = cam->fieldOfView;
    nearZ = cam->nearClipPlane;
    farZ = cam->farClipPlane;
  }
  float aspect = height > 0 ? static_cast<float>(width) / static_cast<float>(height) : 1;
  viewProjection_ = Mat4::perspective(fov, aspect, nearZ, farZ) * Mat4::view(eye, look);
  eye_ = eye;
  // This and eye_ must be set before collect, which picks each round shape's cut by them. It is
  // half the window's height over the tangent of half the view angle: 720 pixels at 60 degrees
  // give 360 / 0.577 = 624.
  pixelsPerUnit_ = static_cast<float>(std::max(height, 1)) / 2 / std::tan(fov * kDeg2Rad / 2);
  collect(engine);

  // The sun's box follows the eye so shadows stay sharp where the player looks.
  Vec3 sun = Vec3{-0.4f, -1.0f, 0.35f}.normalized();
  Vec3 focus = eye + look * Vec3::forward() * 12.0f;
  Quat sunLook = Quat::lookRotation(sun, std::fabs(sun.y) > 0.99f ? Vec3::forward() : Vec3::up());
  // The light's viewpoint stands 60 m back from the focus, which puts the focus midway through the
  // 120 m of depth and at the centre of the box.
  Mat4 lightViewProjection = Mat4::orthographic(-30, 30, -30, 30, 0.1f, 120) * Mat4::view(focus - sun * 60.0f, sunLook);

  glEnable(GL_DEPTH_TEST);

  // Done once, on the first frame with anything to draw. The texture keeps its name, so it stays
  // attached to the framebuffer.
  if (!shadowSized_ && !(items_.empty() && effects_.empty())) {
    glBindTexture(GL_TEXTURE_2D, shadowTexture_);
    glTexImage2D(GL_TEXTURE_2D, 0, kShadowFormat, kShadowSize, kShadowSize, 0, GL_DEPTH_COMPONENT, GL_UNSIGNED_SHORT,
                 nullptr);
    glBindTexture(GL_TEXTURE_2D, 0);
    shadowSized_ = true;
  }
  const int shadowSize = shadowSized_ ? kShadowSize : 1;
  glBindFramebuffer(GL_FRAMEBUFFER, shadowFbo_);
  glViewport(0, 0, shadowSize, shadowSize);
  glClear(GL_DEPTH_BUFFER_BIT);
  glUseProgram(shadowProgram_);
  glUniformMatrix4fv(glGetUniformLocation(shadowProgram_, "lightViewProjection"), 1, GL_FALSE, lightViewProjection.m);
  glEnable(GL_POLYGON_OFFSET_FILL);
  // Pushes the stored depth away from the sun, more on steep faces, to add to the shader's bias.
  // It is switched off before the window is drawn, or the visible depth would shift too.
  glPolygonOffset(2.0f, 4.0f);
  drawItems(items_, shadowProgram_, true);
  glDisable(GL_POLYGON_OFFSET_FILL);
  glBindFramebuffer(GL_FRAMEBUFFER, 0);

  glViewport(0, 0, width, height);
  // The same colour the lit shader fades to as fog, so distant shapes blend into the background.
  glClearColor(0.62f, 0.72f, 0.82f, 1);
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  glUseProgram(litProgram_);
  glUniformMatrix4fv(glGetUniformLocation(litProgram_, "viewProjection"), 1, GL_FALSE, viewProjection_.m);
  glUniformMatrix4fv(glGetUniformLocation(litProgram_, "lightViewProjection"), 1, GL_FALSE, lightViewProjection.m);
  glUniform3f(glGetUniformLocation(litProgram_, "sunDirection"), sun.x, sun.y, sun.z);
  glUniform3f(glGetUniformLocation(litProgram_, "eye"), eye.x, eye.y, eye.z);
  glActiveTexture(GL_TEXTURE0);
  glBindTexture(GL_TEXTURE_2D, shadowTexture_);
  glUniform1i(glGetUniformLocation(litProgram_, "shadowMap"), 0);
  const GLint glow = glGetUniformLocation(litProgram_, "glow");
  glUniform1f(glow, 0);
  drawItems(items_, litProgram_, false);
  // Effects cast no shadows and glow.
  glUniform1f(glow, 0.55f);
  drawItems(effects_, litProgram_, false);
  glUseProgram(0);

  // Each shape counts once, though colliders are drawn in both passes. The time is the CPU's: the
  // GPU may still be working.
  stats_.drawn = static_cast<int>(items_.size() + effects_.size());
  stats_.issueMs = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - started).count();
}

}  // namespace rr
