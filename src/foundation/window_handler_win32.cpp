/*
 * Runs the game's one top-level window on SDL while speaking a Win32-style message vocabulary. The
 * constructor starts SDL video, installs the quit signals and records the desktop mode.
 * CreateAppWindow then takes the single-instance lock and creates a hidden, centred OpenGL window.
 * Each frame, PumpMessages translates SDL events into messages and passes them to WindowProc,
 * which feeds the keyboard and mouse managers, the focus handlers and the quit question. Mouse
 * positions are mapped to and from the game area by the aspect-kept fit and the letterbox offsets.
 * Cursor files are decoded once into m_cursors and animated by AnimateCursor.
 */
#include "foundation/window_handler_win32.h"

#include <SDL.h>
#include <errno.h>

#include <cmath>

#include "audio/audio_manager.h"
#include "audio/base_audio.h"
#include "foundation/frame_pacer.h"
#include "foundation/frame_timer.h"
#include "foundation/game_application.h"
#include "foundation/keyboard_manager.h"
#include "foundation/log.h"
#include "foundation/mouse_manager.h"
#include "foundation/vfs.h"
#include "gameflow/game_flow_manager.h"
#include "gameflow/ui_popup.h"
#include "graphics/font.h"
#include "graphics/font_manager.h"
#include "graphics/graphics.h"
#include "platform/window/cursor_file.h"
#include "platform/window/display.h"
#include "platform/window/single_instance.h"
#include "platform/window/system.h"
#include "platform/window/virtual_keys.h"
#include "ui/ui_manager.h"

// Set by the constructor; cleared by the destructor and by RequestQuit.
WindowHandlerWin32* g_pWindowHandlerWin32 = nullptr;

namespace {

constexpr uint32_t kWindowStyle = 0x82CA0000u;

}  // namespace

// ---------------------------------------------------------------- WindowHandler

WindowHandler::WindowHandler() = default;
WindowHandler::~WindowHandler() = default;

// Gives the mode DetectWideScreen recorded at construction, not the current one; always true.
bool WindowHandler::GetSavedDesktopMode(int32_t& width, int32_t& height, int32_t& bits) {
  width = m_desktopWidth;
  height = m_desktopHeight;
  bits = m_desktopBpp;
  return true;
}

// ----------------------------------------------------------- WindowHandlerWin32

WindowHandlerWin32::CursorData::~CursorData() {
  // m_hCursor is one of m_frames, so freeing the frames covers it without a second free.
  for (SDL_Cursor* c : m_frames)
    if (c) SDL_FreeCursor(c);
}

WindowHandlerWin32::WindowHandlerWin32(void* hInstance) : m_hInstance(hInstance) {
  g_pWindowHandlerWin32 = this;
  // Quit signals are ours: they end the program through the normal shutdown.
  SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
  // The click that brings the window to the front is a click in the game too (SDL drops it
  // otherwise on X11).
  SDL_SetHint(SDL_HINT_MOUSE_FOCUS_CLICKTHROUGH, "1");
  // SDL_InitSubSystem returns 0 on success. File and text drop events are switched off, so the
  // pump never receives them.
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) == 0) {
    m_sdlVideo = true;
    SDL_EventState(SDL_DROPFILE, SDL_DISABLE);
    SDL_EventState(SDL_DROPTEXT, SDL_DISABLE);
  } else {
    LOG_ERROR << "Unable to start the video system: " << SDL_GetError();
  }
  win::InstallQuitSignals();
  // The desktop mode is recorded here once, before any resolution change, and RestoreDesktop
  // returns to it.
  DetectWideScreen();
}

