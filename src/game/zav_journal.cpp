/*
 * Loads journal entries from a Lua data table into the shared JournalEntryData and runs the
 * journal pop-up over them. Entries keep file order in a list and are indexed by ID in an owning
 * set; records with a repeated ID are kept alive separately. SetupUI loads the panel, builds an
 * alpha-mask hit test, finds widgets, wires the arrows, orders the unlocked entries by their saved
 * order variables in RebuildEntries, and draws the page with ShowPage. AddEntry appends pages at
 * run time and saves their order, and ShowPage saves the page index. Show and Hide open and close
 * the pop-up through console commands.
 */
#include "game/zav_journal.h"

#include <algorithm>
#include <cstdio>

#include "foundation/console.h"
#include "foundation/log.h"
#include "foundation/scripthelper.h"
#include "foundation/strman.h"
#include "game/zav_game_ui.h"
#include "game/zav_ui_helpers.h"
#include "game/zav_vars.h"
#include "graphics/image.h"
#include "graphics/surface.h"
#include "ui/ui_manager.h"
#include "ui/ui_widget.h"

namespace {
constexpr int32_t kSoundClose = 20;
constexpr int32_t kSoundOpen = 22;
constexpr int32_t kSoundPageFlip = 23;
constexpr int32_t kSoundUpdated = 25;
constexpr int32_t kPlayTimeVar = 50;

void LeftReleased(void* receiver, int32_t, ui::UIWidget*) { static_cast<ZAVJournal*>(receiver)->PrevPage(); }
void RightReleased(void* receiver, int32_t, ui::UIWidget*) { static_cast<ZAVJournal*>(receiver)->NextPage(); }
}  // namespace

// ---------------------------------------------------------------- data

JournalEntryData& JournalEntryData::GetInstance() {
  static JournalEntryData instance;
  // The static flag makes Load run once, on the first call; a failed load leaves the data empty
  // and is not tried again.
  static const bool loaded = instance.Load();
  (void)loaded;
  return instance;
}

JournalEntryData::JournalEntryData() { m_Set.SetOwns(true); }

bool JournalEntryData::Load(const std::string& fileName) {
  m_Set.Clear();
  m_Extra.clear();
  m_List.clear();
  lua_State* L = script::CreateDataState();
  if (!L || !script::RunScriptFile(L, fileName)) {
    LOG_ERROR << "Unable to load journal entry " << fileName << "!";
    script::CloseLuaState(L);
    return false;
  }
  {
    const script::LuaObject table = script::GetGlobal(L, "JOURNAL_DATA");
    for (int i = 1; table.IsTable() && i <= table.GetLength(); ++i) {
      const script::LuaObject entry = table[i];
      if (!entry.IsTable()) continue;
      auto r = std::make_unique<ZAVJournal::JournalEntry>();
      r->ID = script::GetString(entry, "ID", "");
      r->Title = script::GetString(entry, "Title", "");
      r->Body = script::GetString(entry, "Body", "");
      r->Image = script::GetString(entry, "Image", "");
      r->Group = script::GetString(entry, "JornalGroup", "");
      // Number is the 1-based table position, counted even for skipped entries; RebuildEntries and
      // AddEntry offset each entry's save variable by it.
      r->Number = i;
      if (r->ID.empty()) continue;
      ZAVJournal::JournalEntry* record = r.get();
      m_List.push_back(record);
      // A repeated ID still gets a page in m_List, but its record is owned by m_Extra, and Find
      // returns the first entry with that ID.
      if (m_Set.Find(record->ID)) m_Extra.push_back(std::move(r));
      else m_Set.Add(record->ID, r.release());
    }
  }
  script::CloseLuaState(L);
  return true;
}

const ZAVJournal::JournalEntry* JournalEntryData::Find(const std::string& id) const {
  return id.empty() ? nullptr : m_Set.Find(id);
}

// ---------------------------------------------------------------- journal

ZAVJournal::ZAVJournal(ZAVGameUI* hud) : m_pHUD(hud) {}

ZAVJournal::~ZAVJournal() {
  for (ui::UIWidget* w : {m_pLeftArrow, m_pRightArrow})
    if (w) w->SetEventHandler(ui::EVENT_LMB_RELEASE, ui::EventHandler{});
}

bool ZAVJournal::FindPanel(const std::string& name, const std::string& file, const char* missingText) {
  m_pMainPanel = zavui::FindOrLoadPanel(name, file);
  if (!m_pMainPanel) LOG_WARNING << missingText;
  return m_pMainPanel != nullptr;
}

