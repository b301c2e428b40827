/*
 * Sets up the Flash player kit and tears it down again. Init registers the three static callbacks
 * and asks the renderer, when one exists, for a render handler. It also makes a sound handler,
 * installs both with the kit, opens the render handler and makes the player. Shutdown deletes both
 * handlers, removes them from the kit and drops the player. Shutdown also runs from the
 * destructor, but because it nulls each pointer, a second call deletes nothing. The two free
 * functions pair construction with Init, and Shutdown with deletion.
 */
#include "graphics/flash_driver.h"

#include <cstdio>

#include "audio/bass_sound_handler.h"
#include "foundation/file_io.h"
#include "foundation/log.h"
#include "graphics/graphics.h"
#include "platform/flash/flash_render_handler.h"

FlashDriver::~FlashDriver() { Shutdown(); }

void FlashDriver::Init() {
  gameswf::register_file_opener_callback(&FlashDriver::OpenFile);
  gameswf::register_fscommand_callback(&FlashDriver::FsCommandCallback);
  gameswf::register_log_callback(&FlashDriver::LogCallback);
  Graphics* g = Graphics::GetInstance();
  // With no renderer instance the render handler stays null: the kit is given null and the open
  // below is skipped.
  m_pRenderHandler = g ? g->CreateFlashRenderHandler() : nullptr;
  m_pSoundHandler = gameswf::create_sound_handler_bass();
  gameswf::set_render_handler(m_pRenderHandler);
  gameswf::set_sound_handler(m_pSoundHandler);
  if (m_pRenderHandler) {
    m_pRenderHandler->open();
    m_pRenderHandler->set_antialiased(true);
  }
  // LoadFile refuses to load until this player exists, so Init must run before any movie is
  // loaded.
  m_pPlayer = std::make_shared<gameswf::Player>();
}

void FlashDriver::Shutdown() {
  delete m_pSoundHandler;
  m_pSoundHandler = nullptr;
  delete m_pRenderHandler;
  m_pRenderHandler = nullptr;
  gameswf::set_sound_handler(nullptr);
  gameswf::set_render_handler(nullptr);
  m_pPlayer.reset();
}

std::shared_ptr<gameswf::MovieRoot> FlashDriver::LoadFile(const std::string& file) {
  // Before Init or after Shutdown there is no player, and the result is null.
  if (!m_pPlayer) return nullptr;
  return m_pPlayer->load_file(file.c_str());
}

gameswf::File* FlashDriver::OpenFile(const char* path) {
  const std::string disk = util::ResolveDiskPath(path);
  // The kit always gets a File object; it wraps a null handle when the resolved path is refused as
  // not a regular file or when fopen fails.
  return new gameswf::File(util::RefuseNonRegularFile(disk) ? nullptr : std::fopen(disk.c_str(), "rb"));
}

void FlashDriver::LogCallback(bool isError, const char* message) {
  if (!message) return;
  if (isError)
    LOG_ERROR << message;
  else
    LOG_COMMENT << message;
}

void FlashDriver::FsCommandCallback(gameswf::MovieRoot*, const char* command, const char* argument) {
  LOG_COMMENT << "fs_callback: '";
  LOG_COMMENT << "   Command  : " << (command ? command : "");
  LOG_COMMENT << "   Argument : " << (argument ? argument : "");
}

FlashDriver* CreateFlashDriver() {
  auto* driver = new FlashDriver();
  driver->Init();
  return driver;
}

void DestroyFlashDriver(FlashDriver* driver) {
  if (!driver) return;
  driver->Shutdown();
  delete driver;
}
