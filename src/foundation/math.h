#pragma once
// Small value types shared by the whole program; single-precision arithmetic, angles in degrees.
#include <cmath>
#include <cstdint>

namespace math {

constexpr float kDegToRad = 0.01745f;
constexpr float kRadToDeg = 57.2957f;

struct Vec2 {
  float x = 0.0f, y = 0.0f;

  Vec2() = default;
  Vec2(float x_, float y_) : x(x_), y(y_) {}

  Vec2 operator+(const Vec2& o) const { return Vec2(x + o.x, y + o.y); }
  Vec2 operator-(const Vec2& o) const { return Vec2(x - o.x, y - o.y); }
  Vec2 operator-() const { return Vec2(-x, -y); }
  Vec2 operator*(float s) const { return Vec2(x * s, y * s); }
  Vec2 operator/(float s) const {
    float r = 1.0f / s;
    return Vec2(x * r, y * r);
  }
  Vec2& operator+=(const Vec2& o) {
    x += o.x;
    y += o.y;
    return *this;
  }
  Vec2& operator-=(const Vec2& o) {
    x -= o.x;
    y -= o.y;
    return *this;
  }
  Vec2& operator*=(float s) {
    x *= s;
    y *= s;
    return *this;
  }

  float Dot(const Vec2& o) const { return x * o.x + y * o.y; }
  float MagSqr() const { return x * x + y * y; }
  float Magnitude() const { return std::sqrt(MagSqr()); }
  // Divides by the length in place; a zero length counts as 1.
  void Normalize() {
    float len = Magnitude();
    if (len == 0.0f) len = 1.0f;
    x /= len;
    y /= len;
  }
  // Rotates in place by degrees (factor 0.01745).
  void Rotate(float degrees) {
    float r = degrees * kDegToRad;
    float c = std::cos(r), s = std::sin(r);
    float nx = c * x - s * y;
    float ny = c * y + s * x;
    x = nx;
    y = ny;
  }
};

inline Vec2 operator*(float s, const Vec2& v) { return Vec2(v.x * s, v.y * s); }

struct Vec3 {
  float x = 0.0f, y = 0.0f, z = 0.0f;

  Vec3() = default;
  Vec3(float x_, float y_, float z_) : x(x_), y(y_), z(z_) {}

  Vec3 operator+(const Vec3& o) const { return Vec3(x + o.x, y + o.y, z + o.z); }
  Vec3 operator-(const Vec3& o) const { return Vec3(x - o.x, y - o.y, z - o.z); }
  Vec3 operator-() const { return Vec3(-x, -y, -z); }
  Vec3 operator*(float s) const { return Vec3(x * s, y * s, z * s); }
  float Dot(const Vec3& o) const { return x * o.x + y * o.y + z * o.z; }
  Vec3 Cross(const Vec3& o) const { return Vec3(y * o.z - z * o.y, z * o.x - x * o.z, x * o.y - y * o.x); }
  float MagSqr() const { return x * x + y * y + z * z; }
  float Magnitude() const { return std::sqrt(MagSqr()); }
  void Normalize() {
    float len = Magnitude();
    if (len == 0.0f) len = 1.0f;
    x /= len;
    y /= len;
    z /= len;
  }
};

// Colours (red, green, blue, alpha) and rectangles.
struct Vec4 {
  float x = 0.0f, y = 0.0f, z = 0.0f, w = 0.0f;

  Vec4() = default;
  Vec4(float x_, float y_, float z_, float w_) : x(x_), y(y_), z(z_), w(w_) {}

  Vec4 operator+(const Vec4& o) const { return Vec4(x + o.x, y + o.y, z + o.z, w + o.w); }
  Vec4 operator-(const Vec4& o) const { return Vec4(x - o.x, y - o.y, z - o.z, w - o.w); }
  Vec4 operator*(float s) const { return Vec4(x * s, y * s, z * s, w * s); }
};

struct Mat4 {
  float m[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};

  Mat4 Copy() const { return *this; }
  float& operator[](int i) { return m[i]; }
  float operator[](int i) const { return m[i]; }
};

// Unit cross((0,0,1), v), or cross((0,1,0), v) when |v.z| > 0.99.
Vec3 PerpendicularFromZ(const Vec3& v);
// Unit cross((1,0,0), v), or cross((0,1,0), v) when |v.x| > 0.99.
Vec3 PerpendicularFromX(const Vec3& v);

// atan2(b.x - a.x, b.y - a.y) * 57.2957 + 180.
float AngleBetween(const Vec2& a, const Vec2& b);

// One-sided: centre of B minus centre of A below the sum of the half sizes, on both axes.
bool RectsOverlap(const Vec2& aMin, const Vec2& aMax, const Vec2& bMin, const Vec2& bMax);

// Turns an angle towards a target at a speed in degrees per second, the short way round.
class AngleTurner {
 public:
  AngleTurner() = default;
  explicit AngleTurner(float speed) : m_speed(speed) {}

  void SetAngle(float a) {
    m_current = a;
    m_target = a;
  }
  void SetTarget(float a) { m_target = a; }
  void SetSpeed(float s) { m_speed = s; }
  void SetSnap(bool snap) { m_bSnap = snap; }
  float GetAngle() const { return m_current; }
  float GetTarget() const { return m_target; }
  float GetSpeed() const { return m_speed; }
  void Update(float dt);
  // (-sin r, -sin(r + 1.57079)) with r the current angle in radians.
  Vec2 GetDirection() const;

 private:
  float m_current = 0.0f;
  float m_target = 0.0f;
  float m_speed = 0.0f;
  bool m_bSnap = true;
};

}  // namespace math
