#pragma once
// Writing a surface to a picture file, D3DX fashion: 24-bit BMP files.
#include "platform/d3d/d3d8.h"
#include "platform/d3d/d3dx_image.h"

// Saves the surface (16- or 32-bit formats, or DXT) as a 24-bit bottom-up BMP. Only
// D3DXIFF_BMP is written; other formats answer D3DERR_INVALIDCALL.
HRESULT D3DXSaveSurfaceToFileA(const char* fileName, D3DXIMAGE_FILEFORMAT format, IDirect3DSurface8* surface,
                               const void* palette, const D3DRECT* sourceRect);

// The BMP bytes of width x height 0xAARRGGBB pixels (rows top first); alpha is dropped.
std::vector<uint8_t> EncodeBmp24(const uint32_t* pixels, uint32_t width, uint32_t height);

// The surface's picture as the bytes of a 24-bit BMP file (the formats D3DXSaveSurfaceToFileA
// writes); false for formats it cannot read.
bool EncodeSurfaceBmp(IDirect3DSurface8* surface, std::vector<uint8_t>& bytes);

// Reads a surface's pixels as 0xAARRGGBB, rows top first; false for formats it cannot read.
bool ReadSurfaceArgb(IDirect3DSurface8* surface, std::vector<uint32_t>& out, uint32_t& width, uint32_t& height);
