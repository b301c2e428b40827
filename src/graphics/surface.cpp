#include "graphics/surface.h"

#include "foundation/log.h"

Surface::~Surface() = default;

bool Surface::Build() {
  if (m_state == STATE_UNLOADED) return Load();
  if (m_state == STATE_LOADED) {
    // An empty file is loaded again once; a file that stays empty fails in CreateTexture.
    if (m_data.GetSize() == 0 && !m_bReloading) {
      m_bReloading = true;
      bool ok = Load();
      m_bReloading = false;
      return ok;
    }
    bool ok = CreateTexture();
    m_data.FreeData();
    return ok;
  }
  LOG_WARNING << "Surface " << m_name << " not yet loaded!";
  return false;
}

void Surface::Unload() {
  if (m_data.OwnsData()) m_data.FreeData();
  m_state = STATE_UNLOADED;
}
