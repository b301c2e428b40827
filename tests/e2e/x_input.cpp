/*
 * Runs a private X server and plays a run's input requests on it. XServer forks Xvfb, reads the
 * display number it reports through a pipe, and can also fork openbox, polling the root window
 * until it is managed. XInputPlayer starts a thread in its constructor that opens that display,
 * checks for XTEST, and then polls the request file. Each new whole line that parses and carries
 * the next number is played, and its number is then published in the answer file. Problems are
 * collected under a mutex and read back through Failures().
 */
#include "e2e/x_input.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cctype>
#include <chrono>
#include <cstdio>
#include <sstream>
#include <vector>

#include <SDL.h>

#include "support/test_env.h"

namespace e2e {

namespace fs = std::filesystem;

// The first field must be a positive number. A move needs two integers; key, type and grab need
// non-empty text, with leading spaces dropped. Press, release and focus ignore anything after the
// verb. `out` is written only on success, so "6 move 150" (no y) and "0 press" leave it untouched.
bool ParseXRequest(const std::string& line, XRequest& out) {
  std::istringstream in(line);
  XRequest r;
  if (!(in >> r.number >> r.what) || r.number <= 0) return false;
  if (r.what == "move") {
    if (!(in >> r.x >> r.y)) return false;
  } else if (r.what == "key" || r.what == "type" || r.what == "grab") {
    in >> std::ws;
    std::getline(in, r.text);
    if (r.text.empty()) return false;
  } else if (r.what != "press" && r.what != "release" && r.what != "focus") {
    return false;
  }
  out = r;
  return true;
}

namespace {

// The window manager has taken the screen and framed the windows already there: it has named
// its check window and listed the windows it manages (openbox does that last as it starts).
bool Managed(const std::string& name) {
  Display* display = XOpenDisplay(name.c_str());
  if (!display) return false;
  bool managed = true;
  // Both properties must exist on the root. XInternAtom with True gives None for an atom never
  // interned, and an absent property reads back with type None. One item is enough to show
  // presence.
  for (const char* property : {"_NET_SUPPORTING_WM_CHECK", "_NET_CLIENT_LIST"}) {
    const Atom atom = XInternAtom(display, property, True);
    Atom type = None;
    int format = 0;
    unsigned long items = 0, after = 0;
    unsigned char* value = nullptr;
    managed = managed && atom != None &&
              XGetWindowProperty(display, DefaultRootWindow(display), atom, 0, 1, False, AnyPropertyType, &type,
                                 &format, &items, &after, &value) == Success &&
              type != None;
    if (value) XFree(value);
  }
  XCloseDisplay(display);
  return managed;
}

// SIGTERM, then up to 100 polls 20 ms apart (about 2 s), then SIGKILL and a blocking wait so the
// child is reaped. A pid of -1 (never started) is ignored.
void Stop(pid_t pid) {
  if (pid <= 0) return;
  kill(pid, SIGTERM);
  int status = 0;
  for (int i = 0; i < 100 && waitpid(pid, &status, WNOHANG) == 0; ++i) usleep(20000);
  if (waitpid(pid, &status, WNOHANG) == 0) {
    kill(pid, SIGKILL);
    waitpid(pid, &status, 0);
  }
}

}  // namespace

XServer::XServer(int width, int height, const fs::path& output, bool windowManager) {
  int fds[2];
  // On failure m_pid stays -1 and m_display stays empty, so Running() is false.
  if (pipe(fds) != 0) return;
  const std::string screen = std::to_string(width) + "x" + std::to_string(height) + "x24";
  const std::string fd = std::to_string(fds[1]);
  m_pid = fork();
  if (m_pid == 0) {
    // Xvfb is killed if the test process dies without running the destructor.
    prctl(PR_SET_PDEATHSIG, SIGKILL);
    close(fds[0]);
    FILE* out = std::freopen(output.c_str(), "w", stdout);
    if (out) dup2(fileno(stdout), fileno(stderr));
    // -displayfd makes Xvfb pick a free display and write its number to the pipe. -noreset keeps
    // the server from resetting when its last client disconnects.
    execlp("Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", screen.c_str(), "-nolisten", "tcp", "-noreset",
           static_cast<char*>(nullptr));
    _exit(127);
  }
  // Closing the parent's write end lets read() see end of file if Xvfb exits without writing.
  close(fds[1]);
  if (m_pid < 0) {
    close(fds[0]);
    return;
  }
  // The server writes its display number once it takes connections.
  std::string number;
  pollfd p{fds[0], POLLIN, 0};
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
  // Reads until a newline arrives, for at most 60 s, polling every 200 ms. For example, "37\n"
  // becomes ":37"; with no newline the display stays empty.
  while (std::chrono::steady_clock::now() < deadline && number.find('\n') == std::string::npos) {
    if (poll(&p, 1, 200) <= 0) continue;
    char buffer[32];
    const ssize_t n = read(fds[0], buffer, sizeof buffer);
    if (n <= 0) break;
    number.append(buffer, size_t(n));
  }
  close(fds[0]);
  if (number.find('\n') != std::string::npos) m_display = ":" + number.substr(0, number.find('\n'));
  if (!windowManager || m_display.empty()) return;
  // m_managed starts true for a bare server. It is set false here so Running() waits for the
  // window manager. If that fork fails, the loop below never runs and Running() stays false.
  m_managed = false;
  m_wmPid = fork();
  if (m_wmPid == 0) {
    prctl(PR_SET_PDEATHSIG, SIGKILL);
    // Appends to the same output file as Xvfb.
    FILE* out = std::freopen(output.c_str(), "a", stdout);
    if (out) dup2(fileno(stdout), fileno(stderr));
    setenv("DISPLAY", m_display.c_str(), 1);
    execlp("openbox", "openbox", "--sm-disable", static_cast<char*>(nullptr));
    _exit(127);
  }
  const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(60);
  while (m_wmPid > 0 && !m_managed && std::chrono::steady_clock::now() < until) {
    m_managed = Managed(m_display);
    if (!m_managed) usleep(100000);
  }
}

// The window manager is stopped before the server it is connected to.
XServer::~XServer() {
  Stop(m_wmPid);
  Stop(m_pid);
}

XInputPlayer::XInputPlayer(const std::string& display, pid_t program, const fs::path& data)
    : m_display(display), m_program(program), m_data(data), m_thread([this] { Serve(); }) {}

XInputPlayer::~XInputPlayer() {
  // Serve checks the atomic flag on each 5 ms pass, so join returns shortly after.
  m_stop = true;
  if (m_thread.joinable()) m_thread.join();
}

std::string XInputPlayer::Failures() const {
  std::lock_guard<std::mutex> lock(m_mutex);
  return m_failures;
}

void XInputPlayer::Fail(const std::string& what) {
  std::lock_guard<std::mutex> lock(m_mutex);
  m_failures += what + "\n";
}

namespace {

// The mapped top-level window of the program (its _NET_WM_PID), or 0; below `depth` levels of
// frames a window manager puts around it.
Window ProgramWindow(Display* display, pid_t program, Window parentWindow = 0, int depth = 2) {
  // Without the _NET_WM_PID atom no window can carry it, so the search is skipped.
  const Atom pidAtom = XInternAtom(display, "_NET_WM_PID", True);
  if (pidAtom == None) return 0;
  Window root = 0, parent = 0, *children = nullptr;
  unsigned int count = 0;
  if (!XQueryTree(display, parentWindow ? parentWindow : DefaultRootWindow(display), &root, &parent, &children, &count))
    return 0;
  Window found = 0;
  for (unsigned int i = 0; i < count && !found; ++i) {
    XWindowAttributes attributes;
    if (!XGetWindowAttributes(display, children[i], &attributes) || attributes.map_state != IsViewable) continue;
    // Searches depth-first: viewable children are searched before the child's own pid is checked,
    // so a frame's client window is found beneath the frame. Unviewable windows are skipped along
    // with their subtrees.
    if (depth > 0 && (found = ProgramWindow(display, program, children[i], depth - 1))) break;
    Atom type = None;
    int format = 0;
    unsigned long items = 0, after = 0;
    unsigned char* value = nullptr;
    if (XGetWindowProperty(display, children[i], pidAtom, 0, 1, False, XA_CARDINAL, &type, &format, &items, &after,
                           &value) == Success &&
        value && items == 1 && format == 32 && pid_t(*reinterpret_cast<unsigned long*>(value)) == program)
      found = children[i];
    if (value) XFree(value);
  }
  if (children) XFree(children);
  return found;
}

// Presses and lets go a key, with Shift held around it when asked.
bool TapKey(Display* display, KeySym sym, bool shift) {
  const KeyCode code = XKeysymToKeycode(display, sym);
  const KeyCode shiftCode = XKeysymToKeycode(display, XK_Shift_L);
  // If a keysym has no keycode in the current map, nothing is sent.
  if (code == 0 || (shift && shiftCode == 0)) return false;
  if (shift) XTestFakeKeyEvent(display, shiftCode, True, CurrentTime);
  XTestFakeKeyEvent(display, code, True, CurrentTime);
  XTestFakeKeyEvent(display, code, False, CurrentTime);
  if (shift) XTestFakeKeyEvent(display, shiftCode, False, CurrentTime);
  return true;
}

// The whole screen written as a BMP file.
bool Grab(Display* display, const fs::path& file) {
  const Window root = DefaultRootWindow(display);
  XWindowAttributes attributes;
  if (!XGetWindowAttributes(display, root, &attributes)) return false;
  XImage* image = XGetImage(display, root, 0, 0, unsigned(attributes.width), unsigned(attributes.height), AllPlanes,
                            ZPixmap);
  if (!image) return false;
  bool ok = false;
  if (SDL_Surface* out = SDL_CreateRGBSurfaceWithFormat(0, image->width, image->height, 32, SDL_PIXELFORMAT_RGB888)) {
    for (int y = 0; y < image->height; ++y) {
      auto* row = reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(out->pixels) + y * out->pitch);
      for (int x = 0; x < image->width; ++x) {
        const unsigned long p = XGetPixel(image, x, y);
        // Each channel is scaled from its mask to 0..255. For example, with mask 0xff0000 and red
        // bits 0x800000: 0x800000*255/0xff0000 = 128, then shifted left by 16. The zero test also
        // avoids dividing by an empty mask.
        row[x] = uint32_t(((p & image->red_mask) ? (p & image->red_mask) * 255 / image->red_mask : 0) << 16 |
                          ((p & image->green_mask) ? (p & image->green_mask) * 255 / image->green_mask : 0) << 8 |
                          ((p & image->blue_mask) ? (p & image->blue_mask) * 255 / image->blue_mask : 0));
      }
    }
    ok = SDL_SaveBMP(out, file.c_str()) == 0;
    SDL_FreeSurface(out);
  }
  XDestroyImage(image);
  return ok;
}

bool PlayRequest(Display* display, pid_t program, const fs::path& data, const XRequest& r) {
  // The pointer moves as xdotool moves it: the server warps it, and the windows get their motion
  // events (no device event: no raw motion for clients listening on the root window).
  if (r.what == "move") return XWarpPointer(display, None, DefaultRootWindow(display), 0, 0, 0, 0, r.x, r.y) != 0;
  if (r.what == "press" || r.what == "release")
    return XTestFakeButtonEvent(display, 1, r.what == "press" ? True : False, CurrentTime) != 0;
  if (r.what == "key") {
    const KeySym sym = XStringToKeysym(r.text.c_str());
    return sym != NoSymbol && TapKey(display, sym, false);
  }
  if (r.what == "type") {
    // Only letters and digits are accepted. Each is sent as its lowercase keysym, with Shift held
    // for a capital, so "aB" gives a, then Shift with b.
    for (const char c : r.text) {
      if (!std::isalnum(static_cast<unsigned char>(c))) return false;
      const char lower = char(std::tolower(static_cast<unsigned char>(c)));
      if (!TapKey(display, XStringToKeysym(std::string(1, lower).c_str()), std::isupper(static_cast<unsigned char>(c))))
        return false;
    }
    return true;
  }
  if (r.what == "grab") {
    // Restricting the name to letters, digits and underscores keeps the BMP inside the data
    // folder.
    for (const char c : r.text)
      if (!std::isalnum(static_cast<unsigned char>(c)) && c != '_') return false;
    return Grab(display, data / (r.text + ".bmp"));
  }
  // focus: as a window manager gives it to a window the player clicks (once the window shows).
  Window window = ProgramWindow(display, program);
  // Waits up to 100 × 50 ms (about 5 s) for the window to be mapped.
  for (int i = 0; i < 100 && !window; ++i) {
    usleep(50000);
    window = ProgramWindow(display, program);
  }
  if (!window) return false;
  XRaiseWindow(display, window);
  XSetInputFocus(display, window, RevertToParent, CurrentTime);
  return true;
}

}  // namespace

