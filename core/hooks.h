// The one way a module hands the core a function: the steps of the
// bootstrap and of the abort, and one struct of named hooks. They live in
// the interpreter (interp.hooks), so interp_reset clears them, and each is
// set once per interpreter by its owner's registration. A second setting of
// a hook, or a second registration of the same step function, is a module
// registered twice: it is refused loudly (an assertion in a debug build, a
// BUG line on the terminal otherwise) and the first one stays.
#pragma once

#include <array>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

#include "core/native.h"
#include "core/value.h"

// Steps of the bootstrap that belong to modules outside the core. Each runs
// at its place, its registrants in registration order; a step nobody
// registered is skipped.
enum BootStep : int {
  kBootDictionary,      // Dictionary at and atput
  kBootCollections,     // collections and the system object (with paths, Help, mciSend)
  kBootTypeMethods,     // methods of the built-in type classes
  kBootBuiltins,        // the global builtin table
  kBootVectors,         // make-vector, Vector methods, show on VectorCollection
  kBootStrings,         // length on ByteVector, String methods
  kBootCharacters,      // character methods on Integer
  kBootArrays,          // make-array, Array methods
  kBootPorts,           // port classes and the standard ports
  kBootMatcher,         // (late) the pattern matcher
  kBootWindows,         // (late) window and component classes
  kBootStepCount
};
void boot_step_add(BootStep step, void (*fn)());

// The steps of the abort that belong to modules built on the core. They run
// in the order of their step number, then of registration; each runs even
// when one before it failed. The steps before kAbortStepPorts run before the
// abort's line is written, so that the Zub code of a port runs on empty stacks.
enum AbortStep : int {
  kAbortStepMachine = 0,     // machine stacks and registers cleared
  kAbortStepCatchChain = 1,  // catch chain emptied
  kAbortStepPorts = 2,       // standard ports back
  kAbortStepFiles = 3,       // open file ports closed, **PortList** nil
  kAbortStepWindows = 6,     // the mouse capture released
};
void abort_step_add(AbortStep step, void (*fn)());

// The collections the reader writes #(...), #[...] and #{...}.
enum ReaderCollection : int { kReaderVector, kReaderBag, kReaderSet, kReaderCollectionCount };

// Until the library hands its operations over, the machine cannot work on
// what is not a small integer or a pair (defined with the machine).
Value vm_primitive_missing1(Value a);
Value vm_primitive_missing2(Value a, Value b);

// The library's operations behind the arithmetic, comparison and pair
// opcodes (the generic arithmetic, car and cdr with their errors). The
// machine takes a short way for small integers and pairs only.
struct VmPrimitives {
  using Unary = Value (*)(Value);
  using Binary = Value (*)(Value, Value);
  Binary add = vm_primitive_missing2, sub = vm_primitive_missing2, mul = vm_primitive_missing2,
         div = vm_primitive_missing2;
  Unary incr = vm_primitive_missing1, decr = vm_primitive_missing1;
  Binary eqv = vm_primitive_missing2, neqv = vm_primitive_missing2;
  Binary gt = vm_primitive_missing2, lt = vm_primitive_missing2, ge = vm_primitive_missing2,
         le = vm_primitive_missing2;
  Unary car = vm_primitive_missing1, cdr = vm_primitive_missing1;
  bool operator==(const VmPrimitives&) const = default;
};

// Handlers of the list library that some rows of the type methods share
// (item, copy-list, and number->string with the asString of numbers). A
// missing one leaves its rows out.
struct TypeSharedHandlers {
  NativeFn number_to_string = nullptr;
  NativeFn item = nullptr;
  NativeFn copy_list = nullptr;
  bool operator==(const TypeSharedHandlers&) const = default;
};

// The side of a text pane that a TextPort reads and writes. A missing
// operation is "methode non implementee" on the port.
struct TextPaneOps {
  int (*getc)(Value pane) = nullptr;  // the next character, 0xFF at the end
  void (*ungetc)(Value pane, int c) = nullptr;
  void (*puts)(Value pane, std::string_view text) = nullptr;  // at the caret
  void (*putc)(Value pane, int c) = nullptr;
  std::string (*get_string_all)(Value pane) = nullptr;  // line breaks as LF
  std::string (*get_string_selection)(Value pane) = nullptr;
  void (*set_content)(Value pane, Value strings) = nullptr;
  bool operator==(const TextPaneOps&) const = default;
};

struct Hooks {
  // Registrants of each bootstrap step, in registration order.
  std::array<std::vector<void (*)()>, kBootStepCount> boot_steps;
  // The abort's steps, by step number, then in registration order.
  std::vector<std::pair<int, void (*)()>> abort_steps;

  // Set by the file ports (file_init, at the ports' step): a new File port
  // opened for reading, the loader's. Until then nothing can be loaded.
  Value (*file_open_read)(Value name) = nullptr;
  // Set by the type methods (types_init_methods, at their step): the makers
  // of the collections the reader meets. Until then #( is an error.
  std::array<Value (*)(Value list), kReaderCollectionCount> reader_collections = {};
  // Set by the search paths (paths_init, at the collections' step): the
  // conversion of Help's file name, which reports under who.
  const char* (*help_path_convert)(Value name, Value who) = nullptr;
  // Set by the library (at the builtins' step): the machine's operations.
  VmPrimitives vm_prims;
  // Set by the library (at the type methods' step, before their rows).
  TypeSharedHandlers type_shared;
  // Set by the text panes when they register; none until then.
  TextPaneOps pane_ops;
};

// Refuses a second registration: an assertion in a debug build, else a BUG
// line naming what was registered twice.
void hooks_refuse(const char* what);

// Sets a hook that must still hold its initial value.
template <typename T>
void hook_set(T& hook, std::type_identity_t<T> value, const char* what) {
  if (!(hook == T{})) return hooks_refuse(what);
  hook = value;
}
