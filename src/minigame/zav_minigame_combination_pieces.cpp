// What the pieces of a combination close-up do when the player acts on them.
#include <cstdio>
#include <cstdlib>

#include "audio/audio_manager.h"
#include "game/game_inventory.h"
#include "game/item_database.h"
#include "game/zav_cursor.h"
#include "game/zav_vars.h"
#include "minigame/zav_minigame_combination.h"
#include "minigame/zav_minigame_world.h"
#include "ui/ui_widget.h"

namespace {

// Sound indexes of the game's sound list.
constexpr int32_t kSoundItemDrop = 17;
constexpr int32_t kSoundPieceGem = 45;

// Does nothing when there is no audio manager, as does PlayPending below.
void Play(const std::string& sound) {
  if (audio::AudioManager* audio = audio::AudioManager::GetInstance()) audio->PlaySound(sound, true);
}
void PlayPending(int32_t sound) {
  if (audio::AudioManager* audio = audio::AudioManager::GetInstance()) audio->PlaySoundByIndex(sound, false, 1.0f);
}

// Appends n in decimal: root "note_" and 3 give "note_3".
std::string WithNumber(const std::string& root, int32_t n) {
  char buffer[32];
  std::snprintf(buffer, sizeof buffer, "%d", n);
  return root + buffer;
}

// The part after the last "_"; empty when the name has no "_" after its first character.
std::string AfterLastUnderscore(const std::string& name) {
  const size_t i = name.rfind('_');
  return i == std::string::npos || i == 0 ? std::string() : name.substr(i + 1);
}

// Keeps the last "_" and is empty in the same cases as above: "jar_red" gives "jar_", and
// AfterLastUnderscore gives "red".
std::string UpToLastUnderscore(const std::string& name) {
  const size_t i = name.rfind('_');
  return i == std::string::npos || i == 0 ? std::string() : name.substr(0, i + 1);
}

// Position of w in the list, or -1; callers reject widgets outside the list with it and derive the
// saved bit from it.
template <typename T>
int32_t IndexOf(const std::vector<T*>& list, const T* w) {
  for (size_t i = 0; i < list.size(); ++i)
    if (list[i] == w) return int32_t(i);
  return -1;
}

}  // namespace

// atoi reads leading digits only: "dial_3" gives 3, "dial_x" and a name ending in "_" give 0.
int32_t ZAVMinigameCombinationBase::NumberAfterLastUnderscore(const std::string& name) {
  const size_t i = name.rfind('_');
  return i == std::string::npos ? 0 : std::atoi(name.c_str() + i + 1);
}

// Fills the first socket under the drop point whose name equals the item's name. The socket shows,
// its bit is saved, the item leaves the inventory and the tutorial is told. Only the first
// description widget is tested for overlap. Drops are taken even after a solve, and the drop sound
// plays whether or not a socket took the item.
void ZAVMinigameCombinationBase::OnInventoryItemDrop(int32_t item, const math::Vec2& position) {
  if (!InputOpen()) return;
  if (ItemData* data = GameInventory::GetInstance().GetItemDataAt(item)) {
    for (size_t i = 0; i < m_Sockets.size(); ++i) {
      ui::UIWidget* socket = m_Sockets[i];
      if (!socket->HitTest(position) || socket->GetName() != data->Name) continue;
      socket->SetIsVisible(true);
      SetSavedBit(1 + int32_t(i));
      GameInventory::GetInstance().SetItemStatus(data->StringID, GameInvItem::STATUS_REMOVED);
      if (m_pWorld) m_pWorld->TellTutorialItemUsed(data->StringID);
      if (!m_DescriptionWidgets.empty()) {
        ui::UIWidget* d = m_DescriptionWidgets.front();
        if (Covers(d, socket) || Covers(socket, d)) {
          d->SetIsVisible(false);
          if (m_pWorld && m_pWorld->HasHUD()) m_pWorld->SetInfoBarText("", false, false);
        }
      }
      // Without a submit button each change is checked at once; with one, nothing is checked here.
      if (!m_pSubmitButton) CheckSolution(false);
      break;
    }
  }
  PlayPending(kSoundItemDrop);
}