void XInputPlayer::Serve() {
  Display* display = nullptr;
  // Retries for about 5 s. If there is no display or no XTEST, the thread ends and no answer is
  // ever written.
  for (int i = 0; i < 100 && !display && !m_stop; ++i) {
    display = XOpenDisplay(m_display.c_str());
    if (!display) usleep(50000);
  }
  int event = 0, error = 0, major = 0, minor = 0;
  if (!display || !XTestQueryExtension(display, &event, &error, &major, &minor)) {
    Fail("no XTEST on display " + m_display);
    if (display) XCloseDisplay(display);
    return;
  }
  const std::string requests = (m_data / kXRequestFile).string();
  const fs::path answer = m_data / kXAnswerFile;
  long done = 0;
  size_t consumed = 0;  // bytes of the request file played
  while (!m_stop) {
    const std::string text = testenv::ReadFile(requests);
    // Only whole lines: the last one may still be being written.
    for (size_t nl = text.find('\n', consumed); nl != std::string::npos; consumed = nl + 1, nl = text.find('\n', consumed)) {
      XRequest r;
      const std::string line = text.substr(consumed, nl - consumed);
      // A bad or out-of-order line is reported and skipped, and done is unchanged. After request
      // 6, "7 jump" is refused and the answer stays 6.
      if (!ParseXRequest(line, r) || r.number != done + 1) {
        Fail("not the next request: " + line);
        continue;
      }
      if (!PlayRequest(display, m_program, m_data, r)) Fail("could not play: " + line);
      // The server has handled the events before the answer is published.
      XSync(display, False);
      done = r.number;
      // Writing a temporary file and renaming it over the answer means readers never see a
      // half-written number. A failed rename is ignored.
      const fs::path temporary = answer.string() + ".new";
      testenv::WriteFile(temporary.string(), std::to_string(done) + "\n");
      std::error_code ec;
      fs::rename(temporary, answer, ec);
    }
    // Polls the request file every 5 ms.
    usleep(5000);
  }
  XCloseDisplay(display);
}

}  // namespace e2e
