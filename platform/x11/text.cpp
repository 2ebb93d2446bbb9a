// Keys at the X11 edge: keysyms to Windows ANSI bytes and virtual keys.
#include <X11/keysym.h>

#include "platform/ansi.h"
#include "platform/window/keys.h"
#include "platform/x11/x11_backend.h"

namespace plat {

// Keysyms of Latin-1 are their code points; newer ones carry Unicode.
uint8_t x11_keysym_to_ansi(unsigned long sym) {
  if ((sym >= 0x20 && sym < 0x7F) || (sym >= 0xA0 && sym < 0x100)) return static_cast<uint8_t>(sym);
  // A keysym with 0x01 in its top byte carries the code point in the low 24 bits: 0x010000E9 is
  // U+00E9. A negative answer from the conversion becomes 0, which stands for no byte.
  if ((sym & 0xFF000000) == 0x01000000) {
    int b = ansi_from_code_point(static_cast<uint32_t>(sym & 0xFFFFFF));
    return b < 0 ? 0 : static_cast<uint8_t>(b);
  }
  // The older euro keysym, 0x20AC, has no 0x01 top byte and lies above Latin-1, so both tests
  // before miss it.
  if (sym == XK_EuroSign) return 0x80;
  return 0;
}

// Left and right modifiers share one virtual key, as do keypad and main navigation keys, so the
// side or pad is lost here.
static const struct {
  unsigned long sym;
  uint16_t vk;
} kSpecialKeys[] = {
    {XK_BackSpace, VK_BACK},   {XK_Tab, VK_TAB},         {XK_ISO_Left_Tab, VK_TAB},
    {XK_Return, VK_RETURN},    {XK_KP_Enter, VK_RETURN}, {XK_Escape, VK_ESCAPE},
    {XK_Pause, VK_PAUSE},      {XK_Caps_Lock, VK_CAPITAL}, {XK_Num_Lock, VK_NUMLOCK},
    {XK_Scroll_Lock, VK_SCROLL}, {XK_Print, VK_SNAPSHOT},  {XK_Shift_L, VK_SHIFT},
    {XK_Shift_R, VK_SHIFT},    {XK_Control_L, VK_CONTROL}, {XK_Control_R, VK_CONTROL},
    {XK_Alt_L, VK_MENU},       {XK_Alt_R, VK_MENU},      {XK_Meta_L, VK_MENU},
    {XK_Prior, VK_PRIOR},      {XK_Next, VK_NEXT},       {XK_End, VK_END},
    {XK_Home, VK_HOME},        {XK_Left, VK_LEFT},       {XK_Up, VK_UP},
    {XK_Right, VK_RIGHT},      {XK_Down, VK_DOWN},       {XK_Insert, VK_INSERT},
    {XK_Delete, VK_DELETE},    {XK_Help, VK_HELP},       {XK_KP_Prior, VK_PRIOR},
    {XK_KP_Next, VK_NEXT},     {XK_KP_End, VK_END},      {XK_KP_Home, VK_HOME},
    {XK_KP_Left, VK_LEFT},     {XK_KP_Up, VK_UP},        {XK_KP_Right, VK_RIGHT},
    {XK_KP_Down, VK_DOWN},     {XK_KP_Insert, VK_INSERT}, {XK_KP_Delete, VK_DELETE},
    {XK_KP_Begin, VK_CLEAR},   {XK_KP_Multiply, VK_MULTIPLY}, {XK_KP_Add, VK_ADD},
    {XK_KP_Subtract, VK_SUBTRACT}, {XK_KP_Decimal, VK_DECIMAL}, {XK_KP_Divide, VK_DIVIDE},
};

uint16_t x11_special_vk(unsigned long sym) {
  // Both numberings run in step, so an offset is enough: XK_F3 is 2 past XK_F1 and gives VK_F1 +
  // 2.
  if (sym >= XK_F1 && sym <= XK_F12) return static_cast<uint16_t>(VK_F1 + (sym - XK_F1));
  if (sym >= XK_KP_0 && sym <= XK_KP_9) return static_cast<uint16_t>(VK_NUMPAD0 + (sym - XK_KP_0));
  for (const auto& k : kSpecialKeys)
    if (k.sym == sym) return k.vk;
  return 0;
}

// Holds unshifted characters only: ':' has no row, so x11_char_vk answers 0 for it.
static const struct {
  char ch;
  uint16_t vk;
} kPunctuation[] = {
    {';', VK_OEM_1}, {'=', VK_OEM_PLUS},  {',', VK_OEM_COMMA}, {'-', VK_OEM_MINUS},
    {'.', VK_OEM_PERIOD}, {'/', VK_OEM_2}, {'`', VK_OEM_3},    {'[', VK_OEM_4},
    {'\\', VK_OEM_5}, {']', VK_OEM_6},    {'\'', VK_OEM_7},    {' ', VK_SPACE},
};

uint16_t x11_char_vk(unsigned long sym) {
  // Letter keys are numbered by their capitals, so 'a' (0x61) and 'A' both give 0x41.
  if (sym >= 'a' && sym <= 'z') return static_cast<uint16_t>(sym - 'a' + 'A');
  if ((sym >= 'A' && sym <= 'Z') || (sym >= '0' && sym <= '9')) return static_cast<uint16_t>(sym);
  for (const auto& p : kPunctuation)
    if (static_cast<unsigned long>(static_cast<unsigned char>(p.ch)) == sym) return p.vk;
  return 0;
}

static bool x11_letter_or_digit(uint16_t vk) { return (vk >= 'A' && vk <= 'Z') || (vk >= '0' && vk <= '9'); }

uint16_t x11_levels_vk(const unsigned long* keysyms, int count) {
  uint16_t first = 0;
  for (int i = 0; i < count; ++i) {
    // A punctuation level is kept but does not end the search: for '-' then '6', VK_OEM_MINUS
    // waits in first until '6' returns at once. With ';' then ':' the loop runs out and VK_OEM_1
    // is the answer.
    uint16_t vk = x11_char_vk(keysyms[i]);
    if (x11_letter_or_digit(vk)) return vk;
    if (!first) first = vk;
  }
  return first;
}

}  // namespace plat
