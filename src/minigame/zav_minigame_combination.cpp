/*
 * Builds a combination close-up from the containers of its panel and runs it. InitUI reads each
 * piece's images, texts and names into the member lists and strips them from the widgets.
 * StartLevel then restores sockets and items from the bits of the state variable. Update picks the
 * cursor from mask hit tests and times the lit notes, and OnMouseUp leaves on a release away from
 * every masked widget. CheckSolution tests each kind of piece against what InitUI kept, and the
 * destructor writes those images and texts back onto the kept panel.
 */
#include "minigame/zav_minigame_combination.h"

#include "foundation/log.h"
#include "foundation/script_constants.h"
#include "game/zav_cursor.h"
#include "game/zav_vars.h"
#include "gameflow/game_flow_manager.h"
#include "graphics/image.h"
#include "graphics/surface.h"
#include "minigame/zav_minigame_world.h"
#include "ui/ui_widget.h"

namespace {

// Panel whose releases are held back in OnMouseUp while its completed panel is still pending.
constexpr const char* kFirstCloseUp = "cu001_item001";
// Panel whose solution is fully checked, effects included, as soon as StartLevel has restored the
// saved pieces.
constexpr const char* kAutoChecked = "cb017b_2";
// Cursor kinds Update writes to m_CursorRequest: normal over a piece, magnify over a visible
// description, hand over empty space or a switch.
constexpr int32_t kCursorNormal = 0;
constexpr int32_t kCursorMagnify = 1;
constexpr int32_t kCursorHand = 3;

// State 0 holds the normal image and state 1 the over image, everywhere in this file.
std::string ImageOf(ui::UIWidget* w, int32_t state) { return w->GetStateImage(state).GetImageName(); }

// Null when the widget has no image or the image has no surface; Update skips a widget with a null
// mask in its hover test.
std::unique_ptr<AlphaMask> MaskOf(ui::UIWidget* w) {
  Image* image = w->GetStateImage(0).GetImage();
  Surface* surface = image ? image->GetSurface() : nullptr;
  return surface ? surface->CreateAlphaMask() : nullptr;
}

// The release handlers: receiver is the minigame.
void TriggerReleased(void* r, int32_t, ui::UIWidget* w) { static_cast<ZAVMinigameCombinationBase*>(r)->OnTriggerReleased(w); }
void ItemReleased(void* r, int32_t, ui::UIWidget* w) { static_cast<ZAVMinigameCombinationBase*>(r)->OnItemReleased(w); }
void AddItemReleased(void* r, int32_t, ui::UIWidget* w) { static_cast<ZAVMinigameCombinationBase*>(r)->OnAddItemReleased(w); }
void NoteReleased(void* r, int32_t, ui::UIWidget* w) { static_cast<ZAVMinigameCombinationBase*>(r)->OnNoteReleased(w); }
void DialReleased(void* r, int32_t, ui::UIWidget* w) { static_cast<ZAVMinigameCombinationBase*>(r)->OnDialReleased(w); }

}  // namespace

// The panel number doubles as the state variable whose bits save the pieces; with -1 SetSavedBit
// does nothing and TestSavedBit reads false.
ZAVMinigameCombinationBase::ZAVMinigameCombinationBase(ZAVMinigameWorld* world, const std::string& panelName,
                                                       int32_t number)
    : ZAVMinigameBase(world, panelName, number), m_StateVar(number) {
  m_bArtSlides = false;
  m_bHoverCursor = false;
}

