/*
 * Supplies a game well for tests that records what it is asked to do: each block request, each
 * move's rows, each settle, and each block deletion through a global counter. Both Make and the
 * one-argument CreateBlock go through the six-argument CreateBlock, so m_Requests sees those
 * requests too. The editor records its game operations as strings in m_Calls, while saving and
 * loading go through the base editor's file routines with the "level" name. The well's game
 * section of a level file is written and read only through the backdrop. An editor exists from
 * SetEditorOpen(true) until the next SetEditorOpen call.
 */
#pragma once
// A playable test well: nine colours, one-cell blocks ("wide" ones are two cells wide) from a
// small factory, the backdrop kept in the game's section of the file, and an editor whose game
// operations only record that they ran.
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "foundation/scripthelper.h"
#include "foundation/write_lua.h"
#include "scene/base_well.h"
#include "scene/transient_backdrop.h"
#include "scene/well_editor.h"

namespace testwell {

// Counts TestBlock destructions across all wells. Nothing in this header resets it, so a test must
// zero it before counting.
inline int g_blocksDeleted = 0;

class TestBlock : public well::BaseBlock {
 public:
  TestBlock(well::BaseWell* well, std::string type, int32_t colour) : BaseBlock(well), m_Type(std::move(type)) {
    m_Colour = colour;
    // The picture is "blocks/" plus the colour's name plus ".png".
    m_Sprite.Create("blocks/" + well::ColourToName(colour) + ".png", math::Vec2(0.0f, 0.0f), math::Vec2(1.0f, 1.0f),
                    false);
  }
  ~TestBlock() override { ++g_blocksDeleted; }
  void Hook1() override {}
  std::string GetTypeName() const override { return m_Type; }
  void OnDestroyed() override { ++m_Destroyed; }

  std::string m_Type;
  int m_Destroyed = 0;
};

class TestWellEditor : public well::WellEditor {
 public:
  using WellEditor::WellEditor;
  void EditBackground() override { m_Calls.push_back("background"); }
  void EditDecals() override { m_Calls.push_back("decals"); }
  void EditBlocks() override { m_Calls.push_back("blocks"); }
  void SaveLevel(bool ask) override { SaveLevelTo("Save Level", "level", ask); }
  void LoadLevel() override { LoadLevelFrom("Load Level", "level"); }
  void ExitEditor() override { m_Calls.push_back("exit"); }
  void ClearAll() override { m_Calls.push_back("clear"); }
  void LoadAdjacentLevel(bool next) override { m_Calls.push_back(next ? "next" : "prev"); }
  std::vector<std::string> m_Calls;
};

// The nine colours the test well uses: blue .. violet.
constexpr int32_t kColours = 9;

class TestWell : public well::GameWell, public well::EditableWell, public backdrop::TransientAddon {
 public:
  struct Request {
    std::string type, colour;
    int32_t column, row, width, height;
  };

  // The fixed seed makes "random" colours repeat from run to run.
  TestWell() : GameWell(0), TransientAddon(true) { m_Random.Seed(7); }

  using GameWell::CreateBlock;
  well::BaseBlock* CreateBlock(const std::string& type, const std::string& colourName, int32_t column, int32_t row,
                               int32_t width, int32_t height) override {
    // The request is logged before the "unknown" check, so refused requests appear here too.
    m_Requests.push_back({type, colourName, column, row, width, height});
    if (type == "unknown") return nullptr;
    // "random" draws from 0 to kColours - 1 through the seeded generator. Any other name goes
    // through NameToColour.
    const int32_t colour =
        colourName == "random" ? m_Random.RandInt(0, kColours - 1) : well::NameToColour(colourName);
    auto* block = new TestBlock(this, type, colour);
    // Width and height are only recorded. The size comes from the type alone, so "wide" is 2 x 1
    // whatever was asked.
    if (type == "wide") block->SetSize(2, 1);
    return block;
  }
  well::BaseBlock* Make(int32_t colour, int32_t column, int32_t row) {
    well::BaseBlock* block = CreateBlock("normal", well::ColourToName(colour), column, row, 1, 1);
    // The block is placed at the same column and row that was logged for it.
    PlaceBlock(block, column, row);
    return block;
  }
  void OnSettled() override { ++m_Settled; }
  void OnBlockMoved(well::BaseBlock* block, int32_t oldColumn, int32_t oldRow, int32_t column, int32_t row) override {
    // Only the old and new rows are kept, and the columns are dropped. The base handler still runs
    // afterwards.
    m_Moves.push_back({oldRow, row});
    GameWell::OnBlockMoved(block, oldColumn, oldRow, column, row);
  }
  // A test clears m_bAccept to make the well refuse a level file.
  bool AcceptFile(lua_State* L) override { return m_bAccept; }
  void WriteGameData(WriteLua& writer) override { m_pBackdrop->Save(writer); }
  void ReadGameData(lua_State* L) override { m_pBackdrop->Load(L); }
  bool IsEditing() const override { return m_pEditor != nullptr; }

  void SetEditorOpen(bool open) override {
    // Resetting first means reopening replaces the old editor, and closing destroys it.
    m_pEditor.reset();
    if (open) m_pEditor = std::make_unique<TestWellEditor>(this);
  }
  well::BaseWell* GetWell() override { return this; }
  well::BaseDecoration* CreateDecoration(const std::string& picture) override {
    return GameWell::CreateDecoration(picture, 0, 0, 0, 0, math::Vec2(0.0f, 0.0f), 3, 0);
  }
  using GameWell::CreateDecoration;
  well::BaseDecoration* FindDecorationAt(const math::Vec2& pos) override {
    // The first decoration in list order whose hit test passes wins.
    for (const auto& d : GetDecorations())
      if (d->HitTest(pos)) return d.get();
    return nullptr;
  }
  void RemoveDecoration(well::BaseDecoration* decoration) override { DeleteDecoration(decoration); }
  // Blocks made through the editor get a random colour and size 1 x 1 at (0, 0).
  well::BaseBlock* CreateBlock(const std::string& type) override { return CreateBlock(type, "random", 0, 0, 1, 1); }
  std::string GetFileName() override { return BaseWell::GetFileName(); }
  // Returns null while the editor is closed.
  TestWellEditor* Editor() const { return static_cast<TestWellEditor*>(m_pEditor.get()); }

  std::vector<Request> m_Requests;
  std::vector<std::pair<int32_t, int32_t>> m_Moves;
  int m_Settled = 0;
  bool m_bAccept = true;
};

}  // namespace testwell
