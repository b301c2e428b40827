/*
 * Plays the boot pages in order: Load reads the "Pages" table of a Lua data file and passes each
 * usable entry to AddPage, which builds a picture sprite or opens a video clip. Update paces one
 * frame, ticks the frame timer and audio, then calls Step, which advances one of three counters
 * per call (fade-in, stay, fade-out) and moves to the next page once all three are done; passing
 * the last page sets m_done. Render draws only when the Generations triple differs from the one
 * last presented, so anything that changes what is shown must call Redraw. Skip marks fade-in and
 * stay as done and lets the fade-out run.
 */
#include "foundation/boot_loader.h"

#include <SDL.h>

#include "audio/audio_manager.h"
#include "audio/base_audio.h"
#include "foundation/frame_timer.h"
#include "foundation/game_application.h"
#include "foundation/log.h"
#include "foundation/scripthelper.h"
#include "foundation/window_handler_win32.h"
#include "graphics/avi.h"
#include "graphics/debug_draw.h"
#include "graphics/graphics.h"
#include "graphics/image.h"
#include "graphics/surface.h"
#include "platform/window/messages.h"

namespace {

// Null when there is no audio manager; every caller checks before use.
audio::Audio* BackEnd() {
  audio::AudioManager* manager = audio::AudioManager::GetInstance();
  return manager ? manager->GetBackEnd() : nullptr;
}

}  // namespace

BootLoader::BootLoader(bool allowSkip) : m_allowSkip(allowSkip ? 1 : 0) {}

// Each page's clip is closed and its sound channel stopped before the page is deleted; without
// graphics or audio those steps are skipped, but the pages are still freed.
BootLoader::~BootLoader() {
  Graphics* g = Graphics::GetInstance();
  audio::Audio* audio = BackEnd();
  for (Page* page : m_pages) {
    if (page->m_pVideo && g) g->CloseAVI(page->m_pVideo);
    if (page->m_channel != 0 && audio) audio->StopSound(page->m_channel);
    delete page;
  }
  m_pages.clear();
}

// The data state is closed on both the failure and the success path.
void BootLoader::Load(const std::string& file) {
  lua_State* L = script::CreateDataState();
  if (!L) return;
  if (!script::RunScriptFile(L, file)) {
    LOG_ERROR << "Unable to load bootloader files from file " << file << "!";
    script::CloseLuaState(L);
    return;
  }
  {
    script::LuaObject pages = script::GetGlobal(L, "Pages");
    if (pages.IsTable()) {
      const int count = pages.GetTableCount();
      for (int i = 1; i <= count; ++i) {
        script::LuaObject entry = pages[i];
        if (!entry.IsTable()) continue;
        const std::string image = script::GetString(entry, "Image", "");
        const std::string video = script::GetString(entry, "Video", "");
        // Entries that are not tables, or that name neither an image nor a video, are skipped.
        // Video wins when both are given.
        if (image.empty() && video.empty()) continue;
        // Missing keys fall back to a 3 s hold and 1 s fades; Sound is read only for video pages.
        const float stay = script::GetFloat(entry, "StayTime", 3.0f);
        const float fadeIn = script::GetFloat(entry, "FadeIn", 1.0f);
        const float fadeOut = script::GetFloat(entry, "FadeOut", 1.0f);
        const bool allowSkip = script::GetBool(entry, "AllowSkip", true);
        const bool isVideo = !video.empty();
        const std::string sound = isVideo ? script::GetString(entry, "Sound", "") : std::string();
        AddPage(isVideo ? video : image, stay, fadeIn, fadeOut, isVideo, sound, allowSkip);
      }
    }
  }
  script::CloseLuaState(L);
}

