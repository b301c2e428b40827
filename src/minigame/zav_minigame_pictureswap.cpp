/*
 * Cuts the level's picture into a grid of token widgets, each showing its own slice through UVs,
 * shuffles their places and lets the player swap two misplaced tokens. m_Cells is indexed by
 * token: home is the cell a token belongs in and current is the cell it sits in now, and
 * CellPosition turns a cell index into a screen position. OnMouseDown picks a first and a second
 * token and starts a timed swap, and RenderTokens draws both along opposite arcs. When Update
 * finds the timer run out, FinishSwap exchanges their cells. Once every token is home, Update
 * moves to the record named by NextLevel, or solves the game and shows the whole picture.
 */
#include "minigame/zav_minigame_pictureswap.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "audio/audio_manager.h"
#include "foundation/crt_rand.h"
#include "foundation/log.h"
#include "foundation/mouse_manager.h"
#include "foundation/scripthelper.h"
#include "foundation/strman.h"
#include "graphics/graphics.h"
#include "minigame/zav_render_helper.h"
#include "ui/ui_manager.h"
#include "ui/ui_widget.h"

namespace {
void Play(const char* sound) {
  if (audio::AudioManager* audio = audio::AudioManager::GetInstance()) audio->PlaySound(sound, true);
}

// Tokens are named by column and row, e.g. Token_2_1, and RemoveTokens finds them again by the
// same names.
std::string TokenName(int32_t column, int32_t row) {
  char buf[48];
  std::snprintf(buf, sizeof(buf), "Token_%i_%i", column, row);
  return buf;
}

float ScreenWidth() { return float(ScreenMetrics.Width); }
float ScreenHeight() { return float(ScreenMetrics.Height); }
}  // namespace

// ---------------------------------------------------------------- level table

bool ZAVMinigamePictureSwapData::Read(const script::LuaObject& entry, ZAVMinigamePictureSwap::PictureSwapLevelData& r,
                                      const std::string&) {
  // Missing fields read as empty or zero. A record with zero Rows or Columns is later refused by
  // IsPlayable.
  r.Image = script::GetString(entry, "Image", "");
  r.UI = script::GetString(entry, "UI", "");
  r.Rows = script::GetInt(entry, "Rows", 0);
  r.Columns = script::GetInt(entry, "Columns", 0);
  r.Width = script::GetFloat(entry, "Width", 0.0f);
  r.Height = script::GetFloat(entry, "Height", 0.0f);
  r.X = script::GetFloat(entry, "X", 0.0f);
  r.Y = script::GetFloat(entry, "Y", 0.0f);
  r.NextLevel = script::GetString(entry, "NextLevel", "");
  return true;
}

// ---------------------------------------------------------------- the minigame

namespace {
// A grid no bigger than this is played; larger records are refused.
constexpr int32_t kMaxGridSide = 32;

// Both sides must lie in 1..32, so the largest board is a 32 by 32 grid of 1024 tokens.
bool IsPlayable(const ZAVMinigamePictureSwap::PictureSwapLevelData& r) {
  return r.Rows >= 1 && r.Columns >= 1 && r.Rows <= kMaxGridSide && r.Columns <= kMaxGridSide;
}
}  // namespace

ZAVMinigamePictureSwap::ZAVMinigamePictureSwap(ZAVMinigameWorld* world, const std::string& kind,
                                               const std::string& levelName, int32_t number)
    : ZAVMinigameBase(world, kind, number) {
  if (const PictureSwapLevelData* r = ZAVMinigamePictureSwapData::GetInstance().Find(levelName)) {
    m_Record = *r;
    m_bHasRecord = true;
  }
  // The panel the base loaded is hidden. The level's own UI panel replaces it when the record
  // names one.
  if (m_pPanel) m_pPanel->SetIsVisible(false);
  if (m_Record.UI.empty()) return;
  ui::UIManager& man = ui::GetUIMan();
  ui::UIWidget* panel = man.AddPanel("ui/" + m_Record.UI + ".ui");
  if (!panel) return;
  // The new panel is taken back out of the UI manager and owned by the game, which first deletes
  // any panel it owned before.
  man.RemovePanel(panel, false);
  if (m_bOwnsPanel) delete m_pPanel;
  m_pPanel = panel;
  m_bOwnsPanel = true;
  m_pPicture = panel->GetWidgetByName("swap_image");
  // The whole picture widget stays hidden until OnSolved shows it.
  if (!m_pPicture) LOG_WARNING << "Can't find widget swap_imagein panel " << panel->GetName();
  else m_pPicture->SetIsVisible(false);
}

