// The bytecode machine from the inside: its stacks and registers around a
// run, the cost of compiled calls, code objects that move while they run,
// the abort, and its opcode tables.
#include <gtest/gtest.h>

#include <initializer_list>
#include <string>
#include <variant>

#include "core/classes.h"
#include "core/eval.h"
#include "core/gc.h"
#include "core/machine.h"
#include "core/memory.h"
#include "core/printer.h"
#include "core/procs.h"
#include "core/register.h"
#include "core/symbols.h"
#include "core/symkinds.h"
#include "core/vm.h"
#include "tests/support/fixture.h"

namespace {

// An instruction word or operand: a number, or a symbol by its name.
using Word = std::variant<int, const char*>;

// A code object as the compiler makes one: a Vector of small integers and
// values.
Value code_object(std::initializer_list<Word> words) {
  Value v = object_alloc(interp.class_Vector, static_cast<int32_t>(words.size()));
  int i = 0;
  for (const Word& w : words) {
    Value x = std::holds_alternative<int>(w) ? make_small(std::get<int>(w)) : symbol_intern(std::get<const char*>(w));
    slot_set(v, i++, x);
  }
  return v;
}

Value list_of(std::initializer_list<int> xs) {
  Value l = nil;
  for (auto it = xs.end(); it != xs.begin();) l = cons(make_small(*--it), l);
  return l;
}

std::string printed(Value v) {
  printer_buffer_clear();
  printer_prin(v, 1);
  return interp.print_buffer;
}

// A compiled closure named name, with the code object and parameters.
Value compiled(const char* name, Value params, Value code) {
  Value f = closure_new_llambda(nil, cons(params, nil));
  slot_set(f, kProcName, symbol_intern(name));
  slot_set(f, kProcCompiled, code);
  symbol_assign(symbol_intern(name), f);
  return f;
}

// What a native probe saw at the bottom of a recursion.
struct Probe {
  int32_t return_top = 0;
  uintptr_t native_sp = 0;
};
Probe probe_seen;

Value t_probe() {
  probe_seen.return_top = interp.return_top;
  probe_seen.native_sp = reinterpret_cast<uintptr_t>(__builtin_frame_address(0));
  return make_small(0);
}

class Vm : public Started {
 protected:
  void SetUp() override {
    Started::SetUp();
    register_builtin(NATIVE_ROW("tprobe", kSubr0, t_probe));
    // (deep n): 0 FENTRY 1 deep  3 LOCAL1 LIT0 EQ IFNIL 5  8 LIT0 CALL_PROC tprobe RETURN_PROC
    //           12 LOCAL1 MINUS1 LIT1 CALL_PROC deep RETURN_PROC
    compiled("deep", cons(symbol_intern("n"), nil),
             code_object({33, 1, "deep", 11, 0, 60, 24, 5, 0, 30, "tprobe", 32, 11, 55, 1, 30, "deep", 32}));
    host.take();
  }

  Value interpret(Value code, Value args) {
    Value r = nil;
    ok = run([&] { r = vm_builtin_interpret(code, args); });
    out = host.take();
    return r;
  }

