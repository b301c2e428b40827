/*
 * Loads, animates, draws and hit-tests one room layer. Init strips a "#" prefix from the name, or
 * turns a "$" prefix into a scene borrowed from the scene cache instead of a picture. It looks up
 * the item record by the full name, prefix included, and builds the alpha mask that HitTest reads.
 * Update moves the alpha toward its target, pulses the glow, emits effects and refreshes the lock.
 * Render and RenderGlow change the sprite's position, color and blend for one draw and restore
 * them. OnSelect and OnItemDropped build Lua call text from the record and queue it through the
 * game flow manager, and the destructor returns effects and scene to their caches.
 */
#include "game/zav_game_item.h"

#include <algorithm>

#include "audio/audio_manager.h"
#include "foundation/log.h"
#include "foundation/write_lua.h"
#include "game/item_database.h"
#include "game/zav_audio_data.h"
#include "game/zav_bg_scene_cache.h"
#include "game/zav_cursor.h"
#include "game/zav_level.h"
#include "game/zav_vars.h"
#include "gameflow/game_flow_manager.h"
#include "graphics/image.h"
#include "scene/bg_scene.h"
#include "scene/part2d.h"
#include "scene/part2d_cache.h"

namespace {

// Room positions and sizes are fractions of this design space, so x = 512 becomes 0.5 and a width
// of 256 becomes 0.25.
constexpr float kDesignWidth = 1024.0f;
constexpr float kDesignHeight = 768.0f;
// Glow change per second: going from 0 to the 0.25 peak takes half a second, so one full pulse
// lasts one second.
constexpr float kGlowSpeed = 0.5f;
constexpr float kGlowPeak = 0.25f;

const math::Vec2 kZero(0.0f, 0.0f);
const math::Vec2 kOne(1.0f, 1.0f);

// Builds white with the alpha in the top byte; the alpha is clamped first, so 0.5 gives 127 and
// the color 0x7FFFFFFF.
uint32_t AlphaColor(float alpha) {
  const float a = std::clamp(alpha, 0.0f, 1.0f);
  return (static_cast<uint32_t>(a * 255.0f) << 24) | 0xFFFFFFu;
}

// "'" + text + "'" as a Lua string.
std::string Quoted(const std::string& text) { return "'" + WriteLua::Escape(text) + "'"; }

// Every item script runs later through the game flow manager, never inside the click or drop
// handler itself.
void Queue(const std::string& script, float delay) {
  gameflow::GameFlowManager::GetInstance().DelayScript(script, delay, "");
}

// An empty file name gives no effect. Any other name is acquired from the cache and released again
// in the destructor.
part2d::Part2D* AcquireEffect(const std::string& file) {
  return file.empty() ? nullptr : part2d::Part2DCache::GetInstance().Acquire(file);
}

// Items without that effect pass null, which draws nothing.
void RenderEffect(part2d::Part2D* effect) {
  if (effect) effect->Render(kZero, 1.0f, kZero, kOne);
}

// Mask cell of a distance into the picture: design pixels, two in, clamped to the mask.
int32_t MaskCell(float distance, float scale, int32_t size) {
  // The distance is in room fractions, and multiplying by the design size turns it into pixels;
  // negative distances clamp to 0. Example: 0.1 * 1024 = 102.4, giving cell 104, which is capped
  // to 99 for a mask 100 wide.
  const float f = std::clamp(distance * scale, 0.0f, 1.0e6f);
  return std::min(static_cast<int32_t>(f) + 2, size - 1);
}

}  // namespace

// The level may be null; Init then only warns, and a "$" scene is not handed to any level.
ZAVGameItem::ZAVGameItem(ZAVLevel* level) : m_pLevel(level) {}

