/*
 * Lets one process per name hold an exclusive flock on a lock file and listen on a Unix socket
 * beside it. A later start calls Acquire, gets false because the lock is taken, and then sends one
 * byte to the holder's socket with SignalOther. The holder picks such requests up with Poll.
 * Release, also run by the destructor, closes both descriptors and removes the socket file.
 */
#include "platform/window/single_instance.h"

#include <errno.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>

namespace win {

namespace {

constexpr char kRaiseRequest = 'R';

bool MakeAddress(const std::string& path, sockaddr_un& addr) {
  std::memset(&addr, 0, sizeof(addr));
  addr.sun_family = AF_UNIX;
  if (path.size() >= sizeof(addr.sun_path)) return false;
  std::memcpy(addr.sun_path, path.c_str(), path.size() + 1);
  return true;
}

}  // namespace

SingleInstance::~SingleInstance() { Release(); }

std::string SingleInstance::RuntimeFolder(const std::string& fallback) {
  const char* dir = std::getenv("XDG_RUNTIME_DIR");
  if (dir && dir[0] == '/') {
    struct stat st {};
    if (::stat(dir, &st) == 0 && S_ISDIR(st.st_mode)) return dir;
  }
  return fallback;
}

// Lower-cases ASCII letters, keeps digits and turns every other run into one '_'. "My Game-Window"
// gives "my_game_window", and "!!" gives "app".
std::string SingleInstance::BaseName(const std::string& className) {
  std::string out;
  for (char c : className) {
    if ((c >= 'a' && c <= 'z') || (c >= '0' && c <= '9')) out += c;
    else if (c >= 'A' && c <= 'Z') out += static_cast<char>(c - 'A' + 'a');
    else if (!out.empty() && out.back() != '_') out += '_';
  }
  while (!out.empty() && out.back() == '_') out.pop_back();
  if (out.empty()) out = "app";
  return out;
}

bool SingleInstance::Acquire(const std::string& folder, const std::string& className) {
  Release();
  std::string dir = folder;
  while (dir.size() > 1 && dir.back() == '/') dir.pop_back();
  const std::string base = dir + "/" + BaseName(className);
  m_lockPath = base + ".lock";
  m_socketPath = base + ".sock";
  int fd = ::open(m_lockPath.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
  if (fd < 0) return true;  // no lock to be had: nothing to refuse on
  if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
    // Only EWOULDBLOCK means another holder. Other flock errors return true with no lock, so
    // IsHeld() is false.
    const bool held = errno == EWOULDBLOCK;
    ::close(fd);
    return !held;
  }
  m_lockFd = fd;
  // The lock is ours, so a socket file left behind is stale.
  sockaddr_un addr;
  if (MakeAddress(m_socketPath, addr)) {
    ::unlink(m_socketPath.c_str());
    // Non-blocking, so Poll's accept4 returns at once when nobody is waiting.
    int s = ::socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (s >= 0) {
      // On failure the lock is still kept, and Poll then just returns false.
      if (::bind(s, reinterpret_cast<sockaddr*>(&addr), sizeof(addr)) == 0 && ::listen(s, 4) == 0) {
        m_listenFd = s;
      } else {
        ::close(s);
      }
    }
  }
  return true;
}

bool SingleInstance::SignalOther() const {
  sockaddr_un addr;
  if (m_socketPath.empty() || !MakeAddress(m_socketPath, addr)) return false;
  int s = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (s < 0) return false;
  // MSG_NOSIGNAL keeps a peer that has closed from raising SIGPIPE here.
  bool ok = ::connect(s, reinterpret_cast<sockaddr*>(&addr), sizeof(addr)) == 0 &&
            ::send(s, &kRaiseRequest, 1, MSG_NOSIGNAL) == 1;
  ::close(s);
  return ok;
}

bool SingleInstance::Poll() {
  if (m_listenFd < 0) return false;
  bool raise = false;
  for (;;) {
    int c = ::accept4(m_listenFd, nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC);
    if (c < 0) break;
    // The request byte is sent right after connecting; a client that sent nothing yet
    // still counts as a request to come forward.
    char byte = 0;
    ssize_t n = ::recv(c, &byte, 1, 0);
    // Zero means the peer closed without sending. -1, such as no byte yet on the non-blocking
    // socket, counts as a request.
    if (n != 0) raise = true;
    ::close(c);
  }
  return raise;
}

void SingleInstance::Release() {
  if (m_listenFd >= 0) {
    ::close(m_listenFd);
    m_listenFd = -1;
    // Only the lock holder removes the socket file, since only the holder created it.
    if (m_lockFd >= 0) ::unlink(m_socketPath.c_str());
  }
  if (m_lockFd >= 0) {
    ::close(m_lockFd);
    m_lockFd = -1;
  }
}

}  // namespace win
