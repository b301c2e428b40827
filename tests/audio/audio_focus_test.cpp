// Losing the window's focus pauses all audio output; regaining it resumes it.
#include <gtest/gtest.h>

#include "audio/audio_manager.h"
#include "audio/fake_audio.h"
#include "foundation/window_handler_win32.h"

namespace {

TEST(AudioFocus, FocusChangesPauseAndResumeTheBackEnd) {
  // The process-wide manager outlives the test: so must its back end.
  static auto* fake = new testaudio::FakeAudio;
  audio::AudioManager::GetInstance()->SetBackEnd(fake);
  WindowHandlerWin32 handler;
  EXPECT_TRUE(handler.OnFocusLost());
  EXPECT_TRUE(fake->paused);
  EXPECT_TRUE(handler.OnFocusGained());
  EXPECT_FALSE(fake->paused);
}

}  // namespace