// Undoes InitUI on the kept panel so the next visit reads the same data: switches and destinations
// get the solution back as normal image and the start as over image, notes and triggers their two
// images, triggers their id as text, trigger lights and add-items their source texts, dial lights
// their solution image.
ZAVMinigameCombinationBase::~ZAVMinigameCombinationBase() {
  if (m_pWorld) m_pWorld->RemoveDimRequest(this);
  for (size_t i = 0; i < m_Switches.size(); ++i) {
    m_Switches[i].widget->SetImage(0, m_SwitchSolutions[i]);
    m_Switches[i].widget->SetImage(1, m_SwitchStarts[i]);
  }
  for (size_t i = 0; i < m_Destinations.size(); ++i) {
    m_Destinations[i].widget->SetImage(0, m_DestinationSolutions[i]);
    m_Destinations[i].widget->SetImage(1, m_DestinationStarts[i]);
  }
  for (std::vector<Note>* notes : {&m_CorrectNotes, &m_IdleNotes}) {
    for (Note& note : *notes) {
      note.widget->SetImage(0, note.normalImage);
      note.widget->SetImage(1, note.overImage);
    }
  }
  for (Trigger& t : m_Triggers) {
    t.widget->SetImage(0, t.normalImage);
    t.widget->SetImage(1, t.overImage);
    t.widget->SetText(std::to_string(t.id));
  }
  for (size_t i = 0; i < m_TriggerLights.size(); ++i) m_TriggerLights[i]->SetText(m_TriggerLightTexts[i]);
  for (size_t i = 0; i < m_DialLights.size(); ++i) m_DialLights[i]->SetImage(0, m_DialLightSolutions[i]);
  for (size_t i = 0; i < m_AddItems.size(); ++i) m_AddItems[i]->SetText(m_AddItemNames[i]);
  // Frees the alpha masks; the next InitUI collects them afresh.
  m_Masked.clear();
  // Handlers stay bound while the world has a previous minigame; otherwise every note, trigger,
  // dial, item and add-item widget loses the release handler that points at this object.
  if (!m_pWorld || !m_pWorld->GetPreviousMinigame()) {
    const ui::EventHandler none;
    for (std::vector<Note>* notes : {&m_CorrectNotes, &m_IdleNotes})
      for (Note& note : *notes) note.widget->SetEventHandler(ui::EVENT_LMB_RELEASE, none);
    for (Trigger& t : m_Triggers) t.widget->SetEventHandler(ui::EVENT_LMB_RELEASE, none);
    for (std::vector<ui::UIWidget*>* list : {&m_Dials, &m_Items, &m_AddItems})
      for (ui::UIWidget* w : *list) w->SetEventHandler(ui::EVENT_LMB_RELEASE, none);
  }
}

// Without a panel this returns null and logs nothing.
ui::UIWidget* ZAVMinigameCombinationBase::Lookup(const std::string& name) {
  ui::UIWidget* w = m_pPanel ? m_pPanel->GetWidgetByName(name) : nullptr;
  if (!w && m_pPanel) LOG_WARNING << "Can't find widget " << name << "in panel " << m_pPanel->GetName();
  return w;
}

// The order GetChildren gives fixes each piece's index, and for sockets, items and add-items also
// its saved bit.
std::vector<ui::UIWidget*> ZAVMinigameCombinationBase::Children(const std::string& name) {
  std::vector<ui::UIWidget*> out;
  if (ui::UIWidget* w = Lookup(name)) w->GetChildren(out);
  return out;
}

// Covers the whole subtree below the widget but not the widget itself, so the call on the panel
// leaves the panel out; a child without an image still gets an entry, with a null mask.
void ZAVMinigameCombinationBase::CollectMasked(ui::UIWidget* widget) {
  std::vector<ui::UIWidget*> children;
  widget->GetChildren(children);
  for (ui::UIWidget* child : children) {
    m_Masked.push_back(MaskedWidget{child, MaskOf(child)});
    CollectMasked(child);
  }
}

