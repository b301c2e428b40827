/*
 * Maps SDL key events to Windows virtual-key codes and keeps a process-wide table of which codes
 * are held. VirtualKeyFromSdl tries the keycode first and then the physical position, so keys keep
 * a code on layouts that type other characters. Callers record sided codes with SetVirtualKeyDown.
 * IsVirtualKeyDown and GetAsyncKeyState read them back, counting either side for Shift, Control
 * and Alt, and ClearVirtualKeyState empties the table.
 */
#include "platform/window/virtual_keys.h"

#include <SDL_keyboard.h>

#include <bitset>

namespace win {

namespace {

// One row of keycode to virtual key. Several keycodes may share a code, as the three Enter keys
// do.
struct KeyPair {
  SDL_Keycode key;
  int vk;
};

// Keys named by their keycode.
constexpr KeyPair kKeycodes[] = {
    {SDLK_BACKSPACE, VK_BACK},
    {SDLK_TAB, VK_TAB},
    {SDLK_CLEAR, VK_CLEAR},
    {SDLK_RETURN, VK_RETURN},
    {SDLK_RETURN2, VK_RETURN},
    {SDLK_KP_ENTER, VK_RETURN},
    {SDLK_PAUSE, VK_PAUSE},
    {SDLK_CAPSLOCK, VK_CAPITAL},
    {SDLK_ESCAPE, VK_ESCAPE},
    {SDLK_SPACE, VK_SPACE},
    {SDLK_PAGEUP, VK_PRIOR},
    {SDLK_PAGEDOWN, VK_NEXT},
    {SDLK_END, VK_END},
    {SDLK_HOME, VK_HOME},
    {SDLK_LEFT, VK_LEFT},
    {SDLK_UP, VK_UP},
    {SDLK_RIGHT, VK_RIGHT},
    {SDLK_DOWN, VK_DOWN},
    {SDLK_SELECT, VK_SELECT},
    {SDLK_EXECUTE, VK_EXECUTE},
    {SDLK_PRINTSCREEN, VK_SNAPSHOT},
    {SDLK_INSERT, VK_INSERT},
    {SDLK_DELETE, VK_DELETE},
    {SDLK_HELP, VK_HELP},
    {SDLK_LGUI, VK_LWIN},
    {SDLK_RGUI, VK_RWIN},
    {SDLK_APPLICATION, VK_APPS},
    {SDLK_MENU, VK_APPS},
    {SDLK_SLEEP, VK_SLEEP},
    {SDLK_KP_0, VK_NUMPAD0},
    {SDLK_KP_1, VK_NUMPAD1},
    {SDLK_KP_2, VK_NUMPAD2},
    {SDLK_KP_3, VK_NUMPAD3},
    {SDLK_KP_4, VK_NUMPAD4},
    {SDLK_KP_5, VK_NUMPAD5},
    {SDLK_KP_6, VK_NUMPAD6},
    {SDLK_KP_7, VK_NUMPAD7},
    {SDLK_KP_8, VK_NUMPAD8},
    {SDLK_KP_9, VK_NUMPAD9},
    {SDLK_KP_MULTIPLY, VK_MULTIPLY},
    {SDLK_KP_PLUS, VK_ADD},
    {SDLK_SEPARATOR, VK_SEPARATOR},
    {SDLK_KP_COMMA, VK_SEPARATOR},
    {SDLK_KP_MINUS, VK_SUBTRACT},
    {SDLK_KP_PERIOD, VK_DECIMAL},
    {SDLK_KP_DECIMAL, VK_DECIMAL},
    {SDLK_KP_DIVIDE, VK_DIVIDE},
    {SDLK_KP_EQUALS, VK_OEM_PLUS},
    {SDLK_KP_CLEAR, VK_CLEAR},
    {SDLK_F1, VK_F1},
    {SDLK_F2, VK_F2},
    {SDLK_F3, VK_F3},
    {SDLK_F4, VK_F4},
    {SDLK_F5, VK_F5},
    {SDLK_F6, VK_F6},
    {SDLK_F7, VK_F7},
    {SDLK_F8, VK_F8},
    {SDLK_F9, VK_F9},
    {SDLK_F10, VK_F10},
    {SDLK_F11, VK_F11},
    {SDLK_F12, VK_F12},
    {SDLK_F13, VK_F13},
    {SDLK_F14, VK_F14},
    {SDLK_F15, VK_F15},
    {SDLK_F16, VK_F16},
    {SDLK_F17, VK_F17},
    {SDLK_F18, VK_F18},
    {SDLK_F19, VK_F19},
    {SDLK_F20, VK_F20},
    {SDLK_F21, VK_F21},
    {SDLK_F22, VK_F22},
    {SDLK_F23, VK_F23},
    {SDLK_F24, VK_F24},
    {SDLK_NUMLOCKCLEAR, VK_NUMLOCK},
    {SDLK_SCROLLLOCK, VK_SCROLL},
    {SDLK_LSHIFT, VK_LSHIFT},
    {SDLK_RSHIFT, VK_RSHIFT},
    {SDLK_LCTRL, VK_LCONTROL},
    {SDLK_RCTRL, VK_RCONTROL},
    {SDLK_LALT, VK_LMENU},
    {SDLK_RALT, VK_RMENU},
    {SDLK_MODE, VK_RMENU},
    {SDLK_AC_BACK, VK_BROWSER_BACK},
    {SDLK_AC_FORWARD, VK_BROWSER_FORWARD},
    {SDLK_AC_REFRESH, VK_BROWSER_REFRESH},
    {SDLK_AC_STOP, VK_BROWSER_STOP},
    {SDLK_AC_SEARCH, VK_BROWSER_SEARCH},
    {SDLK_AC_BOOKMARKS, VK_BROWSER_FAVORITES},
    {SDLK_AC_HOME, VK_BROWSER_HOME},
    {SDLK_AUDIOMUTE, VK_VOLUME_MUTE},
    {SDLK_MUTE, VK_VOLUME_MUTE},
    {SDLK_VOLUMEDOWN, VK_VOLUME_DOWN},
    {SDLK_VOLUMEUP, VK_VOLUME_UP},
    {SDLK_AUDIONEXT, VK_MEDIA_NEXT_TRACK},
    {SDLK_AUDIOPREV, VK_MEDIA_PREV_TRACK},
    {SDLK_AUDIOSTOP, VK_MEDIA_STOP},
    {SDLK_AUDIOPLAY, VK_MEDIA_PLAY_PAUSE},
    {SDLK_MAIL, VK_LAUNCH_MAIL},
    {SDLK_MEDIASELECT, VK_LAUNCH_MEDIA_SELECT},
    {SDLK_COMPUTER, VK_LAUNCH_APP1},
    {SDLK_CALCULATOR, VK_LAUNCH_APP2},
    {SDLK_CANCEL, VK_CANCEL},
    {SDLK_CRSEL, VK_CRSEL},
    {SDLK_EXSEL, VK_EXSEL},
    {SDLK_SEMICOLON, VK_OEM_1},
    {SDLK_COLON, VK_OEM_1},
    {SDLK_EQUALS, VK_OEM_PLUS},
    {SDLK_PLUS, VK_OEM_PLUS},
    {SDLK_COMMA, VK_OEM_COMMA},
    {SDLK_LESS, VK_OEM_COMMA},
    {SDLK_MINUS, VK_OEM_MINUS},
    {SDLK_UNDERSCORE, VK_OEM_MINUS},
    {SDLK_PERIOD, VK_OEM_PERIOD},
    {SDLK_GREATER, VK_OEM_PERIOD},
    {SDLK_SLASH, VK_OEM_2},
    {SDLK_QUESTION, VK_OEM_2},
    {SDLK_BACKQUOTE, VK_OEM_3},
    {SDLK_LEFTBRACKET, VK_OEM_4},
    {SDLK_BACKSLASH, VK_OEM_5},
    {SDLK_RIGHTBRACKET, VK_OEM_6},
    {SDLK_QUOTE, VK_OEM_7},
    {SDLK_QUOTEDBL, VK_OEM_7},
};

// One row of position to virtual key, used only after the keycode matched nothing.
struct ScanPair {
  SDL_Scancode sc;
  int vk;
};

// Keys the layout gives no known keycode, by position (US layout).
constexpr ScanPair kScancodes[] = {
    {SDL_SCANCODE_SEMICOLON, VK_OEM_1},     {SDL_SCANCODE_EQUALS, VK_OEM_PLUS},
    {SDL_SCANCODE_COMMA, VK_OEM_COMMA},     {SDL_SCANCODE_MINUS, VK_OEM_MINUS},
    {SDL_SCANCODE_PERIOD, VK_OEM_PERIOD},   {SDL_SCANCODE_SLASH, VK_OEM_2},
    {SDL_SCANCODE_GRAVE, VK_OEM_3},         {SDL_SCANCODE_LEFTBRACKET, VK_OEM_4},
    {SDL_SCANCODE_BACKSLASH, VK_OEM_5},     {SDL_SCANCODE_NONUSHASH, VK_OEM_5},
    {SDL_SCANCODE_RIGHTBRACKET, VK_OEM_6},  {SDL_SCANCODE_APOSTROPHE, VK_OEM_7},
    {SDL_SCANCODE_NONUSBACKSLASH, VK_OEM_102}, {SDL_SCANCODE_INTERNATIONAL1, VK_OEM_102},
    {SDL_SCANCODE_LANG1, VK_HANGUL},        {SDL_SCANCODE_LANG2, VK_HANJA},
    {SDL_SCANCODE_INTERNATIONAL2, VK_KANA}, {SDL_SCANCODE_INTERNATIONAL4, VK_CONVERT},
    {SDL_SCANCODE_INTERNATIONAL5, VK_NONCONVERT},
};

// Indexed by virtual-key code 1 to 255. The bits of the generic Shift, Control and Alt codes are
// never read.
std::bitset<256> g_keyDown;

}  // namespace

int VirtualKeyFromSdl(SDL_Keycode key, SDL_Scancode scancode) {
  // SDL letter keycodes are lower-case characters while virtual keys use upper case, so SDLK_b
  // gives 'B'.
  if (key >= SDLK_a && key <= SDLK_z) return 'A' + (key - SDLK_a);
  // Digits map to their own characters, '0' to '9'.
  if (key >= SDLK_0 && key <= SDLK_9) return '0' + (key - SDLK_0);
  // Linear scan; the first matching row wins.
  for (const KeyPair& p : kKeycodes)
    if (p.key == key) return p.vk;
  // Letters and digits of another layout's character keys: their position.
  if (scancode >= SDL_SCANCODE_A && scancode <= SDL_SCANCODE_Z) return 'A' + (scancode - SDL_SCANCODE_A);
  // SDL numbers the digit scancodes 1 to 9 and then 0, so 0 is handled on its own below.
  if (scancode >= SDL_SCANCODE_1 && scancode <= SDL_SCANCODE_9) return '1' + (scancode - SDL_SCANCODE_1);
  if (scancode == SDL_SCANCODE_0) return '0';
  for (const ScanPair& p : kScancodes)
    if (p.sc == scancode) return p.vk;
  // Anything else with a keycode of its own (derived from the scancode).
  SDL_Keycode fromScan = SDL_GetKeyFromScancode(scancode);
  // The layout's keycode for this position is tried only when it differs from the event's keycode,
  // which already failed the table. Keys still unknown yield 0, and TranslateKey drops them.
  if (fromScan != key && fromScan != SDLK_UNKNOWN) {
    for (const KeyPair& p : kKeycodes)
      if (p.key == fromScan) return p.vk;
  }
  return 0;
}

// Folds left and right Shift, Control and Alt into their side-less codes; other codes pass through
// unchanged.
int GenericVirtualKey(int vk) {
  switch (vk) {
    case VK_LSHIFT:
    case VK_RSHIFT: return VK_SHIFT;
    case VK_LCONTROL:
    case VK_RCONTROL: return VK_CONTROL;
    case VK_LMENU:
    case VK_RMENU: return VK_MENU;
    default: return vk;
  }
}

void SetVirtualKeyDown(int vk, bool down) {
  // Codes outside 1 to 255 are ignored rather than indexing past the table.
  if (vk <= 0 || vk > 255) return;
  g_keyDown[static_cast<size_t>(vk)] = down;
}

bool IsVirtualKeyDown(int vk) {
  switch (vk) {
    // Either side counts, so releasing one Shift while the other is held keeps Shift down.
    case VK_SHIFT: return g_keyDown[VK_LSHIFT] || g_keyDown[VK_RSHIFT];
    case VK_CONTROL: return g_keyDown[VK_LCONTROL] || g_keyDown[VK_RCONTROL];
    case VK_MENU: return g_keyDown[VK_LMENU] || g_keyDown[VK_RMENU];
    // Any other code reads its own bit, so VK_LSHIFT still reports the left key alone.
    default: return vk > 0 && vk <= 255 && g_keyDown[static_cast<size_t>(vk)];
  }
}

// Only the high bit is ever set, which reads as a negative int16_t.
int16_t GetAsyncKeyState(int vk) { return IsVirtualKeyDown(vk) ? static_cast<int16_t>(0x8000) : 0; }

// Marks every key as up, as done when the window loses focus.
void ClearVirtualKeyState() { g_keyDown.reset(); }

}  // namespace win
