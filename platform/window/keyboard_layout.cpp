// The keyboard layout: which character a key gives with Shift, Ctrl and
// Caps Lock (a US layout; characters beyond it arrive as typed characters).
#include "platform/window/internal.h"

namespace plat {
namespace win {

// Turns a virtual key and its modifiers into one character, by range checks for letters and digits
// and by tables for the rest. key_scan runs the same mapping backwards by trying keys until one
// gives the character, so a change to the tables changes both directions. A result of -1 means no
// character.
struct OemKey {
  uint16_t vk;
  char plain, shifted, control;  // control 0: none
};

static const OemKey kOemKeys[] = {
    {VK_OEM_1, ';', ':', 0},      {VK_OEM_PLUS, '=', '+', 0},   {VK_OEM_COMMA, ',', '<', 0},
    {VK_OEM_MINUS, '-', '_', 0},  {VK_OEM_PERIOD, '.', '>', 0}, {VK_OEM_2, '/', '?', 0},
    {VK_OEM_3, '`', '~', 0},      {VK_OEM_4, '[', '{', 27},     {VK_OEM_5, '\\', '|', 28},
    {VK_OEM_6, ']', '}', 29},     {VK_OEM_7, '\'', '"', 0},
};

static const char kShiftedDigits[] = ")!@#$%^&*(";

static const struct {
  uint16_t vk;
  int plain, control;  // -1: no character
} kControlKeys[] = {
    {VK_SPACE, ' ', ' '}, {VK_RETURN, 13, 10}, {VK_BACK, 8, 127}, {VK_TAB, 9, -1},
    {VK_ESCAPE, 27, 27},  {VK_CANCEL, 3, 3},   {VK_MULTIPLY, '*', -1}, {VK_ADD, '+', -1},
    {VK_SUBTRACT, '-', -1}, {VK_DECIMAL, '.', -1}, {VK_DIVIDE, '/', -1},
};

int layout_char(uint16_t vk, bool shift, bool ctrl, bool caps) {
  if (vk >= 'A' && vk <= 'Z') {
    if (ctrl) return vk - 'A' + 1;
    // Shift and Caps Lock cancel each other: either alone gives 'A', both together give 'a'.
    return (shift != caps) ? vk : vk - 'A' + 'a';
  }
  if (vk >= '0' && vk <= '9') {
    if (ctrl) return -1;
    return shift ? kShiftedDigits[vk - '0'] : vk;
  }
  if (vk >= VK_NUMPAD0 && vk <= VK_NUMPAD0 + 9) return ctrl ? -1 : '0' + (vk - VK_NUMPAD0);
  for (const auto& k : kControlKeys)
    if (k.vk == vk) return ctrl ? k.control : k.plain;
  // The table's 0 for Ctrl becomes -1 here; kControlKeys stores -1 directly.
  for (const auto& k : kOemKeys)
    if (k.vk == vk) return ctrl ? (k.control ? k.control : -1) : (shift ? k.shifted : k.plain);
  return -1;
}

}  // namespace win

using namespace win;

// Gives the key in the low byte and Shift in bit 8, or -1. The lowest key wins: '*' is found on
// Shift+8 as 0x138 before the numeric pad is reached.
int16_t key_scan(uint8_t ch) {
  for (int vk = 1; vk < 256; ++vk)
    for (int shift = 0; shift < 2; ++shift)
      if (layout_char(static_cast<uint16_t>(vk), shift != 0, false, false) == ch)
        return static_cast<int16_t>(vk | (shift << 8));
  return -1;
}

}  // namespace plat
