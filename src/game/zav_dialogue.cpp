/*
 * Loads story records from STORY_DATA into a name set on the first GetInstance, and plays one
 * chain of them as a dialogue pop-up. The dialogue finds the widgets of panel "cutscene_ui",
 * loading its file if needed, and parks the portrait just left of the screen. From Update it shows
 * the first record, queues the pop-up effect, slides the portrait in, turns records on clicks
 * while reading, and slides the portrait out. Every shown record adds its end script, and the
 * owner queues them with RunEndScripts once IsDone. The destructor hides the panel, puts the
 * portrait back at rest and tells the tutorial which story closed.
 */
#include "game/zav_dialogue.h"

#include "foundation/console.h"
#include "foundation/log.h"
#include "foundation/scripthelper.h"
#include "game/zav_game.h"
#include "game/zav_game_ui.h"
#include "game/zav_tutorial.h"
#include "game/zav_ui_helpers.h"
#include "gameflow/game_flow_manager.h"
#include "ui/ui_manager.h"
#include "ui/ui_movers.h"
#include "ui/ui_sprite.h"
#include "ui/ui_widget.h"

namespace {
constexpr const char* kPanelName = "cutscene_ui";
constexpr const char* kPanelFile = "ui/cutscene_ui.ui";
}  // namespace

// ---------------------------------------------------------------- data

ZAVCutsceneData& ZAVCutsceneData::GetInstance() {
  static ZAVCutsceneData instance;
  // The static initializer runs Load once only; if the load fails, the set simply stays empty.
  static const bool loaded = instance.Load();
  (void)loaded;
  return instance;
}

// The set is told it owns the records that are added to it.
ZAVCutsceneData::ZAVCutsceneData() { m_Stories.SetOwns(true); }

bool ZAVCutsceneData::Load(const std::string& fileName) {
  // Cleared first, so reloading never mixes old records with new ones.
  m_Stories.Clear();
  if (!script::StateHolder::Load(fileName)) return false;
  const script::LuaObject table = GetObject("STORY_DATA");
  // Lua arrays count from 1; a STORY_DATA that is not a table yields no records, and Load still
  // returns true.
  for (int i = 1; table.IsTable() && i <= table.GetLength(); ++i) {
    const script::LuaObject entry = table[i];
    if (!entry.IsTable()) continue;
    auto* r = new ZAVCutscene::StoryData;
    r->Name = script::GetString(entry, "Name", "");
    r->Text = script::GetString(entry, "Text", "");
    r->NextText = script::GetString(entry, "NextText", "");
    r->Portrait = script::GetString(entry, "Portrait", "");
    r->EndScript = script::GetString(entry, "EndScript", "");
    // Ownership passes only when Add succeeds; otherwise the record is deleted here.
    if (r->Name.empty() || !m_Stories.Add(r->Name, r)) delete r;
  }
  return true;
}

const ZAVCutscene::StoryData* ZAVCutsceneData::Find(const std::string& name) const {
  // An empty name, as in the NextText of a chain's last record, finds nothing.
  return name.empty() ? nullptr : m_Stories.Find(name);
}

// ---------------------------------------------------------------- dialogue

ZAVCutscene::ZAVCutscene(const std::string& storyName, ZAVGame* world) : m_pWorld(world), m_StoryName(storyName) {
  m_pPanel = zavui::FindOrLoadPanel(kPanelName, kPanelFile);
  if (m_pPanel) {
    m_pPanel->SetIsVisible(true);
    m_pTextPanel = zavui::FindInPanel(m_pPanel, "TextPanel");
    m_pTextContent = zavui::FindInPanel(m_pPanel, "TextContent");
    m_pPortrait = zavui::FindInPanel(m_pPanel, "Portrait");
    m_pParticlePanel = zavui::FindInPanel(m_pPanel, "ParticlePanel");
  }
  if (m_pPortrait) {
    m_PortraitRest = m_pPortrait->GetPosition();
    // Fully off the left edge at the rest height: a portrait 0.2 wide starts at x = -0.2.
    m_PortraitPos = math::Vec2(-m_pPortrait->GetSize().x, m_PortraitRest.y);
    MovePortrait();
  } else {
    LOG_WARNING << "m_pPortrait not initialized in ZAVCutscene()";
  }
}

ZAVCutscene::~ZAVCutscene() {
  if (m_pPanel) m_pPanel->SetIsVisible(false);
  // The constructor reads this position as the rest position, so it must be restored for the next
  // dialogue.
  if (m_pPortrait) m_pPortrait->SetPositionRelativeToParent(m_PortraitRest);
  if (m_pWorld && m_pWorld->m_pUI && m_pWorld->m_pUI->GetTutorial())
    m_pWorld->m_pUI->GetTutorial()->OnDialogueClosed(m_StoryName);
}

