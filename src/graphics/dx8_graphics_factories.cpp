// The renderer's factories: pictures, fonts, videos, render targets and the Flash handler.
// Videos, dynamic images and render targets supply their parts where those classes live
// (dx8_avi.cpp, dx8_dynamic_image.cpp, dx8_image_cache.cpp).
#include <string>

#include "foundation/strman.h"
#include "graphics/dx8_avi.h"
#include "graphics/dx8_font.h"
#include "graphics/dx8_graphics.h"
#include "graphics/dx8_surface.h"
#include "platform/flash/flash_render_handler.h"

void Dx8Graphics::RegisterImageFormats() { RegisterSurfaceFormats(); }

Image* Dx8Graphics::LoadImage(const std::string& fileName) {
  const size_t n = fileName.size();
  if (n > 3 && fileName[n - 4] == '.' && lang::EqualNoCase(std::string_view(fileName).substr(n - 3), "avi"))
    return LoadVideoImage(fileName);
  return LoadImageFile(fileName);
}

Image* Dx8Graphics::CreateImage(const void* data, uint32_t byteCount) { return CreateImageFromMemory(data, byteCount); }

Image* Dx8Graphics::ComposeImage(int32_t width, int32_t height, const std::vector<ComposeEntry>& entries) {
  return ComposeImageFrom(width, height, entries);
}

Font* Dx8Graphics::CreateFont(const std::string& faceName) { return new DX8Font(faceName); }

FlashRenderHandler* Dx8Graphics::CreateFlashRenderHandler() { return new FlashRenderHandler(m_pDevice); }
