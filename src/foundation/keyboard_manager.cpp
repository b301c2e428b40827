/*
 * Keeps 512 key records fed with virtual-key codes by the window layer. It forwards transitions,
 * characters and held keys to listeners that register themselves when constructed. KeyDown and
 * KeyUp notify only on a real change and stamp the frame timer's total time. Update must run once
 * per frame: it clears the changed flags and sends KeyHeld, or releases every key while the window
 * is inactive. The clipboard helpers go through SDL and need its video subsystem initialised.
 */
#include "foundation/keyboard_manager.h"

#include <SDL.h>

#include <algorithm>

#include "foundation/frame_timer.h"
#include "foundation/game_application.h"
#include "foundation/strman.h"
#include "foundation/window_handler_win32.h"
#include "platform/window/virtual_keys.h"

namespace input {

namespace {

// The window handler's inactive flag: set once a frame while the window has no focus.
bool WindowInactive() {
  WindowHandler* h = g_pGameApp ? g_pGameApp->GetHandler() : nullptr;
  return h && h->IsInactive();
}

}  // namespace

// Starts enabled. The manager pointer is kept so the destructor unregisters from the same
// singleton.
KeyboardListener::KeyboardListener() : m_enabled(1), m_pManager(&KeyboardManager::GetInstance()) {
  m_pManager->AddListener(this);
}

KeyboardListener::~KeyboardListener() { m_pManager->RemoveListener(this); }

KeyboardManager& KeyboardManager::GetInstance() {
  static KeyboardManager instance;
  return instance;
}

KeyboardManager::KeyboardManager() {
  // Each record's key field holds its own index, so a listener can tell which key a KeyState
  // describes.
  for (int32_t i = 0; i < kKeyCount; ++i) m_keys[i].key = i;
}

void KeyboardManager::AddListener(KeyboardListener* listener) {
  if (!listener) return;
  if (std::find(m_listeners.begin(), m_listeners.end(), listener) == m_listeners.end())
    m_listeners.push_back(listener);
}

void KeyboardManager::RemoveListener(KeyboardListener* listener) {
  auto it = std::find(m_listeners.begin(), m_listeners.end(), listener);
  if (it != m_listeners.end()) m_listeners.erase(it);
}

// Walks by index and re-reads the size, so listeners added or removed during the walk
// change the list in place without invalidating it.
template <typename Fn>
static void ForEach(std::vector<KeyboardListener*>& list, Fn fn) {
  for (size_t i = 0; i < list.size(); ++i) {
    KeyboardListener* l = list[i];
    if (l && l->m_enabled) fn(l);
  }
}

const KeyState& KeyboardManager::GetKeyState(int32_t code) const {
  static const KeyState none{};
  if (code < 0 || code >= kKeyCount) return none;
  return m_keys[code];
}

void KeyboardManager::KeyDown(int32_t code) {
  if (code < 0 || code >= kKeyCount) return;
  KeyState& k = m_keys[code];
  // A repeated KeyDown on a held key leaves changed at 0 and returns without notifying or
  // restamping the time.
  k.changed = k.down ? 0 : 1;
  k.down = 1;
  if (!k.changed) return;
  k.time = util::FrameTimer::GetInstance().GetTotalTime();
  ForEach(m_listeners, [&](KeyboardListener* l) { l->KeyDown(k); });
}

void KeyboardManager::KeyUp(int32_t code) {
  if (code < 0 || code >= kKeyCount) return;
  KeyState& k = m_keys[code];
  // A KeyUp for a key that is not down sets changed to 0 and calls no listener.
  k.changed = k.down ? 1 : 0;
  k.down = 0;
  if (!k.changed) return;
  k.time = util::FrameTimer::GetInstance().GetTotalTime();
  ForEach(m_listeners, [&](KeyboardListener* l) { l->KeyUp(k); });
}

void KeyboardManager::Char(int32_t code) {
  if (code < 32) return;
  ForEach(m_listeners, [&](KeyboardListener* l) { l->Char(code); });
}

void KeyboardManager::Update() {
  if (WindowInactive()) {
    // Keys are cleared without KeyUp calls, so listeners see no release for keys held when focus
    // was lost.
    for (KeyState& k : m_keys) {
      k.changed = 0;
      k.down = 0;
    }
    return;
  }
  for (KeyState& k : m_keys) {
    k.changed = 0;
    if (k.down) ForEach(m_listeners, [&](KeyboardListener* l) { l->KeyHeld(k); });
  }
}

bool IsControlDown() { return win::IsVirtualKeyDown(VK_LCONTROL) || win::IsVirtualKeyDown(VK_RCONTROL); }

bool IsShiftDown() { return win::IsVirtualKeyDown(VK_LSHIFT) || win::IsVirtualKeyDown(VK_RSHIFT); }

bool GetClipboardText(std::string& out) {
  if (!SDL_WasInit(SDL_INIT_VIDEO)) return false;
  char* text = SDL_GetClipboardText();
  if (!text) return false;
  out.assign(text);
  // SDL allocates the returned text; it is freed once copied into out.
  SDL_free(text);
  return !out.empty();
}

bool SetClipboardText(const std::u16string& text) {
  if (!SDL_WasInit(SDL_INIT_VIDEO)) return false;
  return SDL_SetClipboardText(lang::WideToUtf8Unlimited(text).c_str()) == 0;
}

}  // namespace input
