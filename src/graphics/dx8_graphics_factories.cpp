// The renderer's factories: pictures, fonts, videos, render targets and the Flash handler.
// Videos, dynamic images, render targets and the Flash kit supply their parts where those
// classes live; until they exist the weak defaults below answer null or do nothing.
#include <cctype>
#include <string>

#include "graphics/dx8_font.h"
#include "graphics/dx8_graphics.h"
#include "graphics/dx8_surface.h"

#define OSTREL_WEAK __attribute__((weak))

// A video opened as a picture (LoadImage of an "avi" name); not entered in the video list.
Image* LoadVideoImage(const std::string& fileName);

void Dx8Graphics::RegisterImageFormats() { RegisterSurfaceFormats(); }

Image* Dx8Graphics::LoadImage(const std::string& fileName) {
  const size_t n = fileName.size();
  if (n > 3 && fileName[n - 4] == '.') {
    std::string ext = fileName.substr(n - 3);
    for (char& c : ext) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    if (ext == "avi") return LoadVideoImage(fileName);
  }
  return LoadImageFile(fileName);
}

Image* Dx8Graphics::CreateImage(const void* data, uint32_t byteCount) { return CreateImageFromMemory(data, byteCount); }

Image* Dx8Graphics::ComposeImage(int32_t width, int32_t height, const std::vector<ComposeEntry>& entries) {
  return ComposeImageFrom(width, height, entries);
}

Font* Dx8Graphics::CreateFont(const std::string& faceName) { return new DX8Font(faceName); }

OSTREL_WEAK Image* LoadVideoImage(const std::string&) { return nullptr; }
OSTREL_WEAK DynamicImage* Dx8Graphics::CreateDynamicImage(int32_t, int32_t, uint32_t) { return nullptr; }
OSTREL_WEAK AVI* Dx8Graphics::OpenAVI(const std::string&) { return nullptr; }
OSTREL_WEAK ImageCache* Dx8Graphics::CreateImageCache(int32_t, int32_t, int32_t) { return nullptr; }
OSTREL_WEAK FlashRenderHandler* Dx8Graphics::CreateFlashRenderHandler() { return nullptr; }
OSTREL_WEAK void ReleaseImageCacheTexture(ImageCache*) {}
OSTREL_WEAK void RecreateImageCacheTexture(ImageCache*) {}
OSTREL_WEAK void ReleaseVideoTexture(AVI*) {}
OSTREL_WEAK void RecreateVideoTexture(AVI*) {}
OSTREL_WEAK void DeleteVideo(AVI*) {}
