#pragma once
// The journal: a book pop-up with one page per unlocked story entry (title, body, picture, page
// number and the play time). Entries come from JOURNAL_DATA in "infos/journal_data.lua"; their
// unlock order is kept in the profile, so the pages are rebuilt whenever a HUD is built.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "foundation/math.h"
#include "foundation/named_set.h"

struct AlphaMask;
class ZAVGameUI;

namespace ui {
class UIWidget;
}

class ZAVJournal {
 public:
  struct JournalEntry {
    std::string ID;
    std::string Title;
    std::string Body;
    std::string Image;
    std::string Group;
    int32_t Number = 0;  // position in JOURNAL_DATA, from 1
  };
  struct Page {
    const JournalEntry* record = nullptr;
    int32_t order = 0;
  };
  struct HitElement {
    ui::UIWidget* widget = nullptr;
    std::unique_ptr<AlphaMask> mask;
  };

  // Profile variables: the page last shown, and 751 + entry number = the entry's unlock order.
  static constexpr int32_t kPageVar = 751;
  static constexpr const char* kFirstEntry = "jn001_001";

  explicit ZAVJournal(ZAVGameUI* hud);
  virtual ~ZAVJournal();
  ZAVJournal(const ZAVJournal&) = delete;
  ZAVJournal& operator=(const ZAVJournal&) = delete;

  virtual void SetupUI();
  // Opens the journal at the page of that entry (empty: the page last shown).
  virtual void Show(const std::string& id);
  virtual void Hide();
  // The play time display; the HUD calls it while the panel shows.
  virtual void Tick(float dt);
  virtual void RebuildEntries();

  // Unlocks an entry and turns to it; unknown or already unlocked entries change nothing.
  void AddEntry(const std::string& id);
  void HidePanel();
  // Over an opaque pixel of any of the journal's pictures.
  bool IsOverJournal(const math::Vec2& point) const;
  bool IsVisible() const;
  ui::UIWidget* GetPanel() const { return m_pMainPanel; }
  bool HasAnimation() const;

  void PrevPage();
  void NextPage();

  ui::UIWidget* m_pMainPanel = nullptr;
  ui::UIWidget* m_pValidArea = nullptr;
  ui::UIWidget* m_pTitle = nullptr;
  ui::UIWidget* m_pBody = nullptr;
  ui::UIWidget* m_pImage = nullptr;
  ui::UIWidget* m_pLeftArrow = nullptr;
  ui::UIWidget* m_pRightArrow = nullptr;
  ui::UIWidget* m_pTimeDisplay = nullptr;
  ui::UIWidget* m_pPageNumber = nullptr;
  bool m_bNewEntry = false;
  std::vector<HitElement> m_HitTest;
  int32_t m_Page = 0;
  const Page* m_pCurrent = nullptr;
  std::vector<Page> m_Pages;
  ZAVGameUI* m_pHUD = nullptr;

 protected:
  // The panel of that widget name, else loaded from the file.
  bool FindPanel(const std::string& name, const std::string& file, const char* missingText);
  void BuildHitTest();
  // "valid_area", "title", "body", "image", the two arrows and "time_display".
  void FindPageWidgets();
  void WireArrows();
  void ShowPage();
};

// JOURNAL_DATA: the records by ID (case ignored) and in file order.
class JournalEntryData {
 public:
  static constexpr const char* kFile = "infos/journal_data.lua";

  static JournalEntryData& GetInstance();

  JournalEntryData();
  // Reads the file again; the first record of an ID wins, records without an ID are dropped.
  bool Load(const std::string& fileName = kFile);
  const ZAVJournal::JournalEntry* Find(const std::string& id) const;
  const std::vector<const ZAVJournal::JournalEntry*>& GetEntries() const { return m_List; }

 private:
  num::NamedSet<ZAVJournal::JournalEntry*> m_Set;  // owns the first record of each ID
  std::vector<std::unique_ptr<ZAVJournal::JournalEntry>> m_Extra;  // later duplicates
  std::vector<const ZAVJournal::JournalEntry*> m_List;
};
