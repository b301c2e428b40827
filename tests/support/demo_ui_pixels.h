#pragma once
// Pixel tests of the interface with the demo's data: each test runs in data/ and ends with the
// interface shut down; a frame ticks the interface by 1/10 s and draws it over the backdrop.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdint>
#include <string>

#include "support/pixel_fixture.h"
#include "ui/ui_manager.h"

namespace testgfx {

class DemoUiPixelFixture : public PixelFixture {
 protected:
  static constexpr uint32_t kBack = 0xFF102030u;

  void SetUp() override {
    ASSERT_NE(getcwd(m_old, sizeof m_old), nullptr);
    ASSERT_EQ(chdir((std::string(OSTREL_SOURCE_DIR) + "/data").c_str()), 0);
    PixelFixture::SetUp();
  }
  void TearDown() override {
    ui::GetUIMan().Shutdown();
    PixelFixture::TearDown();
    ASSERT_EQ(chdir(m_old), 0);
  }
  void Frame() {
    ui::GetUIMan().Update(0.1f);
    Begin(kBack);
    ui::GetUIMan().Render();
    End();
  }

 private:
  char m_old[4096];
};

}  // namespace testgfx
