#pragma once
// An application with every start-up slot empty, for tests that need g_pGameApp.
#include <string>
#include <utility>

#include "foundation/game_application.h"

namespace testapp {

class MinimalApp : public GameApp {
 public:
  MinimalApp(WindowHandler* handler, const std::string& logFile, std::string saveFile)
      : GameApp(handler, logFile), m_saveFile(std::move(saveFile)) {}
  void LoadFonts() override {}
  void ShowBootScreens() override {}
  void PostInit() override {}
  void LoadGameData() override {}
  std::string GetSaveFileName() override { return m_saveFile; }
  void MountArchives() override {}

 private:
  std::string m_saveFile;
};

}  // namespace testapp
