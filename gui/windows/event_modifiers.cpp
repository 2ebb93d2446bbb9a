// The modifier word, from the key state as of the message being handled.
#include "gui/windows/event_modifiers.h"

#include "platform/window.h"

using namespace plat;

namespace {

struct ModifierBit {
  int vk;
  bool toggled;  // the toggle bit counts, not the key being down
  uint16_t bit;
};

// In the order the word is built.
constexpr ModifierBit kModifierBits[] = {
    {VK_SHIFT, false, kModShift},
    {VK_CONTROL, false, kModCtrl},
    {VK_MENU, false, kModAlt},
    {VK_CAPITAL, true, kModCapsLock},
};

}  // namespace

uint16_t event_modifiers() {
  uint16_t word = 0;
  for (const ModifierBit& m : kModifierBits) {
    int16_t state = key_state(m.vk);
    if (m.toggled ? (state & 1) != 0 : state < 0) word |= m.bit;
  }
  if (key_state(VK_LBUTTON) >= 0) word |= kModButtonUp;
  return word;
}
