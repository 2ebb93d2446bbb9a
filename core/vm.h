// The bytecode machine: runs the code objects that the Zub compiler makes.
//
// A code object is an object whose slots are instruction words: the opcode
// in the low 16 bits of one slot, then its operand slots. The machine works
// on the data and return stacks of core/machine.h; its registers (current
// procedure, environment, instruction index, frame) live in the interpreter
// state and are saved on the return stack by every call into it.
#pragma once

#include <cstdint>

#include "core/hooks.h"  // the library's operations: interp.hooks.vm_prims
#include "core/value.h"

inline constexpr int kVmOpcodeCount = 102;

// The opcodes the machine names natively; the others only in its tables.
enum VmOpcode : uint16_t {
  kVmLit0 = 0, kVmLit1 = 1, kVmLit2 = 2, kVmLit3 = 3, kVmLitMinus1 = 4, kVmLit = 5,
  kVmLitNil = 10, kVmLocal1 = 11, kVmLocal2 = 12, kVmLocal3 = 13, kVmLocal = 14,
  kVmSetLocal1 = 15, kVmSetLocal2 = 16, kVmSetLocal3 = 17, kVmSetLocal = 18,
  kVmEnvir = 19, kVmGlobal = 20, kVmSetEnvir = 21, kVmSetGlobal = 22, kVmDrop = 23,
  kVmIfNil = 24, kVmIfTrue = 25, kVmIfNilTop = 26, kVmIfTrueTop = 27, kVmBranch = 28,
  kVmFuncallProc = 29, kVmCallProc = 30, kVmApplyProc = 31, kVmReturnProc = 32,
  kVmFentry = 33, kVmDup = 34, kVmSwap = 35, kVmAlloc = 36, kVmMakeEnv = 37,
  kVmMakeClosure = 38, kVmLambdaEntry = 39, kVmGetvar = 48, kVmSetvar = 49,
  kVmPlus = 50, kVmMinus = 51, kVmTimes = 52, kVmQuotient = 53, kVmPlus1 = 54, kVmMinus1 = 55,
  kVmEq = 60, kVmEqv = 61, kVmGt = 63, kVmLt = 64, kVmGe = 65, kVmLe = 66, kVmNeqv = 67,
  kVmNeq = 68, kVmNull = 69, kVmCar = 70, kVmCdr = 71, kVmCons = 72, kVmCaar = 73,
  kVmCddddr = 100, kVmModifEnv = 101,
};

// The opcode's name, as the trace writes it ("NOOP" for the unused ones).
const char* vm_opcode_name(uint32_t opcode);

// Installs the machine as the evaluator's runner of compiled code and
// interns the symbols it names; harmless when repeated.
void vm_init();

// Runs the code object in the environment, the arguments and their count
// already on the data stack and the callee's parameter list in the current
// procedure register; answers the value the code returns.
Value vm_run(Value code, Value env);

// The registers and the data stack, as the level-3 trace writes them.
void vm_dump();

// A proper list of symbols (nil included): its arguments stay in place.
bool lambda_list_simple(Value params);

// Builtins: interpret (kind 6), traceMV (kind 5), untraceMV (kind 4).
Value vm_builtin_interpret(Value code, Value args);
Value vm_builtin_trace(Value level);
Value vm_builtin_untrace();
