// AVI streams and frame getters over FFmpeg's demuxers, decoders and scaler.
extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/imgutils.h>
#include <libavutil/log.h>
#include <libswscale/swscale.h>
}

#include <cstring>
#include <vector>

#include "platform/video/vfw.h"

namespace {

// 8192 * 8192 * 4 = 268435456 bytes, so a frame's byte size fits in the 32-bit biSizeImage and
// dwSuggestedBufferSize fields.
constexpr int32_t kMaxSide = 8192;
constexpr int64_t kMaxFrames = 10000000;
// g_openStreams counts live AviStream objects. A stream whose Open failed is counted until its
// Release.
int g_initCount = 0;
int32_t g_openStreams = 0;

}  // namespace

// Reference-counted. The opener holds the first reference, each frame getter adds one, and the
// last Release deletes the stream. Frames are decoded forward in sequence, and m_current and
// m_next track the position.
class AviStream {
 public:
  AviStream() { ++g_openStreams; }
  ~AviStream() {
    Close();
    --g_openStreams;
  }

  HRESULT Open(const char* file, int32_t index);
  void AddRef() { ++m_refs; }
  // Returns the references left. At 0 the object is already deleted.
  uint32_t Release() {
    uint32_t left = --m_refs;
    if (left == 0) delete this;
    return left;
  }

  const AVISTREAMINFOA& Info() const { return m_info; }
  int32_t Width() const { return m_width; }
  int32_t Height() const { return m_height; }
  int32_t Length() const { return int32_t(m_info.dwLength); }
  // The frame at the position as bottom-up BGRX rows into out (width x height x 4 bytes).
  bool Decode(int32_t position, uint8_t* out);

 private:
  void Close();
  bool Rewind();
  // The next decoded frame into m_frame; false at the end of the stream or on an error.
  bool NextFrame();
  int64_t FrameIndex(const AVFrame* frame);
  bool Convert(uint8_t* out);

  uint32_t m_refs = 1;
  AVFormatContext* m_format = nullptr;
  AVCodecContext* m_codec = nullptr;
  SwsContext* m_sws = nullptr;
  AVFrame* m_frame = nullptr;
  AVPacket* m_packet = nullptr;
  int m_stream = -1;
  AVRational m_rate = {0, 1};
  AVRational m_timeBase = {0, 1};
  // The stream's start time in its time base. It is subtracted to number frames from 0, and it is
  // the target when rewinding.
  int64_t m_startPts = 0;
  int64_t m_next = 0;       // index the next decoded frame gets when it carries no time
  int64_t m_current = -1;   // index of the frame in m_frame
  bool m_flushing = false;  // the demuxer is exhausted and the decoder is being drained
  bool m_ended = false;
  int32_t m_width = 0, m_height = 0;
  AVISTREAMINFOA m_info;
};

// Owns one reference to its stream and one buffer, holding the header written once and then the
// pixels. Each Get overwrites the buffer.
class AviFrameGetter {
 public:
  explicit AviFrameGetter(AviStream* stream) : m_stream(stream) {
    stream->AddRef();
    // For example, 320x240 gives 40 + 307200 bytes.
    m_buffer.resize(sizeof(BITMAPINFOHEADER) + size_t(stream->Width()) * size_t(stream->Height()) * 4u);
    BITMAPINFOHEADER h;
    h.biWidth = stream->Width();
    h.biHeight = stream->Height();
    h.biBitCount = 32;
    h.biSizeImage = uint32_t(size_t(stream->Width()) * size_t(stream->Height()) * 4u);
    std::memcpy(m_buffer.data(), &h, sizeof(h));
  }
  ~AviFrameGetter() { m_stream->Release(); }

  void* Get(int32_t position) {
    if (position < 0 || position >= m_stream->Length()) return nullptr;
    // Asking again for the last position returns the buffer without decoding.
    if (position == m_last) return m_buffer.data();
    // Cleared first because a failed decode may leave the buffer half written.
    m_last = -1;
    if (!m_stream->Decode(position, m_buffer.data() + sizeof(BITMAPINFOHEADER))) return nullptr;
    m_last = position;
    return m_buffer.data();
  }

