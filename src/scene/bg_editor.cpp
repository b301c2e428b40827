/*
 * Builds the background-scene editor and its brushes. BGEditor registers each brush with a key
 * code and a factory. The factories for decals, backgrounds, particles and bipeds also open the
 * panel whose choice reaches the brush through SetResource. Element brushes keep the element they
 * carry inside the scene's lists and re-add it on layer or position changes so that the scene's
 * order follows its sort value. Apply leaves that element in place and starts a fresh one. The
 * path, way-point and prefab brushes work in scene positions from GetMouseScenePosition, and the
 * spline brush hands its points to the scene only when it is destroyed.
 */
#include "scene/bg_editor.h"

#include <algorithm>
#include <cmath>

#include "graphics/debug_draw.h"
#include "graphics/font_manager.h"
#include "graphics/graphics.h"
#include "scene/bg_decal.h"
#include "scene/bg_element.h"
#include "scene/bg_scene.h"
#include "scene/biped_anim.h"
#include "scene/editor_spriteset.h"
#include "scene/vfx_drops.h"
#include "ui/ui_manager.h"

namespace background {

namespace {

// Set by every BGEditor constructor and cleared only by the editor it points to, so the most
// recently built editor is the one reported.
BGEditor* s_pOpenEditor = nullptr;

// Falls back to 1024x768 while the metrics are unset (zero or less). The result turns pixel-sized
// markers into screen fractions.
float ScreenWidth() { return ScreenMetrics.Width > 0 ? static_cast<float>(ScreenMetrics.Width) : 1024.0f; }
float ScreenHeight() { return ScreenMetrics.Height > 0 ? static_cast<float>(ScreenMetrics.Height) : 768.0f; }

// Null when the editor is not a BGEditor, which is why the brushes test m_pScene before using it.
BGScene* SceneOf(editor::EditorMain* editor) {
  auto* bg = dynamic_cast<BGEditor*>(editor);
  return bg ? bg->GetScene() : nullptr;
}

editor::EditorBrush* MakeDecalBrush(editor::EditorMain* e) {
  auto* brush = new DecalBrush(e);
  static_cast<editor::SpriteSetPanel*>(e->OpenImagePanel(brush, "Decals"))->AddSpriteSet("decals/sprites2.lua", true);
  return brush;
}

editor::EditorBrush* MakeBackgroundBrush(editor::EditorMain* e) {
  auto* brush = new BackgroundBrush(e);
  auto* panel = static_cast<editor::SpriteSetPanel*>(e->OpenImagePanel(brush, "Backgrounds"));
  panel->AddFiles("backgrounds/*.jpg", true);
  panel->AddFiles("backgrounds/*.png", false);
  panel->AddFiles("ui_img/*.jpg", false);
  panel->AddFiles("img/*.jpg", false);
  return brush;
}

editor::EditorBrush* MakePartBrush(editor::EditorMain* e) {
  auto* brush = new PartBrush(e);
  static_cast<editor::SelectionPanel*>(e->OpenListPanel(brush, "Particles"))->AddFiles("effects/*.p2d", false);
  return brush;
}

editor::EditorBrush* MakeBipedBrush(editor::EditorMain* e) {
  auto* brush = new BipedBrush(e);
  static_cast<editor::SelectionPanel*>(e->OpenListPanel(brush, "Bipeds"))->AddFiles("bganim/*.sbp", true);
  return brush;
}

const char* const kLayerFormat =
    "Layer : %.1f. [Up/Down for single steps, PgUp/PgDown for steps of 10]. >0 is above the game board, ";

}  // namespace

// ---- editor --------------------------------------------------------------------------------

const char* const BGEditor::kHelpText =
    "Editor Help [H]:\t\t\t\t\t\t\n(1) : Edit Decals\t\t\t\t\t\t\n(2) : Edit Background Tiles\t\t\t\n(3) : Edit "
    "Particles\t\t\t\t\t\n(4) : Edit BG animations\t\t\t\t\n(5) : \tEdit spline\t\t\t\t\t\t\n(W) : Edit "
    "Waypoint\t\t\t\t\t\n(U) : Toggle UI off\t\t\t\t\t\n(H) : Toggle Help text off\t\t\t\n(G) : Toggle Snap To Grid "
    "on/off\t\t\n(D) : Toggle Debug Draw on/off\t\t\n(F7) : Store prefab\t\t\t\t\t\n(F8) : Load "
    "Background\t\t\t\t\t\n(F9) : Save\t\t\t\t\t\t\t\n(F10) : Load\t\t\t\t\t\t\t\n";

// Each brush is bound to a key code and a factory. The brushes that need no panel are built by
// plain lambdas.
BGEditor::BGEditor(BGScene* scene) : editor::EditorMain(scene), m_pScene(scene) {
  m_HelpText = kHelpText;
  RegisterBrush("Spline", 53, [](editor::EditorMain* e) -> editor::EditorBrush* { return new SplineBrush(e); });
  RegisterBrush("Waypoint", 87, [](editor::EditorMain* e) -> editor::EditorBrush* { return new WayPointBrush(e); });
  RegisterBrush("Prefab", 118, [](editor::EditorMain* e) -> editor::EditorBrush* { return new PrefabSaveBrush(e); });
  RegisterBrush("Decal", 49, &MakeDecalBrush);
  RegisterBrush("Background", 50, &MakeBackgroundBrush);
  RegisterBrush("Part2D", 51, &MakePartBrush);
  RegisterBrush("Biped", 52, &MakeBipedBrush);
  s_pOpenEditor = this;
}

BGEditor::~BGEditor() {
  // The brush and its panel go before the editor does. The UI is switched back on so that it does
  // not stay hidden after leaving the editor.
  SetBrush(nullptr);
  DeletePanel();
  ui::GetUIMan().SetShowUI(true);
  if (s_pOpenEditor == this) s_pOpenEditor = nullptr;
}

BGEditor* BGEditor::GetOpenEditor() { return s_pOpenEditor; }

BGElement* BGEditor::GetHeldElement() const {
  // Element brushes and VFX drop brushes both carry an element; every other brush gives null.
  if (auto* element = dynamic_cast<ElementBrush*>(m_pBrush.get())) return element->GetElement();
  if (auto* drops = dynamic_cast<editor::VFXDropBrush*>(m_pBrush.get())) return drops->GetElement();
  return nullptr;
}

bool BGEditor::PickElement(const math::Vec2& pos) {
  // Converts the screen pointer to a scene point. Example: scroll (10, 5), zoom 2 and pos (0.4,
  // 0.2) give (10.2, 5.1).
  const math::Vec2 point = m_Scroll + pos / m_Zoom;
  // The element a brush carries is not the scene's to delete.
  if (m_pScene->RemoveElementAt(point, GetHeldElement())) return true;
  // Finding a path counts as a pick, but nothing is removed.
  if (m_pScene->FindPathAt(point)) return true;
  if (BGWaypoint* wp = m_pScene->FindWaypointAt(point, true)) {
    // The way-point returned is deleted here by the editor.
    delete wp;
    return true;
  }
  return false;
}

// ---- element brushes -----------------------------------------------------------------------

ElementBrush::ElementBrush(editor::EditorMain* editor) : editor::EditorBrush(editor), m_pScene(SceneOf(editor)) {}

// SetElement(nullptr) takes the carried element out of the scene and deletes it.
ElementBrush::~ElementBrush() { SetElement(nullptr); }

void ElementBrush::PlaceAtPointer() {
  if (!m_pElement) return;
  m_pElement->m_Pos = GetMouseScenePosition();
  m_pElement->m_StartPos = m_pElement->m_Pos;
}

void ElementBrush::Render(const math::Vec2& scroll, float zoom) {
  FontManager& fonts = FontManager::GetInstance();
  const bool help = m_pEditor->IsHelpShown();
  if (help) {
    // The layer, rotation and alpha shown are the brush's values, which the next element takes.
    fonts.Print(math::Vec2(0.02f, 0.675f), kLayerFormat, m_Layer);
    fonts.Print(math::Vec2(0.02f, 0.7f),
                "Rotation : %.1f. [Left/Right to rotation 90 degrees. Mousewheel to rotate single degrees",
                m_Rotation);
    fonts.Print(math::Vec2(0.02f, 0.725f), "Alpha : %.3f. [Ins/Del]", m_Alpha);
  }
  if (m_bMotionMode && m_pElement) {
    // In motion mode, the drag from where Apply started the motion to the pointer is recomputed on
    // every frame and drawn. Only kinds for which MotionAppliesToElement holds take it live as
    // Dir; otherwise the element follows the pointer.
    m_Motion = m_pEditor->GetPointer() - m_MotionStart;
    dd::DebugDraw::GetInstance().AddLine2D(m_MotionStart, m_pEditor->GetPointer(), 0xFFFFFFFFu, true);
    if (MotionAppliesToElement()) m_pElement->m_Dir = m_Motion;
    if (help) fonts.Print(math::Vec2(0.04f, 0.75f), "[Enter] to turn off motion");
  } else {
    PlaceAtPointer();
  }
  if (m_pElement && m_pEditor->IsDebugDrawOn()) m_pElement->DrawDebug(scroll, zoom);
}

void ElementBrush::Apply() {
  if (!m_pElement) return;
  // Apply works in two steps. The first click records the motion start, and kinds that need motion
  // return so that the user can drag a direction. Other kinds commit on the same click with the
  // current m_Motion.
  if (!m_bMotionMode) {
    m_MotionStart = m_pEditor->GetPointer();
    m_bMotionMode = true;
    if (NeedsMotion()) return;
  }
  m_pElement->m_Dir = m_Motion;
  // The element is placed at the point where the motion started, not at the current pointer.
  m_pElement->m_Pos = GetScroll() + m_MotionStart / m_pEditor->GetEditorZoom();
  m_pElement->m_StartPos = m_pElement->m_Pos;
  m_Motion = math::Vec2(0.0f, 0.0f);
  m_pElement = nullptr;  // it stays in the scene
  // The pointer was cleared first, so SetElement inside CreateElement does not detach and delete
  // the element just placed.
  CreateElement(m_Name);
  m_bMotionMode = false;
}

bool ElementBrush::Pick(const math::Vec2&) {
  if (!m_pElement || !m_pScene) return false;
  // Removes an element under the pointer other than the one carried. Motion mode ends whether or
  // not anything was removed.
  const bool removed = m_pScene->RemoveElementAt(GetMouseScenePosition(), m_pElement);
  m_bMotionMode = false;
  return removed;
}

void ElementBrush::ChangeLayer(float step) {
  m_Layer += step;
  if (!m_pElement) return;
  m_pElement->m_Sort = m_Layer;
  // Detaching and re-adding reorders the element by its new sort value.
  ResortElement();
}

void ElementBrush::Rotate(float degrees) {
  m_Rotation += degrees;
  // A single step wraps: 370 becomes 10 and -10 becomes 350. Exactly 360 is kept.
  if (m_Rotation > 360.0f) m_Rotation -= 360.0f;
  if (m_Rotation < 0.0f) m_Rotation += 360.0f;
  if (!m_pElement) return;
  m_pElement->m_Rotation = m_Rotation;
  m_pElement->RecalcRadius();
}

void ElementBrush::RotateCoarse(float step) {
  Rotate(step);
  // Rotate has already applied the step to the element, so only the brush value snaps down to a
  // quarter turn with 10 degrees of slack: 265 gives 270, 175 gives 180, 85 gives 90 and 79 gives
  // 0.
  if (m_Rotation > 260.0f)
    m_Rotation = 270.0f;
  else if (m_Rotation > 170.0f)
    m_Rotation = 180.0f;
  else if (m_Rotation > 80.0f)
    m_Rotation = 90.0f;
  else
    m_Rotation = 0.0f;
}

void ElementBrush::MoveElement(const math::Vec2&) {
  if (!m_pElement) return;
  if (!m_bMotionMode) {
    math::Vec2 p = GetMouseScenePosition();
    // Without snap, the element is centred on the pointer by taking off half its size; with snap
    // on, the position is used as given.
    if (!m_pEditor->IsSnapOn()) p = p - m_pElement->m_Size * 0.5f;
    m_pElement->m_Pos = p;
    m_pElement->m_StartPos = p;
  } else if (MotionAppliesToElement()) {
    m_pElement->m_Dir = m_Motion;
  }
  ResortElement();
}

void ElementBrush::ResortElement() {
  if (!m_pElement || !m_pScene) return;
  // If the scene does not hold the element, nothing is re-added.
  if (!m_pScene->DetachElement(m_pElement)) return;
  m_pScene->AddElement(std::unique_ptr<BGElement>(m_pElement));
}

void ElementBrush::SetElement(std::unique_ptr<BGElement> element) {
  if (m_pElement) {
    // The element is deleted only if the scene gave it up, but the pointer is cleared in every
    // case.
    if (m_pScene && m_pScene->DetachElement(m_pElement)) delete m_pElement;
    m_pElement = nullptr;
  }
  // With a null element or no scene, the brush ends up carrying nothing, and the element passed in
  // is destroyed on return.
  if (!element || !m_pScene) return;
  m_pElement = element.get();
  // The brush keeps a raw pointer while the scene owns the element.
  m_pScene->AddElement(std::move(element));
}

// ---- particle systems and figures ----------------------------------------------------------

PartBrush::PartBrush(editor::EditorMain* editor) : ElementBrush(editor) { CreateElement(m_Name); }

void PartBrush::CreateElement(const std::string& name) {
  auto element = std::make_unique<BGPartSys>(m_pScene);
  // An empty name leaves the resource unset rather than assigning an empty name.
  if (!name.empty()) element->SetResourceName(name);  // a new brush starts with no effect
  element->m_Pos = GetMouseScenePosition();
  element->m_StartPos = element->m_Pos;
  SetElement(std::move(element));
  // Puts the new element at the pointer and sorts it into the scene.
  MoveElement();
}

void PartBrush::SetResource(const std::string& name) {
  m_Name = name;
  CreateElement(name);
}

void PartBrush::OnShiftDrag(const math::Vec2& movement) {
  // The size grows by the raw drag; the decal brush doubles it.
  if (m_pElement) m_pElement->m_Size = m_pElement->m_Size + movement;
}

BipedBrush::BipedBrush(editor::EditorMain* editor) : ElementBrush(editor) { CreateElement(m_Name); }

void BipedBrush::CreateElement(const std::string& name) {
  auto element = std::make_unique<BGBiped>(m_pScene);
  if (!name.empty()) element->SetResourceName(name);  // a new brush starts with no figure
  element->m_Pos = GetMouseScenePosition();
  element->m_StartPos = element->m_Pos;
  // Taken before ownership moves, and cleared again if SetElement did not keep the element because
  // there is no scene.
  m_pBiped = element.get();
  SetElement(std::move(element));
  if (!m_pElement) m_pBiped = nullptr;
  m_StatusText = "[CTRL]: toggle Biped flipping";
  MoveElement();
}

void BipedBrush::SetResource(const std::string& name) {
  m_Name = name;
  CreateElement(name);
}

void BipedBrush::OnControlKey() {
  // Flips only while the carried element is still this brush's figure.
  if (m_pBiped && m_pElement == m_pBiped && m_pBiped->GetBiped())
    m_pBiped->GetBiped()->SetFlipped(!m_pBiped->GetBiped()->IsFlipped());
}

// ---- decals --------------------------------------------------------------------------------

const char* DecalBrush::KindName(int32_t kind) {
  // Indexed by m_Kind in the same order as the switch in CreateElement. An index out of range
  // gives "".
  static const char* const kNames[kKinds] = {"Plain", "transient", "Rotating", "Bobbing", "UV", "GLOW"};
  return kind >= 0 && kind < kKinds ? kNames[kind] : "";
}

DecalBrush::DecalBrush(editor::EditorMain* editor) : ElementBrush(editor) { CreateElement(m_Name); }

void DecalBrush::CreateElement(const std::string& name) {
  m_Name = name;
  // A new element always starts outside motion mode and takes the brush's direction, rotation and
  // layer.
  m_bMotionMode = false;
  std::unique_ptr<BGDecal> decal;
  // Kind 0 and any unknown value give a plain decal; 1 pans, 2 spins, 3 sways, 4 scrolls its UVs
  // and 5 glows.
  switch (m_Kind) {
    case 1: decal = std::make_unique<BGPanDecal>(m_pScene); break;
    case 2: decal = std::make_unique<BGRotDecal>(m_pScene); break;
    case 3: decal = std::make_unique<BGBobDecal>(m_pScene); break;
    case 4: decal = std::make_unique<BGUVDecal>(m_pScene); break;
    case 5: decal = std::make_unique<BGGlowDecal>(m_pScene); break;
    default: decal = std::make_unique<BGDecal>(m_pScene); break;
  }
  decal->SetResourceName(name);
  decal->m_Pos = GetMouseScenePosition();
  decal->m_StartPos = decal->m_Pos;
  // After a commit, Apply has reset m_Motion to zero, so the next decal starts without a
  // direction.
  decal->m_Dir = m_Motion;
  decal->m_Rotation = m_Rotation;
  decal->RecalcRadius();
  decal->m_Sort = m_Layer;
  SetElement(std::move(decal));
  m_StatusText = std::string("Decal Type [CTRL]: ") + KindName(m_Kind) + "\n" +
                 (m_bAdditive ? "[SHIFT] Toggle Non-Additive" : "[SHIFT] Toggle Additive");
  MoveElement();
}

void DecalBrush::SetResource(const std::string& name) { CreateElement(name); }

void DecalBrush::OnControlKey() {
  // Cycles 0..5 and back to 0. The size is carried over so that a resized decal keeps its size
  // when its kind changes.
  m_Kind = (m_Kind + 1) % kKinds;
  const math::Vec2 size = m_pElement ? m_pElement->m_Size : math::Vec2(0.0f, 0.0f);
  CreateElement(m_Name);
  if (m_pElement) m_pElement->m_Size = size;
}

void DecalBrush::OnShiftKey() {
  m_bAdditive = !m_bAdditive;
  // The carried decal takes the new flag at once; Render copies it to the sprite.
  if (auto* decal = dynamic_cast<BGDecal*>(m_pElement)) decal->m_bAdditive = m_bAdditive;
}

void DecalBrush::OnShiftDrag(const math::Vec2& movement) {
  // Drags are doubled: a drag of (0.1, 0) widens the decal by 0.2.
  if (m_pElement) m_pElement->m_Size = m_pElement->m_Size + movement * 2.0f;
}

void DecalBrush::ChangeAlpha(float step) {
  EditorBrush::ChangeAlpha(step);
  if (auto* decal = dynamic_cast<BGDecal*>(m_pElement)) {
    decal->m_Alpha = m_Alpha;
    // A zero step brings the sprite up to date without advancing any phase.
    decal->Update(0.0f);
  }
}

// ---- background ----------------------------------------------------------------------------

BackgroundBrush::BackgroundBrush(editor::EditorMain* editor)
    : editor::EditorBrush(editor), m_pScene(SceneOf(editor)) {
  m_Preview.Init();
  m_StatusText = "Toggle [CTRL] to replace all tiles";
}

void BackgroundBrush::TileUnderPointer(int32_t& column, int32_t& row) const {
  const math::Vec2 p = GetMouseScenePosition();
  const math::Vec2 t = m_pScene->GetTileSize();
  // The cell index truncates toward zero: p.x 250 with a tile width of 100 gives column 2, and -50
  // also gives 0. A tile size of zero or less gives 0.
  column = t.x > 0.0f ? static_cast<int32_t>(std::trunc(p.x / t.x)) : 0;
  row = t.y > 0.0f ? static_cast<int32_t>(std::trunc(p.y / t.y)) : 0;
}

void BackgroundBrush::Render(const math::Vec2& scroll, float zoom) {
  if (!m_pScene) return;
  int32_t column = 0, row = 0;
  TileUnderPointer(column, row);
  const math::Vec2 t = m_pScene->GetTileSize();
  // The cell's corner in screen space: (cell x tile size - scroll) x zoom.
  const math::Vec2 pos = (math::Vec2(static_cast<float>(column) * t.x, static_cast<float>(row) * t.y) - scroll) * zoom;
  m_Preview.m_Pos = pos;
  m_Preview.m_Size = t * zoom;
  m_Preview.Render();
  dd::DebugDraw::GetInstance().AddBox2D(pos, pos + t * zoom, 0xFFFFFFFFu, false);
}

void BackgroundBrush::Apply() {
  if (!m_pScene) return;
  // Without a tile grid, a click sets the whole background picture.
  if (!m_pScene->HasTiles()) {
    m_pScene->SetBackground(m_Name);
    return;
  }
  if (m_bAllTiles) {
    // Every cell gets the same picture and orientation.
    for (int32_t c = 0; c < m_pScene->GetGridWidth(); ++c)
      for (int32_t r = 0; r < m_pScene->GetGridHeight(); ++r) m_pScene->SetTile(c, r, m_Name, m_Orientation);
    return;
  }
  int32_t column = 0, row = 0;
  TileUnderPointer(column, row);
  m_pScene->SetTile(column, row, m_Name, m_Orientation);
}

bool BackgroundBrush::Pick(const math::Vec2&) {
  if (!m_pScene) return false;
  if (m_pScene->HasTiles()) {
    int32_t column = 0, row = 0;
    TileUnderPointer(column, row);
    // An empty name clears the cell. Tile mode reports false, while clearing the single picture
    // reports true.
    m_pScene->SetTile(column, row, "", 0);
    return false;
  }
  m_pScene->SetBackground("");
  return true;
}

void BackgroundBrush::Rotate(float step) {
  // Only the sign of the step counts, and the orientation wraps within 0..3.
  m_Orientation += step < 0.0f ? -1 : 1;
  if (m_Orientation > 3) m_Orientation = 0;
  if (m_Orientation < 0) m_Orientation = 3;
  m_Preview.m_Orientation = m_Orientation;
}

void BackgroundBrush::OnControlKey() {
  m_bAllTiles = !m_bAllTiles;
  m_StatusText = m_bAllTiles ? "Toggle [CTRL] to replace single tile" : "Toggle [CTRL] to replace all tiles";
}

void BackgroundBrush::SetResource(const std::string& name) {
  if (m_pScene) {
    // Picking a resource drops the tile grid and sets the choice as the single picture.
    m_pScene->DeleteTiles();
    m_pScene->SetBackground(name);
  }
  SetPreview(name);
}

void BackgroundBrush::SetPreview(const std::string& name) {
  m_Name = name;
  m_Preview.Create(name, math::Vec2(0.0f, 0.0f), math::Vec2(1.0f, 1.0f), false);
  m_Preview.m_Orientation = m_Orientation;
}

// ---- paths ---------------------------------------------------------------------------------

SplineBrush::SplineBrush(editor::EditorMain* editor)
    : editor::EditorBrush(editor), m_pScene(SceneOf(editor)), m_Spline(0.001f) {}

SplineBrush::~SplineBrush() {
  // A spline with fewer than two points is discarded.
  if (!m_pScene || m_Spline.GetPointCount() < 2) return;
  std::vector<math::Vec2> points;
  for (int i = 0; i < m_Spline.GetPointCount(); ++i) points.push_back(m_Spline.GetPoint(i)->Pos());
  m_pScene->AddPath(points, -1);
}

void SplineBrush::Render(const math::Vec2& scroll, float zoom) {
  dd::DebugDraw& dd = dd::DebugDraw::GetInstance();
  dd.AddSpline2D(&m_Spline, 0, 0xFFFFFFFFu, true, scroll);
  const math::Vec2 p = (GetMouseScenePosition() - scroll) * zoom;
  // A 5-pixel half-size at the given zoom, as a screen fraction: with a width of 1024 and zoom 1,
  // that is about 0.0049.
  const math::Vec2 r(5.0f * zoom / ScreenWidth(), 5.0f * zoom / ScreenHeight());
  dd.AddBox2D(p - r, p + r, 0xFFFF0000u, false);
}

void SplineBrush::Apply() {
  const math::Vec2 p = GetMouseScenePosition();
  if (m_Selected < 0) {
    int index = -1;
    const int count = m_Spline.GetPointCount();
    // Only interior points can be selected; a click near the first or last point adds a new point
    // instead.
    if (m_Spline.FindPoint(p, index, 0.0f) && index > 0 && index < count - 1) {
      m_Selected = index;
      return;
    }
    m_Spline.AddPoint(p);
  }
  // A click while a point is selected drops the selection and adds nothing.
  m_Selected = -1;
}

bool SplineBrush::Pick(const math::Vec2&) {
  int index = m_Selected;
  // Removes the selected point, or else the one under the pointer.
  if (index < 0 && !m_Spline.FindPoint(GetMouseScenePosition(), index, 0.0f)) return false;
  m_Spline.RemovePoint(index);
  m_Selected = -1;
  return true;
}

void SplineBrush::MoveSelected() {
  const int count = m_Spline.GetPointCount();
  if (count == 0) return;
  // With nothing selected, the last point follows the pointer.
  const int index = m_Selected >= 0 ? m_Selected : count - 1;
  m_Spline.SetPoint(index, GetMouseScenePosition());
}

// ---- way-points ----------------------------------------------------------------------------

WayPointBrush::WayPointBrush(editor::EditorMain* editor) : editor::EditorBrush(editor), m_pScene(SceneOf(editor)) {}

void WayPointBrush::Render(const math::Vec2& scroll, float zoom) {
  const math::Vec2 p = (GetMouseScenePosition() - scroll) * zoom;
  // A fixed 3-pixel marker, not scaled by zoom as the spline marker is.
  const math::Vec2 r(3.0f / ScreenWidth(), 3.0f / ScreenHeight());
  dd::DebugDraw::GetInstance().AddBox2D(p - r, p + r, 0xFFFFFFFFu, false);
}

void WayPointBrush::Apply() {
  if (m_pScene) m_pScene->AddWaypoint(GetMouseScenePosition(), -1);
}

bool WayPointBrush::Pick(const math::Vec2&) {
  // Deleting null does nothing, so a miss still reports true.
  if (m_pScene) delete m_pScene->FindWaypointAt(GetMouseScenePosition(), true);
  return true;
}

// ---- prefabs -------------------------------------------------------------------------------

PrefabSaveBrush::PrefabSaveBrush(editor::EditorMain* editor)
    : editor::EditorBrush(editor), m_pScene(SceneOf(editor)) {}

void PrefabSaveBrush::Render(const math::Vec2& scroll, float zoom) {
  dd::DebugDraw& dd = dd::DebugDraw::GetInstance();
  // Until the first click, the first corner follows the pointer with a small marker.
  if (!m_bFirstSet) {
    m_Corner1 = GetMouseScenePosition();
    const math::Vec2 p = (m_Corner1 - scroll) * zoom;
    dd.AddBox2D(p, p + math::Vec2(0.015f, 0.02f), 0xFFFF00FFu, false);
    return;
  }
  m_Corner2 = GetMouseScenePosition();
  dd.AddBox2D((m_Corner1 - scroll) * zoom, (m_Corner2 - scroll) * zoom, 0xFFFF00FFu, false);
}

void PrefabSaveBrush::Apply() {
  if (!m_bFirstSet) {
    m_Corner1 = GetMouseScenePosition();
    m_bFirstSet = true;
    return;
  }
  m_Corner2 = GetMouseScenePosition();
  const std::string path = editor::FileDialog(true, "Save Prefab File");
  // A returned path of three characters or fewer leaves the brush unfinished with its first corner
  // kept, so the next click asks again with a new second corner.
  if (path.size() <= 3 || !m_pScene) return;
  // Sorting each axis makes the rectangle the same whichever way it was dragged.
  const math::Vec2 low(std::min(m_Corner1.x, m_Corner2.x), std::min(m_Corner1.y, m_Corner2.y));
  const math::Vec2 high(std::max(m_Corner1.x, m_Corner2.x), std::max(m_Corner1.y, m_Corner2.y));
  std::unique_ptr<BGScene> prefab = m_pScene->CreatePrefab(low, high);
  if (prefab) prefab->Save(path);
  // Marked finished once an attempt is made, even if CreatePrefab returned null.
  m_bFinished = true;
}

}  // namespace background
