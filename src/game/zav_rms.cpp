#include "game/zav_rms.h"

#include <utility>

ZAVRMS::ZAVRMS(std::string path) : GameRMS(std::move(path)) {}

ZAVRMS::~ZAVRMS() = default;

// The game keeps no data of its own per profile yet: its sections are empty.
void ZAVRMS::OnProfileCreated(int32_t) {}

bool ZAVRMS::LoadExtra(util::AbstractFile&) { return true; }

bool ZAVRMS::SaveExtra(util::AbstractFile&) { return true; }

void ZAVRMS::OnProfileDeleted(int32_t) {}

void ZAVRMS::OnReset() {}

void ZAVRMS::SpareHook() {}
