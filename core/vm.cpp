// The machine's run loop, its calls and procedure entries, its trace and
// the builtins interpret, traceMV and untraceMV.
#include "core/vm.h"

#include <cstdio>

#include "core/classes.h"
#include "core/eval.h"
#include "core/gc.h"
#include "core/output.h"
#include "core/printer.h"
#include "core/procs.h"
#include "core/safe_point.h"
#include "core/symbols.h"
#include "core/vm_internal.h"

Value vm_primitive_missing1(Value a) { error_signal("interpret", kErrCannotApply, a); }
Value vm_primitive_missing2(Value a, Value) { error_signal("interpret", kErrCannotApply, a); }

namespace {

// A ring of methods naming each other is cut after this many lookups.
constexpr int kMaxDispatchHops = 64;

// The code object of a run or a call: an object whose slots are values.
// Raw bytes (strings, byte vectors) would be read as words no collector
// has checked, so they are no code.
// Every compiled call checks its code: the answer for the last class is
// kept while no class record the check read has been stored into.
bool vm_code_class_ok(Value cls) {
  if (cls.bits == interp.vm_code_class && interp.vm_code_class_version == interp.heap_version) return true;
  if (gc_is_byte_vector_class(cls)) return false;
  Value c = cls;
  for (int depth = 0; depth < 256 && is_cell(c) && cell_in_use(c.bits); ++depth) {
    if (cell_type(c) != kObject || body_slot_count(c) <= kClassSuper) break;
    cell(c).flags |= kCellWalked;
    c = slot(c, kClassSuper);
  }
  interp.vm_code_class = cls.bits;
  interp.vm_code_class_version = interp.heap_version;
  return true;
}

void vm_check_code(Value code, Value shown) {
  if (!is_cell(code) || cell_type(code) != kObject || !vm_code_class_ok(class_of(code)))
    error_signal("interpret", kErrNotCompiled, shown);
}

uint8_t vm_type(Value f) { return is_cell(f) ? cell_type(f) : 0; }

// Generic functions choose their method by the class of the first argument.
Value vm_dispatch(Value f, Value& name, int n) {
  for (int hops = 0; hops < kMaxDispatchHops; ++hops) {
    uint8_t t = vm_type(f);
    if (t < kSubr0 || t > kCompiled) return f;
    Value sel = slot(f, kProcSelector);
    if (is_nil(sel)) return f;
    Value receiver = n > 0 ? interp.data_stack[interp.data_top - n] : nil;
    Value m = lookup(class_of(receiver), sel);
    if (is_nil(m) || m == f) return f;
    f = m;
    name = sel;
  }
  return f;
}

template <typename F>
F vm_native(Value f, uint8_t kind, Value r) {
  return subr_checked<F>(f, kind, r, "interpret");
}

// Kinds 0 to 3: the count must be exactly the kind's.
Value vm_call_fixed(Value f, int k) {
  int n = small(data_pop());
  if (n != k) error_signal(f, ErrorMessage[kErrWrongArgCount], make_small(n));
  Value a[3] = {nil, nil, nil};
  for (int i = k - 1; i >= 0; --i) a[i] = data_pop();
  auto kind = static_cast<uint8_t>(kSubr0 + k);
  switch (k) {
    case 0: return vm_native<Native0>(f, kind, nil)();
    case 1: return vm_native<Native1>(f, kind, a[0])(a[0]);
    case 2: return vm_native<Native2>(f, kind, a[0])(a[0], a[1]);
    default: return vm_native<Native3>(f, kind, a[0])(a[0], a[1], a[2]);
  }
}

Value vm_call_closure(Value f) {
  int n = small(data_pop());
  Value args = data_pop_list(n);
  Value code = slot(f, kProcCode);
  Value params = is_pair(code) ? car(code) : nil;
  Value body = is_pair(code) ? cdr(code) : nil;
  return eval(body, env_extend(args, params, slot(f, kProcEnv), f));
}

// A compiled callee runs in this same activation: its entry instruction
// finds the arguments where the caller left them.
void vm_call_compiled(VmRun& run, Value f, Value name) {
  machine_save_registers();
  Value code = slot(f, kProcCompiled);
  if (is_nil(code)) error_signal("interpret", kErrNotCompiled, name);
  vm_check_code(code, name);
  interp.vm_proc = code;
  interp.vm_ip = 0;
  interp.vm_env = slot(f, kProcEnv);
  Value c = slot(f, kProcCode);
  run.params = is_pair(c) ? car(c) : nil;
}

void vm_trace_entry_line(Value n, Value name) {
  output_puts(msg::kVmEntry);
  printer_print(n);
  printer_print_line(name);
}

void vm_trace_instruction(uint32_t word) {
  output_puts(msg::kVmInstruction);
  output_puts(vm_opcode_name(word & 0xFFFFu));
  output_puts(", ");
  printer_print(Value{word});
  output_puts(msg::kVmEnv);
  printer_print_line(interp.vm_env);
  if (interp.vm_trace_level > 2) vm_dump();
}

// The frame of a non-simple entry: bind's values come newest first.
int vm_bind_frame(Value params, int c, Value name) {
  Value args = data_pop_list(c);
  Value frame = bind(params, args, name);
  Value values = nil;
  for (Value l = cdr(frame); is_pair(l); l = cdr(l)) values = cons(car(l), values);
  int count = 0;
  for (; is_pair(values); values = cdr(values), ++count) data_push(car(values));
  return count;
}

// The length of a simple parameter list, or -1.
int vm_simple_length(Value params) {
  int n = 0;
  for (; is_pair(params); params = cdr(params), ++n)
    if (!is_symbol(car(params))) return -1;
  return is_nil(params) ? n : -1;
}

void vm_loop(VmRun& run) {
  while (!is_nil(interp.vm_proc)) {
    // The trace shows the instruction before the fetch passes it.
    if (interp.vm_trace_level > 1) {
      uint32_t word = vm_fetch();
      interp.vm_ip -= 1;
      vm_trace_instruction(word);
    }
    uint32_t word = vm_fetch();
    uint32_t op = word & 0xFFFFu;
    if (op >= static_cast<uint32_t>(kVmOpcodeCount)) vm_undefined(word);
    kVmOps[op].handler(run, word);
  }
}

}  // namespace

