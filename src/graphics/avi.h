#pragma once
// A video clip played frame by frame into a texture. Load opens an AVI file from disk (videos
// are loose files, never archive entries); Update advances the clip by the frame time and
// draws the newest due frame into the bitmap and the texture. The texture holds the frame
// bottom row first: draw it with v running from 1 at the top edge to 0 at the bottom edge.
#include <cstddef>
#include <cstdint>
#include <string>

#include "foundation/data_budget.h"
#include "graphics/image.h"
#include "platform/video/vfw.h"

class AVI : public Image {
 public:
  static constexpr uint32_t kType = 0x617669;  // 'avi'
  // Clips open at once in the process at most; Load opens no clip past it and names the file
  // in the log once.
  static constexpr size_t kMaxOpenClips = 8;
  static util::DataBudget& OpenClips();

  // Creates the memory device context.
  AVI();
  ~AVI() override;

  // Opens the clip and makes the first texture; the result is that of the picture's own Load
  // (false for a video: no picture of that name exists), see OpenAVI.
  bool Load(const std::string& file) override;                 // 1
  // True when the clip passed its last frame during this call.
  bool Update() override;                                      // 3
  Surface* GetSurface() override { return nullptr; }          // 4
  virtual bool Bind(uint32_t stage) = 0;                       // 5
  virtual uint32_t GetType() const { return kType; }           // 6
  virtual bool ReleaseDeviceTexture() { return ReleaseTexture(); }  // 7
  virtual bool RestoreDeviceTexture() { return CreateTexture(); }   // 8
  // Copies the current bitmap into the texture (making the texture when there is none).
  virtual void InitTexture() = 0;                              // 9
  virtual bool CreateTexture() = 0;                            // 10
  virtual bool ReleaseTexture() = 0;                           // 11

  int32_t GetFrameCount() const { return m_frameCount; }
  int32_t GetMsPerFrame() const { return m_msPerFrame; }
  int32_t GetCurrentFrame() const { return m_currentFrame; }
  // Counts the changes of the frame shown (opened, advanced, set): whoever draws the clip only
  // when it changes compares it with the count at its last draw.
  uint32_t GetFrameChanges() const { return m_frameChanges; }
  float GetTimeToNextFrame() const { return m_timeToNextFrame; }
  bool IsPaused() const { return m_paused; }
  void SetPaused(bool paused) { m_paused = paused; }
  void SetCurrentFrame(int32_t frame) {
    if (frame != m_currentFrame) ++m_frameChanges;
    m_currentFrame = frame;
  }
  bool IsReady() const { return m_ready; }
  bool GetLoop() const { return m_loop; }
  void SetLoop(bool loop) { m_loop = loop; }
  // Pixels of the bitmap the frames are drawn into: width x height 32-bit pixels, rows bottom first.
  const uint8_t* GetBitmapPixels() const { return static_cast<const uint8_t*>(m_pDibPixels); }

 protected:
  // Releases the bitmap, the DrawDib handle, the frame getter and the stream and leaves the
  // AVI library (a failed texture creation); they are forgotten so that destruction does not
  // release them again.
  void ReleaseStream();
  // Draws a packed frame from the frame getter (header, palette, pixels) into the bitmap.
  bool DrawPackedFrame(const void* packed);

  AVISTREAMINFOA m_streamInfo;
  PAVISTREAM m_pStream = nullptr;
  PGETFRAME m_pFrameGetter = nullptr;
  BITMAPINFOHEADER m_bitmapHeader;
  int32_t m_frameCount = 0;
  const uint8_t* m_pFramePixels = nullptr;
  int32_t m_msPerFrame = 0;
  HDRAWDIB m_drawDib = nullptr;
  HBITMAP m_dib = nullptr;
  void* m_pDibPixels = nullptr;
  int32_t m_currentFrame = 0;
  uint32_t m_frameChanges = 0;
  float m_timeToNextFrame = 0.0f;
  bool m_paused = false;
  bool m_ready = false;
  bool m_loop = true;
  HDC m_memoryDC = nullptr;
  bool m_fileInit = false;  // AVIFileInit is owed an AVIFileExit
  util::DataBudget::Lease m_openClip;  // this clip's place among the open clips
};