 private:
  AviStream* m_stream;
  std::vector<uint8_t> m_buffer;  // header then pixels
  int32_t m_last = -1;
};

// Logging is silenced. On any failure after the input opens, the partly built state stays in place
// until Release deletes the stream and Close frees it.
HRESULT AviStream::Open(const char* file, int32_t index) {
  av_log_set_level(AV_LOG_QUIET);
  if (avformat_open_input(&m_format, file, nullptr, nullptr) < 0) {
    m_format = nullptr;
    return AVIERR_FILEOPEN;
  }
  if (avformat_find_stream_info(m_format, nullptr) < 0) return AVIERR_FILEOPEN;
  int seen = 0;
  for (unsigned i = 0; i < m_format->nb_streams; ++i) {
    const AVStream* s = m_format->streams[i];
    // Attached pictures are skipped, so param counts only real video streams. seen++ == index
    // picks the index-th one, 0 being the first.
    if (s->codecpar->codec_type != AVMEDIA_TYPE_VIDEO || (s->disposition & AV_DISPOSITION_ATTACHED_PIC)) continue;
    if (seen++ == index) {
      m_stream = int(i);
      break;
    }
  }
  if (m_stream < 0) return AVIERR_NODATA;
  AVStream* s = m_format->streams[m_stream];
  const AVCodec* decoder = avcodec_find_decoder(s->codecpar->codec_id);
  if (!decoder) return AVIERR_UNSUPPORTED;
  m_codec = avcodec_alloc_context3(decoder);
  if (!m_codec || avcodec_parameters_to_context(m_codec, s->codecpar) < 0) return AVIERR_UNSUPPORTED;
  m_codec->thread_count = 1;
  if (avcodec_open2(m_codec, decoder, nullptr) < 0) return AVIERR_UNSUPPORTED;

  m_width = s->codecpar->width;
  m_height = s->codecpar->height;
  if (m_width <= 0 || m_height <= 0 || m_width > kMaxSide || m_height > kMaxSide) return AVIERR_BADFORMAT;

  // The frame rate falls back from avg_frame_rate, to r_frame_rate, to the inverse of the time
  // base. A time base of 1/25 gives 25 fps.
  m_timeBase = s->time_base;
  m_rate = s->avg_frame_rate;
  if (m_rate.num <= 0 || m_rate.den <= 0) m_rate = s->r_frame_rate;
  if (m_rate.num <= 0 || m_rate.den <= 0) m_rate = av_inv_q(s->time_base);
  if (m_rate.num <= 0 || m_rate.den <= 0) return AVIERR_BADFORMAT;
  m_startPts = s->start_time != AV_NOPTS_VALUE ? s->start_time : 0;

  // The count comes from the header first. Otherwise the stream duration is converted to frames,
  // or else the container duration, which is in AV_TIME_BASE units. 10 s at 25 fps gives 250. A
  // count of 0 passes the check and gives an empty stream.
  int64_t frames = s->nb_frames;
  if (frames <= 0 && s->duration != AV_NOPTS_VALUE && s->duration > 0)
    frames = av_rescale_q(s->duration, s->time_base, av_inv_q(m_rate));
  if (frames <= 0 && m_format->duration != AV_NOPTS_VALUE && m_format->duration > 0)
    frames = av_rescale_q(m_format->duration, AV_TIME_BASE_Q, av_inv_q(m_rate));
  if (frames < 0 || frames > kMaxFrames) return AVIERR_BADFORMAT;

  m_frame = av_frame_alloc();
  m_packet = av_packet_alloc();
  if (!m_frame || !m_packet) return AVIERR_UNSUPPORTED;

  m_info.fccType = streamtypeVIDEO;
  m_info.fccHandler = s->codecpar->codec_tag;
  // dwRate / dwScale is the frame rate, for example 30000 / 1001.
  m_info.dwScale = uint32_t(m_rate.den);
  m_info.dwRate = uint32_t(m_rate.num);
  m_info.dwLength = uint32_t(frames);
  m_info.dwSuggestedBufferSize = uint32_t(size_t(m_width) * size_t(m_height) * 4u);
  m_info.dwQuality = 0xFFFFFFFFu;
  m_info.rcFrame.right = m_width;
  m_info.rcFrame.bottom = m_height;
  // szName starts zeroed and at most 63 bytes are copied, so the name stays terminated.
  std::strncpy(m_info.szName, decoder->name, sizeof(m_info.szName) - 1);
  return AVIERR_OK;
}