// Replaces the image name's last character with the number after its last "_" plus one, wrapping
// to 1 when that image does not exist: "lever_2" becomes "lever_3", and "lever_4" goes to
// "lever_1" without a "lever_5". The number is taken to be one digit.
void ZAVMinigameCombinationBase::OnSwitchPressed(MaskedWidget& sw) {
  ui::UIWidget* w = sw.widget;
  const std::string name = w->GetStateImage(0).GetImageName();
  const std::string prefix = name.empty() ? name : name.substr(0, name.size() - 1);
  w->SetImage(0, WithNumber(prefix, NumberAfterLastUnderscore(name) + 1));
  if (!w->HasImage()) w->SetImage(0, prefix + "1");
  Play("subgame_match_one");
  if (!m_pSubmitButton) CheckSolution(false);
}

// In order: switches under the point step, a colour source under the point is picked up, then, if
// a colour is held, even one just picked up, the first destination hit counting from the last
// takes it.
void ZAVMinigameCombinationBase::OnMouseDown(int32_t, const math::Vec2& position) {
  if (!PieceInputOpen()) return;
  for (MaskedWidget& sw : m_Switches)
    if (SpriteHit(sw.widget, position)) OnSwitchPressed(sw);
  for (ui::UIWidget* source : m_ColourSources) {
    if (!source->HitTest(position)) continue;
    Play(m_ColourSound);
    // The held colour is the colour root plus the source image's suffix: root "brush_" and source
    // "pot_blue" give "brush_blue".
    m_HeldColour = m_ColourRoot + AfterLastUnderscore(source->GetStateImage(0).GetImageName());
    if (m_bCursorMode) m_DefaultCursorKind = ZAVCursor::GetKindByName(m_HeldColour);
    else m_HeldSprite.Create(m_HeldColour, math::Vec2(0.0f, 0.0f), math::Vec2(1.0f, 1.0f), false);
    m_bHoldingColour = true;
  }
  if (!m_bHoldingColour) return;
  for (size_t i = m_Destinations.size(); i-- > 0;) {
    ui::UIWidget* w = m_Destinations[i].widget;
    if (!SpriteHit(w, position)) continue;
    Play(m_ColourSound);
    m_bHoldingColour = false;
    // Keeps its own name up to the last "_" and takes the held suffix: "vase_red" with
    // "brush_blue" becomes "vase_blue", which CheckSolution compares with the kept solution.
    w->SetImage(0, UpToLastUnderscore(w->GetStateImage(0).GetImageName()) + AfterLastUnderscore(m_HeldColour));
    // Restores the default cursor kind that picking a colour replaced in cursor mode.
    if (!m_DefaultCursorName.empty()) m_DefaultCursorKind = ZAVCursor::GetKindByName(m_DefaultCursorName);
    if (!m_pSubmitButton) CheckSolution(false);
    break;
  }
}

// A trigger switches on once: a set id makes the release do nothing, otherwise the over image
// shows and the id is toggled on.
void ZAVMinigameCombinationBase::OnTriggerReleased(ui::UIWidget* widget) {
  if (!PieceInputOpen()) return;
  for (Trigger& t : m_Triggers) {
    if (t.widget != widget || ZAVVars::IsTriggerSet(t.id)) continue;
    widget->SetImage(0, t.overImage);
    ZAVVars::ToggleTrigger(t.id);
  }
}

// Flies from the widget's centre, only for a name the inventory knows and a world with a HUD.
void ZAVMinigameCombinationBase::FlyToInventory(const std::string& name, ui::UIWidget* from) {
  if (GameInventory::GetInstance().GetItemData(name) && m_pWorld && m_pWorld->HasHUD())
    m_pWorld->StartItemFlight(name, from->GetPosition() + from->GetSize() * 0.5f);
}