bool BootLoader::AddPage(const std::string& name, float stay, float fadeIn, float fadeOut, bool isVideo,
                         const std::string& sound, bool allowSkip) {
  auto* page = new Page();
  page->m_allowSkip = allowSkip ? 1 : 0;
  if (!isVideo) {
    page->m_picture.Create(name, math::Vec2(0.0f, 0.0f), math::Vec2(1.0f, 1.0f), false);
  } else if (Graphics* g = Graphics::GetInstance()) {
    page->m_pVideo = g->OpenAVI(name);
    if (page->m_pVideo) {
      // For a clip the stay time becomes its length: 300 frames at 40 ms per frame gives 12000 ms,
      // so stay is 12.0 s.
      const int32_t length = page->m_pVideo->GetFrameCount() * page->m_pVideo->GetMsPerFrame();
      stay = static_cast<float>(length) * 0.001f;
    }
  }
  // With neither a loaded picture nor an opened clip, the page is freed and nothing is appended.
  if (!page->m_picture.IsLoaded() && !page->m_pVideo) {
    delete page;
    return false;
  }
  if (page->m_picture.IsLoaded()) {
    ui::UISprite& sprite = page->m_picture;
    Image* picture = sprite.m_pSprite ? ui::SpriteEntryTexture(sprite.m_pSprite) : sprite.m_pImage;
    // The picture sits at the top left of its texture, which is padded to powers of two.
    int32_t width = picture ? picture->GetWidth() : 0;
    int32_t height = picture ? picture->GetHeight() : 0;
    if (Surface* surface = picture ? picture->GetSurface() : nullptr) {
      if (surface->GetTextureWidth() > 0 && surface->GetTextureHeight() > 0) {
        width = surface->GetTextureWidth();
        height = surface->GetTextureHeight();
      }
    }
    // The second UV is screen size over texture size. An 800x600 design screen on a 1024x1024
    // texture gives (0.78125, 0.5859375), so only the picture's area is stretched over the screen.
    if (width > 0 && height > 0) {
      sprite.SetUVs(sprite.m_UV1, math::Vec2(static_cast<float>(ScreenMetrics.Width) / static_cast<float>(width),
                                             static_cast<float>(ScreenMetrics.Height) / static_cast<float>(height)));
    }
  }
  page->m_sound = sound;
  page->m_stay = stay;
  page->m_fadeIn = fadeIn;
  page->m_fadeOut = fadeOut;
  m_pages.push_back(page);
  return true;
}

void BootLoader::GoToPage(int32_t index) {
  // An index past the end ends the loader.
  if (index >= static_cast<int32_t>(m_pages.size())) {
    m_done = 1;
    return;
  }
  m_current = index;
  const Page* page = m_pages[index];
  m_fadeIn.Start(page->m_fadeIn);
  m_stay.Start(page->m_stay);
  m_fadeOut.Start(page->m_fadeOut);
  // A zero period leaves remaining at 0, which IsDone does not count as done, so the phase would
  // last one extra step; -1 finishes it at once.
  if (page->m_fadeIn <= 0.0f) m_fadeIn.SetRemaining(-1.0f);
  if (page->m_fadeOut <= 0.0f) m_fadeOut.SetRemaining(-1.0f);
  // Cleared so the new page can be skipped again.
  m_skipping = 0;
  Redraw();
}

