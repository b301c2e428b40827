/*
 * Encodes frames read pixel by pixel from a callback into an AVI file through libavformat and
 * libavcodec. WriteAvi sets up the muxer, stream and encoder, opens the file and writes the
 * header. For each frame it fills a BGRA buffer from the callback, converts it with swscale to the
 * encoder's pixel format, sends it, and passes the finished packets to the muxer. After the last
 * frame it flushes the encoder and writes the trailer. Every failing step breaks to one shared
 * cleanup, with `why` naming the stage that failed.
 */
#pragma once
// Writes AVI clips from generated frames with FFmpeg's encoders: uncompressed BGR (exact
// pixels, for tests) or Motion JPEG (small, for the demo data). Used by tools/gen_video.cpp
// and by the tests of the video layer.
extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/imgutils.h>
#include <libswscale/swscale.h>
}

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace aviwriter {

enum class Codec { Raw, Mjpeg };

// pixel (frame, x, y) -> 0xAARRGGBB, y counted from the top. False with a reason in error. Motion
// JPEG frames are coded at the quantiser mjpegQuality (2: finest, larger numbers: smaller files).
inline bool WriteAvi(const std::string& path, int width, int height, int frames, int fpsNum, int fpsDen,
                     Codec codec, const std::function<uint32_t(int, int, int)>& pixel, std::string* error,
                     int mjpegQuality = 2) {
  // Stores the reason only when error is non-null; always yields false.
  auto fail = [&](const char* what) {
    if (error) *error = what;
    return false;
  };
  if (width <= 0 || height <= 0 || frames <= 0 || fpsNum <= 0 || fpsDen <= 0) return fail("bad arguments");
  av_log_set_level(AV_LOG_ERROR);

  AVFormatContext* oc = nullptr;
  if (avformat_alloc_output_context2(&oc, nullptr, "avi", path.c_str()) < 0 || !oc) return fail("no avi muxer");
  const AVCodecID id = codec == Codec::Raw ? AV_CODEC_ID_RAWVIDEO : AV_CODEC_ID_MJPEG;
  const AVCodec* encoder = avcodec_find_encoder(id);
  // Each object is made only if the one before it exists, so a missing encoder leaves cc null and
  // the check below reports "no encoder".
  AVStream* st = encoder ? avformat_new_stream(oc, nullptr) : nullptr;
  AVCodecContext* cc = st ? avcodec_alloc_context3(encoder) : nullptr;
  AVFrame* src = av_frame_alloc();
  AVFrame* frame = av_frame_alloc();
  AVPacket* pkt = av_packet_alloc();
  SwsContext* sws = nullptr;
  bool ok = false;
  bool headerWritten = false;
  const char* why = "no encoder";
  do {
    if (!cc || !src || !frame || !pkt) break;
    cc->width = width;
    cc->height = height;
    // A time base of den/num makes one pts tick one frame; at 12 fps with den 1 it is 1/12 s.
    cc->time_base = AVRational{fpsDen, fpsNum};
    cc->framerate = AVRational{fpsNum, fpsDen};
    cc->pix_fmt = codec == Codec::Raw ? AV_PIX_FMT_BGR24 : AV_PIX_FMT_YUVJ420P;
    if (codec == Codec::Mjpeg) {
      // With QSCALE every frame is coded at the fixed quantiser; lambda is FF_QP2LAMBDA times
      // mjpegQuality, and each frame repeats it through frame->quality below.
      cc->flags |= AV_CODEC_FLAG_QSCALE;
      cc->global_quality = FF_QP2LAMBDA * mjpegQuality;
    }
    if (oc->oformat->flags & AVFMT_GLOBALHEADER) cc->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
    why = "encoder does not open";
    if (avcodec_open2(cc, encoder, nullptr) < 0) break;
    if (avcodec_parameters_from_context(st->codecpar, cc) < 0) break;
    st->time_base = cc->time_base;
    st->avg_frame_rate = cc->framerate;
    why = "cannot create the file";
    // Formats flagged NOFILE open no output themselves; for the rest this creates the file.
    if (!(oc->oformat->flags & AVFMT_NOFILE) && avio_open(&oc->pb, path.c_str(), AVIO_FLAG_WRITE) < 0) break;
    why = "cannot write the header";
    if (avformat_write_header(oc, nullptr) < 0) break;
    // Recorded so the failure path still writes a trailer and closes the file as a complete
    // container.
    headerWritten = true;

    src->format = AV_PIX_FMT_BGRA;
    src->width = width;
    src->height = height;
    frame->format = cc->pix_fmt;
    frame->width = width;
    frame->height = height;
    why = "out of memory";
    if (av_frame_get_buffer(src, 0) < 0 || av_frame_get_buffer(frame, 0) < 0) break;
    // Same size on both sides, so swscale only converts the pixel format; point sampling avoids
    // any filtering.
    sws = sws_getContext(width, height, AV_PIX_FMT_BGRA, width, height, cc->pix_fmt, SWS_POINT, nullptr, nullptr,
                         nullptr);
    if (!sws) break;

    // Pulls every packet the encoder has ready. EAGAIN means it needs more input and EOF means it
    // is flushed, so both count as success. Timestamps are moved from the codec's time base to the
    // stream's.
    auto drain = [&]() -> bool {
      for (;;) {
        int r = avcodec_receive_packet(cc, pkt);
        if (r == AVERROR(EAGAIN) || r == AVERROR_EOF) return true;
        if (r < 0) return false;
        av_packet_rescale_ts(pkt, cc->time_base, st->time_base);
        pkt->stream_index = st->index;
        if (av_interleaved_write_frame(oc, pkt) < 0) return false;
      }
    };
    why = "encoding failed";
    bool good = true;
    for (int f = 0; f < frames && good; ++f) {
      if (av_frame_make_writable(src) < 0 || av_frame_make_writable(frame) < 0) {
        good = false;
        break;
      }
      for (int y = 0; y < height; ++y) {
        uint8_t* row = src->data[0] + size_t(y) * size_t(src->linesize[0]);
        for (int x = 0; x < width; ++x) {
          uint32_t c = pixel(f, x, y);
          // 0xAARRGGBB stored low byte first gives B, G, R, A in memory, matching AV_PIX_FMT_BGRA.
          row[x * 4 + 0] = uint8_t(c);
          row[x * 4 + 1] = uint8_t(c >> 8);
          row[x * 4 + 2] = uint8_t(c >> 16);
          row[x * 4 + 3] = uint8_t(c >> 24);
        }
      }
      sws_scale(sws, src->data, src->linesize, 0, height, frame->data, frame->linesize);
      frame->pts = f;
      frame->quality = cc->global_quality;
      good = avcodec_send_frame(cc, frame) >= 0 && drain();
    }
    if (!good) break;
    // A null frame starts the flush, so the drain that follows ends at EOF once the encoder has no
    // buffered packets left.
    avcodec_send_frame(cc, nullptr);
    if (!drain()) break;
    why = "cannot finish the file";
    if (av_write_trailer(oc) < 0) break;
    ok = true;
  } while (false);

  if (!ok && headerWritten) av_write_trailer(oc);
  sws_freeContext(sws);
  av_packet_free(&pkt);
  av_frame_free(&frame);
  av_frame_free(&src);
  avcodec_free_context(&cc);
  // The file is closed only if it was opened here.
  if (!(oc->oformat->flags & AVFMT_NOFILE) && oc->pb) avio_closep(&oc->pb);
  avformat_free_context(oc);
  if (!ok) return fail(why);
  return true;
}

}  // namespace aviwriter
