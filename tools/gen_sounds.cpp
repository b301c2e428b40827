// Makes the demo's sounds: a few short synthesised effects and a music theme, encoded as Ogg
// Vorbis, with the sound bank "soundbank.lua" and the music segments "segments.lua".
//   gen_sounds <output folder>      (writes <output folder>/sounds/...)
extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/channel_layout.h>
}

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <initializer_list>
#include <string>
#include <vector>

namespace {

constexpr int kRate = 44100;
constexpr float kPi = 3.14159265f;

using Samples = std::vector<float>;

// Encodes mono samples in -1..1 into an Ogg Vorbis file.
bool WriteOgg(const std::string& path, const Samples& pcm) {
  const AVCodec* codec = avcodec_find_encoder_by_name("libvorbis");
  if (!codec) codec = avcodec_find_encoder(AV_CODEC_ID_VORBIS);
  if (!codec) {
    std::fprintf(stderr, "no vorbis encoder\n");
    return false;
  }
  AVFormatContext* fmt = nullptr;
  if (avformat_alloc_output_context2(&fmt, nullptr, "ogg", path.c_str()) < 0 || !fmt) return false;
  fmt->flags |= AVFMT_FLAG_BITEXACT;  // same bytes on every run
  AVStream* stream = avformat_new_stream(fmt, nullptr);
  AVCodecContext* ctx = avcodec_alloc_context3(codec);
  AVFrame* frame = av_frame_alloc();
  AVPacket* packet = av_packet_alloc();
  bool ok = stream && ctx && frame && packet;
  if (ok) {
    ctx->sample_rate = kRate;
    av_channel_layout_default(&ctx->ch_layout, 1);
    ctx->sample_fmt = AV_SAMPLE_FMT_FLTP;
    ctx->time_base = AVRational{1, kRate};
    ctx->flags |= AV_CODEC_FLAG_QSCALE;
    ctx->global_quality = FF_QP2LAMBDA * 2;  // vorbis quality 2: small files
    ctx->strict_std_compliance = FF_COMPLIANCE_EXPERIMENTAL;
    ctx->flags |= AV_CODEC_FLAG_BITEXACT;
    if (fmt->oformat->flags & AVFMT_GLOBALHEADER) ctx->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
    ok = avcodec_open2(ctx, codec, nullptr) >= 0 && avcodec_parameters_from_context(stream->codecpar, ctx) >= 0;
  }
  if (ok) {
    stream->time_base = ctx->time_base;
    ok = avio_open(&fmt->pb, path.c_str(), AVIO_FLAG_WRITE) >= 0 && avformat_write_header(fmt, nullptr) >= 0;
  }
  auto drain = [&]() {
    while (avcodec_receive_packet(ctx, packet) >= 0) {
      av_packet_rescale_ts(packet, ctx->time_base, stream->time_base);
      packet->stream_index = stream->index;
      if (av_interleaved_write_frame(fmt, packet) < 0) ok = false;
    }
  };
  if (ok) {
    int chunk = ctx->frame_size > 0 ? ctx->frame_size : 1024;
    for (size_t pos = 0; ok && pos < pcm.size(); pos += chunk) {
      int n = static_cast<int>(std::min<size_t>(chunk, pcm.size() - pos));
      av_frame_unref(frame);
      frame->nb_samples = n;
      frame->format = ctx->sample_fmt;
      frame->sample_rate = kRate;
      av_channel_layout_copy(&frame->ch_layout, &ctx->ch_layout);
      if (av_frame_get_buffer(frame, 0) < 0) {
        ok = false;
        break;
      }
      auto* out = reinterpret_cast<float*>(frame->data[0]);
      for (int i = 0; i < n; ++i) out[i] = pcm[pos + i];
      frame->pts = static_cast<int64_t>(pos);
      if (avcodec_send_frame(ctx, frame) < 0) ok = false;
      drain();
    }
    avcodec_send_frame(ctx, nullptr);
    drain();
    if (av_write_trailer(fmt) < 0) ok = false;
  }
  if (fmt && fmt->pb) avio_closep(&fmt->pb);
  av_packet_free(&packet);
  av_frame_free(&frame);
  avcodec_free_context(&ctx);
  avformat_free_context(fmt);
  if (!ok) std::fprintf(stderr, "cannot write %s\n", path.c_str());
  return ok;
}

Samples Silence(float seconds) { return Samples(static_cast<size_t>(seconds * kRate), 0.0f); }

// A tone with a short attack and an exponential decay; frequency glides from f0 to f1.
Samples Tone(float f0, float f1, float seconds, float amp, float decay) {
  Samples s(static_cast<size_t>(seconds * kRate));
  float phase = 0.0f;
  for (size_t i = 0; i < s.size(); ++i) {
    float t = static_cast<float>(i) / kRate;
    float f = f0 + (f1 - f0) * (t / seconds);
    phase += 2.0f * kPi * f / kRate;
    float env = std::min(1.0f, t * 200.0f) * std::exp(-decay * t);
    s[i] = amp * env * std::sin(phase);
  }
  return s;
}

// Filtered noise (fire crackle, wind): a fixed linear congruential source, so files are stable.
Samples Noise(float seconds, float amp, float smooth, float crackle) {
  Samples s(static_cast<size_t>(seconds * kRate));
  uint32_t x = 12345u;
  float low = 0.0f;
  for (size_t i = 0; i < s.size(); ++i) {
    x = x * 1664525u + 1013904223u;
    float r = static_cast<float>((x >> 8) & 0xFFFF) / 32768.0f - 1.0f;
    low += (r - low) * smooth;
    float pop = ((x >> 3) % 4000u) == 0 ? crackle : 0.0f;
    float t = static_cast<float>(i) / kRate;
    float env = std::min(1.0f, t * 10.0f) * std::min(1.0f, (seconds - t) * 10.0f);
    s[i] = amp * env * low + pop;
  }
  return s;
}

void Mix(Samples& into, const Samples& add, float at) {
  size_t start = static_cast<size_t>(at * kRate);
  if (into.size() < start + add.size()) into.resize(start + add.size(), 0.0f);
  for (size_t i = 0; i < add.size(); ++i) into[start + i] += add[i];
}

void Clip(Samples& s) {
  for (float& v : s) v = std::max(-1.0f, std::min(1.0f, v));
}

// A bird call: a few fast upward chirps.
Samples Chirp(float base, int count) {
  Samples s;
  for (int i = 0; i < count; ++i) Mix(s, Tone(base, base * 1.6f, 0.07f, 0.5f, 20.0f), 0.11f * i);
  return s;
}

// A theme: a slow arpeggio over a bass line, bars of one second, pitched by a factor.
Samples Theme(int bars, float pitch, int firstBar) {
  const float notes[8][3] = {{220.0f, 261.6f, 329.6f}, {196.0f, 246.9f, 293.7f}, {174.6f, 220.0f, 261.6f},
                             {196.0f, 246.9f, 293.7f}, {220.0f, 261.6f, 329.6f}, {164.8f, 207.7f, 246.9f},
                             {174.6f, 220.0f, 261.6f}, {164.8f, 207.7f, 329.6f}};
  Samples s = Silence(static_cast<float>(bars));
  for (int bar = 0; bar < bars; ++bar) {
    float t0 = bar * 1.0f;
    const float* chord = notes[(firstBar + bar) % 8];
    Mix(s, Tone(chord[0] * pitch / 2.0f, chord[0] * pitch / 2.0f, 1.0f, 0.25f, 2.0f), t0);
    for (int k = 0; k < 4; ++k) {
      float f = chord[k % 3] * pitch * (k == 3 ? 2.0f : 1.0f);
      Mix(s, Tone(f, f, 0.45f, 0.18f, 5.0f), t0 + 0.25f * k);
    }
  }
  Clip(s);
  return s;
}

// A hummed voice-over phrase: a few sung notes with soft harmonics and a slow vibrato.
Samples Voice(float base, std::initializer_list<float> steps) {
  const float noteTime = 0.55f;
  Samples s = Silence(noteTime * float(steps.size()) + 0.4f);
  float phase = 0.0f;
  size_t n = 0;
  for (float step : steps) {
    const float f = base * std::pow(2.0f, step / 12.0f);
    const size_t start = static_cast<size_t>(n * noteTime * kRate);
    const size_t length = static_cast<size_t>((noteTime + 0.3f) * kRate);
    for (size_t i = 0; i < length && start + i < s.size(); ++i) {
      const float t = static_cast<float>(i) / kRate;
      phase += 2.0f * kPi * f * (1.0f + 0.006f * std::sin(2.0f * kPi * 5.0f * t)) / kRate;
      const float env = std::min(1.0f, t * 12.0f) * std::exp(-2.5f * t);
      s[start + i] += 0.3f * env * (std::sin(phase) + 0.35f * std::sin(2.0f * phase) + 0.15f * std::sin(3.0f * phase));
    }
    ++n;
  }
  return s;
}

// A plucked string (Karplus-Strong): a burst of noise in a delay line that loses its highs.
Samples Pluck(float freq, float seconds, float amp) {
  Samples s(static_cast<size_t>(seconds * kRate));
  const size_t period = static_cast<size_t>(kRate / freq);
  std::vector<float> line(period);
  uint32_t x = 987654u;
  for (float& v : line) {
    x = x * 1664525u + 1013904223u;
    v = static_cast<float>((x >> 8) & 0xFFFF) / 32768.0f - 1.0f;
  }
  for (size_t i = 0; i < s.size(); ++i) {
    const size_t k = i % period;
    const float out = line[k];
    line[k] = 0.996f * 0.5f * (line[k] + line[(k + 1) % period]);
    s[i] = amp * out;
  }
  return s;
}

// A bell or chime: a few inharmonic partials that ring out at different rates.
Samples Bell(float freq, float seconds, float amp) {
  Samples s = Silence(seconds);
  const float partials[4][3] = {{1.0f, 1.0f, 2.5f}, {2.76f, 0.5f, 4.0f}, {5.4f, 0.25f, 6.0f}, {8.93f, 0.12f, 9.0f}};
  for (const auto& p : partials) Mix(s, Tone(freq * p[0], freq * p[0], seconds, amp * p[1], p[2]), 0.0f);
  return s;
}

// A soft keyed note: a tone with two overtones.
Samples Key(float freq, float seconds, float amp) {
  Samples s = Tone(freq, freq, seconds, amp, 3.5f);
  Mix(s, Tone(freq * 2.0f, freq * 2.0f, seconds, amp * 0.3f, 5.0f), 0.0f);
  Mix(s, Tone(freq * 3.0f, freq * 3.0f, seconds, amp * 0.12f, 7.0f), 0.0f);
  return s;
}

// The notes of the sequence and counting games: a pentatonic scale from a base frequency.
float ScaleNote(float base, int index) {
  const int steps[8] = {0, 2, 4, 7, 9, 12, 14, 16};
  return base * std::pow(2.0f, static_cast<float>(steps[index % 8]) / 12.0f);
}

struct Event {
  const char* name;
  const char* file;
  float bias;
};

bool WriteText(const std::string& path, const std::string& text) {
  std::FILE* f = std::fopen(path.c_str(), "wb");
  if (!f) return false;
  bool ok = std::fwrite(text.data(), 1, text.size(), f) == text.size();
  return std::fclose(f) == 0 && ok;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: gen_sounds <output folder>\n");
    return 2;
  }
  const std::string folder = std::string(argv[1]) + "/sounds";
  std::error_code ec;
  std::filesystem::create_directories(folder, ec);

