#pragma once
// One running copy per name: a lock file and a local socket beside it through which a
// second start asks the first to come forward.
#include <string>

namespace win {

class SingleInstance {
 public:
  SingleInstance() = default;
  ~SingleInstance();
  SingleInstance(const SingleInstance&) = delete;
  SingleInstance& operator=(const SingleInstance&) = delete;

  // The folder of the lock: $XDG_RUNTIME_DIR when it is a folder, else the fallback.
  static std::string RuntimeFolder(const std::string& fallback);
  // Lock and socket file names made from the window-class name.
  static std::string BaseName(const std::string& className);

  // Takes the lock "<folder>/<base>.lock" and listens on "<folder>/<base>.sock".
  // false only when another instance holds the lock; when no lock can be made at all
  // the answer is true and IsHeld() false.
  bool Acquire(const std::string& folder, const std::string& className);
  // Asks the instance that holds the lock to come forward; false when it cannot be reached.
  bool SignalOther() const;
  // Accepts waiting requests; true when at least one asked to come forward.
  bool Poll();
  void Release();
  bool IsHeld() const { return m_lockFd >= 0; }

 private:
  int m_lockFd = -1;
  int m_listenFd = -1;
  std::string m_lockPath;
  std::string m_socketPath;
};

}  // namespace win