ZAVGameItem::~ZAVGameItem() {
  // The weak references go first, so scripts holding this item see it as dead before its resources
  // are released.
  InvalidateWeakRefs();
  part2d::Part2DCache& cache = part2d::Part2DCache::GetInstance();
  // Each effect that Init acquired goes back to the cache once.
  for (part2d::Part2D* effect : {m_pFadeEffect, m_pMouseOverEffect, m_pSparkleEffect})
    if (effect) cache.Release(effect);
  // A scene always goes back, also from an item that never had a room.
  if (m_pScene) ZAVBGSceneCache::GetInstance().Release(m_pScene);
}

void ZAVGameItem::Init(const std::string& name, const std::string& image, int32_t x, int32_t y, int32_t width,
                       int32_t height, int32_t layerId) {
  if (!m_pLevel) LOG_WARNING << "m_pLevel not initialized in ZAVGameItem::Init()";
  std::string kept = name;
  // Prefixes count only on names longer than one character, so a lone "#" or "$" stays as the
  // name.
  if (kept.size() > 1) {
    if (kept[0] == '#') {
      kept.erase(0, 1);
    } else if (kept[0] == '$') {
      kept.erase(0, 1);
      // For "$name" the layer is the scene "backgrounds/name.lua" and the picture sprite is never
      // created. Without a loaded sprite, Init returns before placement and effects are set.
      m_pScene = ZAVBGSceneCache::GetInstance().Acquire("backgrounds/" + kept + ".lua");
      if (m_pScene && m_pLevel) m_pLevel->AddScene(m_pScene);
    }
  }
  // The lookup uses the unstripped name, while m_Name below keeps the stripped one.
  m_pItemData = ItemDatabase::GetInstance().Find(name);
  // The record's IsVisible flag means hidden, so the item is enabled when it is false.
  if (m_pItemData) m_bEnabled = !m_pItemData->IsVisible;
  if (!m_pScene) {
    m_ImagePath = "rooms/" + image;
    m_Sprite.Create(m_ImagePath, kZero, kOne, false);
  }
  m_Name = kept;
  m_LayerID = layerId;

  // The alpha mask for HitTest is copied from the picture's surface at load time.
  if (Image* picture = m_Sprite.GetImage())
    if (Surface* surface = picture->GetSurface()) m_pHitMask = surface->CreateAlphaMask();
  if (!m_Sprite.IsLoaded()) return;
  const math::Vec2 native = m_Sprite.GetImageSize(1.0f);
  const math::Vec2 size(static_cast<float>(width) / kDesignWidth, static_cast<float>(height) / kDesignHeight);
  m_Sprite.SetPlacement(math::Vec2(static_cast<float>(x) / kDesignWidth, static_cast<float>(y) / kDesignHeight),
                        size, 0.0f, 0xFFFFFFFFu);
  // The UV end is the placed size over the image size at scale 1. A zero image size gives 0
  // instead of a division by zero.
  m_Sprite.SetUVs(kZero,
                  math::Vec2(native.x > 0.0f ? size.x / native.x : 0.0f, native.y > 0.0f ? size.y / native.y : 0.0f));
  if (m_pItemData) {
    m_pFadeEffect = AcquireEffect(m_pItemData->HoverEffect);
    m_pMouseOverEffect = AcquireEffect(m_pItemData->MouseOverParticle);
    m_pSparkleEffect = AcquireEffect(m_pItemData->SparkleEffect);
    // An item that is not shown, or is marked hidden, starts fully transparent. Its target is 0
    // too, so Update keeps it invisible until a fade is started.
    if (!m_pItemData->IsShown || m_pItemData->IsVisible) {
      m_Alpha = 0.0f;
      m_AlphaTarget = 0.0f;
      m_Sprite.m_Color = AlphaColor(0.0f);
    }
  }
  // The sparkle point is fixed here, so a later move of the sprite does not move the sparkles.
  m_Center = m_Sprite.m_Pos + m_Sprite.m_Size * 0.5f;
}

