/*
 * Turns SDL input and window events into Windows-numbered messages appended to the caller's
 * vector, one SDL event per call. Key and mouse-button events first update the shared pressed-key
 * table through SetVirtualKeyDown. That table then decides the Alt, Control and system-key flags
 * of later key messages, and losing focus clears it.
 */
#include "platform/window/messages.h"

#include <SDL.h>

#include <algorithm>

#include "foundation/strman.h"
#include "platform/window/virtual_keys.h"

namespace win {

namespace {

void Push(std::vector<Msg>& out, uint32_t message, WPARAM wParam, LPARAM lParam) {
  Msg m;
  m.message = message;
  m.wParam = wParam;
  m.lParam = lParam;
  out.push_back(std::move(m));
}

void TranslateKey(const SDL_KeyboardEvent& k, bool down, std::vector<Msg>& out) {
  const int vk = VirtualKeyFromSdl(k.keysym.sym, k.keysym.scancode);
  if (vk == 0) return;
  // Messages carry the side-less code, so both Shift keys arrive as VK_SHIFT.
  const int generic = GenericVirtualKey(vk);
  // An Alt key counts as held for its own press and release.
  const bool altKey = generic == VK_MENU;
  // The key state is updated before the modifier checks, so a key counts for itself. Pressing
  // Control while Alt is held gives WM_KEYDOWN. An Alt release no longer sees Alt held here, hence
  // altKey above.
  SetVirtualKeyDown(vk, down);
  const bool alt = altKey || IsVirtualKeyDown(VK_MENU);
  const bool ctrl = IsVirtualKeyDown(VK_CONTROL);
  const bool sys = generic == VK_F10 || (alt && !ctrl);
  LPARAM lParam = 1;  // repeat count
  // The low 8 bits of the scancode go to bits 16-23: an unrepeated press with scancode 4 gives
  // 0x40001.
  lParam |= static_cast<LPARAM>(k.keysym.scancode & 0xFF) << 16;
  if (alt) lParam |= kKeyAltDown;
  if (down) {
    if (k.repeat) lParam |= kKeyWasDown;
  } else {
    // A release always sets both the previous-state and the transition bits.
    lParam |= kKeyWasDown | kKeyReleased;
  }
  uint32_t message;
  if (down) message = sys ? WM_SYSKEYDOWN : WM_KEYDOWN;
  else message = sys ? WM_SYSKEYUP : WM_KEYUP;
  Push(out, message, static_cast<WPARAM>(generic), lParam);
}

void TranslateButton(const SDL_MouseButtonEvent& b, bool down, std::vector<Msg>& out) {
  uint32_t message;
  int vk;
  switch (b.button) {
    case SDL_BUTTON_LEFT:
      message = down ? WM_LBUTTONDOWN : WM_LBUTTONUP;
      vk = VK_LBUTTON;
      break;
    case SDL_BUTTON_RIGHT:
      message = down ? WM_RBUTTONDOWN : WM_RBUTTONUP;
      vk = VK_RBUTTON;
      break;
    case SDL_BUTTON_MIDDLE:
      message = down ? WM_MBUTTONDOWN : WM_MBUTTONUP;
      vk = VK_MBUTTON;
      break;
    default: return;
  }
  SetVirtualKeyDown(vk, down);
  Push(out, message, 0, MakeLParam(b.x, b.y));
}

}  // namespace

void TranslateEvent(const SDL_Event& ev, std::vector<Msg>& out) {
  switch (ev.type) {
    case SDL_KEYDOWN: TranslateKey(ev.key, true, out); break;
    case SDL_KEYUP: TranslateKey(ev.key, false, out); break;
    case SDL_TEXTINPUT: {
      // Alt with a letter is a menu accelerator, not text (AltGr still types).
      if (IsVirtualKeyDown(VK_LMENU) && !IsVirtualKeyDown(VK_CONTROL)) break;
      // One WM_CHAR per UTF-16 unit, so a character outside the BMP gives two messages.
      for (char16_t u : lang::Utf8ToWide(ev.text.text)) Push(out, WM_CHAR, u, 1);
      break;
    }
    case SDL_MOUSEMOTION: Push(out, WM_MOUSEMOVE, 0, MakeLParam(ev.motion.x, ev.motion.y)); break;
    case SDL_MOUSEBUTTONDOWN: TranslateButton(ev.button, true, out); break;
    case SDL_MOUSEBUTTONUP: TranslateButton(ev.button, false, out); break;
    case SDL_MOUSEWHEEL: {
      int32_t y = ev.wheel.y;
      if (ev.wheel.direction == SDL_MOUSEWHEEL_FLIPPED) y = -y;
      if (y == 0) break;
      // Clamped because the delta is packed into 16 bits. One notch down (y = -1) gives -120,
      // stored as 0xFF88 in the high word, so wParam is 0xFF880000.
      int32_t delta = std::clamp(y * kWheelDelta, -32768, 32767);
      Push(out, WM_MOUSEWHEEL, static_cast<WPARAM>(static_cast<uint16_t>(delta)) << 16, 0);
      break;
    }
    case SDL_DROPFILE: {
      if (ev.drop.file) {
        Msg m;
        m.message = WM_DROPFILES;
        m.files.emplace_back(ev.drop.file);
        out.push_back(std::move(m));
      }
      break;
    }
    case SDL_WINDOWEVENT:
      switch (ev.window.event) {
        case SDL_WINDOWEVENT_FOCUS_GAINED: Push(out, WM_ACTIVATE, WA_ACTIVE, 0); break;
        case SDL_WINDOWEVENT_FOCUS_LOST:
          // Clearing on focus loss keeps keys that were held at that moment from counting as down
          // afterwards.
          ClearVirtualKeyState();
          Push(out, WM_ACTIVATE, WA_INACTIVE, 0);
          break;
        case SDL_WINDOWEVENT_MINIMIZED: Push(out, WM_SIZE, SIZE_MINIMIZED, 0); break;
        case SDL_WINDOWEVENT_MAXIMIZED: Push(out, WM_SIZE, SIZE_MAXIMIZED, 0); break;
        case SDL_WINDOWEVENT_RESTORED: Push(out, WM_SIZE, SIZE_RESTORED, 0); break;
        case SDL_WINDOWEVENT_CLOSE: Push(out, WM_CLOSE, 0, 0); break;
        case SDL_WINDOWEVENT_LEAVE: Push(out, WM_MOUSELEAVE, 0, 0); break;
        default: break;
      }
      break;
    default: break;
  }
}

}  // namespace win
