#include "core/portfns.h"

#include <vector>

#include "core/classes.h"
#include "core/errors.h"
#include "core/host.h"
#include "core/procs.h"
#include "core/symbols.h"
#include "core/zone.h"

namespace {

// A handle's word: a tag, the slot it was made for and the registry index.
constexpr uint32_t kPortFnTag = 0x5Au;

uint32_t portfn_word(PortSlot slot, int32_t index) {
  return (kPortFnTag << 24) | (static_cast<uint32_t>(slot) << 16) | static_cast<uint32_t>(index);
}

// For each registry index, the slots it was stored in: a handle naming any
// other function, or one forged by Zub code, is refused.
std::vector<uint32_t>& portfn_slots() {
  static std::vector<uint32_t> slots;
  return slots;
}

bool portfn_is_class(Value cls) {
  return is_cell(cls) && cell_type(cls) == kObject && body_slot_count(cls) >= kPortClassSlots;
}

NativeFn portfn_decode(Value handle, PortSlot slot) {
  if (!is_cell(handle) || cell_type(handle) != kExternal) return nullptr;
  uint32_t w = cell(handle).w1;
  if ((w >> 24) != kPortFnTag || ((w >> 16) & 0xFFu) != static_cast<uint32_t>(slot)) return nullptr;
  int32_t index = static_cast<int32_t>(w & 0xFFFFu);
  auto& slots = portfn_slots();
  if (index >= static_cast<int32_t>(slots.size()) || !(slots[index] & (1u << slot))) return nullptr;
  return native_at(native_code_value(index));
}

// The standard port that replaces a current port that is no port at all.
Value portfn_reset(Value current_sym, Value standard_sym) {
  Value standard = is_nil(standard_sym) ? nil : symbol_value(standard_sym);
  symbol_set_value(current_sym, standard);
  return standard;
}

}  // namespace

void port_table_set(Value cls, PortSlot slot, NativeFn fn) {
  int32_t index = native_register(fn);
  auto& slots = portfn_slots();
  if (static_cast<int32_t>(slots.size()) <= index) slots.resize(index + 1, 0);
  slots[index] |= 1u << slot;
  Value handle = make_external(portfn_word(slot, index));
  slot_set(cls, slot, handle);
}

NativeFn port_function(Value port, PortSlot which) {
  if (!is_cell(port) || cell_type(port) != kObject) return nullptr;
  // Zub subclasses of the port classes find the table of the class above.
  Value cls = class_of(port);
  for (int depth = 0; depth < 64 && portfn_is_class(cls); ++depth) {
    Value handle = slot(cls, which);
    if (!is_nil(handle)) return portfn_decode(handle, which);
    cls = slot(cls, kClassSuper);
  }
  return nullptr;
}

Value input_current_port() { return is_nil(interp.sym_InputPort) ? nil : symbol_value(interp.sym_InputPort); }

void input_set_port(Value port) {
  if (!is_nil(interp.sym_InputPort)) symbol_set_value(interp.sym_InputPort, port);
}

int input_getc() {
  if (is_nil(interp.sym_InputPort)) return interp.host ? interp.host->console_input().getc() : 0xFF;
  Value port = symbol_value(interp.sym_InputPort);
  auto fn = reinterpret_cast<PortGetc>(port_function(port, kPortGetc));
  if (!fn) {
    portfn_reset(interp.sym_InputPort, interp.sym_StandardInput);
    error_signal(interp.sym_InputPort, kPortNotAPort, port);
  }
  return fn(port) & 0xFF;
}

void input_ungetc(int c) {
  if ((c & 0xFF) == 0xFF) return;
  if (is_nil(interp.sym_InputPort)) {
    if (interp.host) interp.host->console_input().ungetc();
    return;
  }
  Value port = symbol_value(interp.sym_InputPort);
  auto fn = reinterpret_cast<PortUngetc>(port_function(port, kPortUngetc));
  if (!fn) {
    portfn_reset(interp.sym_InputPort, interp.sym_StandardInput);
    error_signal(interp.sym_InputPort, kPortNotAPort, port);
  }
  fn(port, make_small(static_cast<int8_t>(c)));
}

bool input_read_line(char* buffer, int limit) {
  int c = input_getc();
  buffer[0] = '\0';
  if (c == 0xFF) return false;
  input_ungetc(c);
  // Every pass counts, the one that meets the end included.
  int n = 0;
  int passes = 0;
  while (passes < limit) {
    ++passes;
    c = input_getc();
    if (c == 0xFF) break;
    buffer[n++] = static_cast<char>(c);
    if (c == '\n' || c == '\r') break;
  }
  buffer[n] = '\0';
  return passes < limit;
}
