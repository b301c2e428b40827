// Board files: the global table "TableTop" (info, layers, decorations) and, for boards with a
// backdrop, the backdrop's own globals, read and written by sections.
#include <lua.hpp>

#include "foundation/log.h"
#include "foundation/scripthelper.h"
#include "foundation/write_lua.h"
#include "scene/table_base.h"
#include "scene/table_editor.h"

namespace tabletop {

namespace {

// Grids and layer counts a board file may ask for; beyond them the file is refused.
constexpr int32_t kMaxGridSide = 1024;
// ReadLayers also stops at this count.
constexpr int32_t kMaxLayers = 100;

// A key that is present but not a table is reported and read as missing.
script::LuaObject TableField(const script::LuaObject& table, const char* key, const std::string& file) {
  script::LuaObject value = script::GetField(table, key);
  if (!value.IsNil() && !value.IsTable()) {
    LOG_ERROR << "Board " << file << ": \"" << key << "\" is not a table!";
    return script::LuaObject();
  }
  return value;
}

// Why the file cannot be taken as it is, or empty.
std::string CheckBoard(const TableBase& board, const script::LuaObject& top, int32_t flags) {
  // A missing or non-table "TableTop" passes; Load reports the non-table case after clearing.
  if (!top.IsTable()) return {};
  const int32_t width = board.m_Width, height = board.m_Height;
  int32_t newWidth = width, newHeight = height;
  if (flags & TableBase::kInfo) {
    newWidth = script::GetInt(top, "Width", 10);
    newHeight = script::GetInt(top, "Height", 10);
    // Absent sizes default to 10. Each side must lie in 1 to 1024.
    if (newWidth < 1 || newHeight < 1 || newWidth > kMaxGridSide || newHeight > kMaxGridSide)
      return "grid size out of range";
    // Layer arrays keep the size they were built with.
    if (!(flags & TableBase::kLayers) && board.GetLayerCount() > 0 && (newWidth != width || newHeight != height))
      return "grid size differs from the layers held";
  }
  if (flags & TableBase::kLayers) {
    const script::LuaObject layers = script::GetField(top, "Layers");
    if (layers.IsTable() && layers.GetLength() > kMaxLayers) return "too many layers";
  }
  return {};
}

}  // namespace

bool TableBase::Load(const std::string& file, int32_t flags) {
  lua_State* L = script::RunDataFile(file);
  // A file that cannot be run still clears the asked-for sections.
  if (!L) {
    Clear(flags);
    LOG_ERROR << "Unable to load board from " << file << "!";
    return false;
  }
  const script::LuaObject top = script::GetGlobal(L, "TableTop");
  // The file is checked before Clear, so a refused file leaves the board as it was.
  const std::string fault = CheckBoard(*this, top, flags);
  if (!fault.empty()) {
    LOG_ERROR << "Unable to load board from " << file << "! (" << fault << ")";
    script::CloseLuaState(L);
    return false;
  }
  Clear(flags);
  // Set before the readers run, so their warnings name this file.
  m_ReadingFile = file;
  if (top.IsTable()) {
    // ReadInfo sets m_Width and m_Height before ReadLayers builds layers on this board.
    if (flags & kInfo) ReadInfo(top);
    if (flags & kLayers) ReadLayers(TableField(top, "Layers", file));
    if (flags & kDecos) ReadDecos(TableField(top, "Decos", file));
    // Game data is read only when "TableTop" is a table; the extra section and the backdrop are
    // read either way. The backdrop is read only with the info section.
    ReadGameData(L);
  } else if (!top.IsNil()) {
    LOG_ERROR << "Board " << file << ": \"TableTop\" is not a table!";
  }
  if (flags & kExtra) ReadExtra(L);
  if (m_pBackdrop && (flags & kInfo)) m_pBackdrop->Load(L);
  script::CloseLuaState(L);
  return true;
}

void TableBase::ReadInfo(const script::LuaObject& table) {
  m_Width = script::GetInt(table, "Width", 10);
  m_Height = script::GetInt(table, "Height", 10);
  // With no "Background", an empty name is passed.
  SetBackgroundImage(script::GetString(table, "Background", ""));
}

void TableBase::ReadLayers(const script::LuaObject& table) {
  for (int32_t i = 1, n = table.GetLength(); i <= n && i <= kMaxLayers; ++i) {
    auto layer = std::make_unique<TableLayer>(this, i - 1);
    const script::LuaObject entry = table.GetByIndex(i);
    // A non-table entry still yields an empty layer, so the layers after it keep their indices.
    if (entry.IsTable()) layer->Read(entry);
    else LOG_ERROR << "Board layer " << i << " is not a table!";
    m_Layers.push_back(std::move(layer));
  }
}

void TableLayer::Read(const script::LuaObject& layer) {
  // The file's LayerID overrides the index-based default.
  m_LayerID = script::GetInt(layer, "LayerID", m_LayerID);
  const script::LuaObject tiles = script::GetField(layer, "Tiles");
  for (int32_t i = 1, n = tiles.GetLength(); i <= n; ++i) {
    const script::LuaObject entry = tiles.GetByIndex(i);
    if (!entry.IsTable()) {
      LOG_ERROR << "Board tile " << i << " of layer " << m_LayerID << " is not a table!";
      continue;
    }
    const std::string name = script::GetString(entry, "Name", "");
    TableTile* tile = m_pTable->CreateTile(name, script::GetInt(entry, "Value", 0));
    // Names the factory does not turn into a tile are skipped.
    if (!tile) {
      LOG_WARNING << "Board " << m_pTable->m_ReadingFile << ": tile " << i << " of layer " << m_LayerID << " (\""
                  << name << "\") is not a tile; left out";
      continue;
    }
    const int32_t x = script::GetInt(entry, "X", 0), y = script::GetInt(entry, "Y", 0);
    // PlaceTile refuses cells outside the grid, next to another tile, or a tile already on this
    // layer; the rejected tile is deleted here.
    if (!PlaceTile(tile, x, y)) {
      LOG_WARNING << "Board " << m_pTable->m_ReadingFile << ": tile " << i << " of layer " << m_LayerID << " at X "
                  << x << ", Y " << y << " is outside the grid or against another tile; left out";
      delete tile;
    }
  }
}

void TableBase::ReadDecos(const script::LuaObject& table) {
  for (int32_t i = 1, n = table.GetLength(); i <= n; ++i) {
    const script::LuaObject entry = table.GetByIndex(i);
    if (!entry.IsTable()) {
      LOG_ERROR << "Board decoration " << i << " is not a table!";
      continue;
    }
    auto deco = std::make_unique<TableDeco>();
    deco->SetImage(script::GetString(entry, "Image", ""));
    deco->m_Pos = script::GetVec2(entry, "Pos", math::Vec2(0.0f, 0.0f));
    deco->m_Layer = script::GetInt(entry, "Layer", 5);
    // The mask keeps orientation in 0 to 3: 5 becomes 1 and -1 becomes 3.
    deco->m_Sprite.m_Orientation = script::GetInt(entry, "Rotation", 0) & 3;
    // AddDeco takes over the decoration and keeps the list sorted by layer.
    AddDeco(deco.release());
  }
}

bool TableBase::Save(const std::string& file, int32_t flags) {
  // Dropping the brush first takes its preview tile or decoration off the board, so it is not
  // written.
  if (m_pEditor) m_pEditor->SetBrush(nullptr);
  WriteLua writer;
  // The file is written atomically and takes effect only at Commit.
  if (!writer.OpenAtomic(file)) return false;
  writer.BeginTable("TableTop");
  if (flags & kInfo) WriteInfo(writer);
  if (flags & kLayers) WriteLayers(writer);
  if (flags & kDecos) WriteDecos(writer);
  writer.EndTable(false);
  if (flags & kExtra) WriteExtra(writer);
  if ((flags & kInfo) && m_pBackdrop) m_pBackdrop->Save(writer);
  // Game data is written whatever the flags.
  WriteGameData(writer);
  return writer.Commit();
}

void TableBase::WriteInfo(WriteLua& writer) {
  writer.WriteInt("Width", m_Width);
  writer.WriteInt("Height", m_Height);
  writer.WriteString("Background", m_Background.IsLoaded() ? m_Background.GetImageName() : std::string());
}

void TableBase::WriteLayers(WriteLua& writer) {
  writer.BeginTable("Layers");
  for (auto& layer : m_Layers) layer->Write(writer);
  writer.EndTable(true);
}

void TableLayer::Write(WriteLua& writer) {
  writer.BeginTable("");
  writer.WriteInt("LayerID", m_LayerID);
  writer.BeginTable("Tiles");
  // Tiles are written row by row, and those whose m_bSaved is false are skipped.
  for (int32_t row = 0; row < m_Height; ++row)
    for (int32_t column = 0; column < m_Width; ++column) {
      const TableTile* tile = Cell(column, row);
      if (!tile || !tile->m_bSaved) continue;
      writer.BeginTable("");
      writer.WriteInt("X", column);
      writer.WriteInt("Y", row);
      writer.WriteString("Name", tile->m_Name);
      writer.WriteInt("Value", tile->m_Value);
      writer.EndTable(true);
    }
  writer.EndTable(true);
  writer.EndTable(true);
}

void TableBase::WriteDecos(WriteLua& writer) {
  // With no decorations there is no "Decos" key, which Load reads as missing.
  if (m_Decos.empty()) return;
  writer.BeginTable("Decos");
  for (const auto& deco : m_Decos) {
    writer.BeginTable("");
    writer.WriteVec2("Pos", deco->m_Pos);
    writer.WriteString("Image", deco->m_ImageName);
    writer.WriteInt("Layer", deco->m_Layer);
    writer.WriteInt("Rotation", deco->m_Sprite.m_Orientation);
    writer.EndTable(true);
  }
  writer.EndTable(true);
}

}  // namespace tabletop