ZAVMinigamePictureSwap::~ZAVMinigamePictureSwap() {
  RemoveTokens();
  m_Highlights.clear();
  m_PictureSprite.Release();
}

bool ZAVMinigamePictureSwap::CanBuild() const { return m_bHasRecord && IsPlayable(m_Record) && m_pPicture; }

math::Vec2 ZAVMinigamePictureSwap::TileSize() const {
  // Tile size is in fractions of a 1024 by 768 screen; e.g. a picture 512 pixels wide in 4 columns
  // gives 512 / 1024 / 4 = 0.125.
  return math::Vec2(m_PictureSize.x / 1024.0f / float(m_Columns), m_PictureSize.y / 768.0f / float(m_Rows));
}

math::Vec2 ZAVMinigamePictureSwap::TexStep() const {
  // This is the share of the texture the picture covers, split per column and row; e.g. 800 of
  // 1024 image pixels in 4 columns gives 0.78125 / 4, about 0.195 per token. It is zero when the
  // image size is unknown.
  const float u = m_ImageSize.x > 0.0f ? m_PictureSize.x / m_ImageSize.x : 0.0f;
  const float v = m_ImageSize.y > 0.0f ? m_PictureSize.y / m_ImageSize.y : 0.0f;
  return math::Vec2(u / float(m_Columns), v / float(m_Rows));
}

math::Vec2 ZAVMinigamePictureSwap::CellPosition(int32_t cell) const {
  const math::Vec2 tile = TileSize();
  // Cells run row by row with a 2-pixel gap between tiles; e.g. with 4 columns, cell 6 is column
  // 2, row 1, placed at the origin plus 2 × (tile.x + 2/1024) across and 1 × (tile.y + 2/768)
  // down.
  const int32_t c = cell % m_Columns, r = cell / m_Columns;
  return m_PictureOrigin +
         math::Vec2((tile.x + 2.0f / 1024.0f) * float(c), (tile.y + 2.0f / 768.0f) * float(r));
}

ui::UIWidget* ZAVMinigamePictureSwap::TokenParent() const {
  if (!m_pPanel) return nullptr;
  // Tokens hang under the background widget when the panel has one, and under the panel itself
  // otherwise.
  ui::UIWidget* background = m_pPanel->GetWidgetByName("background");
  return background ? background : m_pPanel;
}

void ZAVMinigamePictureSwap::StartLevel() {
  if (m_pPicture) {
    // Widget sizes are screen fractions; multiplying by the screen size gives the pixels that
    // TileSize and TexStep divide.
    m_PictureSize = math::Vec2(m_pPicture->GetSize().x * ScreenWidth(), m_pPicture->GetSize().y * ScreenHeight());
    m_PictureOrigin = m_pPicture->GetPosition();
    m_PictureFile = "pictureswap/" + m_pPicture->GetStateImage(0).GetImageName() + ".jpg";
  }
  {
    // A throwaway sprite reads the image's native size for TexStep.
    ui::UISprite probe;
    probe.Create(m_PictureFile, math::Vec2(0.0f, 0.0f), math::Vec2(1.0f, 1.0f), false);
    const math::Vec2 native = probe.GetImageSize(1.0f);
    m_ImageSize = math::Vec2(native.x * ScreenWidth(), native.y * ScreenHeight());
  }
  // The grid is held to 1..32 per side so the vectors below stay bounded and no division or modulo
  // by m_Columns or m_Rows meets zero.
  m_Columns = std::clamp(m_Record.Columns, 1, kMaxGridSide);
  m_Rows = std::clamp(m_Record.Rows, 1, kMaxGridSide);
  const size_t count = size_t(m_Rows) * size_t(m_Columns);
  m_Tokens.assign(count, nullptr);
  m_Cells.assign(count, Cell{});
  m_pFirst = m_pSecond = nullptr;
  m_bSwapping = false;
  // Without a panel no tokens are made, and m_Tokens stays full of null pointers.
  if (!m_pPanel) return;
  CreateTokens();
  for (ui::UIWidget* token : m_Tokens) token->SetImage(0, m_PictureFile);
  m_PictureSprite.Create(m_PictureFile, math::Vec2(0.0f, 0.0f), math::Vec2(1.0f, 1.0f), false);
  Shuffle();
  m_bAllHome = false;
}