// Works on a partly opened stream. The av_*_free calls accept null and null the pointers.
void AviStream::Close() {
  if (m_sws) sws_freeContext(m_sws);
  m_sws = nullptr;
  av_frame_free(&m_frame);
  av_packet_free(&m_packet);
  avcodec_free_context(&m_codec);
  if (m_format) avformat_close_input(&m_format);
}

// If av_seek_frame fails, avformat_seek_file is tried. The decoder is flushed so no frame from
// before the seek comes out. Index tracking then starts over.
bool AviStream::Rewind() {
  if (av_seek_frame(m_format, m_stream, m_startPts, AVSEEK_FLAG_BACKWARD) < 0 &&
      avformat_seek_file(m_format, m_stream, INT64_MIN, m_startPts, m_startPts, 0) < 0)
    return false;
  avcodec_flush_buffers(m_codec);
  m_next = 0;
  m_current = -1;
  m_flushing = false;
  m_ended = false;
  return true;
}

// When the decoder asks for input (EAGAIN), a packet is read. When the demuxer runs dry, a null
// packet starts draining. Another EAGAIN while draining, or AVERROR_EOF, ends the stream for good
// until Rewind. Packets of other streams are dropped.
bool AviStream::NextFrame() {
  while (!m_ended) {
    int r = avcodec_receive_frame(m_codec, m_frame);
    if (r == 0) {
      m_current = FrameIndex(m_frame);
      m_next = m_current + 1;
      return true;
    }
    if (r == AVERROR_EOF) {
      m_ended = true;
      break;
    }
    if (r != AVERROR(EAGAIN)) return false;
    if (m_flushing) {
      m_ended = true;
      break;
    }
    r = av_read_frame(m_format, m_packet);
    if (r < 0) {
      m_flushing = true;
      avcodec_send_packet(m_codec, nullptr);
      continue;
    }
    if (m_packet->stream_index == m_stream) {
      int s = avcodec_send_packet(m_codec, m_packet);
      if (s < 0 && s != AVERROR(EAGAIN)) {
        // A damaged packet: the frame is lost, the index moves on.
        if (m_packet->size > 0) ++m_next;
      }
    }
    // The one packet is reused for every read.
    av_packet_unref(m_packet);
  }
  return false;
}

// Converts (pts - start) from the time base into frame units, rounding to nearest. With a time
// base of 1/90000 at 30 fps, pts 9000 gives 3. A frame with no time gets m_next.
int64_t AviStream::FrameIndex(const AVFrame* frame) {
  int64_t pts = frame->best_effort_timestamp;
  if (pts == AV_NOPTS_VALUE) pts = frame->pts;
  if (pts == AV_NOPTS_VALUE) return m_next;
  AVRational perFrame = av_inv_q(m_rate);
  return av_rescale_q_rnd(pts - m_startPts, m_timeBase, perFrame,
                          static_cast<AVRounding>(AV_ROUND_NEAR_INF | AV_ROUND_PASS_MINMAX));
}

