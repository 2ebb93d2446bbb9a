// The machine's instructions: one handler per opcode, and the table that
// names them and that the run loop dispatches through.
#include <cstring>
#include <string_view>

#include "core/classes.h"
#include "core/envmarks.h"
#include "core/eval.h"
#include "core/objects.h"
#include "core/procs.h"
#include "core/symbols.h"
#include "core/vm_internal.h"

namespace {

// Truth is the symbol true and falsehood is nil, so a comparison's result can feed the IFNIL and
// IFTRUE branches, which test nothing but nil.
Value vm_truth(bool b) { return b ? interp.sym_true : nil; }

Value& vm_s() { return interp.data_stack[data_top_index()]; }

// pop b; s := f (s, b). The result is stored by index: f may run Zub code,
// which pushes and pops above s.
template <typename F>
void vm_binary(F f) {
  // b now lives in a native local, which the collector's scan of the native stack can see, while s
  // keeps its stack slot until f is done. For 7 3 MINUS, b is 3, s is 7, and the 4 overwrites the
  // 7: two entries become one.
  Value b = data_pop();
  int32_t at = data_top_index();
  Value r = f(interp.data_stack[at], b);
  interp.data_stack[at] = r;
}

// Same store by index as in vm_binary, but the depth stays as it was: the operand's slot takes the
// result.
template <typename F>
void vm_unary(F f) {
  int32_t at = data_top_index();
  Value r = f(interp.data_stack[at]);
  interp.data_stack[at] = r;
}

// ---- constants and locals --------------------------------------------------

template <int N>
void op_lit_small(VmRun&, uint32_t) { data_push(make_small(N)); }
// The operand slot holds the value itself. Fetching it also moves the instruction pointer past it,
// or the run loop would take the literal for an opcode.
void op_lit(VmRun&, uint32_t) { data_push(vm_fetch_value()); }
void op_litnil(VmRun&, uint32_t) { data_push(nil); }
void op_undefined(VmRun&, uint32_t word) { vm_undefined(word); }

// K counts from zero while the opcode names count from one: LOCAL1 is K = 0, the slot that FRAME
// itself names.
template <int K>
void op_local_k(VmRun&, uint32_t) { data_push(interp.data_stack[vm_frame_slot(K)]); }
void op_local(VmRun&, uint32_t) { data_push(interp.data_stack[vm_frame_slot(vm_fetch_count())]); }

// The value is copied, not popped: it stays on the stack as the result of the assignment, and code
// that has no use for it must drop it.
template <int K>
void op_setlocal_k(VmRun&, uint32_t) {
  Value s = vm_s();
  interp.data_stack[vm_frame_slot(K)] = s;
}
void op_setlocal(VmRun&, uint32_t) {
  uint16_t k = vm_fetch_count();
  Value s = vm_s();
  interp.data_stack[vm_frame_slot(k)] = s;
}

// ---- variables -------------------------------------------------------------

Value vm_global_value(Value sym) {
  // A value that is no symbol is treated like an unbound one, so both end in the same error and
  // symbol_value is asked about symbols alone.
  Value v = is_symbol(sym) ? symbol_value(sym) : interp.unbound_marker;
  if (v == interp.unbound_marker) error_signal("interpret", kErrUnboundVariable, sym);
  return v;
}

void op_envir(VmRun&, uint32_t) {
  Value sym = vm_fetch_value();
  Value binding = env_lookup(sym, interp.vm_env);
  // The test is on the binding, not on its value: a variable bound to nil has a binding whose car
  // is nil, and that nil is pushed. The error shows the symbol consed onto the environment that
  // was searched.
  if (is_nil(binding)) error_signal("interpret", kVmEnvirError, cons(sym, interp.vm_env));
  data_push(car(binding));
}
void op_global(VmRun&, uint32_t) { data_push(vm_global_value(vm_fetch_value())); }
void op_setenvir(VmRun&, uint32_t) {
  Value sym = vm_fetch_value();
  set_symbol_value(sym, vm_s(), interp.vm_env);
}
// Differs from SETENVIR only in the environment it hands over: nil in place of the running one.
// Both leave the value on the stack.
void op_setglobal(VmRun&, uint32_t) {
  Value sym = vm_fetch_value();
  set_symbol_value(sym, vm_s(), nil);
}

// ---- stack and branches ----------------------------------------------------

void op_drop(VmRun&, uint32_t) { data_pop(); }
void op_dup(VmRun&, uint32_t) { data_push(vm_s()); }
void op_swap(VmRun&, uint32_t) {
  // The first entry has index 1, so with fewer than two entries s[-1] would lie below the stack's
  // first entry.
  if (interp.data_top < 2) machine_data_empty();
  Value* s = interp.data_stack + interp.data_top;
  Value t = s[0];
  s[0] = s[-1];
  s[-1] = t;
}

void op_ifnil(VmRun& run, uint32_t) {
  // The displacement is fetched whether or not the branch is taken, since the code after it must
  // start past the operand. With a displacement of 5 in slot 10, the fetch leaves 11 and a taken
  // branch goes to 11 + 5 - 1 = 15.
  uint32_t d = vm_fetch();
  if (is_nil(data_pop())) vm_branch(run, d);
}
void op_iftrue(VmRun& run, uint32_t) {
  uint32_t d = vm_fetch();
  if (!is_nil(data_pop())) vm_branch(run, d);
}
// The TOP forms look at the value without popping it, so it is still there on both paths.
void op_ifniltop(VmRun& run, uint32_t) {
  uint32_t d = vm_fetch();
  if (is_nil(vm_s())) vm_branch(run, d);
}
void op_iftruetop(VmRun& run, uint32_t) {
  uint32_t d = vm_fetch();
  if (!is_nil(vm_s())) vm_branch(run, d);
}
// A negative displacement goes back, which is how loops are made: -4 in slot 10 leads to 11 - 4 -
// 1 = 6. The step counted in vm_branch lets such a loop reach the safe point.
void op_branch(VmRun& run, uint32_t) { vm_branch(run, vm_fetch()); }

// ---- calls, returns and entries --------------------------------------------

// f a1 ... an (n + 1): f leaves the frame, the arguments move down.
void op_funcall_proc(VmRun& run, uint32_t) {
  // The count on top takes in f as well as the arguments, and it is still on the stack while the
  // frame is rearranged. With f a b 3 in slots 1 to 4, c is 3 and f is found at 4 - 3 = 1. After
  // the move the slots hold a b 2, the layout vm_call expects.
  int c = stack_frame_count();
  if (c < 1) machine_data_empty();
  int32_t at = interp.data_top - c;
  Value f = interp.data_stack[at];
  for (int32_t i = at; i < interp.data_top - 1; ++i) interp.data_stack[i] = interp.data_stack[i + 1];
  interp.data_top -= 1;
  interp.data_stack[interp.data_top] = make_small(c - 1);
  // f can be any value at this point, so its name is read only from a cell that has a body with at
  // least one slot. Anything else is shown as nil in an error.
  Value name = is_cell(f) && cell_type_has_body(cell_type(f)) && body_slot_count(f) > 0 ? slot(f, kProcName) : nil;
  vm_call(run, f, name);
}

// The symbol's global value is looked up at each call, so a procedure defined anew is used from
// the next call on. An unbound name is reported before vm_call is entered.
void op_call_proc(VmRun& run, uint32_t) {
  Value sym = vm_fetch_value();
  vm_call(run, vm_global_value(sym), sym);
}

// The frame's arguments and locals go; the caller's registers come back.
void op_return_proc(VmRun&, uint32_t) {
  // The result is taken off first, because cutting the stack would lose it, and FRAME is read
  // before the caller's registers replace it. With FRAME 5 and the top at 8, the pop leaves 7, the
  // cut leaves 4 and the result lands in slot 5, where the first argument was.
  Value r = data_pop();
  int32_t below = interp.vm_frame - 1;
  if (below < 0 || below > interp.data_top) machine_data_empty();
  interp.data_top = below;
  machine_restore_registers();
  data_push(r);
}

// Two operands follow the opcode: the argument count, in the low 16 bits of its slot, and the
// name. The trace line comes before the binding, so an entry that then fails on its count is
// already in the trace. The parameter list is the one left in the activation.
void op_fentry(VmRun& run, uint32_t) {
  Value n = vm_fetch_value();
  Value name = vm_fetch_value();
  vm_trace_entry(n, name);
  vm_enter(run.params, static_cast<uint16_t>(n.bits), name, name);
}

// Here the parameter list is an operand in the code, so run.params plays no part, and -1 makes the
// list's own length the expected count.
void op_lambda_entry(VmRun&, uint32_t) {
  Value params = vm_fetch_value();
  vm_enter(params, -1, vm_sym_interpret(), vm_sym_lambda());
}

// Locals are cleared so that no stale value is ever read back.
void op_alloc(VmRun&, uint32_t) {
  // Room is checked before anything is written: the top may reach kDataStackSlots - 1, the last
  // index allowed. A count of 0 changes nothing.
  uint16_t k = vm_fetch_count();
  if (interp.data_top + k > kDataStackSlots - 1) machine_data_full();
  for (int i = 1; i <= k; ++i) interp.data_stack[interp.data_top + i] = nil;
  interp.data_top += k;
}

// k (value, name) pairs, each name above its value, become one frame.
void op_make_env(VmRun&, uint32_t) {
  // The pairs come off last one first, and both lists grow in the same turn of the loop, so a name
  // and its value keep the same position. A count of 0 still pushes a frame, with two empty lists.
  uint16_t k = vm_fetch_count();
  Value names = nil, values = nil;
  for (int i = 0; i < k; ++i) {
    Value name = data_pop();
    Value value = data_pop();
    names = env_cons_name(name, names);
    values = env_cons_value(value, values);
  }
  interp.vm_env = env_push(env_frame(names, values), interp.vm_env);
}

// The closure takes the environment in force at this moment, so a MAKE_ENV that runs before this
// instruction is part of what it captures. The code object goes into its slot afterwards.
void op_make_closure(VmRun&, uint32_t) {
  Value code = vm_fetch_value();
  Value f = closure_new_llambda(interp.vm_env, nil);
  slot_set(f, kProcCompiled, code);
  data_push(f);
}

// The procedure is on top with the new value under it. The assignment goes through that
// procedure's environment, not the running one, and unlike SETENVIR it leaves nothing on the
// stack.
void op_modif_env(VmRun&, uint32_t) {
  Value sym = vm_fetch_value();
  Value c = data_pop();
  Value v = data_pop();
  // Only a cell has a type to read; other values take 0 here and meet the same test. The
  // environment slot is read after the type has passed.
  uint8_t t = is_cell(c) ? cell_type(c) : 0;
  if (t != kClosure && t != kMacro && t != kCompiled && t != kCClosure)
    error_signal("interpret", kErrNotFunction, c);
  set_symbol_value(sym, v, slot(c, kProcEnv));
}

// Slots of objects: a plain index that the slot rule allows is read or
// written here, anything else goes to Object's own getvar and setvar for
// their errors.

bool vm_plain_slot(Value obj, Value i, SlotUse use, Value v = nil) {
  // The order of the tests matters: the type is read only from a cell, and the index is unpacked
  // only once it is known to be small.
  return is_cell(obj) && is_small(i) && cell_type(obj) <= kObject && object_slot_allowed(obj, small(i), use, v);
}

// Object's method of the selector, which must be native of that kind.
template <typename F>
F vm_object_method(Value selector, uint8_t kind, Value obj) {
  // The search starts at Object and not at the receiver's class, so a method of the same selector
  // in a subclass is not called. The kind must go with F: kSubr2 with Native2, kSubr3 with
  // Native3.
  Value m = lookup(interp.class_Object, selector);
  if (!is_cell(m) || cell_type(m) != kind) error_signal("interpret", kErrCannotApply, selector);
  return subr_checked<F>(m, kind, obj, "interpret");
}

void op_getvar(VmRun&, uint32_t) {
  vm_binary([](Value obj, Value i) {
    if (vm_plain_slot(obj, i, SlotUse::kRead)) return slot(obj, small(i));
    return vm_object_method<Native2>(interp.sel_getvar, kSubr2, obj)(obj, i);
  });
}

// The stack holds object, index, value. Popping the value first leaves the two operands vm_binary
// wants, and the value then becomes the result on the direct path. On the other path the result is
// what the method answers.
void op_setvar(VmRun&, uint32_t) {
  Value v = data_pop();
  vm_binary([v](Value obj, Value i) {
    if (!vm_plain_slot(obj, i, SlotUse::kWrite, v)) return vm_object_method<Native3>(interp.sel_setvar, kSubr3, obj)(obj, i, v);
    slot_set(obj, small(i), v);
    return v;
  });
}

// Arithmetic and comparisons: small integers here, the rest by the library.

bool vm_smalls(Value a, Value b) { return is_small(a) && is_small(b); }

// The sum of two small integers may be too large for a small one, so it is built by
// integer_from_long and not by make_small. One operand of another kind is enough to send both to
// the library.
void op_plus(VmRun&, uint32_t) {
  vm_binary([](Value a, Value b) { return vm_smalls(a, b) ? integer_from_long(small(a) + small(b)) : interp.hooks.vm_prims.add(a, b); });
}
void op_minus(VmRun&, uint32_t) {
  vm_binary([](Value a, Value b) { return vm_smalls(a, b) ? integer_from_long(small(a) - small(b)) : interp.hooks.vm_prims.sub(a, b); });
}
void op_times(VmRun&, uint32_t) {
  vm_binary([](Value a, Value b) {
    return vm_smalls(a, b) ? integer_from_long(int32_t{small(a)} * small(b)) : interp.hooks.vm_prims.mul(a, b);
  });
}
void op_quotient(VmRun&, uint32_t) {
  vm_binary([](Value a, Value b) {
    // Only an exact division is done here: 12 by 4 gives 3, while 7 by 2 goes to the library. The
    // zero test must stand before the remainder, which would itself divide by zero.
    if (vm_smalls(a, b) && small(b) != 0 && small(a) % small(b) == 0)
      return integer_from_long(int32_t{small(a)} / small(b));
    return interp.hooks.vm_prims.div(a, b);
  });
}
void op_plus1(VmRun&, uint32_t) {
  vm_unary([](Value a) { return is_small(a) ? integer_from_long(small(a) + 1) : interp.hooks.vm_prims.incr(a); });
}
void op_minus1(VmRun&, uint32_t) {
  vm_unary([](Value a) { return is_small(a) ? integer_from_long(small(a) - 1) : interp.hooks.vm_prims.decr(a); });
}

// The four orderings work alike: two small integers give true or nil here, and for other operands
// the library's answer is stored as it comes.
void op_gt(VmRun&, uint32_t) {
  vm_binary([](Value a, Value b) { return vm_smalls(a, b) ? vm_truth(small(a) > small(b)) : interp.hooks.vm_prims.gt(a, b); });
}
void op_lt(VmRun&, uint32_t) {
  vm_binary([](Value a, Value b) { return vm_smalls(a, b) ? vm_truth(small(a) < small(b)) : interp.hooks.vm_prims.lt(a, b); });
}
void op_ge(VmRun&, uint32_t) {
  vm_binary([](Value a, Value b) { return vm_smalls(a, b) ? vm_truth(small(a) >= small(b)) : interp.hooks.vm_prims.ge(a, b); });
}
void op_le(VmRun&, uint32_t) {
  vm_binary([](Value a, Value b) { return vm_smalls(a, b) ? vm_truth(small(a) <= small(b)) : interp.hooks.vm_prims.le(a, b); });
}

// Compares the two values themselves and never asks the library, so numbers held in two different
// cells are different here.
void op_eq(VmRun&, uint32_t) {
  vm_binary([](Value a, Value b) { return vm_truth(a == b); });
}
void op_neq(VmRun&, uint32_t) {
  vm_binary([](Value a, Value b) { return vm_truth(a != b); });
}
// Identical values are settled at once, whatever their type; the library is asked only when the
// two differ, since they may still be equivalent.
void op_eqv(VmRun&, uint32_t) {
  vm_binary([](Value a, Value b) { return a == b ? interp.sym_true : interp.hooks.vm_prims.eqv(a, b); });
}
void op_neqv(VmRun&, uint32_t) {
  vm_binary([](Value a, Value b) { return a == b ? nil : interp.hooks.vm_prims.neqv(a, b); });
}
void op_null(VmRun&, uint32_t) {
  vm_unary([](Value a) { return vm_truth(is_nil(a)); });
}

// ---- pairs -----------------------------------------------------------------

Value vm_car(Value x) { return is_pair(x) ? car(x) : interp.hooks.vm_prims.car(x); }
// The compositions step through these two as well, so every step decides afresh between a direct
// read and the library.
Value vm_cdr(Value x) { return is_pair(x) ? cdr(x) : interp.hooks.vm_prims.cdr(x); }

void op_car(VmRun&, uint32_t) { vm_unary(vm_car); }
void op_cdr(VmRun&, uint32_t) { vm_unary(vm_cdr); }
// The car is pushed before the cdr: a b CONS makes (a . b).
void op_cons(VmRun&, uint32_t) {
  vm_binary([](Value a, Value b) { return cons(a, b); });
}

// The compositions follow their own names, rightmost letter first.
void op_cxr(VmRun&, uint32_t word) {
  // One handler serves all the compositions, so it has to learn from the low half of its own
  // instruction word which one is running.
  const char* name = vm_opcode_name(word & 0xFFFFu);
  size_t last = std::strlen(name) - 2;  // the letter before the R
  vm_unary([name, last](Value x) {
    // For CADR, last is 2: the D at index 2 is applied first, then the A at index 1, which gives
    // the car of the cdr. The loop stops at 1, before the leading C.
    for (size_t i = last; i >= 1; --i) x = name[i] == 'A' ? vm_car(x) : vm_cdr(x);
    return x;
  });
}

// An opcode is an index into the table, so a number without an instruction must keep a row, or the
// rows after it would shift. Running one ends in vm_undefined.
constexpr VmOp kUndefined{"NOOP", op_undefined};

}  // namespace

