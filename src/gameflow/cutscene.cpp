/*
 * Reads the pages of a picture story from the "cutscene" table of a Lua file. It then steps
 * between them: the current page's exit fade runs, the pending page becomes current, and the new
 * page's enter fade runs. Each frame, Update pans and zooms the background scene, then renders it
 * into an off-screen power-of-two image. Render draws that image as a quad in the story frame,
 * with any running fade on top. The owner calls Load, then Start, then Update and Render every
 * frame. Page pointers point into m_Pages and must be cleared whenever the pages are rebuilt.
 */
#include "gameflow/cutscene.h"

#include <algorithm>

#include "audio/audio_manager.h"
#include "audio/base_audio.h"
#include "foundation/game_application.h"
#include "foundation/game_rms.h"
#include "foundation/log.h"
#include "foundation/scripthelper.h"
#include "foundation/strman.h"
#include "graphics/font.h"
#include "graphics/graphics.h"
#include "graphics/image_cache.h"
#include "ui/ui_manager.h"
#include "ui/ui_widget.h"

namespace gameflow {

namespace {

// The smallest power of two 2^k (k from 1 to 31) not below v; 0 when there is none.
int32_t PowerOfTwoAtLeast(int64_t v) {
  // For example, 1280 gives 2048, 720 gives 1024, and anything up to 2 gives 2.
  for (int k = 1; k <= 31; ++k)
    if ((int64_t{1} << k) >= v) return static_cast<int32_t>(int64_t{1} << k);
  return 0;
}

float Clamp01(float v) { return v < 0.0f ? 0.0f : (v > 1.0f ? 1.0f : v); }

std::unique_ptr<CutscenePage> ReadPage(const script::LuaObject& t) {
  auto page = std::make_unique<CutscenePage>();
  const float invW = ScreenMetrics.InvWidth;
  const float invH = ScreenMetrics.InvHeight;
  page->Name = script::GetString(t, "Name", "");
  page->BGScene = script::GetString(t, "BGScene", "");
  page->Text = script::GetString(t, "Text", "");
  page->Title = script::GetString(t, "Title", "");
  // Page-file positions are turned into screen fractions. With a 1280-pixel-wide screen, FromX 640
  // becomes 0.5.
  page->From = math::Vec2(script::GetFloat(t, "FromX", 0.0f) * invW, script::GetFloat(t, "FromY", 0.0f) * invH);
  page->To = math::Vec2(script::GetFloat(t, "ToX", 0.0f) * invW, script::GetFloat(t, "ToY", 0.0f) * invH);
  page->EnterEffect = script::GetString(t, "EnterEffect", "none");
  page->ExitEffect = script::GetString(t, "ExitEffect", "none");
  page->PanDuration = script::GetFloat(t, "PanDuration", 1.0f);
  page->SceneDuration = script::GetFloat(t, "SceneDuration", 0.0f);
  page->Next = script::GetString(t, "Next", "");
  page->Prev = script::GetString(t, "Prev", "");
  page->Voiceover = script::GetString(t, "Voiceover", "");
  page->ScaleDuration = script::GetFloat(t, "ScaleDuration", 0.5f);
  page->ScaleFrom = script::GetFloat(t, "ScaleFrom", 1.2f);
  page->ScaleTo = script::GetFloat(t, "ScaleTo", 1.2f);
  page->AutoAdvance = script::GetInt(t, "AutoAdvance", 0);
  return page;
}

}  // namespace

// ---------------------------------------------------------------- page effects

int32_t GetCutsceneTransitionKind(const std::string& name) {
  if (lang::EqualNoCase(name, "fadein")) return CUTSCENE_TRANSITION_FADEIN;
  if (lang::EqualNoCase(name, "fadeout")) return CUTSCENE_TRANSITION_FADEOUT;
  return CUTSCENE_TRANSITION_NONE;
}

CutsceneTransition* CreateCutsceneTransition(const std::string& name) {
  switch (GetCutsceneTransitionKind(name)) {
    case CUTSCENE_TRANSITION_FADEIN:
      return new CutsceneTransitionFade(true);
    case CUTSCENE_TRANSITION_FADEOUT:
      return new CutsceneTransitionFade(false);
    default:
      return nullptr;
  }
}

bool CutsceneTransition::Update(float dt) {
  m_Counter.Advance(dt);
  if (IsFinished()) OnFinished();
  return IsFinished();
}

int32_t CutsceneTransitionFade::GetAlpha() const {
  // x is the elapsed share of the counter. With 0.4 s total and 0.1 s left, x = 0.75: a fade-in
  // gives alpha 63 and a fade-out gives 191.
  const float x = Clamp01(1.0f - m_Counter.GetRemaining() / m_Counter.GetDuration());
  const float a = m_bFadeIn ? (1.0f - x) * 255.0f : x * 255.0f;
  return std::clamp(static_cast<int32_t>(a), 0, 255);
}

void CutsceneTransitionFade::Render() {
  Graphics* g = Graphics::GetInstance();
  if (!g) return;
  ScreenVertex* v = GetScratchVertices();
  // Only the top byte carries a value, so the quad is black with the fade's alpha. It covers the
  // whole screen (0..1) with no texture bound.
  BuildQuad(v, static_cast<uint32_t>(GetAlpha()) << 24, math::Vec2(0.0f, 0.0f), math::Vec2(1.0f, 1.0f),
            math::Vec2(0.0f, 0.0f), math::Vec2(1.0f, 1.0f));
  g->BindTexture(0, nullptr);
  g->DrawVertices(v, 6, Graphics::TriangleList);
}

// ---------------------------------------------------------------- cut-scene

Cutscene::Cutscene() {
  ui::UIManager& ui = ui::GetUIMan();
  // The "story" panel is reused when it already exists. If it can't be found or loaded, all widget
  // pointers stay null, and each use below checks them.
  m_pPanel = ui.GetWidget("story");
  if (!m_pPanel) m_pPanel = ui.AddPanel("ui/story.ui");
  if (!m_pPanel) return;
  m_pTextContainer = m_pPanel->GetWidgetByName("story_text_container");
  m_pText = m_pPanel->GetWidgetByName("story_text");
  m_pTitle = m_pPanel->GetWidgetByName("story_title");
  m_pControls = m_pPanel->GetWidgetByName("story_controls");
  m_pFrame = m_pPanel->GetWidgetByName("story_frame");
  if (m_pControls) m_pBtnLeft = m_pControls->GetWidgetByName("btn_left");
}

Cutscene::~Cutscene() {
  // The panel belongs to the UI manager, so it is only hidden here.
  if (m_pPanel) m_pPanel->SetIsVisible(false);
}

void Cutscene::Load(const std::string& fileName) {
  Close();
  StateHolder::Load(fileName);
  const script::LuaObject list = GetObject("cutscene");
  if (!list.IsTable()) {
    LOG_ERROR << "unable to load cutscene objects from " << fileName;
    return;
  }
  // The old pages go: nothing may point at them any more.
  m_pCurrentPage = nullptr;
  m_pPendingPage = nullptr;
  m_pEnterTransition.reset();
  m_pExitTransition.reset();
  m_Pages.clear();
  const int count = list.GetLength();
  for (int i = 1; i <= count; ++i) {
    const script::LuaObject entry = list[i];
    // Entries that are not tables are skipped, so page order follows the remaining entries.
    if (entry.IsTable()) m_Pages.push_back(ReadPage(entry));
  }
  if (m_Pages.empty()) {
    LOG_ERROR << "cutscene object file empty (" << fileName;
    return;
  }
  m_pCurrentPage = m_Pages.front().get();
  // The pending page stays set to the first page. The next Update therefore re-enters it: page
  // time resets and its voiceover plays. The scene is not reloaded, because the background names
  // match.
  Reset();
  SetPage(m_pCurrentPage->Name);
  ShowPage(true);
  // Dropping the transitions that SetPage created makes the first page appear without fades.
  m_pEnterTransition.reset();
  m_pExitTransition.reset();
}

void Cutscene::Start() {
  Reset();
  m_pTarget.reset();
  if (Graphics* g = Graphics::GetInstance())
    m_pTarget.reset(g->CreateImageCache(PowerOfTwoAtLeast(ScreenMetrics.Width), PowerOfTwoAtLeast(ScreenMetrics.Height),
                                        32));
  ShowPage(true);
  SetControlsActive(true);
}

void Cutscene::Reset() {
  m_Scene.Clear();
  m_Scene.ReleaseResources();
  m_Scene.SetBackground(GetBlankImage());
  m_Scene.SetScroll(math::Vec2(0.0f, 0.0f));
  SetTexts("", "");
}

bool Cutscene::Update(float dt) {
  m_PageTime += dt;
  if (CutscenePage* page = m_pCurrentPage) {
    // A duration of 0 or less counts as 1 s. With PanDuration 2 and 0.5 s on the page, pan = 0.25,
    // and the scroll sits a quarter of the way from From to To.
    const float pan = Clamp01(m_PageTime / (page->PanDuration > 0.0f ? page->PanDuration : 1.0f));
    m_Scene.SetScroll(math::Vec2(page->From.x + pan * (page->To.x - page->From.x),
                                 page->From.y + pan * (page->To.y - page->From.y)));
    const float zoom = Clamp01(m_PageTime / (page->ScaleDuration > 0.0f ? page->ScaleDuration : 1.0f));
    m_Zoom = page->ScaleFrom + zoom * (page->ScaleTo - page->ScaleFrom);
    // Any nonzero AutoAdvance moves on once both the pan and the zoom have reached their end.
    if (page->AutoAdvance != 0 && pan >= 1.0f && zoom >= 1.0f) NextPage();
  }
  m_Scene.Update(dt);

  // The branches run in order across frames. First the old page's exit fade plays with controls
  // off and text hidden. Then the pending page swaps in. Then its enter fade plays. Only after
  // that are the controls active.
  if (m_pExitTransition) {
    SetControlsActive(false);
    if (m_pTextContainer) m_pTextContainer->SetIsVisible(false);
    if (m_pExitTransition->Update(dt)) {
      OnTransitionEnded(m_pExitTransition.get());
      m_pExitTransition.reset();
    }
  } else if (m_pPendingPage) {
    m_PageTime = 0.0f;
    // The scene is reloaded only when the background name differs from the current page's.
    const bool load = !m_pCurrentPage || m_pPendingPage->BGScene != m_pCurrentPage->BGScene;
    m_pCurrentPage = m_pPendingPage;
    ShowPage(load);
    if (!m_pCurrentPage->Voiceover.empty())
      if (audio::Audio* audio = audio::AudioManager::GetInstance()->GetBackEnd())
        audio->PlaySoundEvent(m_pCurrentPage->Voiceover, 1.0f);
    m_pPendingPage = nullptr;
  } else if (m_pEnterTransition) {
    if (m_pEnterTransition->Update(dt)) {
      SetControlsActive(true);
      OnTransitionEnded(m_pEnterTransition.get());
      m_pEnterTransition.reset();
    }
  } else {
    SetControlsActive(true);
  }

  // While the scene's editor is open, the story panel is hidden and the off-screen render is
  // skipped; Render draws the scene directly.
  if (m_Scene.GetEditor()) {
    if (m_pPanel) {
      m_pPanel->SetIsVisible(false);
      m_pPanel->SetIsActive(false);
    }
    return true;
  }
  if (m_pPanel) {
    m_pPanel->SetIsVisible(true);
    m_pPanel->SetIsActive(true);
  }
  if (m_pTarget && m_pTarget->Begin()) {
    // Cleared to a colour whose top (alpha) byte is 0, so uncovered parts of the target are
    // transparent.
    m_pTarget->Clear(0x00FFFFFFu);
    m_Scene.RenderBack(m_Zoom);
    m_Scene.RenderFront(m_Zoom);
    m_pTarget->End();
  }
  return true;
}

bool Cutscene::Render() {
  if (m_Scene.GetEditor()) {
    m_Scene.RenderBack(1.0f);
    m_Scene.RenderFront(1.0f);
    return true;
  }
  // (0.05, 0.05) is used only when there is no "story_frame" widget.
  DrawTarget(m_pTarget.get(), 0.05f, 0.05f, false);
  if (m_pExitTransition) m_pExitTransition->Render();
  else if (m_pEnterTransition) m_pEnterTransition->Render();
  return true;
}

void Cutscene::DrawTarget(ImageCache* target, float x, float y, bool additive) {
  Graphics* g = Graphics::GetInstance();
  if (!target || !g) return;
  const math::Vec2 pos = m_pFrame ? m_pFrame->GetPosition() : math::Vec2(x, y);
  ScreenVertex* v = GetScratchVertices();
  BuildQuad(v, 0xFFFFFFFFu, pos, math::Vec2(0.9f, 0.9f), math::Vec2(0.0f, 0.0f),
            math::Vec2(1.0f, ScreenMetrics.InvWidth * static_cast<float>(ScreenMetrics.Height)));
  target->Bind(0);
  if (additive) {
    g->SetRenderState(Graphics::SrcBlend, Graphics::SrcAlpha);
    g->SetRenderState(Graphics::DestBlend, Graphics::One);
  }
  g->DrawVertices(v, 6, Graphics::TriangleList);
  if (additive) {
    // Restores the SrcAlpha/InvSrcAlpha blend that the additive draw replaced.
    g->SetRenderState(Graphics::SrcBlend, Graphics::SrcAlpha);
    g->SetRenderState(Graphics::DestBlend, Graphics::InvSrcAlpha);
  }
}

bool Cutscene::SetPage(const std::string& name) {
  // While a fade runs, the request is dropped but still reported as accepted, so clicks during a
  // fade queue nothing.
  if (m_pExitTransition || m_pEnterTransition) return true;
  CutscenePage* found = nullptr;
  for (const auto& page : m_Pages) {
    // The lookup ignores case, and the first page with a matching name wins. An unknown name
    // returns false and changes nothing.
    if (lang::EqualNoCase(page->Name, name)) {
      found = page.get();
      break;
    }
  }
  if (!found) return false;
  m_pPendingPage = found;
  if (m_pCurrentPage) m_pExitTransition.reset(CreateCutsceneTransition(m_pCurrentPage->ExitEffect));
  m_pEnterTransition.reset(CreateCutsceneTransition(found->EnterEffect));
  // Controls are disabled only for AutoAdvance exactly 1, while Update advances on any nonzero
  // value.
  SetControlsActive(found->AutoAdvance != 1);
  if (m_pBtnLeft) m_pBtnLeft->SetIsVisible(!found->Prev.empty());
  return true;
}

bool Cutscene::NextPage() {
  // "END" in any case ends the story. An empty Next is looked up as a page name like any other.
  if (m_pCurrentPage && !lang::EqualNoCase(m_pCurrentPage->Next, "END")) return SetPage(m_pCurrentPage->Next);
  // End only disables the controls; what follows is up to the owner.
  End();
  return false;
}

bool Cutscene::PrevPage() {
  if (m_pCurrentPage && !m_pCurrentPage->Prev.empty()) return SetPage(m_pCurrentPage->Prev);
  return false;
}

void Cutscene::End() { SetControlsActive(false); }

void Cutscene::SetScroll(float x, float y) { m_Scene.SetScroll(math::Vec2(x, y)); }

void Cutscene::ShowPage(bool loadScene) {
  const CutscenePage* page = m_pCurrentPage;
  if (!page) return;
  SetTexts(page->Text, page->Title);
  if (loadScene) {
    m_Scene.ReleaseResources();
    m_Scene.Clear();
    lua_State* L = script::CreateDataState();
    // When "cutscene/<BGScene>.lua" does not run, BGScene is used directly as a background image
    // name.
    if (L && script::RunScriptFile(L, "cutscene/" + page->BGScene + ".lua"))
      m_Scene.ReadGlobal(L, true);
    else
      m_Scene.SetBackground(page->BGScene);
    script::CloseLuaState(L);
  }
  m_Scene.SetScroll(page->From);
}

void Cutscene::SetTexts(const std::string& textKey, const std::string& title) {
  if (!m_pText) return;
  GameRMS* rms = g_pGameApp ? g_pGameApp->GetRMS() : nullptr;
  const std::string name = rms ? rms->GetName() : std::string();
  // The text is a string key, filled in with the player's name from the profile store. The title
  // is shown as given.
  m_pText->SetTextW(lang::GetTextWithParams(textKey, {name}));
  if (m_pTitle) {
    if (!title.empty()) {
      m_pTitle->SetText(title);
      m_pTitle->SetIsVisible(true);
    } else {
      m_pTitle->SetIsVisible(false);
    }
  }
  if (!m_pTextContainer) return;
  const std::string narrow = m_pText->GetText();
  std::u16string shown = m_pText->GetTextBox().GetText();
  // The wide text of the box is preferred; the UTF-8 widget text is converted only when the box
  // holds none.
  if (shown.empty()) shown = lang::Utf8ToWide(narrow);
  if (narrow.empty()) {
    m_pTextContainer->SetIsVisible(false);
    return;
  }
  m_pTextContainer->SetIsVisible(true);
  ui::UITextBox& box = m_pText->GetTextBox();
  const math::Vec2 textSize = m_pText->GetSize();
  float height = textSize.y;
  if (Font* font = box.m_pFont) {
    math::Vec2 pos(0.0f, 0.0f), measured(0.0f, 0.0f);
    font->MeasureTextW(shown, math::Vec2(textSize.x - 2.0f * box.m_Border.x, 1.0f), pos, measured, 0x40);
    height = measured.y + 2.0f * box.m_Border.y;
    const math::Vec2 containerSize = m_pTextContainer->GetSize();
    // The container grows or shrinks by the change in text height. For example, with a text box
    // 100 high in a container 150 high, a measured 60 plus borders of 5 gives 70, and the
    // container becomes 120.
    m_pTextContainer->SetSize(math::Vec2(containerSize.x, containerSize.y - textSize.y + height));
  }
  m_pText->SetSize(math::Vec2(textSize.x, height));
  m_pText->SetTextW(shown);
}

std::string Cutscene::GetBlankImage() { return "ui_img/blank_cutscene.jpg"; }

void Cutscene::SetControlsActive(bool active) {
  if (m_pControls) m_pControls->SetIsActive(active);
}

}  // namespace gameflow
