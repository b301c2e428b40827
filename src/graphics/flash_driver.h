#pragma once
// The program's side of the Flash player kit: one driver per UI manager sets the kit up with
// the file opener, the log and fscommand callbacks, the renderer's Flash render handler and a
// sound handler, and loads movie files for FlashMovie.
#include <memory>
#include <string>

#include "platform/flash/gameswf.h"

class FlashDriver {
 public:
  FlashDriver() = default;
  ~FlashDriver();
  FlashDriver(const FlashDriver&) = delete;
  FlashDriver& operator=(const FlashDriver&) = delete;

  void Init();
  void Shutdown();
  // The movie root of the file (a loose file on disk), or null.
  std::shared_ptr<gameswf::MovieRoot> LoadFile(const std::string& file);

  // Callbacks registered with the kit.
  static gameswf::File* OpenFile(const char* path);
  static void LogCallback(bool isError, const char* message);
  static void FsCommandCallback(gameswf::MovieRoot* movie, const char* command, const char* argument);

  gameswf::sound_handler* GetSoundHandler() const { return m_pSoundHandler; }
  gameswf::render_handler* GetRenderHandler() const { return m_pRenderHandler; }

 private:
  gameswf::sound_handler* m_pSoundHandler = nullptr;    // owned
  gameswf::render_handler* m_pRenderHandler = nullptr;  // owned
  std::shared_ptr<gameswf::Player> m_pPlayer;
};

// Made and initialised, and shut down and deleted, by the UI manager.
FlashDriver* CreateFlashDriver();
void DestroyFlashDriver(FlashDriver* driver);
