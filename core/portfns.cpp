#include "core/portfns.h"

#include <memory>

#include "core/classes.h"
#include "core/errors.h"
#include "core/handles.h"
#include "core/host.h"
#include "core/procs.h"
#include "core/symbols.h"
#include "core/zone.h"

namespace {

// What a port class's slot names: the function and the slot it was made
// for, so that a handle copied into another slot is refused too.
struct PortFunction {
  static constexpr HandleKind kHandleKind = HandleKind::kPortFunction;
  PortSlot slot;
  NativeFn fn;
};

bool portfn_is_class(Value cls) {
  return is_cell(cls) && cell_type(cls) == kObject && body_slot_count(cls) >= kPortClassSlots;
}

NativeFn portfn_decode(Value handle, PortSlot slot) {
  const PortFunction* f = interp.handles.find<PortFunction>(handle_of(handle));
  return f && f->slot == slot ? f->fn : nullptr;
}

// The standard port that replaces a current port that is no port at all.
Value portfn_reset(Value current_sym, Value standard_sym) {
  Value standard = is_nil(standard_sym) ? nil : symbol_value(standard_sym);
  symbol_set_value(current_sym, standard);
  return standard;
}

}  // namespace

void port_table_set(Value cls, PortSlot slot, NativeFn fn) {
  uint32_t handle = interp.handles.add(std::make_unique<PortFunction>(PortFunction{slot, fn}));
  if (handle == 0) error_signal("eval", msg::kNoMemory, nil);
  slot_set(cls, slot, handle_external(handle));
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
