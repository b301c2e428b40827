#include "game/zav_rms.h"

#include <utility>

ZAVRMS::ZAVRMS(std::string path) : GameRMS(std::move(path)) { m_unlockFlags[kUnlockAnimatedCursor] = 1; }

ZAVRMS::~ZAVRMS() = default;

ZAVRMS* ZAVRMS::GetInstance() { return dynamic_cast<ZAVRMS*>(GetRMS()); }

// The game keeps no data of its own per profile yet: its sections are empty.
void ZAVRMS::OnProfileCreated(int32_t) {}

bool ZAVRMS::LoadExtra(util::AbstractFile&) { return true; }

bool ZAVRMS::SaveExtra(util::AbstractFile&) { return true; }

void ZAVRMS::OnProfileDeleted(int32_t) {}

void ZAVRMS::OnReset() {
  m_unlockFlags[0] = 0;
  m_unlockFlags[kUnlockAnimatedCursor] = 1;
}

void ZAVRMS::SpareHook() {}

int32_t ZAVRMS::GetUnlockFlag(int32_t index) const {
  return index >= 0 && index < kUnlockCount ? m_unlockFlags[index] : 0;
}

void ZAVRMS::SetUnlockFlag(int32_t index, int32_t value) {
  if (index >= 0 && index < kUnlockCount) m_unlockFlags[index] = value;
}
