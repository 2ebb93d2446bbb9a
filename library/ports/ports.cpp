// The registration of the ports: classes, tables, methods, the standard
// consoles and the port globals.
#include "library/ports/ports.h"

#include "core/classes.h"
#include "core/errors.h"
#include "core/gc.h"
#include "core/portfns.h"
#include "core/strings.h"
#include "core/symbols.h"
#include "library/ports/textport.h"

namespace {

struct NamedValue {
  Value* where;
  const char* name;
};

void ports_intern_symbols() {
  const NamedValue rooted[] = {
      {&interp.sym_StandardInput, "StandardInput"}, {&interp.sym_StandardOutput, "StandardOutput"},
      {&interp.sym_StandardError, "StandardError"}, {&interp.sym_InputPort, "InputPort"},
      {&interp.sym_OutputPort, "OutputPort"},       {&interp.sym_ErrorPort, "ErrorPort"},
      {&interp.sym_open, "open"},                   {&interp.sym_close, "close"},
      {&interp.sym_PortList, "**PortList**"},
  };
  for (const auto& r : rooted) symbol_intern_root(r.where, r.name);
  // The list of open file ports starts empty.
  symbol_set_value(interp.sym_PortList, nil);
  // Symbols are never freed: the selectors need no root.
  const NamedValue selectors[] = {
      {&interp.sel_getc, "getc"}, {&interp.sel_ungetc, "ungetc"}, {&interp.sel_puts, "puts"},
      {&interp.sel_putc, "putc"}, {&interp.sel_gets, "gets"},
  };
  for (const auto& s : selectors) *s.where = symbol_intern(s.name);
  // The results are dropped: interning is what matters, since a later lookup by name, as in
  // ports_slots or port_op, finds the same symbols.
  for (const char* name : {"mode", "status", "ref", "getStringAll", "getStringSelection"}) symbol_intern(name);
}

// port_check_read and port_check_write compare a port's mode with these two values, so the
// consoles are opened with them. A mode that is neither, such as nil, passes both checks. Each
// variable is a root before its string is made, which keeps "r" reachable while "w" is being made.
void ports_make_modes() {
  gc_root_add(&interp.mode_read_string);
  gc_root_add(&interp.mode_write_string);
  interp.mode_read_string = string_from_cstr("r");
  interp.mode_write_string = string_from_cstr("w");
}

// A slot list ((a) (b) ...) without defaults.
Value ports_slots(std::initializer_list<const char*> names) {
  Value head = nil;
  // Consing puts each entry in front, so the names are walked backwards to keep their given order:
  // {"mode", "status", "ref"} gives ((mode) (status) (ref)).
  for (auto it = std::rbegin(names); it != std::rend(names); ++it) {
    Value entry = cons(symbol_intern(*it), nil);
    head = cons(entry, head);
  }
  return head;
}

Value ports_class(Value* where, const char* name, Value super, Value meta, Value slots) {
  gc_root_add(where);
  *where = class_create(symbol_intern(name), super, meta, slots, nil);
  return *where;
}

// The order matters: a class passed as superclass or metaclass is read from interp at the call, so
// PortClass must exist before ConsoleClass and Port, and Port before Console, File and TextPort.
void ports_make_classes() {
  Value table = ports_slots({"getc", "ungetc", "puts", "putc", "gets", "open", "getStringAll", "getStringSelection"});
  ports_class(&interp.class_PortClass, "PortClass", interp.class_Class, interp.class_Class, table);
  ports_class(&interp.class_ConsoleClass, "ConsoleClass", interp.class_PortClass, interp.class_Class, nil);
  // These follow the three slots of Object, so their order must agree with kPortMode 3,
  // kPortStatus 4 and kPortRef 5.
  Value own = ports_slots({"mode", "status", "ref"});
  ports_class(&interp.class_Port, "Port", interp.class_Object, interp.class_PortClass, own);
  ports_class(&interp.class_Console, "Console", interp.class_Port, interp.class_ConsoleClass, nil);
  console_fill_table(interp.class_Console);
  // File fills its table with the file ports.
  ports_class(&interp.class_File, "File", interp.class_Port, interp.class_PortClass, nil);
  ports_class(&interp.class_TextPort, "TextPort", interp.class_Port, interp.class_PortClass, nil);
  textport_fill_table(interp.class_TextPort);
}

Value ports_console(Value* where, Value mode, Value name) {
  gc_root_add(where);
  *where = instance_make(interp.class_Console, nil);
  // Opening goes through a message, so the open method must be registered before a console is
  // made.
  object_send1(*where, interp.sym_open, mode);
  slot_set(*where, kPortName, name);
  return *where;
}

}  // namespace

// Runs as an abort step. The status is written straight into the slot, which runs no Zub code and
// leaves the mode alone. A standard global rebound to a port that has the needed table function is
// kept, and InputPort or OutputPort then follows it; StandardError and ErrorPort are not touched.
void ports_restore() {
  if (is_nil(interp.sym_InputPort)) return;
  for (Value console : {interp.console_in, interp.console_out})
    if (!is_nil(console)) slot_set(console, kPortStatus, interp.sym_open);
  // A standard port that is no port at all (Zub code rebound the global)
  // is the console again: else no later evaluation could even be read.
  if (!port_function(symbol_value(interp.sym_StandardInput), kPortGetc))
    symbol_set_value(interp.sym_StandardInput, interp.console_in);
  if (!port_function(symbol_value(interp.sym_StandardOutput), kPortPuts))
    symbol_set_value(interp.sym_StandardOutput, interp.console_out);
  // Copied only after the repairs above, so that the current ports never take over a value just
  // found unusable.
  symbol_set_value(interp.sym_InputPort, symbol_value(interp.sym_StandardInput));
  symbol_set_value(interp.sym_OutputPort, symbol_value(interp.sym_StandardOutput));
}

// Each step uses the one before: classes need the symbols, methods need the classes, and the
// consoles need both the modes and the open method. The abort step comes last, when the consoles
// it restores exist.
void ports_init() {
  ports_intern_symbols();
  ports_make_modes();
  ports_make_classes();
  port_register_methods();
  console_register_methods();
  textport_register_methods();
  port_register_block_readers();
  Value in = ports_console(&interp.console_in, interp.mode_read_string, interp.sym_StandardInput);
  Value out = ports_console(&interp.console_out, interp.mode_write_string, interp.sym_StandardOutput);
  symbol_set_value(interp.sym_StandardInput, in);
  symbol_set_value(interp.sym_InputPort, in);
  // Output and errors share one console object, so closing it through one global closes it for all
  // four.
  for (Value sym : {interp.sym_StandardOutput, interp.sym_StandardError, interp.sym_OutputPort, interp.sym_ErrorPort})
    symbol_set_value(sym, out);
  abort_step_add(kAbortStepPorts, ports_restore);
}
