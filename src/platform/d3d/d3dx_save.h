#pragma once
// A surface's picture as the bytes of a 24-bit BMP file, for screenshots.
#include <cstdint>
#include <vector>

#include "platform/d3d/d3d8.h"

// The BMP bytes of width x height 0xAARRGGBB pixels (rows top first); alpha is dropped.
std::vector<uint8_t> EncodeBmp24(const uint32_t* pixels, uint32_t width, uint32_t height);

// The surface's picture (16- or 32-bit formats, or DXT) as the bytes of a 24-bit bottom-up BMP
// file; false for formats it cannot read.
bool EncodeSurfaceBmp(IDirect3DSurface8* surface, std::vector<uint8_t>& bytes);

// Reads a surface's pixels as 0xAARRGGBB, rows top first; false for formats it cannot read.
bool ReadSurfaceArgb(IDirect3DSurface8* surface, std::vector<uint32_t>& out, uint32_t& width, uint32_t& height);
