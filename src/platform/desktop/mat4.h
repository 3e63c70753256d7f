#pragma once
// Column-major 4x4 matrices for the renderer, laid out as OpenGL reads them.
#include "core/math.h"

namespace rr {

struct Mat4 {
  float m[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};

  static Mat4 identity() { return {}; }
  static Mat4 translation(Vec3 t);
  static Mat4 scaling(Vec3 s);
  static Mat4 rotation(const Quat& q);
  static Mat4 trs(Vec3 t, const Quat& r, Vec3 s);
  // View matrix of an eye at `eye` looking along `forward` (engine axes: +Z forward).
  static Mat4 view(Vec3 eye, const Quat& rotation);
  static Mat4 perspective(float fovYDegrees, float aspect, float nearZ, float farZ);
  static Mat4 orthographic(float left, float right, float bottom, float top, float nearZ, float farZ);

  Mat4 operator*(const Mat4& o) const;
  Vec3 transformPoint(Vec3 p) const;
  // Of the upper-left 3 x 3: how the matrix scales volumes, negative when it mirrors
  // (which turns the order of a triangle's corners round).
  float linearDeterminant() const;
  float& at(int row, int col) { return m[col * 4 + row]; }
  float at(int row, int col) const { return m[col * 4 + row]; }
};

}  // namespace rr