WindowHandlerWin32::~WindowHandlerWin32() {
  // RequestQuit may already have cleared the global, or it may point at another handler; only this
  // handler's own entry is cleared.
  if (g_pWindowHandlerWin32 == this) g_pWindowHandlerWin32 = nullptr;
  // Cursors and the window are SDL video objects, so they go before the video subsystem is shut
  // down.
  m_cursors.Clear();
  if (m_hWnd) {
    SDL_DestroyWindow(m_hWnd);
    m_hWnd = nullptr;
  }
  m_instanceLock.reset();
  if (m_sdlVideo) SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

bool WindowHandlerWin32::CreateAppWindow(const std::string& className, const std::string& title, int32_t, int32_t,
                                         int32_t width, int32_t height) {
  m_className = className;
  m_title = title;
  LOG_COMMENT << "Starting up application " << className;

  // False only when another copy holds the lock; that copy is signalled so its PumpMessages can
  // raise its window.
  if (!TakeInstanceLock(className)) {
    LOG_FATAL << "Already one instance of game running!";
    m_instanceLock->SignalOther();
    m_instanceLock.reset();
    m_lockName.clear();
    return false;
  }
  // With no runtime or user folder there was nothing to lock, and the game runs unguarded.
  if (!m_instanceLock->IsHeld()) LOG_WARNING << "Unable to take the single-instance lock";

  // A failed video start in the constructor becomes fatal only here.
  if (!m_sdlVideo) {
    LOG_FATAL << "Unable to create class!";
    ShowLastError();
    return false;
  }
  m_style = kWindowStyle;
  m_exStyle = 0;

  int32_t desktopW = 0, desktopH = 0, bits = 0;
  GetDesktopMode(desktopW, desktopH, bits);
  // Centred; on a desktop smaller than the game the window starts at its top-left corner.
  const int32_t x = win::CentreOffset(desktopW, width);
  const int32_t y = win::CentreOffset(desktopH, height);
  m_width = m_gameWidth = width;
  m_height = m_gameHeight = height;
  UpdateScreenMetrics(width, height);

  // Adding display 0's origin centres the window on that display; if the query fails, the bounds
  // stay zero.
  SDL_Rect bounds{0, 0, 0, 0};
  SDL_GetDisplayBounds(0, &bounds);
  // GL attributes apply to windows created after they are set, so the request must come before
  // SDL_CreateWindow.
  win::RequestDepthStencil();
  // Created hidden; Show makes it visible later.
  m_hWnd = SDL_CreateWindow(title.c_str(), bounds.x + x, bounds.y + y, width, height,
                            SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
  if (!m_hWnd) {
    LOG_FATAL << "Unable to create window!";
    ShowLastError();
    return false;
  }
  if (SDL_Surface* icon = GetLargeIcon()) SDL_SetWindowIcon(m_hWnd, icon);
  SDL_SetCursor(SDL_GetDefaultCursor());
  // Seeds m_screenRect with the new window's position and size.
  UpdateScreenRect();
  return true;
}

// A repeat call for the same name returns the earlier result without acquiring again, so
// CreateAppWindow can reuse a lock taken ahead of it.
bool WindowHandlerWin32::TakeInstanceLock(const std::string& className) {
  if (m_instanceLock && m_lockName == className) return !m_otherInstance;
  // One running copy a save folder: the lock bears the save folder's name and lives in the user's
  // runtime folder ($XDG_RUNTIME_DIR/Halvex), else beside the save folder.
  std::string folder = win::SingleInstance::RuntimeFolder("");
  if (folder.empty() && !win::GetUserDataFolder(folder)) folder.clear();
  if (!folder.empty()) {
    folder += "/Halvex";
    win::CreateFolder(folder);
  }
  // The lock is keyed by the save folder name when one is given, otherwise by the class name.
  const std::string saveName = GetSaveFolderName();
  m_instanceLock = std::make_unique<win::SingleInstance>();
  m_lockName = className;
  // Without a folder there is no lock to take: the copy runs, unguarded.
  m_otherInstance = !folder.empty() && !m_instanceLock->Acquire(folder, saveName.empty() ? className : saveName);
  return !m_otherInstance;
}

void WindowHandlerWin32::ShowLastError() {
  // Nothing is shown when SDL holds no error text. The code shown is m_lastError when set,
  // otherwise errno.
  const char* text = SDL_GetError();
  if (!text || !text[0]) return;
  const int code = m_lastError ? m_lastError : errno;
  char caption[64];
  SDL_snprintf(caption, sizeof(caption), "Windows Error: %d", code);
  LOG_ERROR << caption;
  win::ShowMessageBox(m_hWnd, text, caption, win::MB_ICONINFORMATION);
}

bool WindowHandlerWin32::InitGraphics() {
  Graphics* g = CreateGraphics(m_hWnd);
  // Fails when the graphics object cannot be made, when there is no window, or when Initialize
  // fails.
  if (!g || !m_hWnd || !g->Initialize()) {
    win::ShowMessageBox(m_hWnd,
                        "Unable to initialize graphics. Is DX8 installed? Please install the latest OpenGL driver "
                        "for your graphics card from its maker's web site.",
                        "Failed to init graphics. Exiting", win::MB_ICONERROR);
    return false;
  }
  LOG_ERROR << "DX8 initialized ok!";
  return true;
}

// The main loop sees the quit through IsQuitRequested. Clearing the global stops its users from
// reaching this handler. Always true.
bool WindowHandlerWin32::RequestQuit() {
  g_pWindowHandlerWin32 = nullptr;
  m_inactive = 1;
  m_quit = 1;
  return true;
}

void WindowHandler::TakeQuitSignal() {
  if (!win::QuitSignalled()) return;
  // The flag is cleared before the request, so one signal yields one quit request.
  win::ClearQuitSignal();
  LOG_WARNING << "Quit signal received";
  RequestQuit();
}

void WindowHandler::SleepUntilFrame(FramePacer& pacer) {
  if (!m_active) {
    FrameSleep();
    return;
  }
  // The active path clears m_inactive here, since FrameSleep is skipped.
  m_inactive = 0;
  pacer.WaitForFrame();
}

// The frame time is not used.
bool WindowHandlerWin32::PumpMessages(float) {
  TakeQuitSignal();
  // Poll reports a signal from a second copy; this window is then restored if minimised and
  // brought to the front.
  if (m_instanceLock && m_instanceLock->Poll() && m_hWnd) {
    if (SDL_GetWindowFlags(m_hWnd) & SDL_WINDOW_MINIMIZED) SDL_RestoreWindow(m_hWnd);
    SDL_RaiseWindow(m_hWnd);
  }
  if (!m_sdlVideo) return true;
  SDL_Event ev;
  std::vector<win::Msg> msgs;
  // One SDL event can become zero or more messages; msgs is emptied for each event.
  while (SDL_PollEvent(&ev)) {
    msgs.clear();
    win::TranslateEvent(ev, msgs);
    for (win::Msg& m : msgs) {
      // For WM_DROPFILES, wParam points at the message's own file list. It is valid only until the
      // next event clears msgs, so WindowProc must use it at once.
      win::WPARAM wParam = m.message == win::WM_DROPFILES ? reinterpret_cast<win::WPARAM>(&m.files) : m.wParam;
      WindowProc(m_hWnd, m.message, wParam, m.lParam);
    }
  }
  return true;
}

namespace {

// The "yes" of the quit question; "no" does nothing.
struct QuitAnswer {
  WindowHandlerWin32* handler = nullptr;
  void Yes(int32_t, ui::UIWidget*) {
    if (handler) handler->RequestQuit();
  }
};

}  // namespace

// The answer object is static so it outlives the popup. Its handler is refreshed on every call so
// "yes" reaches the current handler. Returns whether the popup was created.
bool WindowHandlerWin32::AskQuitQuestion() {
  static QuitAnswer s_answer;
  s_answer.handler = this;
  return gameflow::UIPopupManager::GetInstance().CreateYesNo(
      "QUIT_YESNO", gameflow::PopupAnswerCallback(&s_answer, &QuitAnswer::Yes), gameflow::PopupAnswerCallback());
}

win::LRESULT WindowHandlerWin32::WindowProc(SDL_Window* hWnd, uint32_t message, win::WPARAM wParam,
                                            win::LPARAM lParam) {
  using namespace win;
  switch (message) {
    case WM_CLOSE:
      // If the question cannot be shown, the window quits at once.
      if (!AskQuitQuestion()) RequestQuit();
      return 0;

    case WM_ACTIVATE: {
      // Focus counts as gained only when the high word is 0 and the state is active or
      // click-active; anything else is a loss.
      const uint32_t state = LoWord(wParam);
      if (HiWord(wParam) == 0 && (state == WA_ACTIVE || state == WA_CLICKACTIVE)) {
        LOG_WARNING << "GAINED FOCUS";
        OnFocusGained();
        // Records the frame timer's total time as the moment focus returned.
        gameflow::GameFlowManager::GetInstance().SetFocusTime(util::FrameTimer::GetInstance().GetTotalTime());
        m_active = 1;
      } else {
        LOG_WARNING << "LOST FOCUS";
        OnFocusLost();
        m_active = 0;
      }
      break;
    }

    case WM_SIZE:
      // Acts only on this window, on sizes other than restore, and on a positive lParam. Maximised
      // returns without resizing, and max-show or max-hide is ignored.
      if (hWnd == m_hWnd && wParam != SIZE_RESTORED && lParam > 0) {
        if (wParam == SIZE_MAXIMIZED) return 0;
        if (wParam == SIZE_MAXSHOW || wParam == SIZE_MAXHIDE) break;
        // Width is the low word and height the high word. For example, lParam (600 << 16) | 800
        // gives 800 by 600.
        if (Graphics* g = Graphics::GetInstance())
          g->SetScreenSize(static_cast<int32_t>(LoWord(static_cast<uint64_t>(lParam))),
                           static_cast<int32_t>(HiWord(static_cast<uint64_t>(lParam))));
      }
      break;

    case WM_KEYDOWN:
      // Typed characters come on their own from the text-input events.
      if (m_active) input::KeyboardManager::GetInstance().KeyDown(static_cast<int32_t>(wParam));
      break;

    case WM_KEYUP:
      if (m_active) input::KeyboardManager::GetInstance().KeyUp(static_cast<int32_t>(wParam));
      break;

    case WM_CHAR:
      if (m_active) input::KeyboardManager::GetInstance().Char(static_cast<int32_t>(wParam));
      break;

    case WM_SYSKEYDOWN:
      // Alt with the kKeyAltDown bit is swallowed. F10 arrives as a system key, so it is passed on
      // as an ordinary key while active.
      if (wParam == static_cast<WPARAM>(VK_MENU) && (lParam & kKeyAltDown)) return 0;
      if (wParam == static_cast<WPARAM>(VK_F10) && m_active) {
        input::KeyboardManager::GetInstance().KeyDown(VK_F10);
        return 0;
      }
      break;

    case WM_SYSKEYUP:
      if (wParam == static_cast<WPARAM>(VK_F10) && m_active) input::KeyboardManager::GetInstance().KeyUp(VK_F10);
      break;

    case WM_MOUSEMOVE: OnMouseMove(lParam); break;

    // Button indices: 0 left, 1 right, 2 middle.
    case WM_LBUTTONDOWN: input::MouseManager::GetInstance().ButtonDown(0); break;
    case WM_LBUTTONUP: input::MouseManager::GetInstance().ButtonUp(0); break;
    case WM_RBUTTONDOWN: input::MouseManager::GetInstance().ButtonDown(1); break;
    case WM_RBUTTONUP: input::MouseManager::GetInstance().ButtonUp(1); break;
    case WM_MBUTTONDOWN: input::MouseManager::GetInstance().ButtonDown(2); break;
    case WM_MBUTTONUP: input::MouseManager::GetInstance().ButtonUp(2); break;

    case WM_MOUSEWHEEL:
      // The high word is read as signed, so 0xFF88 becomes -120.
      input::MouseManager::GetInstance().Wheel(static_cast<int16_t>(HiWord(wParam)));
      break;

    case WM_DROPFILES:
      // The pointer was placed in wParam by PumpMessages; a null one is skipped.
      if (const auto* files = reinterpret_cast<const std::vector<std::string>*>(wParam))
        for (const std::string& f : *files) OnDropFile(f);
      break;

    // Moves over the frame and leave messages all count as the pointer leaving.
    case WM_NCMOUSEMOVE:
    case WM_NCMOUSELEAVE:
    case WM_MOUSELEAVE: OnMouseLeave(); break;

    default: break;
  }
  return DefWindowProc(hWnd, message, wParam, lParam);
}

void WindowHandlerWin32::OnMouseMove(win::LPARAM lParam) {
  m_mouseX = win::GetXLParam(lParam);
  m_mouseY = win::GetYLParam(lParam);
  const bool wasInside = m_mouseInside != 0;
  m_mouseInside = 1;
  m_mousePos = NormalisePosition(m_mouseX, m_mouseY);
  // A point outside 0..1 marks the pointer outside and is clamped. For example, x -0.2 becomes 0,
  // and MouseLeave fires if the pointer was inside.
  if (m_mousePos.x < 0.0f || m_mousePos.x > 1.0f || m_mousePos.y < 0.0f || m_mousePos.y > 1.0f) {
    m_mouseInside = 0;
    m_mousePos.x = m_mousePos.x < 0.0f ? 0.0f : (m_mousePos.x > 1.0f ? 1.0f : m_mousePos.x);
    m_mousePos.y = m_mousePos.y < 0.0f ? 0.0f : (m_mousePos.y > 1.0f ? 1.0f : m_mousePos.y);
  }
  input::MouseManager& mouse = input::MouseManager::GetInstance();
  mouse.Move(m_mousePos);
  // Enter and leave fire only on a change of state, never on every move.
  if (!wasInside && m_mouseInside) mouse.MouseEnter();
  else if (wasInside && !m_mouseInside) mouse.MouseLeave();
  if (m_mouseInside && !m_trackingMouse) TrackMouseLeave();
}

void WindowHandlerWin32::OnMouseLeave() {
  const bool wasInside = m_mouseInside != 0;
  m_mouseInside = 0;
  // Clearing the tracking flag lets the next move inside arm it again.
  m_trackingMouse = 0;
  if (wasInside) input::MouseManager::GetInstance().MouseLeave();
}

bool WindowHandlerWin32::TrackMouseLeave() {
  // SDL reports the pointer leaving the window without being asked.
  m_trackingMouse = 1;
  return true;
}

void WindowHandlerWin32::UpdateScreenRect() {
  // Full screen uses the current display size at the origin, falling back to the back buffer size.
  // A window uses its global position and size, with right and bottom one past the last pixel.
  // Without a window, the back buffer size is used.
  if (m_fullScreen) {
    win::DisplayMode mode;
    if (!win::GetCurrentDisplayMode(mode)) {
      mode.width = m_width;
      mode.height = m_height;
    }
    m_screenRect = Rect{0, 0, mode.width, mode.height};
  } else if (m_hWnd) {
    int x = 0, y = 0, w = 0, h = 0;
    SDL_GetWindowPosition(m_hWnd, &x, &y);
    SDL_GetWindowSize(m_hWnd, &w, &h);
    m_screenRect = Rect{x, y, x + w, y + h};
  } else {
    m_screenRect = Rect{0, 0, m_width, m_height};
  }
  m_windowX = m_screenRect.left;
  m_windowY = m_screenRect.top;
}

math::Vec2 WindowHandlerWin32::Normalise(int32_t x, int32_t y, const Rect& area, int32_t width, int32_t height,
                                         float offsetX, float offsetY) {
  // The picture keeps its aspect inside the area (Present puts bars beside it).
  const win::FitArea fit =
      win::FitKeepingAspect(width, height, area.right - area.left, area.bottom - area.top);
  // x and y are relative to the area's corner: area.left and area.top are not subtracted, while
  // Denormalise adds them. A zero fit size gives 0.
  float u = fit.width > 0 ? static_cast<float>(x - fit.x) / static_cast<float>(fit.width) : 0.0f;
  float v = fit.height > 0 ? static_cast<float>(y - fit.y) / static_cast<float>(fit.height) : 0.0f;
  // Offsets are back-buffer pixels trimmed from each side. For width 1280 and offsetX 128, fx is
  // 0.1, so u 0.1 maps to 0 and u 0.9 maps to 1.
  if ((offsetX != 0.0f || offsetY != 0.0f) && width > 0 && height > 0) {
    const float fx = offsetX / static_cast<float>(width);
    const float fy = offsetY / static_cast<float>(height);
    u = (u - fx) / (1.0f - 2.0f * fx);
    v = (v - fy) / (1.0f - 2.0f * fy);
  }
  return math::Vec2(u, v);
}

math::Vec2 WindowHandlerWin32::NormalisePosition(int32_t x, int32_t y) {
  // The rect is refreshed first so a moved or resized window is taken into account.
  UpdateScreenRect();
  const float ox = static_cast<float>(GetScreenOffsetX()), oy = static_cast<float>(GetScreenOffsetY());
  return Normalise(x, y, m_screenRect, m_width, m_height, ox, oy);
}

void WindowHandlerWin32::DenormalisePosition(const math::Vec2& pos, int32_t& x, int32_t& y) {
  UpdateScreenRect();
  const float ox = static_cast<float>(GetScreenOffsetX()), oy = static_cast<float>(GetScreenOffsetY());
  Denormalise(pos, m_screenRect, m_width, m_height, ox, oy, x, y);
}

void WindowHandlerWin32::Denormalise(const math::Vec2& pos, const Rect& area, int32_t width, int32_t height,
                                     float offsetX, float offsetY, int32_t& x, int32_t& y) {
  const win::FitArea fit =
      win::FitKeepingAspect(width, height, area.right - area.left, area.bottom - area.top);
  const float fx = width > 0 ? offsetX / static_cast<float>(width) : 0.0f;
  const float fy = height > 0 ? offsetY / static_cast<float>(height) : 0.0f;
  // With fx 0.1 and pos.x 0.5, the factor is 0.1 + 0.5 * 0.8 = 0.5 of the fit width. The cast
  // truncates toward zero.
  x = area.left + fit.x + static_cast<int32_t>(static_cast<float>(fit.width) * (fx + pos.x * (1.0f - 2.0f * fx)));
  y = area.top + fit.y + static_cast<int32_t>(static_cast<float>(fit.height) * (fy + pos.y * (1.0f - 2.0f * fy)));
}

bool WindowHandlerWin32::ResetDevice() {
  FontManager& fonts = FontManager::GetInstance();
  // Fonts hear of the lost device before anything else. If there is no graphics object, they stay
  // lost and false is returned.
  for (auto& entry : fonts)
    if (entry.second) entry.second->OnDeviceLost();
  Graphics* g = Graphics::GetInstance();
  if (!g) return false;
  ui::UIManager& ui = ui::GetUIMan();
  // Flash is shut down and device resources are released before the reset. The UI is told after a
  // successful reset, and fonts are recreated only when a default font exists.
  ui.ShutdownFlash();
  g->ReleaseDeviceResources();
  if (!g->ResetDevice(m_width, m_height, m_fullScreen != 0)) return false;
  ui.OnDeviceReset();
  if (fonts.GetDefaultFont())
    for (auto& entry : fonts)
      if (entry.second) entry.second->Recreate();
  return true;
}

bool WindowHandlerWin32::OnFocusGained() {
  audio::AudioManager::GetInstance()->GetBackEnd()->ResumeAll();
  if (gameflow::GameState* state = gameflow::GameFlowManager::GetInstance().GetCurrentState()) state->OnFocusGained();
  return true;
}

bool WindowHandlerWin32::OnFocusLost() {
  audio::AudioManager::GetInstance()->GetBackEnd()->PauseAll();
  if (gameflow::GameState* state = gameflow::GameFlowManager::GetInstance().GetCurrentState()) state->OnFocusLost();
  // The desktop is restored only for a wide screen in full screen, outside the native wide mode,
  // after a resolution change. The window is minimised first.
  if (m_wideScreen && m_fullScreen && !m_nativeWideMode && m_desktopChanged) {
    LOG_COMMENT << "Resolution was changed. Restoring...";
    Minimise();
    RestoreDesktop();
  }
  return true;
}

bool WindowHandlerWin32::FrameSleep() {
  // Active sleeps 1 ms; inactive sleeps 100 ms and marks the handler inactive.
  if (m_active) {
    win::Sleep(1);
    m_inactive = 0;
  } else {
    win::Sleep(100);
    m_inactive = 1;
  }
  return true;
}

bool WindowHandlerWin32::Minimise() {
  if (m_hWnd) SDL_MinimizeWindow(m_hWnd);
  return true;
}

bool WindowHandlerWin32::Show() {
  if (m_hWnd) SDL_ShowWindow(m_hWnd);
  return true;
}

// The size arguments are not used. In wide screen, Graphics may choose a wide mode, and the
// offsets then centre the game area within m_width by m_height.
bool WindowHandlerWin32::GoFullScreen(int32_t, int32_t) {
  if (m_wideScreen)
    if (Graphics* g = Graphics::GetInstance()) g->FindWidescreenMode(m_width, m_height, true);
  const int32_t ox = win::CentreOffset(m_width, m_gameWidth);
  const int32_t oy = win::CentreOffset(m_height, m_gameHeight);
  SetScreenOffset(ox, oy);
  m_fullScreen = 1;
  // The window is hidden during the device reset and shown again whatever the reset returned.
  if (m_hWnd) SDL_HideWindow(m_hWnd);
  ResetDevice();
  if (m_hWnd) SDL_ShowWindow(m_hWnd);
  return true;
}

bool WindowHandlerWin32::GoWindowed(int32_t, int32_t) {
  // The back buffer returns to the game size with no letterbox offsets.
  m_width = m_gameWidth;
  m_height = m_gameHeight;
  SetScreenOffset(0, 0);
  m_fullScreen = 0;
  if (m_hWnd) SDL_HideWindow(m_hWnd);
  ResetDevice();
  if (m_hWnd) SDL_ShowWindow(m_hWnd);
  return true;
}

std::string WindowHandlerWin32::GetSystemLanguage() {
  // The locale's language is used only when its language file exists on disk. Otherwise the
  // default applies: the application's, or "english" without one.
  const std::string def = g_pGameApp ? g_pGameApp->GetDefaultLanguage() : std::string("english");
  std::string lang = win::LanguageFromLocale(win::GetUserLocale());
  if (lang.empty()) return def;
  const std::string path = g_pGameApp ? g_pGameApp->GetLanguageFilePath(lang) : "localization/" + lang + ".bin";
  if (!win::FileExists(path)) return def;
  return lang;
}

std::string WindowHandlerWin32::GetSaveFolder() {
  std::string base;
  if (!win::GetUserDataFolder(base)) {
    win::ShowMessageBox(m_hWnd, "Unable to get SpecialFolderPathA", "Unable to find Save Folder");
    base.clear();
  }
  std::string folder = base + "/Halvex/";
  // Without a base folder nothing is created (the path would start at the file-system root).
  if (base.empty()) {
    const std::string name = GetSaveFolderName();
    return name.empty() ? folder : folder + name + "/";
  }
  // An existing folder is fine. Other errors are shown, but the path is still returned.
  const int err = win::CreateFolder(folder);
  if (err != 0 && err != EEXIST) {
    std::string text = err == ENOENT ? "Unable to create path using CreateDirectory to create path \n" + folder
                                     : win::ErrorText(err);
    win::ShowMessageBox(m_hWnd, text, "Unable to Create Save Folder", win::MB_ICONERROR);
  }
  const std::string name = GetSaveFolderName();
  // The per-save subfolder is created only for a non-empty name, and its error is not checked.
  if (!name.empty()) {
    folder = base + "/Halvex/" + name + "/";
    win::CreateFolder(folder);
  }
  return folder;
}

bool WindowHandlerWin32::SetCursorFromFile(const std::string& file) {
  CursorData* data = m_cursors.Find(file);
  // Failed loads are cached too, as an entry with no sequence. A bad file is therefore read once,
  // and its cursor is hidden on each later call.
  if (!data) {
    data = new CursorData();
    data->m_fileName = file;
    vfs::MemoryFile bytes;
    win::AnimatedCursor cursor;
    std::string why;
    const bool loaded = vfs::FileSystem::GetInstance().Load(file, bytes);
    if (loaded && win::DecodeAnimatedCursor(bytes.GetData(), bytes.GetSize(), cursor, &why)) {
      // A frame whose cursor cannot be made stays as null, keeping frame indices in line with the
      // sequence.
      for (const win::CursorImage& frame : cursor.frames) data->m_frames.push_back(win::CreateColorCursor(frame));
      data->m_sequence = std::move(cursor.sequence);
      data->m_durations = std::move(cursor.durations);
      data->m_hCursor = data->m_frames[data->m_sequence[0]];
    } else {
      LOG_WARNING << "Unable to load cursor " << file << (why.empty() ? "" : ": " + why);
    }
    // If Add refuses the entry, an entry for the file already exists, and that one is used.
    if (!m_cursors.Add(file, data)) {
      delete data;
      data = m_cursors.Find(file);
    }
  }
  // A file that decoded counts as shown even where the video driver makes no colour cursors.
  if (data && !data->m_sequence.empty()) {
    // Setting the cursor already shown keeps its step and clock, so the animation runs on.
    if (data != m_pShownCursor) {
      m_pShownCursor = data;
      m_cursorStep = 0;
      m_cursorTime = 0.0f;
      if (data->m_hCursor) SDL_SetCursor(data->m_hCursor);
    }
    SDL_ShowCursor(SDL_ENABLE);
  } else {
    m_pShownCursor = nullptr;
    SDL_ShowCursor(SDL_DISABLE);
  }
  return true;
}

void WindowHandlerWin32::SetCursorHandle(SDL_Cursor* cursor) {
  // Clearing m_pShownCursor stops AnimateCursor and makes GetCursorStep return -1. A null cursor
  // leaves the current one in place but shown.
  m_pShownCursor = nullptr;
  if (cursor) SDL_SetCursor(cursor);
  SDL_ShowCursor(SDL_ENABLE);
}

void WindowHandlerWin32::AnimateCursor(float dt) {
  CursorData* data = m_pShownCursor;
  // Needs at least two steps and a positive dt; a NaN dt fails the test.
  if (!data || data->m_sequence.size() < 2 || !(dt > 0.0f)) return;
  const int32_t steps = static_cast<int32_t>(data->m_sequence.size());
  const int32_t before = m_cursorStep;
  m_cursorTime += dt;
  // Durations are at least a 60th of a second; a long pause skips whole rounds first.
  float round = 0.0f;
  for (float d : data->m_durations) round += d;
  // With durations {0.1, 0.2}, time 0.05 and dt 0.4: the time becomes 0.45, is reduced by the 0.3
  // round to 0.15, and the loop then moves to step 1 with 0.05 left.
  if (round > 0.0f && m_cursorTime >= round) m_cursorTime = std::fmod(m_cursorTime, round);
  while (m_cursorTime >= data->m_durations[m_cursorStep]) {
    m_cursorTime -= data->m_durations[m_cursorStep];
    m_cursorStep = (m_cursorStep + 1) % steps;
  }
  // SDL_SetCursor is called only when the step changed.
  if (m_cursorStep != before) {
    SDL_Cursor* c = data->m_frames[data->m_sequence[m_cursorStep]];
    if (c) SDL_SetCursor(c);
  }
}

bool WindowHandlerWin32::GetDesktopMode(int32_t& width, int32_t& height, int32_t& bits) {
  win::DisplayMode mode;
  // A failed query is not checked; the fields keep what DisplayMode starts with.
  win::GetCurrentDisplayMode(mode);
  width = mode.width;
  height = mode.height;
  bits = mode.bits;
  return true;
}

bool WindowHandlerWin32::ChangeDesktopResolution(int32_t width, int32_t height, int32_t bits) {
  win::DisplayMode now;
  // Only width and height are compared; a matching mode returns true with no change.
  if (win::GetCurrentDisplayMode(now) && now.width == width && now.height == height) return true;
  if (win::SetFullScreenMode(m_hWnd, width, height, bits)) {
    LOG_COMMENT << "Successfully switched desktop resolution to " << width << " x " << height;
    // The flag is set only when the new mode differs from the recorded desktop, so restoring to
    // that desktop does not set it.
    if (width != m_desktopWidth || height != m_desktopHeight || bits != m_desktopBpp) m_desktopChanged = 1;
    return true;
  }
  LOG_WARNING << "Failed to change desktop resolution";
  return false;
}

bool WindowHandlerWin32::RestoreDesktop() {
  return ChangeDesktopResolution(m_desktopWidth, m_desktopHeight, m_desktopBpp);
}

bool WindowHandlerWin32::DetectWideScreen() {
  win::DisplayMode mode;
  win::GetDesktopDisplayMode(mode);
  m_desktopWidth = mode.width;
  m_desktopHeight = mode.height;
  m_desktopBpp = mode.bits;
  // Stores the desktop mode and whether it is wide, and returns that flag.
  m_wideScreen = win::IsWideScreen(mode.width, mode.height) ? 1 : 0;
  if (m_wideScreen) LOG_COMMENT << "Wide screen Detected !";
  else LOG_COMMENT << "Regular screen Detected !";
  return m_wideScreen != 0;
}