// Sized by its rows: a missing or extra row does not match the declaration.
constexpr VmOp kVmOps[] = {
    {"LIT0", op_lit_small<0>}, {"LIT1", op_lit_small<1>}, {"LIT2", op_lit_small<2>},
    {"LIT3", op_lit_small<3>}, {"LIT_1", op_lit_small<-1>}, {"LIT", op_lit},
    kUndefined, kUndefined, kUndefined, kUndefined,
    {"LITNIL", op_litnil},
    {"LOCAL1", op_local_k<0>}, {"LOCAL2", op_local_k<1>}, {"LOCAL3", op_local_k<2>}, {"LOCAL", op_local},
    {"SETLOCAL1", op_setlocal_k<0>}, {"SETLOCAL2", op_setlocal_k<1>}, {"SETLOCAL3", op_setlocal_k<2>},
    {"SETLOCAL", op_setlocal},
    {"ENVIR", op_envir}, {"GLOBAL", op_global}, {"SETENVIR", op_setenvir}, {"SETGLOBAL", op_setglobal},
    {"DROP", op_drop},
    {"IFNIL", op_ifnil}, {"IFTRUE", op_iftrue}, {"IFNILTOP", op_ifniltop}, {"IFTRUETOP", op_iftruetop},
    {"BRANCH", op_branch},
    {"FUNCALL_PROC", op_funcall_proc}, {"CALL_PROC", op_call_proc}, {"APPLY_PROC", op_call_proc},
    {"RETURN_PROC", op_return_proc}, {"FENTRY", op_fentry},
    {"DUP", op_dup}, {"SWAP", op_swap}, {"ALLOC", op_alloc}, {"MAKE_ENV", op_make_env},
    {"MAKE_CLOSURE", op_make_closure}, {"LAMBDA_ENTRY", op_lambda_entry},
    {"CALL_CLOSURE", op_undefined}, {"CALL_SUBR", op_undefined},
    kUndefined, kUndefined, kUndefined, kUndefined, kUndefined, kUndefined,
    {"GETVAR", op_getvar}, {"SETVAR", op_setvar},
    {"PLUS", op_plus}, {"MINUS", op_minus}, {"TIMES", op_times}, {"QUOTIENT", op_quotient},
    {"PLUS1", op_plus1}, {"MINUS1", op_minus1},
    kUndefined, kUndefined, kUndefined, kUndefined,
    {"EQ", op_eq}, {"EQV", op_eqv}, kUndefined,
    {"GT", op_gt}, {"LT", op_lt}, {"GE", op_ge}, {"LE", op_le},
    {"NEQV", op_neqv}, {"NEQ", op_neq}, {"NULL", op_null},
    {"CAR", op_car}, {"CDR", op_cdr}, {"CONS", op_cons},
    {"CAAR", op_cxr}, {"CADR", op_cxr}, {"CDAR", op_cxr}, {"CDDR", op_cxr},
    {"CAAAR", op_cxr}, {"CAADR", op_cxr}, {"CADAR", op_cxr}, {"CADDR", op_cxr},
    {"CDAAR", op_cxr}, {"CDADR", op_cxr}, {"CDDAR", op_cxr}, {"CDDDR", op_cxr},
    {"CAAAAR", op_cxr}, {"CAAADR", op_cxr}, {"CAADAR", op_cxr}, {"CAADDR", op_cxr},
    {"CADAAR", op_cxr}, {"CADADR", op_cxr}, {"CADDAR", op_cxr}, {"CADDDR", op_cxr},
    {"CDAAAR", op_cxr}, {"CDAADR", op_cxr}, {"CDADAR", op_cxr}, {"CDADDR", op_cxr},
    {"CDDAAR", op_cxr}, {"CDDADR", op_cxr}, {"CDDDAR", op_cxr}, {"CDDDDR", op_cxr},
    {"MODIF_ENV", op_modif_env},
};

// The size check cannot notice rows that have changed places. These tie the named opcode constants
// to their rows at several points of the table.
static_assert(std::string_view(kVmOps[kVmFentry].name) == "FENTRY");
static_assert(std::string_view(kVmOps[kVmGetvar].name) == "GETVAR");
static_assert(std::string_view(kVmOps[kVmCaar].name) == "CAAR");
static_assert(std::string_view(kVmOps[kVmModifEnv].name) == "MODIF_ENV");

// An opcode outside the table gets the name of an undefined one, so the caller need not check the
// range first.
const char* vm_opcode_name(uint32_t opcode) {
  return opcode < static_cast<uint32_t>(kVmOpcodeCount) ? kVmOps[opcode].name : "NOOP";
}
