#pragma once
// Pixel tests of the interface with the demo's data: each test runs in data/ and ends with the
// interface shut down; a frame ticks the interface by 1/10 s and draws it over the backdrop.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdint>
#include <string>

#include "support/in_demo_data.h"
#include "support/pixel_fixture.h"
#include "ui/ui_manager.h"

namespace testgfx {

class DemoUiPixelFixture : public PixelFixture {
 protected:
  static constexpr uint32_t kBack = 0xFF102030u;

  void TearDown() override {
    ui::GetUIMan().Shutdown();
    PixelFixture::TearDown();
  }
  void Frame() {
    ui::GetUIMan().Update(0.1f);
    Begin(kBack);
    ui::GetUIMan().Render();
    End();
  }

 private:
  testenv::InDemoData m_data;
};

}  // namespace testgfx