void ZAVMinigamePictureSwap::CreateTokens() {
  ui::UIWidget* parent = TokenParent();
  const math::Vec2 step = TexStep();
  for (int32_t r = 0; r < m_Rows; ++r) {
    for (int32_t c = 0; c < m_Columns; ++c) {
      const std::string name = TokenName(c, r);
      auto* token = new ui::UIWidget(parent, name);
      token->Create(name, math::Vec2(0.0f, 0.0f), math::Vec2(0.0f, 0.0f));
      // Token r * m_Columns + c shows that cell's slice of the picture, so a token's index is also
      // its home cell.
      token->SetUVs(math::Vec2(float(c) * step.x, float(r) * step.y),
                    math::Vec2(float(c + 1) * step.x, float(r + 1) * step.y));
      token->SetIsVisible(true);
      parent->AddChild(token);
      m_Tokens[size_t(r * m_Columns + c)] = token;
    }
  }
}

void ZAVMinigamePictureSwap::Shuffle() {
  const int32_t count = int32_t(m_Cells.size());
  // Every token starts at home, and the loop below permutes only current.
  for (int32_t k = 0; k < count; ++k) m_Cells[size_t(k)] = Cell{k, k};
  for (int32_t i = count - 1; i >= 1; --i) {
    // j stays below i, so the shuffle forms a single cycle: with two or more tokens, none starts
    // at home. A 1 by 1 grid keeps its only token at home.
    const int32_t j = CrtRand() % i;
    std::swap(m_Cells[size_t(i)].current, m_Cells[size_t(j)].current);
  }
  const math::Vec2 tile = TileSize();
  for (int32_t k = 0; k < count; ++k) {
    m_Tokens[size_t(k)]->SetSize(tile);
    // Token k is placed at the cell it currently occupies.
    m_Tokens[size_t(k)]->SetPositionRelativeToParent(CellPosition(m_Cells[size_t(k)].current));
  }
}

void ZAVMinigamePictureSwap::RemoveTokens() {
  ui::UIWidget* parent = TokenParent();
  // Tokens are looked up by name under the current parent, so this must run before the panel is
  // replaced.
  for (int32_t r = 0; parent && r < m_Rows; ++r)
    for (int32_t c = 0; c < m_Columns; ++c)
      if (ui::UIWidget* token = parent->Find(TokenName(c, r))) parent->DeleteChild(token, true);
  m_Tokens.clear();
  m_Cells.clear();
  m_pFirst = m_pSecond = nullptr;
  m_bSwapping = false;
}

math::Vec2 ZAVMinigamePictureSwap::Path(float t, float bend) const {
  t = std::clamp(t, 0.0f, 1.0f);
  const math::Vec2 a = m_FirstStart, b = m_SecondStart;
  // n is the segment turned a quarter turn and is as long as the segment; e.g. from (0, 0) to
  // (0.2, 0) with bend 0.2, t = 0.5 gives (0.1, 0.04), while t = 0 and t = 1 land exactly on a and
  // b.
  const math::Vec2 n(-(b.y - a.y), b.x - a.x);
  return a + (b - a) * t + n * (std::sin(3.14159f * t) * bend);
}

void ZAVMinigamePictureSwap::OnMouseDown(int32_t button, const math::Vec2& position) {
  // Clicks are ignored while a swap is in flight or once the completed panel shows. Any button
  // other than the left clears the selection.
  if ((m_pCompletedPanel && m_pCompletedPanel->GetIsVisible()) || m_bSwapping) return;
  if (button != 0) {
    m_pFirst = m_pSecond = nullptr;
    return;
  }
  for (int32_t k = 0; k < int32_t(m_Tokens.size()); ++k) {
    ui::UIWidget* token = m_Tokens[size_t(k)];
    if (!token || !token->HitTest(position)) continue;
    // A token already home cannot be picked. Clicking one while only a first token is chosen drops
    // that choice, and the scan goes on to tokens beneath it.
    if (IsHome(k)) {
      if (m_pFirst && !m_pSecond) m_pFirst = nullptr;
      continue;
    }
    if (!m_pFirst) {
      m_pFirst = token;
      m_FirstIndex = k;
      Play("subgame_match_one");
      return;
    }
    if (!m_pSecond) {
      m_pSecond = token;
      m_SecondIndex = k;
      m_FirstStart = m_pFirst->GetPosition();
      m_SecondStart = m_pSecond->GetPosition();
      const float far = std::max(std::fabs(m_SecondStart.x - m_FirstStart.x), std::fabs(m_SecondStart.y - m_FirstStart.y));
      // The flight lasts 1.5 s per screen fraction of the longer axis, held to 0.3..0.8 s; e.g.
      // tokens 0.4 apart take 0.6 s, and tokens 0.1 apart take 0.3 s.
      m_SwapTimer.Start(std::clamp(1.5f * far, 0.3f, 0.8f));
      m_bSwapping = true;
      // Both tokens are hidden so that RenderTokens alone draws them while they move.
      m_pFirst->SetIsVisible(false);
      m_pSecond->SetIsVisible(false);
      Play("subgame_match_two");
      return;
    }
  }
}