void ZAVGameItem::Update(float dt) {
  if (m_pFadeEffect) m_pFadeEffect->Update(dt);
  if (m_pMouseOverEffect) m_pMouseOverEffect->Update(dt);
  const math::Vec2 middle = m_Sprite.m_Pos + m_Sprite.m_Size * 0.5f;
  const float shownAlpha = ui::ColorAlpha(m_Sprite.m_Color);
  // Fade particles appear only while a fade is under way (alpha strictly between 0 and 1) and only
  // after SetItemShown has switched them on.
  if (m_bFadeEffectOn && m_pFadeEffect && shownAlpha != 0.0f && shownAlpha != 1.0f)
    m_pFadeEffect->Emit(dt, middle, kZero);
  if (m_bHovered && m_pMouseOverEffect) m_pMouseOverEffect->Emit(dt, middle, kZero);

  // Alpha moves linearly toward its target and never overshoots: at speed 1 with dt 0.25 it goes
  // from 0 to 0.25.
  if (m_Alpha < m_AlphaTarget) {
    m_Alpha = std::min(m_Alpha + dt * m_FadeSpeed, m_AlphaTarget);
  } else if (m_Alpha > m_AlphaTarget) {
    m_Alpha = std::max(m_Alpha - dt * m_FadeSpeed, m_AlphaTarget);
  }
  // The color is rebuilt from m_Alpha every frame, replacing any color set elsewhere in the
  // meantime.
  m_Sprite.m_Color = AlphaColor(m_Alpha);

  if (m_pScene) {
    m_pScene->Update(dt);
  } else {
    m_Sprite.Update(dt);
  }

  // While the pointer stays the glow pulses between 0 and 0.25; without it, it falls to 0.
  if (m_bHovered || m_Glow > 0.0f) {
    // Once the glow rises to its target, the target drops to 0 so the glow falls next.
    if (m_Glow < m_GlowTarget) {
      m_Glow += dt * kGlowSpeed;
      if (m_Glow >= m_GlowTarget) {
        m_Glow = m_GlowTarget;
        m_GlowTarget = 0.0f;
      }
    } else if (m_Glow > m_GlowTarget) {
      m_Glow -= dt * kGlowSpeed;
      // At the bottom the glow is re-armed to the peak only while the pointer stays and the item
      // is nearly opaque (alpha above 0.9). Otherwise it rests at 0.
      if (m_Glow <= m_GlowTarget) {
        m_Glow = m_GlowTarget;
        if (m_bHovered && m_Alpha > 0.9f) m_GlowTarget = kGlowPeak;
      }
    }
  }

  // The sparkle effect keeps updating whenever it exists, but it emits only while the record is
  // sparkling and shown and sparkles are allowed on this item.
  if (m_pItemData && m_pSparkleEffect) {
    m_pSparkleEffect->Update(dt);
    if (m_pItemData->IsSparkling && m_pItemData->IsShown && m_bSparkleAllowed)
      m_pSparkleEffect->Emit(dt, m_Center, kZero);
  }
  // The lock is re-read every frame, and only for a positive lock id; other items keep their
  // m_bLocked.
  if (m_pItemData && m_pItemData->LockId > 0) m_bLocked = ZAVVars::IsLocked(m_pItemData->LockId);
}

