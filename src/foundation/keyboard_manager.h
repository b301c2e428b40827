#pragma once
// Keyboard input: 512 key records indexed by Windows virtual-key code, characters,
// sent to self-registering listeners. Also the modifier and clipboard helpers.
#include <cstdint>
#include <string>
#include <vector>

namespace input {

struct KeyState {
  int32_t key = 0;      // its index (virtual-key code)
  uint8_t changed = 0;  // pressed or released since the last Update
  uint8_t down = 0;
  float time = 0.0f;    // frame timer's total time at the last change
};

class KeyboardManager;

// Registers itself with the manager when constructed, unregisters when destroyed.
class KeyboardListener {
 public:
  KeyboardListener();
  virtual ~KeyboardListener();
  KeyboardListener(const KeyboardListener&) = delete;
  KeyboardListener& operator=(const KeyboardListener&) = delete;

  virtual void KeyDown(const KeyState& key) {}
  virtual void KeyUp(const KeyState& key) {}
  virtual void Char(int32_t code) {}
  virtual void KeyHeld(const KeyState& key) {}
  virtual void SpareKeyEvent() {}  // never sent

  void SetEnabled(bool enabled) { m_enabled = enabled ? 1 : 0; }
  bool IsEnabled() const { return m_enabled != 0; }

  uint8_t m_enabled;
  KeyboardManager* m_pManager;
};

class KeyboardManager {
 public:
  static constexpr int32_t kKeyCount = 512;

  static KeyboardManager& GetInstance();

  // Fed by the window layer with virtual-key codes; codes of 512 and above are ignored.
  void KeyDown(int32_t code);
  void KeyUp(int32_t code);
  // A character (UTF-16 code unit); codes below 32 are dropped.
  void Char(int32_t code);

  // Once per frame: KeyHeld for held keys, or releases everything while the window is inactive.
  void Update();

  void AddListener(KeyboardListener* listener);
  void RemoveListener(KeyboardListener* listener);

  // Record of a key; codes out of range give an empty record.
  const KeyState& GetKeyState(int32_t code) const;
  bool IsKeyDown(int32_t code) const { return GetKeyState(code).down != 0; }

 private:
  KeyboardManager();
  KeyboardManager(const KeyboardManager&) = delete;
  KeyboardManager& operator=(const KeyboardManager&) = delete;

  KeyState m_keys[kKeyCount];
  // Removal erases the entry; addition appends when absent.
  std::vector<KeyboardListener*> m_listeners;
};

// Either Control key is down.
bool IsControlDown();
// Either Shift key is down.
bool IsShiftDown();
// Clipboard text as UTF-8; true when it is not empty, false when the clipboard cannot be read.
bool GetClipboardText(std::string& out);
// Puts wide text on the clipboard; false when the clipboard cannot be written.
bool SetClipboardText(const std::u16string& text);

}  // namespace input