void ZAVMinigamePictureSwap::Update(float dt) {
  ZAVMinigameBase::Update(dt);
  // Once solved, nothing below runs again.
  if ((m_pCompletedPanel && m_pCompletedPanel->GetIsVisible()) || m_bClosing || m_bSolved) return;
  const math::Vec2 pointer = input::MouseManager::GetInstance().GetPosition();
  for (int32_t k = 0; k < int32_t(m_Tokens.size()); ++k) {
    ui::UIWidget* token = m_Tokens[size_t(k)];
    if (!token || IsHome(k)) continue;
    // Misplaced tokens are tinted pink while pointed at or chosen, and dim grey otherwise. Home
    // tokens keep the white set in FinishSwap.
    if (token->HitTest(pointer) || token == m_pFirst || token == m_pSecond) {
      token->SetColor(1.0f, 0.8f, 0.8f, 1.0f);
    } else {
      token->SetAdditive(false);
      token->SetColor(0.65f, 0.65f, 0.65f, 1.0f);
    }
  }
  if (m_bSwapping) {
    m_SwapTimer.Update(dt);
    if (m_SwapTimer.GetRemaining() < 0.0f) FinishSwap();
  }
  if (m_bAllHome) {
    const PictureSwapLevelData* next =
        m_Record.NextLevel.empty() ? nullptr : ZAVMinigamePictureSwapData::GetInstance().Find(m_Record.NextLevel);
    // A named next level that is missing or refused is logged, and this board ends the chain.
    if (!m_Record.NextLevel.empty() && (!next || !IsPlayable(*next)))
      LOG_WARNING << "Picture swap level " << m_Record.NextLevel << " cannot be played: the chain ends here";
    if (next && IsPlayable(*next)) {
      StartNextLevel(PictureSwapLevelData(*next));
      return;
    }
    if (!m_bSolved) OnSolved();
  }
  for (Highlight& h : m_Highlights) h.timer.Update(dt);
  // At most one spent highlight is erased per frame, because erasing invalidates the iterator.
  for (auto it = m_Highlights.begin(); it != m_Highlights.end(); ++it) {
    if (it->timer.GetRemaining() < 0.0f) {
      m_Highlights.erase(it);
      break;
    }
  }
}

void ZAVMinigamePictureSwap::FinishSwap() {
  m_bSwapping = false;
  // The timer is refilled for the next swap, and each token lands on the other's starting
  // position.
  m_SwapTimer.SetRemaining(m_SwapTimer.GetDuration());
  m_pFirst->SetPositionRelativeToParent(m_SecondStart);
  m_pSecond->SetPositionRelativeToParent(m_FirstStart);
  m_pFirst->SetIsVisible(true);
  m_pSecond->SetIsVisible(true);
  m_pFirst = m_pSecond = nullptr;
  // m_Cells is indexed by token, so the two tokens trade their current cells.
  std::swap(m_Cells[size_t(m_FirstIndex)].current, m_Cells[size_t(m_SecondIndex)].current);
  // When neither token landed home, only a soft sound plays.
  if (!IsHome(m_FirstIndex) && !IsHome(m_SecondIndex)) {
    Play("subgame_part_drop_light");
    return;
  }
  Play("subgame_match_correct");
  bool all = true;
  for (int32_t k = 0; k < int32_t(m_Tokens.size()); ++k) {
    if (!IsHome(k)) {
      all = false;
      continue;
    }
    // Every token that is home is set to full white with no additive blending.
    m_Tokens[size_t(k)]->SetColor(1.0f, 1.0f, 1.0f, 1.0f);
    m_Tokens[size_t(k)]->SetAdditive(false);
  }
  if (all) m_bAllHome = true;
  // Each of the two tokens that landed home gets a highlight at its cell.
  for (int32_t index : {m_FirstIndex, m_SecondIndex}) {
    if (!IsHome(index)) continue;
    Highlight h;
    h.column = index % m_Columns;
    h.row = index / m_Columns;
    m_Highlights.push_back(h);
  }
}