void ZAVGameItem::Render(const math::Vec2& offset, const math::Vec2* clipMin, const math::Vec2* clipMax) {
  // A scene item draws only its scene: the offset and the clip are not applied.
  if (m_pScene) {
    if (m_pScene->GetEditor()) {
      // One darkening picture for every item, behind the scene being edited.
      static ui::UISprite* pauseBackground = [] {
        auto* sprite = new ui::UISprite;
        sprite->Create("framework/pause_bg.png", kZero, kOne, false);
        sprite->SetPlacement(kZero, kOne, 0.0f, 0x96141414u);
        return sprite;
      }();
      pauseBackground->Render();
    }
    m_pScene->RenderBack(1.0f);
    m_pScene->RenderFront(1.0f);
    return;
  }
  // Position and blend are saved so the offset and the additive mode apply only to this draw.
  const math::Vec2 pos = m_Sprite.m_Pos;
  const bool additive = m_Sprite.m_bAdditive;
  m_Sprite.m_Pos = pos + offset;
  // Modes 1 and 2 both end up drawn additively here.
  if (m_DrawMode == 1 || m_DrawMode == 2) m_Sprite.m_bAdditive = true;
  if (clipMin && clipMax)
    m_Sprite.RenderClipped(*clipMin, *clipMax);
  else
    m_Sprite.Render();
  m_Sprite.m_Pos = pos;
  m_Sprite.m_bAdditive = additive;
  // The effects are drawn without the offset, at the points where they were emitted.
  RenderEffect(m_pFadeEffect);
  RenderEffect(m_pMouseOverEffect);
  RenderEffect(m_pSparkleEffect);
}

bool ZAVGameItem::CoversScreen(const math::Vec2& offset) const {
  // Scene layers and blended layers never count as covering the screen.
  if (m_pScene || m_DrawMode == 1 || m_DrawMode == 2) return false;
  return m_Sprite.CoversScreenAt(m_Sprite.m_Pos + offset, m_Sprite.m_Size, m_Sprite.m_Color);
}

void ZAVGameItem::RenderGlow(const math::Vec2& offset, const math::Vec2*, const math::Vec2*) {
  // Only records marked glowing draw a glow. The clip arguments are ignored.
  if (!m_pItemData || !m_pItemData->IsGlowing) return;
  const math::Vec2 pos = m_Sprite.m_Pos;
  const uint32_t color = m_Sprite.m_Color;
  const bool additive = m_Sprite.m_bAdditive;
  // The sprite is drawn again, additively and with the glow as its alpha, positioned at its middle
  // for RenderRotated; every changed field is restored afterwards.
  m_Sprite.m_Pos = pos + offset + m_Sprite.m_Size * 0.5f;
  m_Sprite.m_Color = AlphaColor(m_Glow);
  m_Sprite.m_bAdditive = true;
  m_Sprite.RenderRotated();
  m_Sprite.m_Pos = pos;
  m_Sprite.m_Color = color;
  m_Sprite.m_bAdditive = additive;
}

bool ZAVGameItem::HitTest(const math::Vec2& point) const {
  // The result is false without a mask or a loaded picture, on an empty mask or size, outside the
  // rectangle, or when the mask holds fewer than width * height values.
  if (!m_pHitMask || !m_Sprite.IsLoaded()) return false;
  const AlphaMask& mask = *m_pHitMask;
  const math::Vec2& pos = m_Sprite.m_Pos;
  const math::Vec2& size = m_Sprite.m_Size;
  if (mask.width <= 0 || mask.height <= 0 || size.x <= 0.0f || size.y <= 0.0f) return false;
  if (!(pos.x <= point.x && point.x <= pos.x + size.x && pos.y <= point.y && point.y <= pos.y + size.y)) return false;
  if (mask.alpha.size() < static_cast<size_t>(mask.width) * static_cast<size_t>(mask.height)) return false;
  // Example: an item at x = 0.2 and a point at x = 0.3 reads mask column 104 (0.1 * 1024 = 102.4,
  // plus two).
  const int32_t px = MaskCell(point.x - pos.x, kDesignWidth, mask.width);
  const int32_t py = MaskCell(point.y - pos.y, kDesignHeight, mask.height);
  return mask.At(px, py) > 10;
}

void ZAVGameItem::StartFade(float time, float from, float to) {
  m_Alpha = from;
  m_AlphaTarget = to;
  // A non-positive time becomes one second. The speed is per second, so a time of 0.5 gives 2.
  if (time <= 0.0f) time = 1.0f;
  m_FadeSpeed = 1.0f / time;
  // The starting alpha shows at once, before the next Update.
  m_Sprite.m_Color = AlphaColor(from);
}