void ZAVJournal::BuildHitTest() {
  m_HitTest.clear();
  std::vector<ui::UIWidget*> stack;
  // Depth first in child order: children are pushed last to first.
  for (auto it = m_pMainPanel->Nodes().rbegin(); it != m_pMainPanel->Nodes().rend(); ++it) stack.push_back(it->item);
  while (!stack.empty()) {
    ui::UIWidget* w = stack.back();
    stack.pop_back();
    HitElement e;
    e.widget = w;
    // The mask comes only from the widget's first state image; widgets without one get no mask,
    // and IsOverJournal skips them.
    if (Image* picture = w->GetStateImage(0).GetImage())
      if (Surface* surface = picture->GetSurface()) e.mask = surface->CreateAlphaMask();
    m_HitTest.push_back(std::move(e));
    for (auto it = w->Nodes().rbegin(); it != w->Nodes().rend(); ++it) stack.push_back(it->item);
  }
}

void ZAVJournal::FindPageWidgets() {
  m_pValidArea = zavui::FindInPanel(m_pMainPanel, "valid_area");
  m_pTitle = zavui::FindInPanel(m_pMainPanel, "title");
  m_pBody = zavui::FindInPanel(m_pMainPanel, "body");
  m_pImage = zavui::FindInPanel(m_pMainPanel, "image");
  m_pLeftArrow = zavui::FindInPanel(m_pMainPanel, "left_arrow");
  m_pRightArrow = zavui::FindInPanel(m_pMainPanel, "right_arrow");
  m_pTimeDisplay = zavui::FindInPanel(m_pMainPanel, "time_display");
}

void ZAVJournal::WireArrows() {
  if (m_pLeftArrow) m_pLeftArrow->SetEventHandler(ui::EVENT_LMB_RELEASE, this, &LeftReleased);
  if (m_pRightArrow) m_pRightArrow->SetEventHandler(ui::EVENT_LMB_RELEASE, this, &RightReleased);
}

void ZAVJournal::SetupUI() {
  if (!FindPanel("journal", "ui/journal.ui", "m_pMainPanel is not initialized in ZAVJournal::SetupUI()")) return;
  BuildHitTest();
  FindPageWidgets();
  m_pPageNumber = zavui::FindInPanel(m_pMainPanel, "page_number");
  WireArrows();
  RebuildEntries();
  ShowPage();
}

void ZAVJournal::RebuildEntries() {
  m_Pages.clear();
  m_Page = 0;
  m_pCurrent = nullptr;
  for (const JournalEntry* record : JournalEntryData::GetInstance().GetEntries()) {
    // Each entry's page order is saved at kPageVar + Number. Zero or less means the entry is not
    // unlocked yet, except kFirstEntry, which always gets order 1.
    int32_t order = ZAVVars::GetInt(kPageVar + record->Number);
    if (order <= 0) {
      if (record->ID != kFirstEntry) continue;
      order = 1;
    }
    m_Pages.push_back(Page{record, order});
  }
  if (m_Pages.empty()) return;
  // The stable sort keeps file order for entries with equal order.
  std::stable_sort(m_Pages.begin(), m_Pages.end(), [](const Page& a, const Page& b) { return a.order < b.order; });
  m_Page = ZAVVars::GetInt(kPageVar);
  // A saved page index outside the current pages, such as one left from more pages, falls back to
  // the first page.
  if (m_Page < 0 || m_Page >= static_cast<int32_t>(m_Pages.size())) m_Page = 0;
  m_pCurrent = &m_Pages[size_t(m_Page)];
}

void ZAVJournal::ShowPage() {
  const int32_t count = static_cast<int32_t>(m_Pages.size());
  zavui::SetGreyed(m_pLeftArrow, m_Page < 1);
  zavui::SetGreyed(m_pRightArrow, m_Page + 1 >= count);
  // m_Page reaches count only when there are no pages; the page number then shows 1 and the
  // warning is logged.
  if (m_Page < count) {
    m_pCurrent = &m_Pages[size_t(m_Page)];
    ZAVVars::SetInt(kPageVar, m_Page);
  } else {
    m_pCurrent = nullptr;
  }
  if (m_pPageNumber) m_pPageNumber->SetText(std::to_string(m_Page + 1));
  if (!m_pCurrent) {
    LOG_WARNING << "Cannot find journal entry" << m_Page;
    return;
  }
  if (m_pTitle) m_pTitle->SetText(m_pCurrent->record->Title);
  if (m_pBody) m_pBody->SetText(m_pCurrent->record->Body);
  if (m_pImage) {
    m_pImage->SetAllImage(m_pCurrent->record->Image);
    m_pImage->SizeToImage();
  }
}