  bool ok = true;
  std::string out;
};

TEST_F(Vm, InterpretLeavesStacksAndRegistersAsTheyWere) {
  // Registers of an outer run in progress: interpret must give them back.
  interp.vm_ip = 7;
  interp.vm_frame = 3;
  Value outer_env = cons(cons(nil, nil), nil);
  interp.vm_env = outer_env;
  for (int i = 0; i < 3; ++i) data_push(make_small(i));
  int32_t data_top = interp.data_top, return_top = interp.return_top;
  Value r = interpret(code_object({33, 0, "seven", 5, 7, 32}), nil);
  EXPECT_TRUE(ok) << out;
  EXPECT_EQ(printed(r), "7");
  EXPECT_EQ(interp.data_top, data_top);
  EXPECT_EQ(interp.return_top, return_top);
  EXPECT_EQ(interp.vm_ip, 7);
  EXPECT_EQ(interp.vm_frame, 3);
  EXPECT_EQ(interp.vm_env, outer_env);
  EXPECT_TRUE(is_nil(interp.vm_proc));
}

TEST_F(Vm, CompiledRecursionTakesFourReturnSlotsAndNoNativeStack) {
  Value deep = symbol_value(symbol_intern("deep"));
  ASSERT_TRUE(run([&] { funcall1(deep, make_small(1)); })) << host.take();
  Probe shallow = probe_seen;
  ASSERT_TRUE(run([&] { funcall1(deep, make_small(200)); })) << host.take();
  EXPECT_EQ(probe_seen.return_top - shallow.return_top, 4 * 199);
  EXPECT_EQ(probe_seen.native_sp, shallow.native_sp);
  EXPECT_EQ(interp.return_top, 0);
  EXPECT_EQ(interp.data_top, 0);
}

TEST_F(Vm, ReturnStackOverflowIsAnErrorAndTheAbortResetsTheMachine) {
  Value deep = symbol_value(symbol_intern("deep"));
  EXPECT_FALSE(run([&] { funcall1(deep, make_small(1000)); }));
  EXPECT_EQ(host.take(), "ERROR : interpret : pile de retour pleine : ()\n**ABORT**\n");
  EXPECT_EQ(interp.data_top, 0);
  EXPECT_EQ(interp.return_top, 0);
  EXPECT_TRUE(is_nil(interp.vm_proc));
  EXPECT_TRUE(is_nil(interp.vm_env));
  EXPECT_EQ(interp.vm_frame, 0);
  ASSERT_TRUE(run([&] { funcall1(deep, make_small(3)); }));
}

TEST_F(Vm, CodeObjectsMoveWhileTheyRun) {
  // (n) -> (1 2 ... n), a cons per turn:
  // 0 FENTRY 1 f  3 ALLOC 1  5 LITNIL SETLOCAL2 DROP
  // 8 LOCAL1 LIT0 EQ IFTRUE 14  13 LOCAL1 LOCAL2 CONS SETLOCAL2 DROP
  // 18 LOCAL1 MINUS1 SETLOCAL1 DROP  22 BRANCH -15  24 LOCAL2 RETURN_PROC
  Value code = code_object({33, 1, "f", 36, 1, 10, 16, 23, 11, 0, 60, 25, 12, 11, 12, 72, 16, 23,
                            11, 55, 15, 23, 28, -15, 12, 32});
  uint32_t offset_before = cell(code).w1;
  uint32_t collections = interp.gc_count;
  gc_set_modes(kGcEveryAlloc | kGcMoveAll | kGcVerify);
  Value r = interpret(code, list_of({12}));
  gc_set_modes(0);
  EXPECT_TRUE(ok) << out;
  EXPECT_EQ(printed(r), "(1 2 3 4 5 6 7 8 9 10 11 12)");
  EXPECT_GE(interp.gc_count - collections, 12u);
  EXPECT_NE(cell(code).w1, offset_before);
  EXPECT_EQ(gc_verify(), "");
}

TEST_F(Vm, EveryUnusedOpcodeIsAnUndefinedInstruction) {
  for (int op : {6, 7, 8, 9, 40, 41, 42, 43, 44, 45, 46, 47, 56, 57, 58, 59, 62, 102, 200, 32767}) {
    interpret(code_object({op}), nil);
    EXPECT_FALSE(ok) << op;
    EXPECT_EQ(out, "ERROR : interpret : instruction indefinie : " + std::to_string(op) + "\n**ABORT**\n");
  }
}

TEST_F(Vm, RunningOffTheEndOfTheCodeIsAnError) {
  interpret(code_object({33, 0, "f", 5, 7}), nil);
  EXPECT_FALSE(ok);
  EXPECT_EQ(out, "ERROR : interpret : instruction indefinie : ()\n**ABORT**\n");
  interpret(code_object({33, 0, "f", 28, -10}), nil);
  EXPECT_FALSE(ok);
  EXPECT_EQ(out, "ERROR : interpret : instruction indefinie : ()\n**ABORT**\n");
}

TEST_F(Vm, LocalsOutsideTheStackAreRefused) {
  // LOCAL 5 with one argument reads above the top.
  interpret(code_object({33, 1, "f", 14, 5, 32}), list_of({1}));
  EXPECT_FALSE(ok);
  EXPECT_EQ(out, "ERROR : interpret : pile de donnee vide : ()\n**ABORT**\n");
  // A return without an entry has no frame to drop.
  interpret(code_object({5, 7, 32}), nil);
  EXPECT_FALSE(ok);
  EXPECT_EQ(out, "ERROR : interpret : pile de donnee vide : ()\n**ABORT**\n");
}

TEST_F(Vm, TheCompositionsAreNumberedInTheirNamesOrder) {
  // Two letters first, then three, then four; A before D at each place.
  int op = kVmCaar;
  for (int n = 2; n <= 4; ++n) {
    for (int bits = 0; bits < (1 << n); ++bits) {
      std::string name = "C";
      for (int i = n - 1; i >= 0; --i) name += (bits >> i) & 1 ? 'D' : 'A';
      name += "R";
      EXPECT_EQ(vm_opcode_name(op), name) << op;
      ++op;
    }
  }
  EXPECT_EQ(op, kVmCddddr + 1);
  EXPECT_STREQ(vm_opcode_name(kVmModifEnv), "MODIF_ENV");
  EXPECT_STREQ(vm_opcode_name(kVmOpcodeCount), "NOOP");
}

TEST_F(Vm, SimpleParameterLists) {
  Value a = symbol_intern("a"), b = symbol_intern("b");
  const struct {
    const char* what;
    Value params;
    bool simple;
  } cases[] = {
      {"()", nil, true},
      {"(a b)", cons(a, cons(b, nil)), true},
      {"a", a, false},
      {"(a . b)", cons(a, b), false},
      {"((a b))", cons(cons(a, cons(b, nil)), nil), false},
      {"(a 7)", cons(a, cons(make_small(7), nil)), false},
  };
  for (const auto& c : cases) EXPECT_EQ(lambda_list_simple(c.params), c.simple) << c.what;
}

TEST_F(Vm, ResetEmptiesTheStacksAndClearsTheRegisters) {
  for (int i = 0; i < 5; ++i) data_push(make_small(i));
  for (int i = 0; i < 8; ++i) return_push(i);
  interp.vm_env = cons(nil, nil);
  interp.vm_proc = code_object({32});
  interp.vm_ip = 4;
  interp.vm_frame = 2;
  vm_reset();
  EXPECT_EQ(interp.data_top, 0);
  EXPECT_EQ(interp.return_top, 0);
  EXPECT_TRUE(is_nil(interp.vm_env));
  EXPECT_TRUE(is_nil(interp.vm_proc));
  EXPECT_EQ(interp.vm_frame, 0);
  EXPECT_EQ(interp.data_stack[0].bits, 0u);
}

}  // namespace

namespace {

// The return stack holds 2048 slots, 512 records of the machine.
TEST_F(Started, ReturnStackHoldsTwoThousandFortyEightSlots) {
  EXPECT_TRUE(run([] {
    for (int i = 0; i < 2048; ++i) return_push(static_cast<uint32_t>(i));
  }));
  EXPECT_FALSE(run([] { return_push(0); }));
  EXPECT_EQ(host.take(), "ERROR : interpret : pile de retour pleine : ()\n**ABORT**\n");
  EXPECT_EQ(interp.return_top, 0);  // the abort emptied it
  EXPECT_FALSE(run([] { return_pop(); }));
  EXPECT_EQ(host.take(), "ERROR : interpret : pile de retour vide : ()\n**ABORT**\n");
}

}  // namespace