void ZAVCutscene::MovePortrait() {
  if (m_pPortrait) m_pPortrait->SetPositionRelativeToParent(m_PortraitPos);
}

void ZAVCutscene::FinishUnshown() {
  // The chain is walked at most once per record, so a looping chain ends too.
  const ZAVCutsceneData& data = ZAVCutsceneData::GetInstance();
  const StoryData* story = data.Find(m_StoryName);
  // With 4 records and a loop A→B→A, this collects A, B, A, B and then stops.
  for (size_t i = 0; story && i < data.Count(); ++i) {
    if (!story->EndScript.empty()) m_EndScripts.push_back(story->EndScript);
    story = data.Find(story->NextText);
  }
  m_bDone = true;
}

void ZAVCutscene::Update(float dt) {
  // Without a portrait nothing can be shown, so the dialogue finishes at once.
  if (!m_pPortrait) {
    if (!m_bDone) FinishUnshown();
    return;
  }
  if (!m_bStarted) {
    // An unknown name leaves m_pCurrentStory null, so ShowStory does nothing and the first click
    // in the reading state closes the pop-up.
    m_pCurrentStory = ZAVCutsceneData::GetInstance().Find(m_StoryName);
    ShowStory();
    m_bStarted = true;
    // Sliding starts on the next frame.
    return;
  }
  if (m_State == kOpening) {
    // The text panel's pop-up effect is queued once, 0.05 s later, as the state leaves kOpening.
    gameflow::GameFlowManager::GetInstance().DelayScript("ADD_POPUP_EFFECT(\"cutscene_ui\",\"TextPanel\")", 0.05f, "");
    m_State = kSlidingIn;
  }
  if (m_State == kSlidingIn) {
    // One position unit per second: going from -0.2 to a rest x of 0.1 takes 0.3 s.
    m_PortraitPos.x += dt;
    if (m_PortraitPos.x >= m_PortraitRest.x) {
      m_PortraitPos.x = m_PortraitRest.x;
      m_State = kReading;
    }
  } else if (m_State == kSlidingOut) {
    m_PortraitPos.x -= dt;
    const float away = -m_pPortrait->GetSize().x;
    // Done once the portrait is fully off the left edge again.
    if (m_PortraitPos.x <= away) {
      m_PortraitPos.x = away;
      m_bDone = true;
    }
  }
  // The portrait is moved every frame except while opening.
  if (m_State == kSlidingIn || m_State == kReading || m_State == kSlidingOut) MovePortrait();
}

void ZAVCutscene::ShowStory() {
  if (!m_pCurrentStory) return;
  ui::UISprite sprite;
  // A temporary sprite, used only for the portrait file's image name and size.
  sprite.Create(m_pCurrentStory->Portrait, math::Vec2(0.0f, 0.0f), math::Vec2(1.0f, 1.0f), false);
  if (m_pTextContent) m_pTextContent->SetText(m_pCurrentStory->Text);
  if (m_pPortrait) {
    m_pPortrait->SetImage(0, sprite.GetImageName());
    m_pPortrait->SetSize(sprite.GetImageSize(1.0f));
  }
  // Collected each time a record is shown, in the order shown.
  if (!m_pCurrentStory->EndScript.empty()) m_EndScripts.push_back(m_pCurrentStory->EndScript);
  if (m_pParticlePanel) ui::AddUIPartFade(m_pParticlePanel, 0.0f, 0.0001f, 1.0f, 1.0f, "effects/popup_fx.p2d", "");
}

void ZAVCutscene::MouseButtonPressed(int32_t, const math::Vec2&) {
  // Clicks while opening or sliding are ignored.
  if (m_State != kReading) return;
  if (!m_pCurrentStory) {
    LOG_WARNING << "m_pCurrentStory not initialized in ZAVCutscene::MouseButtonPressed";
    // Nothing to read: the pop-up closes instead of holding the room forever.
    m_State = kSlidingOut;
    console::Console::GetInstance().Do("END_POPUP(\"cutscene_ui\",\"TextPanel\")");
    return;
  }
  if (!m_pCurrentStory->NextText.empty()) {
    // A NextText that names no record leaves m_pCurrentStory null; the next click takes the branch
    // above and closes the pop-up.
    m_pCurrentStory = ZAVCutsceneData::GetInstance().Find(m_pCurrentStory->NextText);
    ShowStory();
    return;
  }
  m_State = kSlidingOut;
  console::Console::GetInstance().Do("END_POPUP(\"cutscene_ui\",\"TextPanel\")");
}

void ZAVCutscene::RunEndScripts() {
  // Each script is queued with zero delay; the list is kept, so a second call queues every script
  // again.
  for (const std::string& s : m_EndScripts) gameflow::GameFlowManager::GetInstance().DelayScript(s, 0.0f, "");
}

void ZAVCutscene::BringToFront() {
  if (m_pPanel) ui::GetUIMan().PushPanelToFront(m_pPanel);
}