void ZAVJournal::PrevPage() {
  if (m_Page <= 0) return;
  --m_Page;
  ShowPage();
  zavui::PlaySound(kSoundPageFlip);
}

void ZAVJournal::NextPage() {
  if (m_Page + 1 >= static_cast<int32_t>(m_Pages.size())) return;
  ++m_Page;
  ShowPage();
  zavui::PlaySound(kSoundPageFlip);
}

void ZAVJournal::Show(const std::string& id) {
  // An unknown ID only greys the left arrow and does not open the journal; an empty ID opens it on
  // the current page.
  if (!id.empty() && !JournalEntryData::GetInstance().Find(id)) {
    zavui::SetGreyed(m_pLeftArrow, true);
    return;
  }
  for (size_t i = 0; i < m_Pages.size(); ++i)
    if (!id.empty() && m_Pages[i].record->ID == id) m_Page = static_cast<int32_t>(i);
  ShowPage();
  console::Console::GetInstance().Do("START_POPUP(\"journal\", \"artBG\", \"\")");
  zavui::PlaySound(kSoundOpen);
}

void ZAVJournal::Hide() {
  // END_POPUP is not sent while the panel still animates; the new-entry flag, button and sound are
  // reset regardless.
  if (!HasAnimation()) console::Console::GetInstance().Do("END_POPUP(\"journal\", \"artBG\", \"\")");
  m_bNewEntry = false;
  if (m_pHUD) m_pHUD->SetJournalButtonNormal();
  zavui::PlaySound(kSoundClose);
}

void ZAVJournal::Tick(float) {
  if (m_pTimeDisplay) m_pTimeDisplay->SetText(lang::FormatHoursMinutesSeconds(ZAVVars::GetInt(kPlayTimeVar)));
}

void ZAVJournal::AddEntry(const std::string& id) {
  const JournalEntry* record = JournalEntryData::GetInstance().Find(id);
  if (!record) return;
  for (const Page& p : m_Pages)
    if (p.record == record) return;
  zavui::PlaySound(kSoundUpdated);
  // The order is the new page count, so the entry sorts last on the next rebuild: with 3 pages it
  // gets 4.
  const int32_t order = static_cast<int32_t>(m_Pages.size()) + 1;
  m_Pages.push_back(Page{record, order});
  ZAVVars::SetInt(kPageVar + record->Number, order);
  m_Page = static_cast<int32_t>(m_Pages.size()) - 1;
  ShowPage();
  m_bNewEntry = true;
  if (m_pHUD) m_pHUD->SetJournalButtonHighlighted();
}

void ZAVJournal::HidePanel() {
  if (m_pMainPanel) m_pMainPanel->SetIsVisible(false);
}

bool ZAVJournal::IsVisible() const { return m_pMainPanel && m_pMainPanel->GetIsVisible(); }

bool ZAVJournal::HasAnimation() const { return m_pMainPanel && m_pMainPanel->HasAnimation(); }

bool ZAVJournal::IsOverJournal(const math::Vec2& point) const {
  for (const HitElement& e : m_HitTest) {
    if (!e.mask || e.mask->width <= 0 || e.mask->height <= 0) continue;
    // The picture is drawn over the widget's rectangle.
    const math::Vec2& pos = e.widget->GetPosition();
    const math::Vec2& size = e.widget->GetSize();
    if (point.x < pos.x || point.y < pos.y || point.x > pos.x + size.x || point.y > pos.y + size.y) continue;
    // The offset into the widget is scaled by the design size to a mask pixel, shifted by 2 and
    // clamped to the last column or row. A mask value above 10 counts as a hit.
    const int32_t col = std::min(static_cast<int32_t>(zavui::kDesignWidth * (point.x - pos.x)) + 2, e.mask->width - 1);
    const int32_t row = std::min(static_cast<int32_t>(zavui::kDesignHeight * (point.y - pos.y)) + 2, e.mask->height - 1);
    if (e.mask->At(col, row) > 10) return true;
  }
  return false;
}