// StartLevel and every piece action work on the lists filled here, so this must run first; the
// lists filled by push_back are not cleared, so a second call would append to them.
void ZAVMinigameCombinationBase::InitUI() {
  // Without a panel no lists are filled, and CheckSolution then finds nothing unsolved.
  if (!m_pPanel) return;
  m_Sockets = Children("sockets_panel");
  std::vector<ui::UIWidget*> switches = Children("switches_panel");
  std::vector<ui::UIWidget*> triggers = Children("triggers_panel");
  m_TriggerLights = Children("trigger_lights_panel");
  m_Items = Children("items_panel");
  m_AddItems = Children("items_to_add_different_item_panel");
  std::vector<ui::UIWidget*> correct = Children("correct_notes_panel");
  std::vector<ui::UIWidget*> idle = Children("idle_notes_panel");
  m_Dials = Children("dials_panel");
  m_DialLights = Children("dial_lights_panel");
  m_ColourSources = Children("blend_source_panel");
  std::vector<ui::UIWidget*> destinations = Children("blend_destination_panel");

  for (auto [widgets, notes] : {std::pair{&correct, &m_CorrectNotes}, std::pair{&idle, &m_IdleNotes}}) {
    for (ui::UIWidget* w : *widgets) {
      Note note;
      note.overImage = ImageOf(w, 1);
      note.normalImage = ImageOf(w, 0);
      note.lit = math::Counter(0.0f);
      note.widget = w;
      w->SetEventHandler(ui::EVENT_LMB_RELEASE, this, &NoteReleased);
      w->SetImage(1, "");
      notes->push_back(std::move(note));
    }
  }
  // Switches and destinations: normal image = solution, over image = start position.
  auto setUpLikeSwitch = [](std::vector<ui::UIWidget*>& widgets, std::vector<MaskedWidget>& masked,
                            std::vector<std::string>& solutions, std::vector<std::string>& starts) {
    // Masks are taken from the solution image before it is swapped out; CheckSolution later
    // compares the shown normal image against the kept solution.
    for (ui::UIWidget* w : widgets) masked.push_back(MaskedWidget{w, MaskOf(w)});
    for (ui::UIWidget* w : widgets) {
      starts.push_back(ImageOf(w, 1));
      solutions.push_back(ImageOf(w, 0));
      w->GetStateImage(0).SetImage(starts.back());
      w->SetImage(1, "");
    }
  };
  setUpLikeSwitch(switches, m_Switches, m_SwitchSolutions, m_SwitchStarts);
  for (ui::UIWidget* w : triggers) {
    w->SetEventHandler(ui::EVENT_LMB_RELEASE, this, &TriggerReleased);
    // The id comes from the widget's source text, with atoi giving 0 for text that is not a
    // number; a trigger that is already set shows its over image as its normal one.
    Trigger t{w, ImageOf(w, 0), ImageOf(w, 1), std::atoi(w->GetSourceText().c_str())};
    w->SetImage(0, ZAVVars::IsTriggerSet(t.id) ? t.overImage : t.normalImage);
    w->SetText("");
    w->SetImage(1, "");
    m_Triggers.push_back(t);
  }
  for (ui::UIWidget* w : m_TriggerLights) {
    const std::string text = w->GetSourceText();
    // A light shows only while the trigger whose id its text holds is set, and CheckSolution needs
    // every light shown.
    w->SetIsVisible(ZAVVars::IsTriggerSet(std::atoi(text.c_str())));
    m_TriggerLightTexts.push_back(text);
    w->SetText("");
  }
  for (ui::UIWidget* w : m_AddItems) {
    // The source text names the item this piece adds to the inventory, which may differ from the
    // widget's own name.
    m_AddItemNames.push_back(w->GetSourceText());
    w->SetText("");
  }
  setUpLikeSwitch(destinations, m_Destinations, m_DestinationSolutions, m_DestinationStarts);
  // source_root_name gives the name root of the held colour sprite; without it, cursor_root_name
  // turns on cursor mode, where the held colour becomes the cursor kind instead of a sprite drawn
  // at the pointer.
  if (ui::UIWidget* root = Lookup("source_root_name")) {
    m_ColourRoot = root->GetSourceText();
    root->SetIsVisible(false);
  } else {
    if (ui::UIWidget* cursorRoot = Lookup("cursor_root_name")) {
      m_bCursorMode = true;
      m_ColourRoot = cursorRoot->GetSourceText();
      cursorRoot->SetIsVisible(false);
    }
  }
  // Names the cursor kind requested in cursor mode and restored after a colour is dropped.
  if (ui::UIWidget* cursor = Lookup("default_cursor")) {
    m_DefaultCursorName = cursor->GetSourceText();
    m_DefaultCursorKind = ZAVCursor::GetKindByName(m_DefaultCursorName);
    cursor->SetIsVisible(false);
  }
  for (ui::UIWidget* w : m_Dials) w->SetEventHandler(ui::EVENT_LMB_RELEASE, this, &DialReleased);
  // Lights start hidden; OnDialReleased shows them one by one from the first.
  for (ui::UIWidget* w : m_DialLights) {
    m_DialLightSolutions.push_back(ImageOf(w, 0));
    w->SetIsVisible(false);
  }
  // Every widget below the panel joins Update's hover test, whether visible or not.
  CollectMasked(m_pPanel);
  if (ui::UIWidget* root = Lookup("note_sound_root_name")) {
    m_NoteSoundRoot = root->GetSourceText();
    root->SetIsVisible(false);
  }
  if (ui::UIWidget* sound = Lookup("source_drop_sound")) {
    m_ColourSound = sound->GetSourceText();
    sound->SetIsVisible(false);
  }
  // Bit 0 is the completed bit, sockets take bits 1 to s, items follow and add-items after them.
  // Example: 4 sockets, 20 items and 7 add-items make 31 pieces, and the last lands on bit 31,
  // which TestSavedBit never reads back, so the warning fires above 30.
  const size_t saved = m_Sockets.size() + m_Items.size() + m_AddItems.size();
  if (m_StateVar >= 0 && saved > size_t(kLastSavedBit))
    LOG_WARNING << "Panel " << m_pPanel->GetName() << " has " << saved << " saved pieces; only "
                << kLastSavedBit << " fit beside the completed bit";
}