// Without a record nothing happens and the item is not marked taken.
void ZAVGameItem::StartPickupFade() {
  if (!m_pItemData) return;
  // Inventory items stay invisible (0 to 0); other items fade out over one second. m_bTaken stops
  // OnSelect from queuing the select script again.
  if (m_pItemData->IsInventoryItem)
    StartFade(1.0f, 0.0f, 0.0f);
  else
    StartFade(1.0f, 1.0f, 0.0f);
  m_bTaken = true;
}

void ZAVGameItem::SetHovered(bool hovered) {
  const bool changed = hovered != m_bHovered;
  m_bHovered = hovered;
  // The glow restarts only when the hover state actually changes and the item is nearly opaque.
  if (changed && m_Alpha > 0.9f) m_GlowTarget = kGlowPeak;
}

// When there is a record, its flag wins over m_bEnabled.
bool ZAVGameItem::IsEnabled() const { return m_pItemData ? !m_pItemData->IsVisible : m_bEnabled; }

bool ZAVGameItem::IsShown() const { return m_pItemData ? m_pItemData->IsShown : true; }

bool ZAVGameItem::IsInventoryItem() const { return m_pItemData && m_pItemData->IsInventoryItem; }

int32_t ZAVGameItem::GetCursorKind() const {
  return m_pItemData ? ZAVCursor::GetKindByName(m_pItemData->Cursor) : ZAVCursor::NORMAL;
}

std::string ZAVGameItem::GetItemDataName() const { return m_pItemData ? m_pItemData->Name : std::string(); }

void ZAVGameItem::OnSelect() {
  if (!m_pItemData) return;
  const ItemData& r = *m_pItemData;
  const std::string& script = r.SelectScript;
  // A taken item queues nothing. BlockerItemClicked gets the id and three item names. A script
  // ending in ")" is a complete call and is queued as written, with no delay. Any other script is
  // called with the id alone, so "Foo" becomes "Foo('id')".
  if (!script.empty() && !m_bTaken) {
    if (script == "BlockerItemClicked") {
      Queue(script + "(" + Quoted(r.StringID) + "," + Quoted(r.ItemToHide) + "," + Quoted(r.ItemToShow) + "," +
                Quoted(r.ItemToShow2) + ")",
            0.001f);
    } else if (script.back() == ')') {
      Queue(script, 0.0f);
    } else {
      Queue(script + "(" + Quoted(r.StringID) + ")", 0.001f);
    }
  }
  // Any select script that mentions AddJournal turns the hint off for this record, even on a taken
  // item.
  if (script.find("AddJournal") != std::string::npos) m_pItemData->ShowHint = false;
}

void ZAVGameItem::OnItemDropped(const std::string& dropped) {
  // Without a record, a drop script or a dropped name, nothing is queued and no sound plays.
  if (!m_pItemData || m_pItemData->DragDropScript.empty() || dropped.empty()) return;
  const ItemData& r = *m_pItemData;
  const std::string& script = r.DragDropScript;
  const std::string ids = Quoted(r.StringID) + "," + Quoted(dropped);
  const std::string shown = Quoted(r.ItemToHide) + "," + Quoted(r.ItemToShow) + "," + Quoted(r.ItemToShow2);
  // BlockerItemDropped gets both ids, the three item names and true. SwitchItemDropped gets the
  // same without true, and any other script gets only the two ids.
  if (script == "BlockerItemDropped")
    Queue(script + "(" + ids + "," + shown + ", true)", 0.001f);
  else if (script == "SwitchItemDropped")
    Queue(script + "(" + ids + "," + shown + ")", 0.001f);
  else
    Queue(script + "(" + ids + ")", 0.001f);
  audio::AudioManager::GetInstance()->PlaySoundByIndex(ZAVAudioData::kSoundItemDrop, false, 1.0f);
}