  struct Sound {
    const char* file;
    Samples pcm;
  };
  std::vector<Sound> sounds;
  sounds.push_back({"bird_1.ogg", Chirp(2200.0f, 3)});
  sounds.push_back({"bird_2.ogg", Chirp(2600.0f, 2)});
  sounds.push_back({"bird_3.ogg", Chirp(1900.0f, 4)});
  sounds.push_back({"fire.ogg", Noise(1.5f, 0.3f, 0.05f, 0.6f)});
  sounds.push_back({"click.ogg", Tone(1200.0f, 800.0f, 0.06f, 0.6f, 60.0f)});
  sounds.push_back({"over.ogg", Tone(900.0f, 1100.0f, 0.08f, 0.35f, 40.0f)});
  sounds.push_back({"whoosh.ogg", Noise(0.5f, 0.5f, 0.02f, 0.0f)});
  sounds.push_back({"type.ogg", Tone(2000.0f, 2000.0f, 0.03f, 0.3f, 100.0f)});
  sounds.push_back({"theme_main.ogg", Theme(8, 1.0f, 0)});
  sounds.push_back({"theme_underground.ogg", Theme(4, 0.75f, 4)});
  sounds.push_back({"theme_outdoor.ogg", Theme(4, 1.335f, 0)});
  sounds.push_back({"theme_indoor.ogg", Theme(4, 1.0f, 2)});
  sounds.push_back({"theme_chambermaid.ogg", Theme(4, 1.189f, 6)});
  sounds.push_back({"theme_cutscene_1.ogg", Theme(4, 0.891f, 1)});
  sounds.push_back({"voice_intro_1.ogg", Voice(220.0f, {0, 3, 7, 5})});
  sounds.push_back({"voice_intro_2.ogg", Voice(196.0f, {0, -2, 3, 0})});
  // The garden's ambience: a low gust of wind and a brighter rustle of leaves.
  sounds.push_back({"wind.ogg", Noise(2.5f, 0.45f, 0.008f, 0.0f)});
  sounds.push_back({"leaves.ogg", Noise(1.2f, 0.2f, 0.35f, 0.12f)});
  sounds.push_back({"voice_intro_3.ogg", Voice(174.6f, {0, 5, 3, -2})});
  sounds.push_back({"voice_intro_4.ogg", Voice(261.6f, {0, 4, 7, 12})});
  // The sequence and counting games: note sets and the answer sounds.
  std::vector<std::string> noteFiles;
  noteFiles.reserve(22);  // the sounds keep pointers to these names
  for (int i = 0; i < 8; ++i) {
    noteFiles.push_back("note_piano_" + std::to_string(i + 1) + ".ogg");
    sounds.push_back({noteFiles.back().c_str(), Key(ScaleNote(261.6f, i), 0.9f, 0.45f)});
  }
  for (int i = 0; i < 8; ++i) {
    noteFiles.push_back("note_harp_" + std::to_string(i + 1) + ".ogg");
    sounds.push_back({noteFiles.back().c_str(), Pluck(ScaleNote(293.7f, i), 1.0f, 0.6f)});
  }
  for (int i = 0; i < 6; ++i) {
    noteFiles.push_back("note_metal_" + std::to_string(i + 1) + ".ogg");
    sounds.push_back({noteFiles.back().c_str(), Bell(ScaleNote(523.3f, i), 1.4f, 0.3f)});
  }
  {
    Samples right = Key(523.3f, 0.5f, 0.35f);
    Mix(right, Key(659.3f, 0.5f, 0.35f), 0.12f);
    Mix(right, Key(784.0f, 0.7f, 0.35f), 0.24f);
    sounds.push_back({"sequence_correct.ogg", right});
    Samples wrong = Tone(220.0f, 150.0f, 0.5f, 0.4f, 4.0f);
    Mix(wrong, Tone(233.1f, 160.0f, 0.5f, 0.3f, 4.0f), 0.0f);
    sounds.push_back({"sequence_wrong.ogg", wrong});
  }
  sounds.push_back({"bubble.ogg", Tone(300.0f, 900.0f, 0.12f, 0.4f, 18.0f)});
  sounds.push_back({"piece_soft.ogg", Tone(500.0f, 380.0f, 0.1f, 0.45f, 30.0f)});
  sounds.push_back({"deal_soft.ogg", Noise(0.15f, 0.35f, 0.2f, 0.0f)});
  // Minigame pieces: picked, picked second, put right, dropped heavy and light.
  sounds.push_back({"pick.ogg", Tone(660.0f, 880.0f, 0.12f, 0.45f, 25.0f)});
  sounds.push_back({"pick2.ogg", Tone(880.0f, 990.0f, 0.12f, 0.45f, 25.0f)});
  {
    Samples chime;
    Mix(chime, Tone(1046.5f, 1046.5f, 0.6f, 0.35f, 6.0f), 0.0f);
    Mix(chime, Tone(1318.5f, 1318.5f, 0.55f, 0.3f, 6.0f), 0.06f);
    Mix(chime, Tone(1568.0f, 1568.0f, 0.5f, 0.3f, 6.0f), 0.12f);
    sounds.push_back({"chime.ogg", chime});
  }
  {
    Samples thud = Tone(140.0f, 70.0f, 0.25f, 0.8f, 18.0f);
    Mix(thud, Noise(0.08f, 0.3f, 0.1f, 0.0f), 0.0f);
    sounds.push_back({"thud.ogg", thud});
  }
  sounds.push_back({"tick.ogg", Tone(1500.0f, 1300.0f, 0.05f, 0.4f, 80.0f)});
  // Pair matching: a coin picked (a bright metal clink) and a coin dealt onto the tray.
  {
    Samples clink;
    Mix(clink, Tone(2637.0f, 2637.0f, 0.35f, 0.3f, 12.0f), 0.0f);
    Mix(clink, Tone(3951.0f, 3900.0f, 0.25f, 0.2f, 16.0f), 0.01f);
    sounds.push_back({"coin_clink.ogg", clink});
  }
  {
    Samples deal = Tone(520.0f, 380.0f, 0.07f, 0.5f, 45.0f);
    Mix(deal, Noise(0.05f, 0.25f, 0.2f, 0.0f), 0.0f);
    sounds.push_back({"deal_hard.ogg", deal});
  }
  Samples chime = Silence(1.0f);  // the fairy's hint: five bell notes rising
  for (int k = 0; k < 5; ++k) {
    const float f = 1318.5f * std::pow(2.0f, 4.0f * k / 12.0f);
    Mix(chime, Tone(f, f, 0.5f, 0.22f, 6.0f), 0.09f * k);
  }
  sounds.push_back({"hint_chime.ogg", chime});
  Samples open = Noise(0.35f, 0.35f, 0.02f, 0.0f);  // a close-up opens: a soft rush and a low note
  Mix(open, Tone(330.0f, 440.0f, 0.3f, 0.3f, 8.0f), 0.0f);
  sounds.push_back({"closeup_open.ogg", open});
  // The inventory bar: an item landing in its slot, and one swinging back to it.
  sounds.push_back({"pickup.ogg", Tone(880.0f, 1760.0f, 0.35f, 0.5f, 9.0f)});
  sounds.push_back({"return.ogg", Tone(330.0f, 220.0f, 0.18f, 0.5f, 18.0f)});
  // Two steps into a room: soft on grass, knocking on a wooden floor.
  {
    Samples soft = Silence(0.6f);
    Samples hard = Silence(0.6f);
    for (float at : {0.0f, 0.38f}) {
      Mix(soft, Noise(0.12f, 0.5f, 0.08f, 0.0f), at);
      Mix(hard, Tone(180.0f, 120.0f, 0.09f, 0.6f, 40.0f), at);
      Mix(hard, Noise(0.05f, 0.3f, 0.3f, 0.0f), at);
    }
    sounds.push_back({"steps_soft.ogg", soft});
    sounds.push_back({"steps_hard.ogg", hard});
  }
  for (Sound& s : sounds) {
    Clip(s.pcm);
    if (!WriteOgg(folder + "/" + s.file, s.pcm)) return 1;
  }