// Only corners are tested, so a widget that crosses B without reaching a corner does not cover it;
// callers test both directions.
bool ZAVMinigameCombinationBase::Covers(ui::UIWidget* a, ui::UIWidget* b) {
  const math::Vec2 p = b->GetPosition();
  const math::Vec2 s = b->GetSize();
  return a->HitTest(p) || a->HitTest(p + math::Vec2(s.x, 0.0f)) || a->HitTest(p + math::Vec2(0.0f, s.y)) ||
         a->HitTest(p + s);
}

// Walks the descriptions in order: each one covering the socket is hidden and the walk goes on.
// The first that does not is hidden only when the socket covers it, which also clears the HUD info
// bar, and the walk stops there.
void ZAVMinigameCombinationBase::ClearDescriptionsOver(ui::UIWidget* socket) {
  for (ui::UIWidget* d : m_DescriptionWidgets) {
    if (Covers(d, socket)) {
      d->SetIsVisible(false);
      continue;
    }
    if (Covers(socket, d)) {
      d->SetIsVisible(false);
      if (m_pWorld && m_pWorld->HasHUD()) m_pWorld->SetInfoBarText("", false, false);
    }
    break;
  }
}

// Only ever sets bits; nothing in this class clears a saved piece.
void ZAVMinigameCombinationBase::SetSavedBit(int32_t bit) {
  if (m_StateVar != -1) ZAVVars::SetBit(m_StateVar, bit);
}

// The bit is masked to five bits first, so 31, 63 and so on all read false.
bool ZAVMinigameCombinationBase::TestSavedBit(int32_t bit) const {
  // Bit 31 never reads back.
  return m_StateVar != -1 && (bit & 31) != 31 && ZAVVars::TestBit(m_StateVar, bit);
}

// A socket whose bit is set shows filled and hides the descriptions over it; an item or add-item
// whose bit is set stays hidden and gets no handler. Example with 2 sockets and 3 items: item 0
// reads bit 3 and the first add-item bit 6.
void ZAVMinigameCombinationBase::StartLevel() {
  const int32_t s = int32_t(m_Sockets.size());
  const int32_t items = int32_t(m_Items.size());
  for (int32_t i = 0; i < s; ++i) {
    const bool filled = TestSavedBit(1 + i);
    m_Sockets[size_t(i)]->SetIsVisible(filled);
    if (filled) ClearDescriptionsOver(m_Sockets[size_t(i)]);
  }
  for (int32_t j = 0; j < items; ++j) {
    ui::UIWidget* w = m_Items[size_t(j)];
    const bool taken = TestSavedBit(1 + s + j);
    w->SetIsVisible(!taken);
    if (!taken) w->SetEventHandler(ui::EVENT_LMB_RELEASE, this, &ItemReleased);
  }
  for (int32_t k = 0; k < int32_t(m_AddItems.size()); ++k) {
    ui::UIWidget* w = m_AddItems[size_t(k)];
    const bool taken = TestSavedBit(1 + s + items + k);
    w->SetIsVisible(!taken);
    if (!taken) w->SetEventHandler(ui::EVENT_LMB_RELEASE, this, &AddItemReleased);
  }
  // The full check runs here, so a restored solution calls OnSolved at once and an unsolved one
  // sets the reset delay.
  if (GetPanelName() == kAutoChecked) CheckSolution(false);
}