// A frame whose size differs from the stream's is refused, since the buffers are sized from it.
// SWS_POINT is used because only the pixel format changes.
bool AviStream::Convert(uint8_t* out) {
  if (m_frame->width != m_width || m_frame->height != m_height) return false;
  m_sws = sws_getCachedContext(m_sws, m_width, m_height, AVPixelFormat(m_frame->format), m_width, m_height,
                               AV_PIX_FMT_BGR0, SWS_POINT, nullptr, nullptr, nullptr);
  if (!m_sws) return false;
  // Bottom row first: start at the last row and step backwards.
  const int stride = m_width * 4;
  // With height 240 and stride 1280, writing starts at offset 239 * 1280, and the negative stride
  // moves upward.
  uint8_t* dst[4] = {out + size_t(m_height - 1) * size_t(stride), nullptr, nullptr, nullptr};
  int dstStride[4] = {-stride, 0, 0, 0};
  return sws_scale(m_sws, m_frame->data, m_frame->linesize, 0, m_height, dst, dstStride) == m_height;
}

// Rewinds when the target lies behind the decoder, then decodes until the index reaches or passes
// the target. A position with no frame of its own gets the next frame after it. From m_current 10,
// position 5 rewinds, while position 12 decodes 11 and 12.
bool AviStream::Decode(int32_t position, uint8_t* out) {
  if (position < 0 || position >= Length()) return false;
  if (m_current == position) return Convert(out);
  if (position < m_next || m_current > position) {
    if (!Rewind()) return false;
  }
  while (NextFrame()) {
    if (m_current >= position) return Convert(out);
  }
  return false;
}

// ---- the C-style interface -------------------------------------------------------------------

void AVIFileInit() { ++g_initCount; }

int32_t AVIOpenStreamCount() { return g_openStreams; }

// Decrements the use count, never below zero.
void AVIFileExit() {
  if (g_initCount > 0) --g_initCount;
}

// mode and handler are not read. *stream is cleared first, so it stays null on every failure. A
// failed Open is released, which deletes and closes the partial stream.
HRESULT AVIStreamOpenFromFileA(PAVISTREAM* stream, const char* file, uint32_t fccType, int32_t param, uint32_t,
                               void*) {
  if (!stream) return AVIERR_BADFORMAT;
  *stream = nullptr;
  if (!file || !*file || fccType != streamtypeVIDEO || param < 0) return AVIERR_FILEOPEN;
  auto* s = new AviStream();
  HRESULT hr = s->Open(file, param);
  if (hr != AVIERR_OK) {
    s->Release();
    return hr;
  }
  *stream = s;
  return AVIERR_OK;
}

HRESULT AVIStreamInfoA(PAVISTREAM stream, AVISTREAMINFOA* info, int32_t size) {
  // size must cover the whole record.
  if (!stream || !info || size < int32_t(sizeof(AVISTREAMINFOA))) return AVIERR_BADFORMAT;
  *info = stream->Info();
  return AVIERR_OK;
}

int32_t AVIStreamLength(PAVISTREAM stream) { return stream ? stream->Length() : -1; }

// The time is sample * dwScale * 1000 / dwRate in 64 bits. At 25 fps (scale 1, rate 25), sample 50
// gives 2000 ms.
int32_t AVIStreamSampleToTime(PAVISTREAM stream, int32_t sample) {
  if (!stream) return -1;
  const AVISTREAMINFOA& i = stream->Info();
  if (i.dwRate == 0) return -1;
  return int32_t(int64_t(sample) * int64_t(i.dwScale) * 1000 / int64_t(i.dwRate));
}

uint32_t AVIStreamRelease(PAVISTREAM stream) { return stream ? stream->Release() : 0; }

PGETFRAME AVIStreamGetFrameOpen(PAVISTREAM stream, const BITMAPINFOHEADER* wanted) {
  if (!stream) return nullptr;
  // biHeight must equal the positive stream height, so only the bottom-up layout matches.
  if (wanted && (wanted->biBitCount != 32 || wanted->biCompression != BI_RGB ||
                 wanted->biWidth != stream->Width() || wanted->biHeight != stream->Height()))
    return nullptr;
  return new AviFrameGetter(stream);
}

void* AVIStreamGetFrame(PGETFRAME getter, int32_t position) { return getter ? getter->Get(position) : nullptr; }

// Deleting the getter releases its stream reference, which may close the stream.
HRESULT AVIStreamGetFrameClose(PGETFRAME getter) {
  delete getter;
  return AVIERR_OK;
}
