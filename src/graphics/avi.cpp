/*
 * Plays an AVI video through Video for Windows into a texture. Load gives up any previous clip,
 * takes one slot of a process-wide budget of open clips, opens the video stream, creates a 32-bit
 * DIB section in a memory DC and a frame getter, then builds the texture and blits the first
 * frame. Update advances frames by the frame timer, decodes the current one into the DIB and
 * refreshes the texture; ReleaseStream frees all of it and the slot so Load can run again.
 */
#include "graphics/avi.h"

#include "foundation/file_io.h"
#include "foundation/frame_timer.h"
#include "foundation/log.h"

util::DataBudget& AVI::OpenClips() {
  // Never destroyed: clips held by other statics give their place back at exit.
  static util::DataBudget* s_clips = new util::DataBudget(kMaxOpenClips);
  return *s_clips;
}

AVI::AVI() { m_memoryDC = CreateCompatibleDC(nullptr); }

AVI::~AVI() {
  if (m_drawDib) DrawDibClose(m_drawDib);
  m_drawDib = nullptr;
  if (m_memoryDC) DeleteDC(m_memoryDC);
  m_memoryDC = nullptr;
  if (m_dib) DeleteObject(m_dib);
  m_dib = nullptr;
  if (m_pFrameGetter) AVIStreamGetFrameClose(m_pFrameGetter);
  if (m_pStream) AVIStreamRelease(m_pStream);
  m_pFrameGetter = nullptr;
  m_pStream = nullptr;
  if (m_fileInit) AVIFileExit();
}

void AVI::ReleaseStream() {
  // The DIB is selected into the memory DC, so the DC is deleted and replaced first, then the DIB;
  // the fresh DC stays for the next Load.
  if (m_dib) {
    if (m_memoryDC) {
      DeleteDC(m_memoryDC);
      m_memoryDC = CreateCompatibleDC(nullptr);
    }
    DeleteObject(m_dib);
  }
  m_dib = nullptr;
  m_pDibPixels = nullptr;
  if (m_drawDib) DrawDibClose(m_drawDib);
  m_drawDib = nullptr;
  if (m_pFrameGetter) AVIStreamGetFrameClose(m_pFrameGetter);
  m_pFrameGetter = nullptr;
  if (m_pStream) AVIStreamRelease(m_pStream);
  m_pStream = nullptr;
  m_openClip.Release();
  m_pFramePixels = nullptr;
  // m_fileInit keeps AVIFileInit and AVIFileExit paired, so repeated loads do not exit the library
  // more often than it was initialized.
  if (m_fileInit) AVIFileExit();
  m_fileInit = false;
}

