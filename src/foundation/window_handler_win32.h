#pragma once
// The one top-level window: creation, message pump, focus, frame sleep, display modes,
// the save folder, cursors and the system language.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "foundation/math.h"
#include "foundation/named_set.h"
#include "platform/window/messages.h"

class FramePacer;
struct SDL_Window;
struct SDL_Surface;
struct SDL_Cursor;

namespace win {
class SingleInstance;
}

class WindowHandler {
 public:
  WindowHandler();
  // Slots, in order.
  virtual ~WindowHandler();
  virtual bool CreateAppWindow(const std::string& className, const std::string& title, int32_t unusedX,
                               int32_t unusedY, int32_t width, int32_t height) = 0;
  virtual bool InitGraphics() = 0;
  virtual bool RequestQuit() = 0;
  virtual bool PumpMessages(float frameTime) = 0;
  virtual bool OnRender() { return true; }
  virtual bool ResetDevice() = 0;
  virtual bool OnFocusGained() = 0;
  virtual bool OnFocusLost() = 0;
  virtual bool FrameSleep() = 0;
  virtual bool Minimise() = 0;
  virtual bool Show() = 0;
  virtual bool GoFullScreen(int32_t width, int32_t height) = 0;
  virtual bool GoWindowed(int32_t width, int32_t height) = 0;
  virtual std::string GetSystemLanguage() = 0;
  virtual std::string GetSaveFolder() = 0;
  virtual bool SetCursorFromFile(const std::string& file) = 0;
  virtual bool GetSavedDesktopMode(int32_t& width, int32_t& height, int32_t& bits);
  virtual bool GetDesktopMode(int32_t& width, int32_t& height, int32_t& bits) = 0;
  virtual bool ChangeDesktopResolution(int32_t width, int32_t height, int32_t bits) = 0;
  virtual bool RestoreDesktop() = 0;
  virtual bool DetectWideScreen() = 0;
  virtual int32_t GetGameWidth() { return m_gameWidth; }
  virtual int32_t GetGameHeight() { return m_gameHeight; }
  virtual bool SpareQuery() { return true; }
  virtual std::string GetSaveFolderName() { return ""; }

  // A pending SIGINT or SIGTERM becomes a quit request; every loop that waits calls it.
  void TakeQuitSignal();
  // The loop's one sleep a frame: while the window is active until the pacer's next frame is
  // due, otherwise FrameSleep's.
  void SleepUntilFrame(FramePacer& pacer);

  bool IsActive() const { return m_active != 0; }
  bool IsInactive() const { return m_inactive != 0; }
  bool IsQuitRequested() const { return m_quit != 0; }
  bool IsFullScreen() const { return m_fullScreen != 0; }
  bool IsWideScreen() const { return m_wideScreen != 0; }
  int32_t GetWidth() const { return m_width; }
  int32_t GetHeight() const { return m_height; }

  std::string m_className;
  std::string m_title;
  int32_t m_width = 0;
  int32_t m_height = 0;
  int32_t m_gameWidth = 0;
  int32_t m_gameHeight = 0;
  int32_t m_desktopWidth = 0;
  int32_t m_desktopHeight = 0;
  int32_t m_desktopBpp = 0;
  int32_t m_windowX = 0;
  int32_t m_windowY = 0;
  uint8_t m_inactive = 0;
  uint8_t m_quit = 0;
  uint8_t m_fullScreen = 0;
  uint8_t m_wideScreen = 0;
  uint8_t m_nativeWideMode = 0;
  uint8_t m_desktopChanged = 0;
  uint8_t m_active = 0;
  math::Vec2 m_mousePos;
  int32_t m_mouseX = 0;
  int32_t m_mouseY = 0;
  uint8_t m_mouseInside = 1;
};

class WindowHandlerWin32 : public WindowHandler {
 public:
  // A cursor file's colour cursors: m_hCursor shows first; an animated file has one cursor
  // per frame and switches them by its steps' durations.
  struct CursorData {
    ~CursorData();
    SDL_Cursor* m_hCursor = nullptr;
    std::string m_fileName;
    std::vector<SDL_Cursor*> m_frames;
    std::vector<int32_t> m_sequence;
    std::vector<float> m_durations;
  };

  struct Rect {
    int32_t left = 0, top = 0, right = 0, bottom = 0;
  };

  // hInstance is not used: SDL needs no module handle to make a window.
  explicit WindowHandlerWin32(void* hInstance = nullptr);
  ~WindowHandlerWin32() override;

