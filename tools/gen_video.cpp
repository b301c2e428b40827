// Generates a short AVI clip: a drifting colour gradient with a light disc crossing it and a
// dark band along the top edge (so that an upside-down picture shows at once).
//   gen_video <out.avi> [--raw] [--size WxH] [--frames N] [--fps N]
// Motion JPEG by default; --raw writes uncompressed BGR frames.
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "avi_writer.h"

namespace {

uint32_t Pixel(int frame, int frames, int x, int y, int w, int h) {
  if (y < h / 10) return 0xFF202838u;
  const float t = float(frame) / float(frames > 1 ? frames : 1);
  const float fx = float(x) / float(w), fy = float(y) / float(h);
  int r = int(60.0f + 120.0f * fx);
  int g = int(80.0f + 100.0f * (0.5f + 0.5f * std::sin(6.2832f * (fy + t))));
  int b = int(150.0f + 90.0f * (1.0f - fx));
  const float cx = 0.15f + 0.7f * t, cy = 0.55f;
  const float dx = (fx - cx) * float(w) / float(h), dy = fy - cy;
  if (dx * dx + dy * dy < 0.02f) r = g = b = 235;
  return 0xFF000000u | (uint32_t(r) << 16) | (uint32_t(g) << 8) | uint32_t(b);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: gen_video <out.avi> [--raw] [--size WxH] [--frames N] [--fps N]\n");
    return 2;
  }
  std::string out = argv[1];
  int w = 320, h = 240, frames = 48, fps = 24;
  aviwriter::Codec codec = aviwriter::Codec::Mjpeg;
  for (int i = 2; i < argc; ++i) {
    std::string a = argv[i];
    if (a == "--raw") {
      codec = aviwriter::Codec::Raw;
    } else if (a == "--size" && i + 1 < argc) {
      if (std::sscanf(argv[++i], "%dx%d", &w, &h) != 2) return 2;
    } else if (a == "--frames" && i + 1 < argc) {
      frames = std::atoi(argv[++i]);
    } else if (a == "--fps" && i + 1 < argc) {
      fps = std::atoi(argv[++i]);
    } else {
      std::fprintf(stderr, "unknown argument %s\n", a.c_str());
      return 2;
    }
  }
  if (w <= 0 || h <= 0 || w > 4096 || h > 4096 || frames <= 0 || frames > 100000 || fps <= 0 || fps > 1000) {
    std::fprintf(stderr, "size, frames or fps out of range\n");
    return 2;
  }
  std::string error;
  bool ok = aviwriter::WriteAvi(out, w, h, frames, fps, 1, codec,
                                [&](int f, int x, int y) { return Pixel(f, frames, x, y, w, h); }, &error);
  if (!ok) {
    std::fprintf(stderr, "gen_video: %s: %s\n", out.c_str(), error.c_str());
    return 1;
  }
  return 0;
}
