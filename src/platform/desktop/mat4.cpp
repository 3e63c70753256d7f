/*
 * Builds the matrices that take points from object space to clip space. Vectors are columns, so
 * the right-hand matrix of a product acts first. The builders start from the identity a new Mat4
 * holds and overwrite just the elements they need.
 */
#include "desktop/mat4.h"

#include <cmath>

namespace rr {

Mat4 Mat4::translation(Vec3 t) {
  Mat4 r;
  r.at(0, 3) = t.x;
  r.at(1, 3) = t.y;
  r.at(2, 3) = t.z;
  return r;
}

Mat4 Mat4::scaling(Vec3 s) {
  Mat4 r;
  r.at(0, 0) = s.x;
  r.at(1, 1) = s.y;
  r.at(2, 2) = s.z;
  return r;
}

Mat4 Mat4::rotation(const Quat& q) {
  Mat4 r;
  // The columns of a rotation are the turned axes, so turning the three unit vectors gives the
  // matrix.
  Vec3 x = q * Vec3::right(), y = q * Vec3::up(), z = q * Vec3::forward();
  r.at(0, 0) = x.x, r.at(1, 0) = x.y, r.at(2, 0) = x.z;
  r.at(0, 1) = y.x, r.at(1, 1) = y.y, r.at(2, 1) = y.z;
  r.at(0, 2) = z.x, r.at(1, 2) = z.y, r.at(2, 2) = z.z;
  return r;
}

Mat4 Mat4::trs(Vec3 t, const Quat& r, Vec3 s) { return translation(t) * rotation(r) * scaling(s); }

// Undoes the eye's placement, first its position and then its turn. A point 5 ahead of the eye
// ends at z = -5.
Mat4 Mat4::view(Vec3 eye, const Quat& rotation) {
  // The engine looks down +Z with a left-handed frame; OpenGL looks down -Z with a
  // right-handed one. Mirroring Z converts one into the other.
  Mat4 inv = Mat4::rotation(rotation.inverse()) * Mat4::translation(-eye);
  Mat4 flip = Mat4::scaling({1, 1, -1});
  return flip * inv;
}

Mat4 Mat4::perspective(float fovYDegrees, float aspect, float nearZ, float farZ) {
  float f = 1.0f / std::tan(fovYDegrees * kDeg2Rad * 0.5f);
  Mat4 r;
  r.m[0] = f / aspect;
  r.m[5] = f;
  r.m[10] = (farZ + nearZ) / (nearZ - farZ);
  r.m[11] = -1;
  r.m[14] = 2 * farZ * nearZ / (nearZ - farZ);
  // Clears the identity's 1 so that w is exactly -z. With near 1 and far 3, z = -1 maps to -1 and
  // z = -3 to 3 / 3 = 1.
  r.m[15] = 0;
  return r;
}

Mat4 Mat4::orthographic(float l, float r, float b, float t, float n, float f) {
  Mat4 o;
  o.at(0, 0) = 2 / (r - l);
  o.at(1, 1) = 2 / (t - b);
  o.at(2, 2) = -2 / (f - n);
  o.at(0, 3) = -(r + l) / (r - l);
  o.at(1, 3) = -(t + b) / (t - b);
  o.at(2, 3) = -(f + n) / (f - n);
  return o;
}

Mat4 Mat4::operator*(const Mat4& o) const {
  Mat4 r;
  for (int c = 0; c < 4; ++c)
    for (int row = 0; row < 4; ++row) {
      float s = 0;
      for (int k = 0; k < 4; ++k) s += at(row, k) * o.at(k, c);
      r.at(row, c) = s;
    }
  return r;
}

Vec3 Mat4::transformPoint(Vec3 p) const {
  float x = at(0, 0) * p.x + at(0, 1) * p.y + at(0, 2) * p.z + at(0, 3);
  float y = at(1, 0) * p.x + at(1, 1) * p.y + at(1, 2) * p.z + at(1, 3);
  float z = at(2, 0) * p.x + at(2, 1) * p.y + at(2, 2) * p.z + at(2, 3);
  float w = at(3, 0) * p.x + at(3, 1) * p.y + at(3, 2) * p.z + at(3, 3);
  // A w close to zero has no finite image, so the point is returned undivided.
  return std::fabs(w) > 1e-12f ? Vec3{x / w, y / w, z / w} : Vec3{x, y, z};
}

float Mat4::linearDeterminant() const {
  return m[0] * (m[5] * m[10] - m[9] * m[6]) - m[4] * (m[1] * m[10] - m[9] * m[2]) + m[8] * (m[1] * m[6] - m[5] * m[2]);
}

}  // namespace rr
