#pragma once
// An application for tests: the game's hooks do nothing and no log file is opened.
#include <string>

#include "foundation/game_application.h"

namespace testenv {

class StubApp : public GameApp {
 public:
  StubApp() : GameApp(nullptr, "") {}
  void LoadFonts() override {}
  void ShowBootScreens() override {}
  void PostInit() override {}
  void LoadGameData() override {}
  std::string GetSaveFileName() override { return "test.rms"; }
  void MountArchives() override {}
};

}  // namespace testenv
