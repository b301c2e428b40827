#pragma once
// Cameras: a look-at basis and projection parameters with six frustum sides. All drawing is 2D
// with pre-transformed vertices, so the matrices handed to the renderer stay identity; the frame
// camera brackets a frame (begin, clear, end, present).
#include <cstdint>

#include "foundation/math.h"
#include "graphics/graphics.h"

namespace camera {

class AbstractCamera;

// Moves a camera every update; owned by the camera.
class CameraController {
 public:
  virtual ~CameraController() = default;
  virtual void Update(AbstractCamera* camera, float argument) = 0;
};

// The side a x + b y + c z + d = 0.
struct FrustumSide {
  float a = 0.0f, b = 0.0f, c = 0.0f, d = 0.0f;
};

class AbstractCamera {
 public:
  AbstractCamera(const math::Vec3& eye, const math::Vec3& target, const math::Vec3& up, float fov, float aspect,
                 const math::Vec2& nearFar);
  virtual ~AbstractCamera();                                      // 0
  virtual bool Begin(uint32_t clearFlags) { return false; }       // 1
  virtual bool End() { return false; }                            // 2
  virtual void UpdateMatrices(const AbstractCamera& camera);      // 3
  virtual void Reserved4(float, float) {}                         // 4
  virtual void Update(float argument);                            // 5

  void LookAt(const math::Vec3& eye, const math::Vec3& target, const math::Vec3& up);
  void SetProjection(const math::Vec2& nearFar, float fov, float aspect);

  const math::Mat4& GetView() const { return m_view; }
  const math::Mat4& GetProjection() const { return m_projection; }
  const math::Vec3& GetPosition() const { return m_position; }
  const math::Vec3& GetDirection() const { return m_direction; }
  const math::Vec3& GetUp() const { return m_up; }
  const math::Vec3& GetRight() const { return m_right; }
  float GetFov() const { return m_fov; }
  float GetAspect() const { return m_aspect; }
  float GetNear() const { return m_nearDistance; }
  float GetFar() const { return m_farDistance; }
  const FrustumSide& GetFrustumSide(int i) const { return m_frustumSides[i]; }
  uint32_t GetClearColour() const { return m_clearColour; }
  void SetClearColour(uint32_t colour) { m_clearColour = colour; }
  int32_t GetWidth() const { return m_width; }
  int32_t GetHeight() const { return m_height; }
  // Both take ownership; null removes.
  void SetViewport(Viewport* viewport);
  void SetController(CameraController* controller);
  Viewport* GetViewport() const { return m_pViewport; }

 protected:
  void Rebuild();

  math::Mat4 m_view;
  math::Vec3 m_position;
  math::Vec3 m_direction;
  math::Vec3 m_up;
  math::Vec3 m_right;
  math::Mat4 m_projection;
  float m_fov = 0.0f;
  float m_aspect = 0.0f;
  float m_nearDistance = 0.0f;
  float m_farDistance = 0.0f;
  FrustumSide m_frustumSides[6];
  math::Mat4 m_extra[4];
  uint32_t m_clearColour = 0xFF000000u;
  int32_t m_height = 1;
  int32_t m_width = 1;
  Viewport* m_pViewport = nullptr;
  CameraController* m_pController = nullptr;
};

// The frame camera: Begin starts and clears a frame on the renderer, End and Present finish it.
class FbCamera : public AbstractCamera {
 public:
  // The aspect argument is replaced by the renderer's design width / height.
  FbCamera(const math::Vec3& eye, const math::Vec3& target, const math::Vec3& up, float fov, float aspect,
           const math::Vec2& nearFar);
  bool Begin(uint32_t clearFlags) override;
  bool End() override;
  virtual bool Present();  // 6
};

}  // namespace camera