void ZAVMinigameCombinationBase::OnItemReleased(ui::UIWidget* widget) {
  if (!PieceInputOpen()) return;
  const int32_t j = IndexOf(m_Items, widget);
  if (j < 0) return;
  SetSavedBit(1 + int32_t(m_Sockets.size()) + j);
  widget->SetIsVisible(false);
  GameInventory::GetInstance().AddItemByName(widget->GetName(), true, false);
  FlyToInventory(widget->GetName(), widget);
}

// Adds the item named by the source text, but runs the three pickup scripts of the record found by
// the widget's own name; without that record none run.
void ZAVMinigameCombinationBase::OnAddItemReleased(ui::UIWidget* widget) {
  if (!PieceInputOpen()) return;
  const int32_t k = IndexOf(m_AddItems, widget);
  if (k < 0) return;
  SetSavedBit(1 + int32_t(m_Sockets.size() + m_Items.size()) + k);
  widget->SetIsVisible(false);
  const ItemData* record = ItemDatabase::GetInstance().Find(widget->GetName());
  const std::string& added = m_AddItemNames[size_t(k)];
  GameInventory::GetInstance().AddItemByName(added, true, false);
  FlyToInventory(added, widget);
  if (!record) return;
  for (const std::string* script : {&record->PickupScript, &record->PickupScript2, &record->PickupScript3})
    QueueItemScript(*script, record->StringID);
}

// The over image stands in as the normal one for half a second, until Update puts the normal image
// back.
void ZAVMinigameCombinationBase::LightNote(Note& note) {
  note.widget->SetImage(0, note.overImage);
  note.lit.Start(0.5f);
}

// Hitting correct note i while progress is i advances it; any other hit resets it to 0, even
// hitting note 0. Example with three notes: 0, 1, 0 gives 1, 2, 0.
void ZAVMinigameCombinationBase::OnNoteReleased(ui::UIWidget* widget) {
  if (!PieceInputOpen()) return;
  for (size_t i = 0; i < m_CorrectNotes.size(); ++i) {
    if (m_CorrectNotes[i].widget != widget) continue;
    m_NoteProgress = m_NoteProgress == int32_t(i) ? m_NoteProgress + 1 : 0;
    // Sound 3i mod 7 plus 1: notes 0, 1, 2, 3 play 1, 4, 7, 3.
    Play(WithNumber(m_NoteSoundRoot, int32_t(3 * i) % 7 + 1));
    LightNote(m_CorrectNotes[i]);
    if (!m_pSubmitButton) CheckSolution(false);
    return;
  }
  for (size_t i = 0; i < m_IdleNotes.size(); ++i) {
    if (m_IdleNotes[i].widget != widget) continue;
    // Idle notes play i mod 7 plus 1 and break the sequence.
    Play(WithNumber(m_NoteSoundRoot, int32_t(i) % 7 + 1));
    m_NoteProgress = 0;
    LightNote(m_IdleNotes[i]);
    return;
  }
}

// Fills the first hidden light with the dial's number, replacing the last character of the light's
// image name; once all lights show, presses do nothing until ResetPuzzle hides them.
void ZAVMinigameCombinationBase::OnDialReleased(ui::UIWidget* widget) {
  if (!PieceInputOpen() || IndexOf(m_Dials, widget) < 0) return;
  size_t k = 0;
  while (k < m_DialLights.size() && m_DialLights[k]->GetIsVisible()) ++k;
  if (k == m_DialLights.size()) return;
  const int32_t number = NumberAfterLastUnderscore(widget->GetStateImage(0).GetImageName());
  ui::UIWidget* light = m_DialLights[k];
  const std::string name = light->GetStateImage(0).GetImageName();
  light->SetImage(0, WithNumber(name.empty() ? name : name.substr(0, name.size() - 1), number));
  light->SetIsVisible(true);
  // Checks after the light whose index is one less than the dial count; with 4 dials, after the
  // fourth light.
  if (int32_t(k) == int32_t(m_Dials.size()) - 1) CheckSolution(false);
  PlayPending(kSoundPieceGem);
}
