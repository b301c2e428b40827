/*
 * Gives a named picture the surface the resource manager holds under that name and binds its
 * texture to a sampler stage. The size follows the surface only after a successful Load.
 */
#include "graphics/image.h"

#include "foundation/resman.h"
#include "graphics/surface.h"
#include "graphics/dx8_graphics.h"

Image::~Image() = default;

bool Image::Load(const std::string& name) {
  m_name = name;
  res::ResMan& rm = res::ResMan::GetInstance();
  res::ResourceFile* file = rm.GetResources().Find(name);
  if (!file) file = rm.CreateResource(name);
  // A failed creation and a resource of another kind both leave null here, so Load fails with the
  // name kept and the size untouched.
  m_pSurface = dynamic_cast<Surface*>(file);
  if (!m_pSurface) return false;
  m_width = m_pSurface->GetWidth();
  m_height = m_pSurface->GetHeight();
  return true;
}

void Image::SetSurface(Surface* surface) { m_pSurface = surface; }

bool Image::Update() { return true; }

Surface* Image::GetSurface() { return m_pSurface; }

bool Image::Bind(uint32_t stage) {
  if (m_pSurface) m_pSurface->Bind(stage);
  return true;
}

// Unlike Image::Bind, this reports false when there is no image or no surface.
bool BindImageTexture(Image* image, int32_t stage) {
  Surface* surface = image ? image->GetSurface() : nullptr;
  if (!surface) return false;
  surface->Bind(uint32_t(stage));
  return true;
}