void BootLoader::Step(float dt) {
  // The first call starts on page 0. With no pages, GoToPage sets m_done at once.
  if (m_current < 0) GoToPage(0);
  if (m_done) return;

  // Only one phase advances per call. When all three are done, the next call moves to the next
  // page, so a page change costs one step.
  if (!m_fadeIn.IsDone()) {
    m_fadeIn.Advance(dt);
    // A zero step changes no alpha, so it needs no new frame. The hold phase never redraws,
    // because its alpha stays 1.
    if (dt != 0.0f) Redraw();
    Page* page = m_pages[m_current];
    // The sound starts on the step that completes the fade-in.
    if (m_fadeIn.IsDone() && !page->m_sound.empty()) {
      if (audio::Audio* audio = BackEnd()) page->m_channel = audio->PlaySoundEvent(page->m_sound, 1.0f);
    }
  } else if (!m_stay.IsDone()) {
    m_stay.Advance(dt);
  } else if (!m_fadeOut.IsDone()) {
    m_fadeOut.Advance(dt);
    if (dt != 0.0f) Redraw();
  } else {
    GoToPage(m_current + 1);
  }

  // After a possible page change, a clip advances its frames only while held. A picture redraws
  // when its animation frame changes.
  if (IsValidPage(m_current)) {
    Page* page = m_pages[m_current];
    if (page->m_pVideo) {
      if (m_fadeIn.IsDone() && !m_stay.IsDone()) page->m_pVideo->Update();
    } else {
      const int32_t frame = page->m_picture.m_Frame;
      page->m_picture.Update(dt);
      if (page->m_picture.m_Frame != frame) Redraw();
    }
  }
}

void BootLoader::Update() {
  WindowHandler* handler = g_pGameApp ? g_pGameApp->GetHandler() : nullptr;
  // Sleeps through the window handler when there is one, otherwise through the loader's own pacer.
  if (handler) handler->SleepUntilFrame(m_pacer);
  else m_pacer.WaitForFrame();
  util::FrameTimer& timer = util::FrameTimer::GetInstance();
  timer.Tick();
  const float dt = timer.GetFrameTime();
  // Audio keeps updating even once the pages are done; only the step and message polling stop.
  if (audio::Audio* audio = BackEnd()) audio->Update(dt);
  if (m_current < 0) GoToPage(0);
  if (m_done) return;
  Step(dt);
  PollOneMessage();
}

void BootLoader::PollOneMessage() {
  if (g_pGameApp && g_pGameApp->GetHandler()) g_pGameApp->GetHandler()->TakeQuitSignal();
  if (!SDL_WasInit(SDL_INIT_VIDEO)) return;
  SDL_Event ev;
  // At most one SDL event per frame. Any event bumps the generation, so the next Render presents
  // again.
  if (!SDL_PollEvent(&ev)) return;
  Redraw();
  std::vector<win::Msg> msgs;
  win::TranslateEvent(ev, msgs);
  for (const win::Msg& m : msgs) {
    switch (m.message) {
      case win::WM_KEYUP:
      case win::WM_LBUTTONUP:
      case win::WM_RBUTTONUP:
      case win::WM_MBUTTONUP:
        // Button and key releases skip only when the loader as a whole allows it; Skip then checks
        // the page's own flag.
        if (m_allowSkip) Skip();
        break;
      // Messages that the system sends straight to the window procedure rather than through
      // the queue still reach it: closing, activation and sizing.
      case win::WM_CLOSE:
      case win::WM_ACTIVATE:
      case win::WM_SIZE:
        if (g_pWindowHandlerWin32) g_pWindowHandlerWin32->WindowProc(g_pWindowHandlerWin32->GetSDLWindow(), m.message, m.wParam, m.lParam);
        break;
      default:
        break;
    }
  }
}

void BootLoader::Skip() {
  // A second skip during the same page, or a page that forbids skipping, has no effect.
  if (m_skipping) return;
  if (IsValidPage(m_current) && !m_pages[m_current]->m_allowSkip) return;
  // The fade-out starts from the strength reached: a held page shows the same.
  if (!m_fadeIn.IsDone()) {
    // If a 2 s fade-in has reached progress 0.25, a 1 s fade-out is given 0.25 s remaining.
    // GetAlpha then returns 1 - (1 - 0.25/1) = 0.25, the same strength. A skip during the hold
    // leaves the fade-out at its full duration.
    m_fadeOut.SetRemaining(m_fadeIn.GetProgress() * m_fadeOut.GetDuration());
    Redraw();
  }
  m_fadeIn.SetRemaining(-1.0f);
  m_stay.SetRemaining(-1.0f);
  m_skipping = 1;
}

