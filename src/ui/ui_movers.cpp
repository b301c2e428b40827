/*
 * Builds each kind of widget mover and the make functions that queue them. A make function
 * constructs the mover, sets its end script and appends it to the widget's queue; from then on the
 * queue drives it through Tick, Apply, the draw hooks and Finish. Most movers interpolate between
 * a start and an end value by the duration counter's progress in Apply, then write the end value
 * exactly in Finish unless the finish is suppressed. The particle movers share UIParticleMover,
 * which emits an outline burst once and holds the finish back until the particles die.
 */
#include "ui/ui_movers.h"

#include <cmath>

#include "foundation/strman.h"
#include "graphics/graphics.h"
#include "platform/lua/bind.h"
#include "scene/part2d.h"
#include "scene/part2d_cache.h"
#include "ui/ui_progress.h"
#include "ui/ui_widget.h"

namespace ui {

namespace {

constexpr float kTwoPi = 6.28318f;

// Red, green and blue of the widget's colour (blue straight from the low byte).
math::Vec4 ColourOf(const UIWidget* widget, float alpha) {
  // The caller supplies the alpha, so a fade can build its start and end colours from the same RGB
  // and only the alphas differ.
  uint32_t c = widget->GetColor();
  return math::Vec4(ColorRed(c), ColorGreen(c), static_cast<float>(c & 0xFFu) * 0.003921569f, alpha);
}

math::Vec4 Lerp(const math::Vec4& a, const math::Vec4& b, float p) { return a + (b - a) * p; }

void SetWidgetColour(UIWidget* widget, const math::Vec4& c) { widget->SetColor(c.x, c.y, c.z, c.w); }

std::string Grouped(int32_t value) { return lang::FormatGroupedNumber(3, ',', value); }

// perEdge is zeroed first so that an empty file, a failed acquire or an effect without groups
// emits nothing. Otherwise it is a quarter of group 0's particle limit, shared over the four
// edges: a limit of 40 gives 10 per edge, 40 in all.
part2d::Part2D* AcquireEffect(const std::string& file, int32_t& perEdge) {
  perEdge = 0;
  if (file.empty()) return nullptr;
  part2d::Part2D* effect = part2d::Part2DCache::GetInstance().Acquire(file, 0, false);
  if (effect && effect->GroupC() >= 1) {
    // An effect with no group still comes back non-null and is released by the particle mover's
    // destructor.
    if (part2d::PartGroup* group = effect->GetGroup(0)) perEdge = group->GetMaxC() / 4;
  }
  return effect;
}

// Particles burst off the widget's outline, clockwise from the top-left corner.
void EmitOutline(part2d::Part2D* effect, int32_t perEdge, UIWidget* widget) {
  if (!effect) return;
  const math::Vec2 p = widget->GetPosition();
  const math::Vec2 s = widget->GetSize();
  const math::Vec2 tl(p.x, p.y), tr(p.x + s.x, p.y), br(p.x + s.x, p.y + s.y), bl(p.x, p.y + s.y);
  // Each round spawns one particle on every edge, so the burst stays even around the outline
  // rather than filling one edge first.
  for (int32_t i = 0; i < perEdge; ++i) {
    effect->SpawnOnLine(tl, tr);
    effect->SpawnOnLine(tr, br);
    effect->SpawnOnLine(br, bl);
    effect->SpawnOnLine(bl, tl);
  }
}

// Only group 0 is checked; FinishEffect uses this to keep the mover queued while particles are
// alive.
bool HoldsParticles(part2d::Part2D* effect) {
  if (!effect || effect->GroupC() < 1) return false;
  part2d::PartGroup* group = effect->GetGroup(0);
  return group && group->GetLiveC() > 0;
}

void RenderEffect(part2d::Part2D* effect) {
  if (effect) effect->Render(math::Vec2(0.0f, 0.0f), 1.0f, math::Vec2(0.0f, 0.0f), math::Vec2(1.0f, 1.0f));
}

// The script is set before AddMover, so the mover is complete by the time the queue holds it.
UIMover* Append(UIWidget* widget, UIMover* mover, const std::string& script) {
  mover->m_EndScript = script;
  widget->AddMover(mover);
  return mover;
}

}  // namespace

// ---------------------------------------------------------------- move and pan

UIMove::UIMove(UIWidget* widget, float delay, float duration, const math::Vec2& from, const math::Vec2& to)
    : UIMover(widget, delay, duration, true), m_From(from), m_To(to) {}

// Linear in progress: halfway from (0,0) to (100,40) puts the widget at (50,20).
void UIMove::Apply(float) { m_pWidget->SetPosition(m_From + (m_To - m_From) * m_Duration.GetProgress()); }

void UIMove::Finish() {
  // The last Apply may stop short of progress 1, so the end position is written here; a suppressed
  // finish leaves the widget wherever it stopped.
  if (!m_bSuppressFinish) m_pWidget->SetPosition(m_To);
  UIMover::Finish();
}

UIPan::UIPan(UIWidget* widget, float delay, float duration, const math::Vec2& from, const math::Vec2& to)
    : UIMover(widget, delay, duration, true), m_From(from), m_To(to) {}

// Same interpolation as UIMove; only the start point differs, which AddUIPan takes from the
// widget's relative position.
void UIPan::Apply(float) { m_pWidget->SetPosition(m_From + (m_To - m_From) * m_Duration.GetProgress()); }

void UIPan::Finish() {
  if (!m_bSuppressFinish) m_pWidget->SetPosition(m_To);
  UIMover::Finish();
}

// ---------------------------------------------------------------- sine

UISine::UISine(UIWidget* widget, const math::Vec2& start, const math::Vec3& x, const math::Vec3& y)
    : UIMover(widget, 0.0f, -1.0f, true), m_Start(start) {
  // Runs until it is cleared or deleted.
  m_bInstant = false;
  m_AmpX = x.x;
  m_PeriodX = x.y;
  // The third component is a time offset turned into radians: x = (10, 2, 0.5) gives 0.5 / 2 *
  // kTwoPi, a quarter turn, so the X offset starts at 10. A zero period makes the phase
  // non-finite, which Apply handles.
  m_PhaseX = x.z / x.y * kTwoPi;
  m_AmpY = y.x;
  m_PeriodY = y.y;
  m_PhaseY = y.z / y.y * kTwoPi;
}

void UISine::Tick(float dt) {
  // No duration of its own: it wobbles until it is cleared or deleted.
  if (m_bSuppressFinish) {
    m_bDone = true;
    return;
  }
  // The delay counter is advanced instead of moving the widget while it reports time left, zero
  // included.
  if (m_Delay.GetRemaining() >= 0.0f) {
    m_Delay.Advance(dt);
    return;
  }
  Apply(dt);
}

void UISine::Apply(float dt) {
  // m_Time counts only time spent past the delay, so the wobble starts at its phase whatever the
  // delay was.
  m_Time += dt;
  float ox = m_AmpX * std::sin(m_Time / m_PeriodX * kTwoPi + m_PhaseX);
  float oy = m_AmpY * std::sin(m_Time / m_PeriodY * kTwoPi + m_PhaseY);
  // A zero period divides by zero and yields a non-finite offset; it is replaced by 0 so that axis
  // stays at the start position.
  if (!std::isfinite(ox)) ox = 0.0f;
  if (!std::isfinite(oy)) oy = 0.0f;
  m_pWidget->SetPosition(m_Start + math::Vec2(ox, oy));
}

void UISine::Clear() {
  // Base Clear skips Finish, so the start position is restored here, before the mover is marked
  // done.
  m_pWidget->SetPosition(m_Start);
  UIMover::Clear();
}

void UISine::Finish() {
  if (!m_bSuppressFinish) m_pWidget->SetPosition(m_Start);
  UIMover::Finish();
}

// ---------------------------------------------------------------- fade, hide, image

UIXFade::UIXFade(UIWidget* widget, float delay, float duration, const math::Vec4& from, const math::Vec4& to)
    : UIMover(widget, delay, duration, true), m_From(from), m_To(to) {}

void UIXFade::Apply(float) { SetWidgetColour(m_pWidget, Lerp(m_From, m_To, m_Duration.GetProgress())); }

void UIXFade::Finish() {
  if (!m_bSuppressFinish) SetWidgetColour(m_pWidget, m_To);
  UIMover::Finish();
}

// Zero delay and zero duration: the widget is hidden in Finish.
UIHide::UIHide(UIWidget* widget) : UIMover(widget, 0.0f, 0.0f, true) {}

void UIHide::Finish() {
  // The first Finish hides the widget and marks the mover done and suppressed before the base
  // Finish runs; a mover already done (for example cleared) leaves visibility alone.
  if (!m_bDone) {
    m_bDone = true;
    m_bSuppressFinish = true;
    m_pWidget->SetIsVisible(false);
  }
  UIMover::Finish();
}

// With no duration, only the delay passes before Finish swaps the image.
UISetImage::UISetImage(UIWidget* widget, float delay, const std::string& image)
    : UIMover(widget, delay, -1.0f, true), m_Image(image) {}

void UISetImage::Finish() {
  if (!m_bSuppressFinish) m_pWidget->SetImage(0, m_Image);
  UIMover::Finish();
}

// ---------------------------------------------------------------- progress and counter

UIMoveProgress::UIMoveProgress(UIWidget* widget, float duration, float from, float to)
    : UIMover(widget, 0.0f, duration, true), m_From(from), m_To(to) {}

void UIMoveProgress::Apply(float) {
  // The cast is repeated each frame, so on a widget that is not a progress bar this does nothing.
  if (auto* bar = dynamic_cast<UIProgress*>(m_pWidget))
    bar->SetProgress(m_From + (m_To - m_From) * m_Duration.GetProgress());
}

void UIMoveProgress::Finish() {
  if (!m_bSuppressFinish)
    if (auto* bar = dynamic_cast<UIProgress*>(m_pWidget)) bar->SetProgress(m_To);
  UIMover::Finish();
}

UINumCounter::UINumCounter(UIWidget* widget, float delay, float duration, int32_t from, int32_t to)
    : UIMover(widget, delay, duration, true), m_From(from), m_To(to) {}

void UINumCounter::Apply(float) {
  float p = m_Duration.GetProgress();
  // Adding 0.5 before floor rounds to the nearest integer: from 0 to 1000 at progress 0.5 gives
  // 500, at 0.9996 gives floor(1000.1) = 1000.
  float v = std::floor(static_cast<float>(m_From) + p * static_cast<float>(m_To - m_From) + 0.5f);
  int32_t value = static_cast<int32_t>(v);
  m_pWidget->SetText(Grouped(value));
  // Once the shown value reaches the target, the duration runs out early, as RunOut does but
  // without suppressing the finish, so Finish and the end script still run.
  if (value == m_To) m_Duration.m_remaining = -1.0f;
}

void UINumCounter::Finish() {
  if (!m_bSuppressFinish) m_pWidget->SetText(Grouped(m_To));
  UIMover::Finish();
}

// ---------------------------------------------------------------- particle movers

UIParticleMover::UIParticleMover(UIWidget* widget, float delay, float duration, const std::string& file)
    : UIMover(widget, delay, duration, false) {
  m_pEffect = AcquireEffect(file, m_PerEdge);
}

UIParticleMover::~UIParticleMover() {
  // The particle subclasses deactivate the widget in their constructors; this reactivates it on
  // any path, including a cleared or suppressed mover.
  m_pWidget->SetIsActive(true);
  if (m_pEffect) part2d::Part2DCache::GetInstance().Release(m_pEffect);
}

void UIParticleMover::PostDraw() { RenderEffect(m_pEffect); }

void UIParticleMover::UpdateEffect(float dt, bool emitNow) {
  // The outline is emitted at most once per mover; m_bEmitted is shared with FinishEffect, so an
  // emission here prevents one at the end.
  if (!m_bEmitted && emitNow) {
    EmitOutline(m_pEffect, m_PerEdge, m_pWidget);
    m_bEmitted = true;
  }
  if (m_pEffect) m_pEffect->Update(dt);
}

void UIParticleMover::FinishEffect(bool emitAtEnd) {
  // For an emit at the end, the burst goes out and the mover stays queued (m_bDone false) so later
  // Finish calls can wait for it.
  if (!m_bEmitted && emitAtEnd) {
    EmitOutline(m_pEffect, m_PerEdge, m_pWidget);
    m_bEmitted = true;
    m_bDone = false;
    return;
  }
  // While group 0 still has live particles the mover stays queued and keeps drawing them in
  // PostDraw.
  if (HoldsParticles(m_pEffect)) {
    m_bDone = false;
    return;
  }
  // The end script and the handler run once, however often the queue asks.
  if (m_bFinished) return;
  m_bFinished = true;
  UIMover::Finish();
}

// ---------------------------------------------------------------- particle fade

UIPartFade::UIPartFade(UIWidget* widget, float delay, float duration, const std::string& file)
    : UIParticleMover(widget, delay, duration, file) {
  // The widget's contents stay hidden and the widget inactive until a fade-in finishes.
  m_bDrawContents = false;
  widget->SetIsActive(false);
}

void UIPartFade::Apply(float dt) {
  // A suppressed mover stops changing colour and moving particles.
  if (m_bSuppressFinish) return;
  SetWidgetColour(m_pWidget, Lerp(m_From, m_To, m_Duration.GetProgress()));
  // A fade-out emits its burst as soon as it runs; a fade-in waits and emits in FinishEffect.
  UpdateEffect(dt, !m_bFadeIn);
}

void UIPartFade::Finish() {
  // A suppressed finish skips the colour, activation and particle wait and ends at once.
  if (m_bSuppressFinish) {
    UIMover::Finish();
    return;
  }
  SetWidgetColour(m_pWidget, m_To);
  if (m_bFadeIn) {
    m_pWidget->SetIsActive(true);
    m_bDrawContents = true;
  } else {
    m_pWidget->SetIsActive(false);
  }
  FinishEffect(m_bFadeIn);
}

// ---------------------------------------------------------------- particle zoom

UIPartZoom::UIPartZoom(UIWidget* widget, float delay, float duration, bool zoomIn, const std::string& file)
    : UIParticleMover(widget, delay, duration, file), m_bZoomIn(zoomIn) {
  // The widget's own image and contents are hidden; a picture made from its state image 0 is
  // scaled in their place.
  m_Picture.Init();
  uint32_t c = widget->GetColor();
  m_Color = ColourOf(widget, ColorAlpha(c));
  m_bDrawImage = false;
  m_bDrawContents = false;
  m_Picture.Create(widget->GetStateImage(0).GetImageName(), math::Vec2(0.0f, 0.0f), math::Vec2(1.0f, 1.0f), false);
  m_StartPos = widget->GetPosition();
  m_StartSize = widget->GetSize();
  m_Picture.m_Pos = m_StartPos;
  m_Picture.m_Size = m_StartSize;
  // A zoom-in starts fully transparent and a zoom-out at the widget's own alpha, so nothing pops
  // before the first Apply.
  m_Picture.m_Color = PackColour(m_Color.x, m_Color.y, m_Color.z, zoomIn ? 0.0f : m_Color.w);
  widget->SetIsActive(false);
}

UIPartZoom::~UIPartZoom() { m_Picture.Release(); }

void UIPartZoom::Apply(float dt) {
  if (m_bSuppressFinish) return;
  float p = m_Duration.GetProgress();
  // q is the picture's scale and alpha factor: progress for zoom-in, its complement for zoom-out.
  float q = m_bZoomIn ? p : 1.0f - p;
  math::Vec2 centre = m_StartPos + m_StartSize * 0.5f;
  m_Picture.m_Size = m_StartSize * q;
  // Scaling keeps the centre fixed: position (100,100), size (200,50) and q 0.5 give size (100,25)
  // at (150,112.5), centred on (200,125).
  m_Picture.m_Pos = centre - m_Picture.m_Size * 0.5f;
  m_Picture.m_Color = PackColour(m_Color.x, m_Color.y, m_Color.z, q * m_Color.w);
  UpdateEffect(dt, !m_bZoomIn);
}

void UIPartZoom::PostDraw() {
  // The picture is drawn only while the duration runs; after that the restored widget or nothing
  // is shown, while particles may still draw.
  if (!m_Duration.IsDone()) m_Picture.Render();
  UIParticleMover::PostDraw();
}

void UIPartZoom::Finish() {
  if (m_bSuppressFinish) {
    UIMover::Finish();
    return;
  }
  // A zoom-in hands drawing back to the widget; a zoom-out leaves it inactive with its image and
  // contents still hidden.
  if (m_bZoomIn) {
    m_pWidget->SetIsActive(true);
    m_bDrawImage = true;
    m_bDrawContents = true;
  } else {
    m_pWidget->SetIsActive(false);
  }
  FinishEffect(m_bZoomIn);
}

// ---------------------------------------------------------------- make functions

UIMover* AddUIMove(UIWidget* widget, float delay, float duration, const math::Vec4& fromTo,
                   const std::string& script) {
  if (!widget) return nullptr;
  // fromTo packs the start in x,y and the end in z,w.
  return Append(widget,
                new UIMove(widget, delay, duration, math::Vec2(fromTo.x, fromTo.y), math::Vec2(fromTo.z, fromTo.w)),
                script);
}

UIMover* AddUIMove(UIWidget* widget, float delay, float duration, const math::Vec2& from, const math::Vec2& to) {
  return AddUIMove(widget, delay, duration, math::Vec4(from.x, from.y, to.x, to.y), std::string());
}

UIMover* AddUIPan(UIWidget* widget, float delay, float duration, const math::Vec2& to, const std::string& script) {
  if (!widget) return nullptr;
  // From where the widget stands now, in the parent's frame that SetPosition uses.
  return Append(widget, new UIPan(widget, delay, duration, widget->GetRelativePosition(), to), script);
}

UIMover* AddUISine(UIWidget* widget, const math::Vec3& x, const math::Vec3& y) {
  if (!widget) return nullptr;
  return Append(widget, new UISine(widget, widget->GetRelativePosition(), x, y), std::string());
}

UIMover* AddUIXFade(UIWidget* widget, float delay, float duration, const math::Vec2& alphas,
                    const std::string& script) {
  if (!widget) return nullptr;
  return Append(widget,
                new UIXFade(widget, delay, duration, ColourOf(widget, alphas.x), ColourOf(widget, alphas.y)), script);
}

UIMover* AddUIXFade(UIWidget* widget, float delay, float duration, const math::Vec2& alphas) {
  return AddUIXFade(widget, delay, duration, alphas, std::string());
}

UIMover* AddUIMoveProgress(UIWidget* widget, float duration, float from, float to, const std::string& script) {
  // Both the kind and the dynamic type must say progress bar; otherwise nothing is built and null
  // is returned.
  if (!widget || widget->GetKind() != KIND_PROGRESS || !dynamic_cast<UIProgress*>(widget)) return nullptr;
  return Append(widget, new UIMoveProgress(widget, duration, from, to), script);
}

UIMover* AddUISetImage(UIWidget* widget, float delay, const std::string& image, const std::string& script) {
  if (!widget) return nullptr;
  return Append(widget, new UISetImage(widget, delay, image), script);
}

UIMover* AddUISetImage(UIWidget* widget, float delay, const std::string& image) {
  return AddUISetImage(widget, delay, image, std::string());
}

UIMover* AddUIScript(UIWidget* widget, const std::string& script) {
  if (!widget) return nullptr;
  return Append(widget, new UIScript(widget), script);
}

UIMover* AddUIHide(UIWidget* widget) {
  if (!widget) return nullptr;
  return Append(widget, new UIHide(widget), std::string());
}

UIMover* AddUIPartFade(UIWidget* widget, float delay, float duration, float fromAlpha, float toAlpha,
                       const std::string& file, const std::string& script) {
  if (!widget) return nullptr;
  auto* mover = new UIPartFade(widget, delay, duration, file);
  // The colours and direction are set after construction, so the constructor cannot read them;
  // equal alphas count as a fade-out.
  mover->m_From = ColourOf(widget, fromAlpha);
  mover->m_To = ColourOf(widget, toAlpha);
  mover->m_bFadeIn = fromAlpha < toAlpha;
  Append(widget, mover, script);
  // The start colour is applied at once so the widget does not show its old alpha during the
  // delay.
  SetWidgetColour(widget, mover->m_From);
  return mover;
}

UIMover* AddUIPartFadeNoScript(UIWidget* widget, float delay, float duration, float fromAlpha, float toAlpha,
                               const std::string& file) {
  return AddUIPartFade(widget, delay, duration, fromAlpha, toAlpha, file, std::string());
}

UIMover* AddUIPartZoom(UIWidget* widget, float delay, float duration, bool zoomIn, const std::string& file,
                       const std::string& script) {
  if (!widget) return nullptr;
  return Append(widget, new UIPartZoom(widget, delay, duration, zoomIn, file), script);
}

UIMover* AddNumCounter(UIWidget* widget, float delay, float duration, int32_t from, int32_t to,
                       const std::string& script) {
  if (!widget) return nullptr;
  auto* mover = new UINumCounter(widget, delay, duration, from, to);
  // The start value is shown at once, before the delay ends, and is grouped the same way Apply
  // formats its values.
  widget->SetText(Grouped(from));
  return Append(widget, mover, script);
}

UIMover* AddUIDelayScript(UIWidget* widget, float seconds, const std::string& script) {
  if (!widget) return nullptr;
  return Append(widget, new UIDelayScript(widget, seconds), script);
}

// ---------------------------------------------------------------- Lua

void UIMover::RegisterLua(lua_State* L) {
  lua::Class<UIMover>(L, "UIMover");
  using Move5 = UIMover* (*)(UIWidget*, float, float, const math::Vec4&, const std::string&);
  using Fade5 = UIMover* (*)(UIWidget*, float, float, const math::Vec2&, const std::string&);
  using Image4 = UIMover* (*)(UIWidget*, float, const std::string&, const std::string&);
  // The casts pick the overloads that take a script; the script-less overloads and
  // AddUIPartFadeNoScript are not exposed.
  lua::Def(L, "AddUIMove", static_cast<Move5>(&AddUIMove));
  lua::Def(L, "AddUIPan", &AddUIPan);
  lua::Def(L, "AddUISine", &AddUISine);
  lua::Def(L, "AddUIXFade", static_cast<Fade5>(&AddUIXFade));
  // Two of the globals, UIMoveProgress and UISetImage, are registered without the Add prefix.
  lua::Def(L, "UIMoveProgress", &AddUIMoveProgress);
  lua::Def(L, "UISetImage", static_cast<Image4>(&AddUISetImage));
  lua::Def(L, "AddUIScript", &AddUIScript);
  lua::Def(L, "AddUIHide", &AddUIHide);
  lua::Def(L, "AddUIPartFade", &AddUIPartFade);
  lua::Def(L, "AddUIPartZoom", &AddUIPartZoom);
  lua::Def(L, "AddNumCounter", &AddNumCounter);
  lua::Def(L, "AddUIDelayScript", &AddUIDelayScript);
}

}  // namespace ui