void vm_undefined(uint32_t word) { error_signal("interpret", kVmUndefinedInstruction, Value{word}); }

Value vm_sym_interpret() { return interp.sel_interpret; }
Value vm_sym_lambda() { return interp.sym.lambda; }

void vm_init() {
  symbol_intern_root(&interp.sel_interpret, "interpret");
  symbol_intern_root(&interp.sel_getvar, "getvar");
  symbol_intern_root(&interp.sel_setvar, "setvar");
}

void vm_call(VmRun& run, Value f, Value name) {
  f = vm_dispatch(f, name, stack_frame_count());
  uint8_t t = vm_type(f);
  switch (t) {
    case kSubr0: case kSubr1: case kSubr2: case kSubr3:
      data_push(vm_call_fixed(f, t - kSubr0));
      return;
    case kSubrN: {
      int n = stack_frame_count();
      data_push(vm_native<NativeN>(f, kSubrN, n > 0 ? stack_arg(1) : nil)(f));
      return;
    }
    case kClosure:
      data_push(vm_call_closure(f));
      return;
    case kCompiled:
      vm_call_compiled(run, f, name);
      return;
    default:
      error_signal("interpret", kErrCannotApply, f);
  }
}

void vm_enter(Value params, int expected, Value bind_name, Value count_error_value) {
  int c = stack_frame_count();
  data_pop();
  int simple = vm_simple_length(params);
  if (simple >= 0) {
    int want = expected < 0 ? simple : expected;
    if (static_cast<uint16_t>(c) != static_cast<uint16_t>(want))
      error_signal("interpret", kErrWrongArgCount, count_error_value);
  } else {
    c = vm_bind_frame(params, c, bind_name);
  }
  interp.vm_frame = interp.data_top - c + 1;
}

void vm_trace_entry(Value n, Value name) {
  if (interp.vm_trace_level > 0) vm_trace_entry_line(n, name);
}

bool lambda_list_simple(Value params) { return vm_simple_length(params) >= 0; }

Value vm_run(Value code, Value env) {
  if (interp.vm_trace_level > 1) output_puts(msg::kVmInterpret);
  if (is_nil(code)) error_signal("interpret", kErrNotCompiled, nil);
  vm_check_code(code, code);
  VmRun run;
  run.params = interp.vm_proc;
  interp.vm_proc = nil;
  machine_save_registers();  // the bottom record: popping it ends the run
  interp.vm_proc = code;
  interp.vm_env = env;
  interp.vm_ip = 0;
  vm_loop(run);
  return data_pop();
}

void vm_dump() {
  char line[64];
  std::snprintf(line, sizeof line, msg::kVmRegisters,
                static_cast<unsigned long>(static_cast<uint32_t>(interp.vm_ip)));
  output_puts(line);
  Value word = nil;
  Value proc = interp.vm_proc;
  if (is_cell(proc) && cell_type(proc) == kObject && interp.vm_ip >= 0 && interp.vm_ip < body_slot_count(proc))
    word = slot(proc, interp.vm_ip);
  printer_print_line(word);
  printer_print_line(interp.vm_proc);
  printer_print_line(interp.vm_env);
  for (int32_t i = interp.data_top; i >= 1; --i) {
    std::snprintf(line, sizeof line, msg::kVmStackSlot, static_cast<int>(interp.data_top - i));
    output_puts(line);
    printer_print_line(interp.data_stack[i]);
  }
  output_puts("\n");
}

Value vm_builtin_interpret(Value code, Value args) {
  machine_save_registers();
  int n = 0;
  for (Value l = args; is_pair(l); l = cdr(l), ++n) data_push(car(l));
  data_push(make_small(n));
  interp.vm_proc = nil;  // the code's own parameter list is empty
  Value v = vm_run(code, nil);
  machine_restore_registers();
  return v;
}

Value vm_builtin_trace(Value level) {
  interp.vm_trace_level = static_cast<uint16_t>(level.bits & 0xFFFFu);
  return interp.sym_true;
}

Value vm_builtin_untrace() {
  interp.vm_trace_level = 0;
  return nil;
}