float BootLoader::GetAlpha() const {
  if (!m_fadeIn.IsDone()) return m_fadeIn.GetProgress();
  // The alpha is 1 during the hold. After the fade-out it is also 1, but IsDrawn is false by then.
  if (m_stay.IsDone() && !m_fadeOut.IsDone()) return 1.0f - m_fadeOut.GetProgress();
  return 1.0f;
}

bool BootLoader::IsDrawn() const { return !m_done && IsValidPage(m_current) && !m_fadeOut.IsDone(); }

void BootLoader::VideoPlacement(int32_t clipWidth, int32_t clipHeight, int32_t& x, int32_t& width) {
  const int32_t W = ScreenMetrics.Width;
  const int32_t H = ScreenMetrics.Height;
  // The clip height must be nonzero; Render checks this first. On an 800x600 screen a 640x360 clip
  // gives width 600/360*640 = 1066 and x = (800-1066)/2 = -133, so the sides are cut off.
  width = static_cast<int32_t>(static_cast<float>(H) / static_cast<float>(clipHeight) * static_cast<float>(clipWidth));
  x = (W - width) / 2;
}

void BootLoader::Render() {
  if (m_done || !IsValidPage(m_current)) return;
  if (m_fadeOut.IsDone()) return;
  Graphics* g = Graphics::GetInstance();
  if (!g) return;
  Page* page = m_pages[m_current];
  dd::DebugDraw& outlines = dd::DebugDraw::GetInstance();
  Generations shown{m_generation, page->m_pVideo ? page->m_pVideo->GetFrameChanges() : 0, outlines.GetChanges()};
  // Nothing has changed since the last presented frame, so the display keeps that frame.
  if (shown == m_presented) return;
  const float alpha = GetAlpha();

  const bool filtering = g->IsLinearFiltering();
  // Filtering is forced on for the scaled page and restored to the caller's setting at the end.
  g->SetTextureFiltering(true);
  g->SetDefaultRenderStates();
  g->Clear(0u, 1.0f, 0, 1, 0, 0);
  if (g->BeginFrame()) {
    const uint32_t colour = PackColour(1.0f, 1.0f, 1.0f, alpha);
    if (!page->m_pVideo) {
      page->m_picture.SetPlacement(math::Vec2(0.0f, 0.0f), math::Vec2(1.0f, 1.0f), 0.0f, colour);
      page->m_picture.Render();
    } else {
      AVI* clip = page->m_pVideo;
      if (clip->GetWidth() > 0 && clip->GetHeight() > 0) {
        int32_t x = 0, w = 0;
        VideoPlacement(clip->GetWidth(), clip->GetHeight(), x, w);
        const float W = static_cast<float>(ScreenMetrics.Width);
        ScreenVertex* v = GetScratchVertices();
        // The clip's rows are stored bottom first: v runs from 1 at the top to 0 at the bottom.
        const int32_t n = BuildQuad(v, colour, math::Vec2(static_cast<float>(x) / W, 0.0f),
                                    math::Vec2(static_cast<float>(w) / W, 1.0f), math::Vec2(0.0f, 1.0f),
                                    math::Vec2(1.0f, 0.0f));
        clip->Bind(0);
        g->DrawVertices(v, n, Graphics::TriangleList);
      }
    }
    // Drawing the outlines empties their queue, a change: the next frame is drawn without them.
    outlines.Render();
    g->EndFrame();
    // The generations are recorded only when the present succeeds, so a failed present is retried
    // on the next call.
    if (g->Present()) m_presented = shown;
  }
  g->SetTextureFiltering(filtering);
}

// The listener paths skip through the same check as polled window messages.
void BootLoader::KeyUp(const input::KeyState&) {
  if (m_allowSkip) Skip();
}

void BootLoader::ButtonUp(const input::MouseButtonState&, const math::Vec2&) {
  if (m_allowSkip) Skip();
}
