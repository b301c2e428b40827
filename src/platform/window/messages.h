#pragma once
// Window messages in the Windows numbering, made from SDL events by the pump.
#include <cstdint>
#include <string>
#include <vector>

union SDL_Event;

namespace win {

using WPARAM = uint64_t;
using LPARAM = int64_t;
using LRESULT = int64_t;

enum : uint32_t {
  WM_SIZE = 0x0005,
  WM_ACTIVATE = 0x0006,
  WM_CLOSE = 0x0010,
  WM_NCMOUSEMOVE = 0x00A0,
  WM_KEYDOWN = 0x0100,
  WM_KEYUP = 0x0101,
  WM_CHAR = 0x0102,
  WM_SYSKEYDOWN = 0x0104,
  WM_SYSKEYUP = 0x0105,
  WM_MOUSEMOVE = 0x0200,
  WM_LBUTTONDOWN = 0x0201,
  WM_LBUTTONUP = 0x0202,
  WM_RBUTTONDOWN = 0x0204,
  WM_RBUTTONUP = 0x0205,
  WM_MBUTTONDOWN = 0x0207,
  WM_MBUTTONUP = 0x0208,
  WM_MOUSEWHEEL = 0x020A,
  WM_DROPFILES = 0x0233,
  WM_NCMOUSELEAVE = 0x02A2,
  WM_MOUSELEAVE = 0x02A3,
};

enum : uint32_t { WA_INACTIVE = 0, WA_ACTIVE = 1, WA_CLICKACTIVE = 2 };
enum : uint32_t { SIZE_RESTORED = 0, SIZE_MINIMIZED = 1, SIZE_MAXIMIZED = 2, SIZE_MAXSHOW = 3, SIZE_MAXHIDE = 4 };

// Key-message lParam bits.
inline constexpr LPARAM kKeyAltDown = LPARAM(1) << 29;
inline constexpr LPARAM kKeyWasDown = LPARAM(1) << 30;
inline constexpr LPARAM kKeyReleased = LPARAM(1) << 31;
inline constexpr int kWheelDelta = 120;

inline constexpr uint32_t LoWord(uint64_t v) { return static_cast<uint32_t>(v & 0xFFFFu); }
inline constexpr uint32_t HiWord(uint64_t v) { return static_cast<uint32_t>((v >> 16) & 0xFFFFu); }
inline constexpr LPARAM MakeLParam(int32_t lo, int32_t hi) {
  return static_cast<LPARAM>((static_cast<uint32_t>(lo) & 0xFFFFu) | ((static_cast<uint32_t>(hi) & 0xFFFFu) << 16));
}
// Signed 16-bit x and y of a mouse lParam.
inline constexpr int32_t GetXLParam(LPARAM l) { return static_cast<int16_t>(l & 0xFFFF); }
inline constexpr int32_t GetYLParam(LPARAM l) { return static_cast<int16_t>((l >> 16) & 0xFFFF); }

struct Msg {
  uint32_t message = 0;
  WPARAM wParam = 0;
  LPARAM lParam = 0;
  std::vector<std::string> files;  // WM_DROPFILES only; wParam then points at it
};

// Appends the messages one SDL event stands for (none, one, or one per UTF-16 unit of
// typed text). Keys become WM_KEYDOWN/UP, or WM_SYSKEYDOWN/UP while Alt is held without
// Control and for F10, carrying the generic virtual-key code; the pump keeps the key
// state it needs (left and right apart) through win::SetVirtualKeyDown.
void TranslateEvent(const SDL_Event& ev, std::vector<Msg>& out);

}  // namespace win