// Moves the state sprite onto the widget's current rectangle before testing, and builds the
// sprite's mask on first use.
bool ZAVMinigameCombinationBase::SpriteHit(ui::UIWidget* widget, const math::Vec2& point) {
  ui::UISprite& sprite = widget->GetStateImage(0);
  if (!sprite.GetMask()) sprite.CreateMask();
  sprite.m_Pos = widget->GetPosition();
  sprite.m_Size = widget->GetSize();
  return sprite.HitTestMask(point);
}

// With no world there is no dialogue to wait for, so input counts as open.
bool ZAVMinigameCombinationBase::InputOpen() const { return !m_pWorld || !m_pWorld->IsDialogueOpen(); }

void ZAVMinigameCombinationBase::Update(float dt) {
  ZAVMinigameBase::Update(dt);
  // While a dialogue is open, hover, cursor, fade and note timers all stand still.
  if (!InputOpen()) return;
  m_bHover = false;
  // Hover means the pointer is on the opaque part of a masked widget, or on a HUD button;
  // OnMouseUp ignores a release while it holds.
  for (MaskedWidget& m : m_Masked)
    if (m.mask && SpriteHit(m.widget, m_Cursor)) m_bHover = true;
  if (m_pWorld && m_pWorld->IsHUDButtonUnderPointer()) m_bHover = true;

  // OnMouseDown sets m_DefaultCursorKind to the held colour in cursor mode, so that colour is the
  // cursor until it is dropped.
  if (m_bCursorMode) m_CursorRequest = m_DefaultCursorKind;
  // While a colour is held nothing below changes the request, except a switch under the pointer.
  if (!m_bHoldingColour) {
    if (m_bHover) {
      bool overDescription = false;
      for (ui::UIWidget* d : m_DescriptionWidgets)
        if (d->GetIsVisible() && d->HitTest(m_Cursor)) overDescription = true;
      if (overDescription) m_CursorRequest = kCursorMagnify;
      else if (!m_bCursorMode) m_CursorRequest = kCursorNormal;
    } else {
      m_CursorRequest = kCursorHand;
    }
  }
  for (MaskedWidget& sw : m_Switches)
    if (SpriteHit(sw.widget, m_Cursor)) m_CursorRequest = kCursorHand;

  // Coming after the cursor choice, this lets the cursor keep updating while fades and note timers
  // stop.
  if (m_bClosing) return;
  // Leave sets the half-second delay; when it runs out the alpha heads to zero at 1 /
  // COMBINATION_FADEOUT_TIME per second, e.g. 2 per second with the 0.5 default.
  if (m_bFadingOut && m_FadeOutDelay > 0.0f) {
    m_FadeOutDelay -= dt;
    if (m_FadeOutDelay <= 0.0f) {
      m_FadeOutDelay = 0.0f;
      m_AlphaTarget = 0.0f;
      m_AlphaRate = 1.0f / script::GetConstant("COMBINATION_FADEOUT_TIME", 0.5f);
    }
  }
  // Once a note's remaining time drops below zero its normal image is put back, ending the light
  // from LightNote.
  for (std::vector<Note>* notes : {&m_CorrectNotes, &m_IdleNotes}) {
    for (Note& note : *notes) {
      note.lit.Advance(dt);
      if (note.lit.GetRemaining() < 0.0f) note.widget->SetImage(0, note.normalImage);
    }
  }
}

// The held colour sprite follows the pointer and is drawn before the base, so the base's drawing
// lands on top of it.
void ZAVMinigameCombinationBase::Render(const math::Vec2& topLeft, const math::Vec2& bottomRight) {
  if (m_bHoldingColour && !m_bCursorMode) {
    m_HeldSprite.m_Pos = m_Cursor;
    m_HeldSprite.RenderRotated();
  }
  ZAVMinigameBase::Render(topLeft, bottomRight);
}

