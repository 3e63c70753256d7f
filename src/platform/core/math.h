/*
 * Vector and quaternion operators work on copies and return new values; only Vec3's compound
 * assignments change their operand. The short helpers are inline here, while the trigonometric
 * rotation work lives in math.cpp. Equality compares floats exactly, so results reached by
 * different arithmetic may compare unequal.
 */
#pragma once
// Small value types shared by every layer. Rotations follow the engine's convention:
// left-handed, Y up, Z forward; Euler angles in degrees applied Z, then X, then Y.
#include <algorithm>
#include <cmath>

namespace rr {

inline constexpr float kPi = 3.14159265358979323846f;
// Public angles are in degrees but the standard trigonometric functions take radians, so
// conversion happens at each such call.
inline constexpr float kDeg2Rad = kPi / 180.0f;
inline constexpr float kRad2Deg = 180.0f / kPi;

struct Vec2 {
  float x = 0, y = 0;

  constexpr Vec2() = default;
  constexpr Vec2(float x_, float y_) : x(x_), y(y_) {}

  static constexpr Vec2 zero() { return {0, 0}; }
  constexpr Vec2 operator+(Vec2 o) const { return {x + o.x, y + o.y}; }
  constexpr Vec2 operator-(Vec2 o) const { return {x - o.x, y - o.y}; }
  constexpr Vec2 operator*(float s) const { return {x * s, y * s}; }
  // The divisor is not checked: zero gives infinities or NaN.
  constexpr Vec2 operator/(float s) const { return {x / s, y / s}; }
  constexpr bool operator==(const Vec2&) const = default;
  float length() const { return std::sqrt(x * x + y * y); }
};

// Component-wise product.
constexpr Vec2 scale(Vec2 a, Vec2 b) { return {a.x * b.x, a.y * b.y}; }

struct Vec3 {
  float x = 0, y = 0, z = 0;

  constexpr Vec3() = default;
  constexpr Vec3(float x_, float y_, float z_) : x(x_), y(y_), z(z_) {}

  static constexpr Vec3 zero() { return {0, 0, 0}; }
  static constexpr Vec3 one() { return {1, 1, 1}; }
  static constexpr Vec3 up() { return {0, 1, 0}; }
  static constexpr Vec3 down() { return {0, -1, 0}; }
  static constexpr Vec3 forward() { return {0, 0, 1}; }
  static constexpr Vec3 back() { return {0, 0, -1}; }
  static constexpr Vec3 right() { return {1, 0, 0}; }
  static constexpr Vec3 left() { return {-1, 0, 0}; }

  constexpr Vec3 operator+(Vec3 o) const { return {x + o.x, y + o.y, z + o.z}; }
  constexpr Vec3 operator-(Vec3 o) const { return {x - o.x, y - o.y, z - o.z}; }
  constexpr Vec3 operator-() const { return {-x, -y, -z}; }
  constexpr Vec3 operator*(float s) const { return {x * s, y * s, z * s}; }
  constexpr Vec3 operator/(float s) const { return {x / s, y / s, z / s}; }
  Vec3& operator+=(Vec3 o) { return *this = *this + o; }
  Vec3& operator-=(Vec3 o) { return *this = *this - o; }
  Vec3& operator*=(float s) { return *this = *this * s; }
  constexpr bool operator==(const Vec3&) const = default;

  float length() const { return std::sqrt(x * x + y * y + z * z); }
  // Avoids the square root, so limits compared with it must be squared too: a length of 1e-6 is
  // 1e-12 here.
  constexpr float lengthSquared() const { return x * x + y * y + z * z; }
  // A vector of length 1e-6 or less gives zero, not a unit vector. Callers that need a direction
  // must test for that, as lookRotation does.
  Vec3 normalized() const {
    float l = length();
    return l > 1e-6f ? *this / l : Vec3{};
  }
};

constexpr Vec3 operator*(float s, Vec3 v) { return v * s; }
constexpr float dot(Vec3 a, Vec3 b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
// Order matters, since swapping the operands flips the sign. cross(up, forward) is right: (0,1,0)
// and (0,0,1) give (1,0,0). lookRotation builds its axes on this.
constexpr Vec3 cross(Vec3 a, Vec3 b) {
  return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}
constexpr Vec3 scale(Vec3 a, Vec3 b) { return {a.x * b.x, a.y * b.y, a.z * b.z}; }
inline float distance(Vec3 a, Vec3 b) { return (a - b).length(); }
// False if even one component is NaN or infinite.
inline bool isFinite(Vec3 v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }
// t is not clamped, unlike in slerp: from 0 to 10, a t of 1.5 gives 15.
constexpr Vec3 lerp(Vec3 a, Vec3 b, float t) { return a + (b - a) * t; }
// Angle between two directions, in degrees.
float angleBetween(Vec3 a, Vec3 b);

// For a unit rotation, x, y, z hold the axis times the sine of half the angle and w holds the
// cosine. The default w of 1 therefore means no rotation, which identity() relies on.
struct Quat {
  float x = 0, y = 0, z = 0, w = 1;

  constexpr Quat() = default;
  constexpr Quat(float x_, float y_, float z_, float w_) : x(x_), y(y_), z(z_), w(w_) {}

  static constexpr Quat identity() { return {}; }
  static Quat angleAxis(float degrees, Vec3 axis);
  static Quat euler(Vec3 degrees);
  static Quat euler(float x, float y, float z) { return euler(Vec3{x, y, z}); }
  // Rotation whose forward is `forward` and whose up is as close to `up` as it can be.
  static Quat lookRotation(Vec3 forward, Vec3 up = Vec3::up());
  // Shortest rotation turning one direction onto the other; input lengths don't matter, and a zero
  // vector gives identity.
  static Quat fromTo(Vec3 from, Vec3 to);

  Quat operator*(const Quat& o) const;
  Vec3 operator*(Vec3 v) const;
  constexpr bool operator==(const Quat&) const = default;

  // Divides by the squared length, so it also undoes a quaternion that isn't unit length.
  Quat inverse() const;
  Quat normalized() const;
  Vec3 eulerAngles() const;  // degrees, each in [0, 360)
};

float dot(const Quat& a, const Quat& b);
Quat slerp(Quat a, Quat b, float t);
// Angle between two rotations, in degrees.
float angleBetween(const Quat& a, const Quat& b);

// Defaults to opaque white; components are not limited to 0..1.
struct Color {
  float r = 1, g = 1, b = 1, a = 1;
  constexpr bool operator==(const Color&) const = default;
};

inline float clamp01(float v) { return std::clamp(v, 0.0f, 1.0f); }
// Lands exactly on the target instead of overshooting: from 3 towards 10 by 4 gives 7, then 10.
// maxDelta should not be negative, as that moves away from the target.
inline float moveTowards(float current, float target, float maxDelta) {
  if (std::fabs(target - current) <= maxDelta) return target;
  return current + (target > current ? maxDelta : -maxDelta);
}

}  // namespace rr
