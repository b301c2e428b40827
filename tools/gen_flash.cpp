// Writes the demo's Flash movie: the beacon on the cliff at night, with gradient sky and sea,
// a stone tower filled with a repeating bitmap, a pulsing glow (a movie clip), a sweeping
// light beam masked to the sky, waves, a sign that slides in and stops, a chime, an fscommand
// at the end of the intro and a loop back to the frame labelled "loop". Deterministic.
//
//   gen_flash DATA_FOLDER [SEED_FOLDER]
// SEED_FOLDER, when given, receives the uncompressed movie as a fuzzing seed.
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "swf_writer.h"

namespace {

using namespace swfwriter;

constexpr int kWidth = 320, kHeight = 240;
constexpr int kTw = 20;  // twips per pixel
constexpr int kIntroFrames = 10, kLoopFrames = 24;

// The gradient square (32768 twips) stretched over w x h twips at (x, y), turned by degrees.
Matrix GradientBox(int x, int y, int w, int h, double degrees) {
  return Matrix::ScaleRotate(w / 32768.0, h / 32768.0, degrees, x + w / 2, y + h / 2);
}

// A 16 x 16 stone-block texture: mortar lines and a little deterministic speckle.
std::vector<uint32_t> StoneTexture() {
  std::vector<uint32_t> px(16 * 16);
  uint32_t seed = 7;
  for (int y = 0; y < 16; ++y)
    for (int x = 0; x < 16; ++x) {
      seed = seed * 1103515245u + 12345u;
      const int shift = (y / 8) % 2 ? 8 : 0;
      const bool mortar = y % 8 == 7 || (x + shift) % 16 == 15;
      int v = mortar ? 70 : 150 + int((seed >> 16) % 30);
      px[y * 16 + x] = 0xFF000000u | (uint32_t(v) << 16) | (uint32_t(v * 9 / 10) << 8) | uint32_t(v * 8 / 10);
    }
  return px;
}

std::vector<int16_t> Chime() {
  std::vector<int16_t> s(44100 * 3 / 4);
  for (size_t i = 0; i < s.size(); ++i) {
    const double t = double(i) / 44100.0;
    const double env = std::exp(-t * 5.0);
    const double v = 0.5 * std::sin(2 * M_PI * 880.0 * t) + 0.3 * std::sin(2 * M_PI * 1320.0 * t) +
                     0.2 * std::sin(2 * M_PI * 1760.0 * t);
    s[i] = int16_t(std::lround(v * env * 9000.0));
  }
  return s;
}

// The fuzzing seed leaves the sound out to stay small.
Bytes BuildMovie(bool compressed, bool withSound) {
  Movie m(kWidth, kHeight, 12);
  m.Background({12, 16, 40});
  const int horizon = 180 * kTw;

  Shape sky;
  sky.Rect(0, 0, kWidth * kTw, horizon,
           sky.Linear(GradientBox(0, 0, kWidth * kTw, horizon, 90),
                      {{0, {14, 18, 52}}, {160, {52, 40, 96}}, {255, {120, 70, 110}}}));
  const uint16_t skyId = m.DefineShape(sky);

  Shape stars;
  const int starPos[][2] = {{30, 20}, {70, 45}, {120, 15}, {200, 30}, {250, 60}, {290, 20}, {160, 70}, {40, 90}};
  const int starFill = stars.Solid({255, 250, 220, 230});
  for (const auto& p : starPos) stars.Ellipse(p[0] * kTw, p[1] * kTw, 30, 30, starFill);
  const uint16_t starsId = m.DefineShape(stars);

  Shape sea;
  sea.Rect(0, horizon, kWidth * kTw, kHeight * kTw - horizon,
           sea.Linear(GradientBox(0, horizon, kWidth * kTw, kHeight * kTw - horizon, 90),
                      {{0, {30, 60, 90}}, {255, {6, 14, 30}}}));
  const uint16_t seaId = m.DefineShape(sea);

  const uint16_t stone = m.DefineBitsLossless2(16, 16, StoneTexture());
  Shape tower;
  const int towerFill = tower.Bitmap(stone, Matrix::ScaleRotate(kTw, kTw, 0, 0, 0), true);
  const int outline = tower.Line(2 * kTw, {30, 24, 28});
  tower.SetStyle(0, towerFill, outline);
  tower.MoveTo(230 * kTw, 200 * kTw);
  tower.LineTo(270 * kTw, 200 * kTw);
  tower.LineTo(262 * kTw, 90 * kTw);
  tower.LineTo(238 * kTw, 90 * kTw);
  tower.LineTo(230 * kTw, 200 * kTw);
  tower.Rect(234 * kTw, 72 * kTw, 32 * kTw, 18 * kTw, tower.Solid({250, 210, 120}), outline);
  tower.SetStyle(0, tower.Solid({60, 40, 50}), outline);
  tower.MoveTo(230 * kTw, 72 * kTw);
  tower.LineTo(250 * kTw, 58 * kTw);
  tower.LineTo(270 * kTw, 72 * kTw);
  tower.LineTo(230 * kTw, 72 * kTw);
  const uint16_t towerId = m.DefineShape(tower);

  // Glow: a radial gradient that pulses in a clip of its own.
  Shape glow;
  glow.Ellipse(0, 0, 40 * kTw, 40 * kTw,
               glow.Radial(GradientBox(-40 * kTw, -40 * kTw, 80 * kTw, 80 * kTw, 0),
                           {{0, {255, 240, 170, 220}}, {120, {255, 200, 90, 90}}, {255, {255, 180, 60, 0}}}));
  const uint16_t glowShape = m.DefineShape(glow);
  Timeline glowClip;
  for (int f = 0; f < 8; ++f) {
    const double s = 0.85 + 0.15 * std::sin(f * 2 * M_PI / 8);
    glowClip.Place((f == 0 ? Place::New(1, glowShape) : Place::Move(1)).At(Matrix::ScaleRotate(s, s, 0, 0, 0)));
    glowClip.ShowFrame();
  }
  const uint16_t glowId = m.DefineSprite(glowClip);

  // The beam: a wedge from the lamp, fading along its length.
  Shape beam;
  const int beamFill = beam.Linear(GradientBox(0, -30 * kTw, 260 * kTw, 60 * kTw, 0),
                                   {{0, {255, 236, 160, 170}}, {255, {255, 236, 160, 0}}});
  beam.SetStyle(0, beamFill, 0);
  beam.MoveTo(0, -4 * kTw);
  beam.LineTo(260 * kTw, -30 * kTw);
  beam.CurveTo(270 * kTw, 0, 260 * kTw, 30 * kTw);
  beam.LineTo(0, 4 * kTw);
  beam.LineTo(0, -4 * kTw);
  const uint16_t beamId = m.DefineShape(beam);

  // Waves: two curved lines that drift, looping.
  Shape waves;
  const int waveLine = waves.Line(kTw, {120, 170, 200, 160});
  for (int row = 0; row < 3; ++row) {
    const int y = (192 + row * 16) * kTw;
    waves.SetStyle(0, 0, waveLine);
    waves.MoveTo(-40 * kTw, y);
    for (int x = -40; x < kWidth + 40; x += 40)
      waves.CurveTo((x + 20) * kTw, y - 5 * kTw, (x + 40) * kTw, y);
  }
  const uint16_t wavesShape = m.DefineShape(waves);
  Timeline waveClip;
  for (int f = 0; f < 12; ++f) {
    waveClip.Place((f == 0 ? Place::New(1, wavesShape) : Place::Move(1)).At(Matrix::Translate(-f * 40 * kTw / 12, 0)));
    waveClip.ShowFrame();
  }
  const uint16_t wavesId = m.DefineSprite(waveClip);

  // A sign that slides in from the left and stops there.
  Shape sign;
  sign.Rect(0, 0, 90 * kTw, 26 * kTw,
            sign.Linear(GradientBox(0, 0, 90 * kTw, 26 * kTw, 90), {{0, {110, 80, 50}}, {255, {70, 48, 30}}}),
            sign.Line(kTw, {40, 28, 18}));
  sign.Ellipse(14 * kTw, 13 * kTw, 6 * kTw, 6 * kTw, sign.Solid({250, 210, 120}));
  const uint16_t signShape = m.DefineShape(sign);
  Timeline signClip;
  for (int f = 0; f < 8; ++f) {
    const int x = -100 + (f + 1) * 110 / 8;
    signClip.Place((f == 0 ? Place::New(1, signShape) : Place::Move(1)).At(Matrix::Translate(x * kTw, 205 * kTw)));
    if (f == 7) signClip.Do(Actions().Stop());
    signClip.ShowFrame();
  }
  const uint16_t signId = m.DefineSprite(signClip);

  const uint16_t chime = withSound ? m.DefineSound(Chime()) : 0;

  // The mask over the sky keeps the beam off the sea.
  Shape skyMask;
  skyMask.Rect(0, 0, kWidth * kTw, horizon, skyMask.Solid({255, 255, 255}));
  const uint16_t maskId = m.DefineShape(skyMask);

  const int lampX = 250 * kTw, lampY = 81 * kTw;
  m.Place(Place::New(1, skyId));
  m.Place(Place::New(2, starsId));
  m.Place(Place::New(3, seaId));
  m.Place(Place::New(4, wavesId));
  m.Place(Place::New(5, maskId).Mask(6));
  m.Place(Place::New(8, towerId));
  m.Place(Place::New(9, glowId).At(Matrix::Translate(lampX, lampY)));
  m.Place(Place::New(10, signId));
  for (int f = 0; f < kIntroFrames + kLoopFrames; ++f) {
    // The beam sweeps from the sea side over the sky and back; it fades in during the intro.
    const double phase = f < kIntroFrames ? 0.0 : double(f - kIntroFrames) / kLoopFrames;
    const double angle = 180.0 + 50.0 * std::sin(phase * 2 * M_PI) - 20.0;
    CxForm fade;
    fade.ma = f < kIntroFrames ? 256 * (f + 1) / kIntroFrames : 256;
    if (f == kIntroFrames) m.Label("loop");
    m.Place((f == 0 ? Place::New(6, beamId) : Place::Move(6)).At(Matrix::ScaleRotate(1, 1, angle, lampX, lampY)).Colour(fade));
    if (f == 5 && withSound) m.StartSound(chime);
    if (f == kIntroFrames - 1) m.Do(Actions().FsCommand("beacon", "lit"));
    if (f == kIntroFrames + kLoopFrames - 1) m.Do(Actions().GotoLabel("loop").Play());
    m.ShowFrame();
  }
  return m.Finish(compressed);
}

// A small movie of every kind of tag the player reads that the demo movie lacks, as a second seed.
Bytes FeatureSeed() {
  Movie m(32, 32, 10);
  std::vector<uint32_t> px(8 * 8);
  for (size_t i = 0; i < px.size(); ++i) px[i] = 0xFF000000u | uint32_t(i * 0x030507u);
  const uint16_t jpeg = m.DefineBitsJpeg(8, 8, px, true, 50);
  const uint16_t split = m.DefineBitsWithTables(8, 8, px, 50);
  const uint16_t chirp = m.DefineSound(std::vector<int16_t>(64, 300));
  Shape s;
  s.Rect(0, 0, 200, 200, s.Bitmap(jpeg, Matrix::ScaleRotate(20, 20, 0, 0, 0), false), s.Line(20, {1, 2, 3}));
  s.Ellipse(300, 300, 100, 100, s.Bitmap(split, Matrix::ScaleRotate(20, 20, 45, 0, 0), true));
  const uint16_t shape = m.DefineShape(s);
  Timeline clip;
  clip.Place(Place::New(1, shape));
  clip.Do(Actions().Stop());
  clip.ShowFrame();
  const uint16_t clipId = m.DefineSprite(clip);
  m.Place(Place::New(1, shape).Mask(3));
  m.Place(Place::New(2, clipId).Name("c"));
  m.StartSound(chirp, 2);
  m.Label("a");
  m.ShowFrame();
  m.Remove(1);
  m.Do(Actions().NextFrame().PrevFrame().GotoFrame(0).GotoLabel("a").Play().Op(0x17));
  m.ShowFrame();
  return m.Finish(false);
}

bool Write(const std::filesystem::path& path, const Bytes& bytes) {
  std::error_code ec;
  std::filesystem::create_directories(path.parent_path(), ec);
  FILE* f = std::fopen(path.string().c_str(), "wb");
  if (!f) return false;
  bool ok = std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
  return std::fclose(f) == 0 && ok;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: gen_flash DATA_FOLDER [SEED_FOLDER]\n");
    return 2;
  }
  const std::filesystem::path out = std::filesystem::path(argv[1]) / "flash" / "beacon.swf";
  if (!Write(out, BuildMovie(true, true))) {
    std::fprintf(stderr, "gen_flash: cannot write %s\n", out.string().c_str());
    return 1;
  }
  if (argc > 2 && (!Write(std::filesystem::path(argv[2]) / "beacon_plain.swf", BuildMovie(false, false)) ||
                   !Write(std::filesystem::path(argv[2]) / "features_plain.swf", FeatureSeed())))
    return 1;
  return 0;
}