bool AVI::Load(const std::string& file) {
  // A clip loaded before is given up first.
  if (m_pStream || m_pFrameGetter || m_dib || m_drawDib) ReleaseStream();
  m_ready = false;
  LOG_WARNING << "Loading AVI file " << file;
  const std::string path = file.empty() ? std::string() : util::ResolveDiskPath(file);
  if (path.empty()) {
    LOG_WARNING << "Unable to find AVI " << file;
    return false;
  }
  util::DataBudget& clips = OpenClips();
  m_openClip = clips.Take(1);
  // When the budget is used up the clip is refused; FirstRefusal lets only the first refusal of a
  // file be logged.
  if (!m_openClip) {
    if (clips.FirstRefusal(file))
      LOG_WARNING << "Video " << file << ": " << clips.GetLimit() << " clips are open already; it is not opened";
    return false;
  }
  LOG_WARNING << "\tFile Loaded into memory";
  if (!m_drawDib) m_drawDib = DrawDibOpen();
  LOG_WARNING << "\tDevice Independent Bitmap open";
  if (!m_fileInit) AVIFileInit();
  m_fileInit = true;
  LOG_WARNING << "\tAVI files initialized";

  if (util::RefuseNonRegularFile(path) ||
      AVIStreamOpenFromFileA(&m_pStream, path.c_str(), streamtypeVIDEO, 0, OF_READ, nullptr) != AVIERR_OK) {
    m_pStream = nullptr;
    m_openClip.Release();
    LOG_ERROR << "Unable to load Video " << file;
    return false;
  }
  LOG_WARNING << "\tAVI stream open from " << file;

  AVIStreamInfoA(m_pStream, &m_streamInfo, sizeof(m_streamInfo));
  m_width = m_streamInfo.rcFrame.right - m_streamInfo.rcFrame.left;
  m_height = m_streamInfo.rcFrame.bottom - m_streamInfo.rcFrame.top;
  m_frameCount = AVIStreamLength(m_pStream);
  if (m_frameCount <= 0) {
    // No frame to show (and no time per frame to compute).
    LOG_ERROR << "Unable to load Video " << file;
    AVIStreamRelease(m_pStream);
    m_pStream = nullptr;
    m_openClip.Release();
    return false;
  }
  // Milliseconds per frame from the stream length: 100 frames lasting 4000 ms give 40 ms, so the
  // first frame waits 0.04 s.
  m_msPerFrame = AVIStreamSampleToTime(m_pStream, m_frameCount) / m_frameCount;
  // Clips faster than one frame per millisecond still advance.
  if (m_msPerFrame < 1) m_msPerFrame = 1;
  LOG_WARNING << "\tAVI : [" << m_width << " x " << m_height << "] Frames : " << m_frameCount;

  m_bitmapHeader = BITMAPINFOHEADER();
  m_bitmapHeader.biWidth = m_width;
  m_bitmapHeader.biHeight = m_height;
  m_bitmapHeader.biBitCount = 32;
  m_bitmapHeader.biCompression = BI_RGB;
  if (m_dib) {
    DeleteDC(m_memoryDC);
    m_memoryDC = CreateCompatibleDC(nullptr);
    DeleteObject(m_dib);
  }
  m_dib = CreateDIBSection(m_memoryDC, &m_bitmapHeader, DIB_RGB_COLORS, &m_pDibPixels, nullptr, 0);
  LOG_WARNING << "\tBitmap created";
  SelectObject(m_memoryDC, m_dib);
  LOG_WARNING << "\tBitmap selected as drawing context";

  m_pFrameGetter = AVIStreamGetFrameOpen(m_pStream, nullptr);
  if (!m_pFrameGetter) {
    LOG_ERROR << "Unable to open frame from " << file;
    return false;
  }
  LOG_WARNING << "\tFile stream open. Frame acquired";
  m_currentFrame = 0;
  m_timeToNextFrame = float(m_msPerFrame) * 0.001f;

  LOG_WARNING << "\tAttempting to intialize texture";
  if (!CreateTexture()) return false;
  LOG_WARNING << "\tTexture successfully initialized";
  m_ready = true;
  // The first frame goes into the bitmap before the first blit: the texture shows the clip from
  // the start (through a fade-in too) instead of an empty picture until the first frame change.
  if (void* first = AVIStreamGetFrame(m_pFrameGetter, m_currentFrame)) DrawPackedFrame(first);
  InitTexture();
  ++m_frameChanges;
  LOG_WARNING << "\tFinished initial blit to set up texture";

  return LoadWithoutSurface(file);
}

bool AVI::Update() {
  if (m_paused || !m_ready) return false;
  m_timeToNextFrame -= util::FrameTimer::GetInstance().GetFrameTime();
  if (m_timeToNextFrame > 0.0f) return false;

  bool passedEnd = false;
  const int32_t shown = m_currentFrame;
  // Catch-up loop: with 40 ms frames, 0.01 s left and a 0.1 s frame time, the timer drops to -0.09
  // and the frame advances three times, leaving 0.03 s.
  while (m_timeToNextFrame <= 0.0f) {
    m_timeToNextFrame += float(m_msPerFrame) * 0.001f;
    ++m_currentFrame;
    if (m_currentFrame >= m_frameCount) {
      passedEnd = true;
      // A looping clip restarts at 0; otherwise it holds the last frame, and each later due step
      // passes the end again, so Update keeps returning true.
      m_currentFrame = m_loop ? 0 : m_frameCount - 1;
    }
  }
  // Only a change of the shown frame counts, so a held last frame or a one-frame loop adds
  // nothing.
  if (m_currentFrame != shown) ++m_frameChanges;

  void* packed = AVIStreamGetFrame(m_pFrameGetter, m_currentFrame);
  if (!packed) {
    LOG_ERROR << "Illegal AVI frame found.. pausing movie";
    m_paused = true;
    return false;
  }
  if (!DrawPackedFrame(packed)) {
    LOG_ERROR << "AVI: Unable to draw frame to memory. Pausing movie";
    m_paused = true;
    return false;
  }
  InitTexture();
  return passedEnd;
}

bool AVI::DrawPackedFrame(const void* packed) {
  const auto* header = static_cast<const BITMAPINFOHEADER*>(packed);
  uint32_t colours = header->biClrUsed;
  // A packed DIB is the header, a table of 4-byte colours, then the pixels; a table count of 0
  // means 2^bits entries for 8 bits or fewer, e.g. an 8-bit frame skips 256 × 4 = 1024 bytes after
  // the header.
  if (colours == 0 && header->biBitCount <= 8) colours = 1u << header->biBitCount;
  m_pFramePixels = static_cast<const uint8_t*>(packed) + header->biSize + colours * 4u;
  // DrawDibDraw converts the frame into the 32-bit DIB section selected in the memory DC, at the
  // clip's full size.
  return DrawDibDraw(m_drawDib, m_memoryDC, 0, 0, m_width, m_height, header, m_pFramePixels, 0, 0, m_width, m_height,
                     DDF_NONE);
}