  const Event events[] = {
      {"ambient_bird_chirp_1", "bird_1.ogg", 0.7f}, {"ambient_bird_chirp_1", "bird_3.ogg", 0.6f},
      {"ambient_bird_chirp_2", "bird_2.ogg", 0.7f}, {"ambient_fire", "fire.ogg", 0.5f},
      {"ui_button_click", "click.ogg", 1.0f},       {"button_press", "click.ogg", 1.0f},
      {"BUTTON_OVER", "over.ogg", 0.6f},            {"ui_button_over", "over.ogg", 0.6f},
      {"screen_transition", "whoosh.ogg", 0.5f},    {"textbox_new_text", "type.ogg", 0.4f},
      {"voice_intro_1", "voice_intro_1.ogg", 1.0f}, {"voice_intro_2", "voice_intro_2.ogg", 1.0f},
      {"voice_intro_3", "voice_intro_3.ogg", 1.0f}, {"voice_intro_4", "voice_intro_4.ogg", 1.0f},
      {"subgame_match_one", "pick.ogg", 0.8f},      {"subgame_match_two", "pick2.ogg", 0.8f},
      {"subgame_match_correct", "chime.ogg", 0.8f}, {"subgame_part_drop_heavy", "thud.ogg", 0.8f},
      {"subgame_part_drop_light", "tick.ogg", 0.7f},
      {"hint_appear", "hint_chime.ogg", 0.8f},      {"room_closeup_open", "closeup_open.ogg", 0.8f},
      {"item_picked_up", "pickup.ogg", 0.8f},       {"item_whoosh", "whoosh.ogg", 0.5f},
      {"subgame_piece_soft", "return.ogg", 0.7f},   {"subgame_part_drop_light", "return.ogg", 0.7f},
      {"hint_appear", "pickup.ogg", 0.6f},
  };
  std::vector<Event> all(std::begin(events), std::end(events));
  // The sequence and counting games.
  std::vector<std::string> noteNames;
  noteNames.reserve(22);
  for (const char* kind : {"piano", "harp", "metal"})
    for (int i = 1; i <= (std::string(kind) == "metal" ? 6 : 8); ++i)
      noteNames.push_back(std::string("subgame_music_") + kind + "_" + std::to_string(i));
  for (size_t i = 0; i < noteNames.size(); ++i) all.push_back({noteNames[i].c_str(), noteFiles[i].c_str(), 1.0f});
  all.push_back({"subgame_sequence_correct", "sequence_correct.ogg", 1.0f});
  all.push_back({"subgame_sequence_wrong", "sequence_wrong.ogg", 1.0f});
  all.push_back({"subgame_switch_bubble", "bubble.ogg", 0.8f});
  all.push_back({"subgame_piece_soft", "piece_soft.ogg", 0.8f});
  all.push_back({"subgame_match_deal_soft", "deal_soft.ogg", 0.8f});
  // Pair matching: the coin click and the deal.
  all.push_back({"subgame_piece_gem", "coin_clink.ogg", 0.8f});
  all.push_back({"subgame_match_deal_hard", "deal_hard.ogg", 0.7f});
  // The journals' page turns.
  all.push_back({"journal_open", "whoosh.ogg", 0.5f});
  all.push_back({"journal_close", "whoosh.ogg", 0.4f});
  // A dialogue's new line.
  all.push_back({"sting_cutscene_text", "type.ogg", 0.5f});
  // The rooms' ambience.
  all.push_back({"ambient_wind", "wind.ogg", 0.5f});
  all.push_back({"ambient_leaves", "leaves.ogg", 0.4f});
  // The tripeaks deal and the jiggle of a locked minigame piece.
  all.push_back({"tripeaks_deal", "deal_soft.ogg", 0.8f});
  all.push_back({"subgame_knob_jiggle", "tick.ogg", 0.7f});
  // A solved minigame's win sting.
  all.push_back({"sting_minigame_win", "sequence_correct.ogg", 1.0f});
  // The rune stones popping out.
  all.push_back({"runejong_placed", "tick.ogg", 0.6f});
  // The journal's page turn and its new-entry sound.
  all.push_back({"journal_page_flip", "piece_soft.ogg", 0.5f});
  all.push_back({"journal_updated", "hint_chime.ogg", 0.5f});
  // An inventory item dropped on a room item.
  all.push_back({"item_drop", "thud.ogg", 0.6f});
  // A minigame's reward lands in the inventory (the attic's compass).
  all.push_back({"sting_inventory_win", "hint_chime.ogg", 0.8f});
  // The footsteps of a room change.
  all.push_back({"room_footsteps_soft_1", "steps_soft.ogg", 0.6f});
  all.push_back({"room_footsteps_hard_1", "steps_hard.ogg", 0.6f});
  std::string bank = "-- Sound events: each item adds one sample file to the event of its name.\nSoundBank =\n{\n";
  for (const Event& e : all) {
    char line[256];
    std::snprintf(line, sizeof line, "\t{ Name = \"%s\", Filename = \"sounds/%s\", SoundBias = %.1f },\n", e.name,
                  e.file, static_cast<double>(e.bias));
    bank += line;
  }
  bank += "}\n";
  std::string segments =
      "-- Named music segments.\nAudioSegments =\n{\n"
      "\t{ Name = \"main\", File = \"sounds/theme_main.ogg\", Bias = 0.8, Order = 0, Row = 0 },\n"
      "}\n";
  if (!WriteText(folder + "/soundbank.lua", bank) || !WriteText(folder + "/segments.lua", segments)) {
    std::fprintf(stderr, "cannot write the Lua files in %s\n", folder.c_str());
    return 1;
  }
  return 0;
}