void ZAVMinigamePictureSwap::StartNextLevel(const PictureSwapLevelData& next) {
  // The tokens are removed while m_pPanel is still the old panel that parents them, and only then
  // is the panel replaced. Without a UI name, the old panel and picture are kept.
  m_Record = next;
  RemoveTokens();
  Exit();
  ui::UIManager& man = ui::GetUIMan();
  ui::UIWidget* panel = next.UI.empty() ? nullptr : man.AddPanel("ui/" + next.UI + ".ui");
  if (panel) {
    man.RemovePanel(panel, false);
    SwapLevelPanel(panel);
    m_pPicture = panel->GetWidgetByName("swap_image");
    if (!m_pPicture) LOG_WARNING << "Can't find widget swap_imagein panel " << panel->GetName();
    else m_pPicture->SetIsVisible(false);
  }
  m_Highlights.clear();
  Init();
}

void ZAVMinigamePictureSwap::Render(const math::Vec2& topLeft, const math::Vec2& bottomRight) {
  // A solved board draws nothing of its own, because OnSolved has shown the whole picture widget.
  if (m_bSolved) return;
  RenderTokens();
  ZAVMinigameBase::Render(topLeft, bottomRight);
}

void ZAVMinigamePictureSwap::RenderTokens() {
  if (m_pCompletedPanel && m_pCompletedPanel->GetIsVisible()) return;
  if (!m_bClosing) {
    // Each token is drawn ten times in translucent green at trailing points 0.01 apart, then once
    // in full white at its current point. The second token runs the same path backward with the
    // bend negated; since sin(pi t) equals sin(pi (1 - t)), the two arcs bow to opposite sides and
    // pass each other.
    if (m_bSwapping && m_pFirst && m_pSecond) {
      const float p = m_SwapTimer.GetProgress();
      m_pFirst->SetColor(0.2f, 1.0f, 0.2f, 0.1f);
      m_pSecond->SetColor(0.2f, 1.0f, 0.2f, 0.1f);
      for (int i = 1; i <= 10; ++i) {
        const float t = p - 0.01f * float(i);
        m_pFirst->SetPositionRelativeToParent(Path(t, 0.2f));
        m_pFirst->Render(true);
        m_pSecond->SetPositionRelativeToParent(Path(1.0f - t, -0.2f));
        m_pSecond->Render(true);
      }
      for (ui::UIWidget* token : {m_pFirst, m_pSecond}) {
        token->SetColor(1.0f, 1.0f, 1.0f, 1.0f);
        token->SetAdditive(false);
      }
      m_pFirst->SetPositionRelativeToParent(Path(p, 0.2f));
      m_pFirst->Render(true);
      m_pSecond->SetPositionRelativeToParent(Path(1.0f - p, -0.2f));
      m_pSecond->Render(true);
    } else if (m_pFirst) {
      const math::Vec2 pos = m_pFirst->GetPosition(), size = m_pFirst->GetSize();
      // The chosen token is drawn at 1.2 times its size and shifted back by a tenth, so it grows
      // about its centre; e.g. a 0.1 tile becomes 0.12, drawn 0.01 up and left. Size and position
      // are restored afterward.
      m_pFirst->SetSize(size * 1.2f);
      m_pFirst->SetPositionRelativeToParent(pos - size * 0.1f);
      m_pFirst->SetColor(1.0f, 1.0f, 1.0f, 1.0f);
      m_pFirst->SetAdditive(false);
      m_pFirst->Render(true);
      m_pFirst->SetSize(size);
      m_pFirst->SetPositionRelativeToParent(pos);
    }
  }
  // Before StartLevel sets a grid, TileSize and TexStep would divide by zero.
  if (m_Columns < 1 || m_Rows < 1) return;
  const math::Vec2 tile = TileSize(), step = TexStep();
  for (const Highlight& h : m_Highlights) {
    // Over the highlight's 1 s, the slice grows by up to 30 pixels on each side at 1024 wide,
    // while its alpha falls from 255 to 0.
    const float a = std::clamp(h.timer.GetProgress(), 0.0f, 1.0f);
    const float g = a * 30.0f / 1024.0f;
    const uint32_t alpha = uint32_t(int32_t((1.0f - a) * 255.0f)) & 0xFFu;
    // A highlighted token is home, so its home index names the cell it sits in.
    m_PictureSprite.SetPlacement(CellPosition(h.row * m_Columns + h.column) - math::Vec2(g, g),
                                 tile + math::Vec2(2.0f * g, 2.0f * g), 0.0f, (alpha << 24) | 0x00FFFFFFu);
    m_PictureSprite.SetUVs(math::Vec2(float(h.column) * step.x, float(h.row) * step.y),
                           math::Vec2(float(h.column + 1) * step.x, float(h.row + 1) * step.y));
    m_PictureSprite.Render();
  }
}

void ZAVMinigamePictureSwap::OnSolved() {
  ZAVMinigameBase::OnSolved();
  if (m_pPicture) m_pPicture->SetIsVisible(true);
}
