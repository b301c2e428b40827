/*
 * Holds the rune mahjong level table as a single instance and tracks the selected level. Each
 * level has a layout, a panel name, a follower and 24 rune weights. Most accessors call Ensure,
 * which reads the file the first time, so LoadData need not be called first. SelectLevel sets the
 * index that Current, the Get* accessors and DrawRandomRune read from.
 */
#include "minigame/zav_rune_data.h"

#include <cstdio>

#include "foundation/crt_rand.h"
#include "foundation/log.h"
#include "foundation/record_table.h"

ZAVRuneData& ZAVRuneData::GetInstance() {
  static ZAVRuneData s_Data;
  return s_Data;
}

void ZAVRuneData::LoadData() {
  // A reload drops every earlier record, so level pointers handed out before it no longer refer to
  // the table.
  m_Records.clear();
  m_bLoaded = ReadFile(kFile);
}

bool ZAVRuneData::ReadFile(const std::string& path) {
  return script::ReadRecordFile(path, "MAHJONG_DATA", [&](const script::LuaObject& level) {
    auto record = std::make_unique<mahjong::MahjongLevelData>();
    record->Name = script::GetString(level, "Name", "noname");
    record->Layout = script::GetString(level, "Layout", "levels/runejong_01.lua");
    record->NextLevel = script::GetString(level, "NextLevel", "");
    record->UI = script::GetString(level, "UI", "mahjong");
    for (int32_t f = 0; f < 24; ++f) {
      char key[32];
      // Key "Tile_Rune_1" fills weights[0], and so on up to "Tile_Rune_24" in weights[23]. A
      // missing key gives weight 0.
      std::snprintf(key, sizeof key, "Tile_Rune_%d", f + 1);
      record->weights[f] = script::GetInt(level, key, 0);
    }
    record->weightTotal = SumWeights(record->weights, 24);
    m_Records.push_back(std::move(record));
  });
}

int32_t ZAVRuneData::FindLevel(const std::string& name) {
  Ensure();
  for (size_t i = 0; i < m_Records.size(); ++i)
    if (m_Records[i]->Name == name) return int32_t(i);
  // An unknown name falls back to index 0, the same as the first record's index. HasLevel
  // therefore compares the name again.
  return 0;
}

bool ZAVRuneData::HasLevel(const std::string& name) {
  const int32_t i = FindLevel(name);
  return size_t(i) < m_Records.size() && m_Records[size_t(i)]->Name == name;
}

void ZAVRuneData::SelectLevel(const std::string& name) {
  Ensure();
  m_Current = FindLevel(name);
  // With an empty table the clamp yields -1, and Current then returns null.
  if (m_Current > int32_t(m_Records.size()) - 1) m_Current = int32_t(m_Records.size()) - 1;
}

const mahjong::MahjongLevelData* ZAVRuneData::Current() {
  Ensure();
  if (m_Current < 0 || size_t(m_Current) >= m_Records.size()) return nullptr;
  return m_Records[size_t(m_Current)].get();
}

std::string ZAVRuneData::GetLayout() {
  const auto* level = Current();
  return level ? level->Layout : "levels/runejong_1.lua";
}

std::string ZAVRuneData::GetNextLevel() {
  const auto* level = Current();
  return level ? level->NextLevel : "";
}

std::string ZAVRuneData::GetUI() {
  const auto* level = Current();
  return level ? level->UI : "mahjong";
}

int32_t ZAVRuneData::GetHintTime() {
  Ensure();
  return m_Records.empty() ? 15 : 0;
}

int32_t ZAVRuneData::GetReshuffles() {
  Ensure();
  return m_Records.empty() ? 3 : 0;
}

int32_t ZAVRuneData::DrawRandomRune() {
  const auto* level = Current();
  if (!level) return 0;
  // The +1 turns a weight index back into a rune face, since weights[f] belongs to face f+1.
  return DrawWeighted(level->weights, 24, level->weightTotal) + 1;
}
