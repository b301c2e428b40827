#pragma once
// Real X input for the end-to-end runs: an X server of a run's own (Xvfb on a free display) and
// a player of the test library's input requests.
#include <sys/types.h>

#include <atomic>
#include <filesystem>
#include <mutex>
#include <string>
#include <thread>

namespace e2e {

// Files in a run's data folder: the test library appends its requests to the first, one a line
// ("<number> move <x> <y>", "press", "release", "key <keysym name>", "type <letters>", "focus",
// "grab <name>"; screen pixels); the player writes the number of the last one played into the
// second. A grab writes the whole X screen, as a player sees it, to <name>.bmp in the data folder.
inline constexpr const char* kXRequestFile = "e2e_x_requests.txt";
inline constexpr const char* kXAnswerFile = "e2e_x_done.txt";

// One request line.
struct XRequest {
  long number = 0;
  std::string what;
  int x = 0, y = 0;  // move
  std::string text;  // key, type, grab
};
// False for a line that is no request.
bool ParseXRequest(const std::string& line, XRequest& out);

// Xvfb with one screen of the size, on a display number it picks itself, and with
// `windowManager` a window manager (openbox) on it that frames and places the windows; ended
// with the object (or with the test program).
class XServer {
 public:
  XServer(int width, int height, const std::filesystem::path& output, bool windowManager = false);
  ~XServer();
  XServer(const XServer&) = delete;
  XServer& operator=(const XServer&) = delete;
  bool Running() const { return m_pid > 0 && !m_display.empty() && m_managed; }
  const std::string& Display() const { return m_display; }  // ":N"

 private:
  pid_t m_pid = -1;
  pid_t m_wmPid = -1;
  bool m_managed = true;  // false while an asked-for window manager has not taken the screen
  std::string m_display;
};

// Plays the requests of the program's test library on the X server, from a thread of its own,
// until destroyed: the pointer warped, buttons and keys through XTEST.
class XInputPlayer {
 public:
  XInputPlayer(const std::string& display, pid_t program, const std::filesystem::path& data);
  ~XInputPlayer();
  XInputPlayer(const XInputPlayer&) = delete;
  XInputPlayer& operator=(const XInputPlayer&) = delete;
  // What could not be played ("" when everything was).
  std::string Failures() const;

 private:
  void Serve();
  void Fail(const std::string& what);

  std::string m_display;
  pid_t m_program;
  std::filesystem::path m_data;
  std::atomic<bool> m_stop{false};
  mutable std::mutex m_mutex;
  std::string m_failures;
  std::thread m_thread;
};

}  // namespace e2e