  bool CreateAppWindow(const std::string& className, const std::string& title, int32_t unusedX, int32_t unusedY,
                       int32_t width, int32_t height) override;
  bool InitGraphics() override;
  bool RequestQuit() override;
  bool PumpMessages(float frameTime) override;
  bool ResetDevice() override;
  bool OnFocusGained() override;
  bool OnFocusLost() override;
  bool FrameSleep() override;
  bool Minimise() override;
  bool Show() override;
  bool GoFullScreen(int32_t width, int32_t height) override;
  bool GoWindowed(int32_t width, int32_t height) override;
  std::string GetSystemLanguage() override;
  std::string GetSaveFolder() override;
  // Loads each file once (archives first, then the disk) and keeps it; setting the cursor that
  // shows already lets its animation run on.
  bool SetCursorFromFile(const std::string& file) override;
  // Shows a cursor that is not from a file (the system's), ending any file cursor's animation.
  void SetCursorHandle(SDL_Cursor* cursor);
  // Runs the shown animated cursor's clock by dt seconds, switching its frames.
  void AnimateCursor(float dt);
  // The step of the shown animated cursor, -1 when no file cursor shows.
  int32_t GetCursorStep() const { return m_pShownCursor ? m_cursorStep : -1; }
  bool GetDesktopMode(int32_t& width, int32_t& height, int32_t& bits) override;
  bool ChangeDesktopResolution(int32_t width, int32_t height, int32_t bits) override;
  bool RestoreDesktop() override;
  bool DetectWideScreen() override;
  virtual SDL_Surface* GetLargeIcon() { return nullptr; }  // the desktop's default icon
  virtual SDL_Surface* GetSmallIcon() { return nullptr; }
  virtual bool OnDropFile(const std::string& path) { return true; }

  // The window function: every message of the pump goes through here.
  win::LRESULT WindowProc(SDL_Window* hWnd, uint32_t message, win::WPARAM wParam, win::LPARAM lParam);

  // Client pixels to 0..1 over the game area, letterbox offsets removed; not clamped.
  math::Vec2 NormalisePosition(int32_t x, int32_t y);
  // 0..1 over the game area to screen pixels (global desktop coordinates).
  void DenormalisePosition(const math::Vec2& pos, int32_t& x, int32_t& y);
  void UpdateScreenRect();
  // The arithmetic of NormalisePosition for an area (window or screen), the back buffer's size
  // (drawn into the area with its aspect kept) and the letterbox offsets.
  static math::Vec2 Normalise(int32_t x, int32_t y, const Rect& area, int32_t width, int32_t height,
                              float offsetX, float offsetY);
  // Its inverse: a point of the game area to pixels of the area.
  static void Denormalise(const math::Vec2& pos, const Rect& area, int32_t width, int32_t height, float offsetX,
                          float offsetY, int32_t& x, int32_t& y);

  // For the renderer: the window it creates its context on and shows.
  SDL_Window* GetSDLWindow() const { return m_hWnd; }
  const Rect& GetScreenRect() const { return m_screenRect; }

  // Takes the one-copy lock for a window-class name ahead of CreateAppWindow, which
  // otherwise takes it itself; false when another copy holds it.
  bool TakeInstanceLock(const std::string& className);

  // The last error of the platform layer with its system text, as a message box.
  void ShowLastError();

 protected:
  bool TrackMouseLeave();
  void OnMouseMove(win::LPARAM lParam);
  void OnMouseLeave();
  win::LRESULT DefWindowProc(SDL_Window*, uint32_t, win::WPARAM, win::LPARAM) { return 0; }
  // Asks "QUIT_YESNO"; false when the question cannot be shown.
  bool AskQuitQuestion();

 public:
  SDL_Window* m_hWnd = nullptr;
  void* m_hInstance = nullptr;
  SDL_Window* m_hParent = nullptr;
  void* m_hMenu = nullptr;
  uint32_t m_style = 0;
  uint32_t m_exStyle = 0;
  Rect m_screenRect;
  num::NamedSet<CursorData*> m_cursors;
  CursorData* m_pShownCursor = nullptr;
  int32_t m_cursorStep = 0;
  float m_cursorTime = 0.0f;
  uint8_t m_trackingMouse = 0;

 private:
  std::unique_ptr<win::SingleInstance> m_instanceLock;
  std::string m_lockName;
  bool m_otherInstance = false;
  std::vector<win::Msg> m_pending;
  int m_lastError = 0;
  bool m_sdlVideo = false;
};

// Set while a handler exists and no quit was requested; used by the window function only.
extern WindowHandlerWin32* g_pWindowHandlerWin32;
