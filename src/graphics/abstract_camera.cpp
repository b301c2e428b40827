/*
 * Keeps a camera's orthonormal look-at basis and projection parameters, rebuilding the frustum
 * sides on each change, and owns the viewport and controller it is given. The frame camera takes
 * its size from the renderer and wraps a frame: Begin starts it, sets the matrices and viewport
 * and clears, End finishes it, Present shows it.
 */
#include "graphics/abstract_camera.h"

#include "foundation/log.h"

namespace camera {

AbstractCamera::AbstractCamera(const math::Vec3& eye, const math::Vec3& target, const math::Vec3& up, float fov,
                               float aspect, const math::Vec2& nearFar) {
  LOG_INIT << "Camera created";
  LookAt(eye, target, up);
  SetProjection(nearFar, fov, aspect);
  m_clearColour = 0xFF000000u;
}

AbstractCamera::~AbstractCamera() {
  LOG_INIT << "Camera Destroyed";
  delete m_pController;
  delete m_pViewport;
}

void AbstractCamera::SetViewport(Viewport* viewport) {
  // Passing the pointer already held keeps it; any other pointer deletes the old object first.
  if (viewport == m_pViewport) return;
  delete m_pViewport;
  m_pViewport = viewport;
}

void AbstractCamera::SetController(CameraController* controller) {
  if (controller == m_pController) return;
  delete m_pController;
  m_pController = controller;
}

void AbstractCamera::UpdateMatrices(const AbstractCamera& camera) {
  // Copies another camera's placement and projection; the target is rebuilt as its position plus
  // its direction.
  LookAt(camera.m_position, camera.m_position + camera.m_direction, camera.m_up);
  SetProjection(math::Vec2(camera.m_nearDistance, camera.m_farDistance), camera.m_fov, camera.m_aspect);
}

void AbstractCamera::Update(float argument) {
  if (m_pController) m_pController->Update(this, argument);
}

void AbstractCamera::LookAt(const math::Vec3& eye, const math::Vec3& target, const math::Vec3& up) {
  m_position = eye;
  m_direction = target - eye;
  m_direction.Normalize();
  m_up = up;
  m_up.Normalize();
  // Right is up × direction and up is rebuilt as direction × right, making up perpendicular to the
  // view: eye (0,0,-20), target origin and up (0,1,0) give direction (0,0,1), right (1,0,0), up
  // (0,1,0).
  m_right = m_up.Cross(m_direction);
  m_right.Normalize();
  m_up = m_direction.Cross(m_right);
  m_up.Normalize();
  Rebuild();
}

void AbstractCamera::SetProjection(const math::Vec2& nearFar, float fov, float aspect) {
  m_projection = math::Mat4();
  m_fov = fov;
  m_aspect = aspect;
  m_nearDistance = nearFar.x;
  m_farDistance = nearFar.y;
  Rebuild();
}

void AbstractCamera::Rebuild() {
  // Only resets the extra matrices and copies fixed sides; nothing here depends on the basis or
  // projection parameters.
  for (math::Mat4& m : m_extra) m = math::Mat4();
  // The sides of the clip volume (x, y in -1..1, z in 0..1), coefficients negated.
  static const FrustumSide kSides[6] = {{-1.0f, 0.0f, 0.0f, -1.0f}, {1.0f, 0.0f, 0.0f, -1.0f},
                                        {0.0f, 1.0f, 0.0f, -1.0f},  {0.0f, -1.0f, 0.0f, -1.0f},
                                        {0.0f, 0.0f, -1.0f, 0.0f},  {0.0f, 0.0f, 1.0f, -1.0f}};
  for (int i = 0; i < 6; ++i) m_frustumSides[i] = kSides[i];
}

FbCamera::FbCamera(const math::Vec3& eye, const math::Vec3& target, const math::Vec3& up, float fov, float aspect,
                   const math::Vec2& nearFar)
    : AbstractCamera(eye, target, up, fov, aspect, nearFar) {
  Graphics* g = Graphics::GetInstance();
  // Screen metrics are used when there is no renderer or it reports a zero size; the aspect
  // becomes width / height, e.g. 800 × 600 gives about 1.333.
  if (g && g->GetWidth() > 0 && g->GetHeight() > 0) {
    m_width = g->GetWidth();
    m_height = g->GetHeight();
  } else {
    m_width = ScreenMetrics.Width;
    m_height = ScreenMetrics.Height;
  }
  SetProjection(nearFar, fov, static_cast<float>(m_width) / static_cast<float>(m_height));
}

bool FbCamera::Begin(uint32_t clearFlags) {
  Graphics* g = Graphics::GetInstance();
  if (!g || !g->BeginFrame()) return false;
  g->SetTransform(Graphics::View, m_view);
  g->SetTransform(Graphics::Projection, m_projection);
  if (m_pViewport) g->SetViewport(*m_pViewport);
  g->Clear(m_clearColour, 1.0f, 0, clearFlags, clearFlags, clearFlags);
  return true;
}

bool FbCamera::End() {
  if (Graphics* g = Graphics::GetInstance()) g->EndFrame();
  return true;
}

bool FbCamera::Present() {
  Graphics* g = Graphics::GetInstance();
  return g ? g->Present() : false;
}

}  // namespace camera
