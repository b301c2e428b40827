#pragma once
// An application for tests: the game's hooks do nothing and no log file is opened.
#include <string>

#include "support/minimal_app.h"

namespace testenv {

class StubApp : public testapp::MinimalApp {
 public:
  StubApp() : MinimalApp(nullptr, "", "test.rms") {}
};

}  // namespace testenv