void ZAVMinigameCombinationBase::OnMouseUp(int32_t button, const math::Vec2& position) {
  if (!InputOpen()) return;
  ZAVMinigameBase::OnMouseUp(button, position);
  // A release that already left (the click after a solve) leaves once.
  if (m_bFairyShown || m_bClosing) return;
  // Swallowed while the completed delay is not -1 and the panel is either visible or its delay is
  // under 5. Example: hidden with delay 2 is swallowed; hidden with delay 6 goes on.
  if (GetPanelName() == kFirstCloseUp && m_pCompletedPanel && m_CompletedDelay != -1.0f &&
      !(!m_pCompletedPanel->GetIsVisible() && m_CompletedDelay >= 5.0f))
    return;
  if (m_bHover) return;
  // With the completed panel up and no reward popup showing, a click on that panel stays; a click
  // elsewhere clears m_bSolved, so Leave skips the fade and the end scripts.
  const bool rewardHidden = !m_pRewardPopup || !m_pRewardPopup->GetIsVisible();
  if (rewardHidden && m_pCompletedPanel && m_pCompletedPanel->GetIsVisible()) {
    if (m_pCompletedPanel->HitTest(position)) return;
    m_bSolved = false;
  }
  Leave();
}

// A solved close-up starts its fade delay and hands each end script mentioning StartMinigame to
// the game flow manager at once, taking it out of m_EndScripts. The walk goes from the end so each
// erase leaves the indexes still to visit in place.
void ZAVMinigameCombinationBase::Leave() {
  ZAVMinigameBase::Leave();
  if (!m_bSolved) return;
  m_FadeOutDelay = 0.5f;
  int32_t queued = 0;
  for (size_t i = m_EndScripts.size(); i-- > 0;) {
    if (m_EndScripts[i].find("StartMinigame") == std::string::npos) continue;
    gameflow::GameFlowManager::GetInstance().DelayScript(m_EndScripts[i], 0.0f, "");
    m_EndScripts.erase(m_EndScripts.begin() + std::ptrdiff_t(i));
    ++queued;
  }
  // With a follow-on minigame queued, the alpha and scale targets go back to 1.
  if (queued > 0) {
    m_AlphaTarget = 1.0f;
    m_ScaleTarget = 1.0f;
  }
}

// Every piece must be in its solution state; empty lists pass. silent only returns the result,
// otherwise a pass calls OnSolved and a failure sets a half-second reset delay.
bool ZAVMinigameCombinationBase::CheckSolution(bool silent) {
  bool ok = true;
  for (ui::UIWidget* s : m_Sockets) ok = ok && s->GetIsVisible();
  for (size_t i = 0; i < m_Switches.size(); ++i) ok = ok && ImageOf(m_Switches[i].widget, 0) == m_SwitchSolutions[i];
  for (size_t i = 0; i < m_Destinations.size(); ++i)
    ok = ok && ImageOf(m_Destinations[i].widget, 0) == m_DestinationSolutions[i];
  // m_NoteProgress counts correct notes hit in order from the first; with 3 correct notes it must
  // reach 3.
  ok = ok && m_NoteProgress >= int32_t(m_CorrectNotes.size());
  for (ui::UIWidget* l : m_TriggerLights) ok = ok && l->GetIsVisible();
  for (size_t i = 0; i < m_DialLights.size(); ++i) ok = ok && ImageOf(m_DialLights[i], 0) == m_DialLightSolutions[i];
  if (!silent) {
    if (ok) OnSolved();
    else m_ResetDelay = 0.5f;
  }
  return ok;
}

// Switches and destinations return to their start images only when there is a submit button; dial
// lights are always hidden, so the dial sequence starts over.
void ZAVMinigameCombinationBase::ResetPuzzle() {
  if (m_pSubmitButton) {
    for (size_t i = 0; i < m_Switches.size(); ++i) m_Switches[i].widget->SetImage(0, m_SwitchStarts[i]);
    for (size_t i = 0; i < m_Destinations.size(); ++i) m_Destinations[i].widget->SetImage(0, m_DestinationStarts[i]);
  }
  for (ui::UIWidget* l : m_DialLights) l->SetIsVisible(false);
}
