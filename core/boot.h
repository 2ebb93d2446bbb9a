// The bootstrap: the first classes, the markers and the core symbols, then
// every module's registration, in a fixed order.
#pragma once

// Steps of the bootstrap that belong to modules outside the core. Each is
// run at its place; a step nobody registered is skipped.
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

// Modules of the core that must run at a step (the evaluator, the reader...)
// register themselves the same way.
void boot_init();
