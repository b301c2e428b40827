#pragma once
// Reads SWF movie files ("FWS" plain, "CWS" zlib-compressed) into a MovieDef. Every count,
// length and offset is checked against the bytes that are there; tags the player does not
// use are skipped by their length.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include "platform/flash/swf_types.h"

namespace gameswf {

// Largest movie body accepted after decompression, and largest bitmap side.
constexpr size_t kMaxMovieBytes = 64u << 20;
constexpr int32_t kMaxBitmapSide = 4096;

// The movie, or null with a short reason in error.
std::shared_ptr<MovieDef> ReadMovie(const uint8_t* data, size_t size, std::string* error);

}  // namespace gameswf
