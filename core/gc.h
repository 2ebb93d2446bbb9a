// The collector: mark and sweep over the cell table, then a sliding
// compaction of the object zone.
#pragma once

#include <cstdint>
#include <string>

#include "core/state.h"

// Registers a native global holding values (or count of them in a row) as
// a root, once, where it is defined.
void gc_root_add(Value* where);
void gc_roots_add(Value* where, int32_t count);

// A collection with its guards: refused while collections are not allowed,
// run inside the critical section, out of cells when nothing was freed.
void gc_run();

// One collection without the guards.
void gc_full();

// The memory report.
void gc_room();

// Test modes, set from the environment variable ZUB_GC ("alloc,move,verify")
// or by the test itself.
enum GcMode : uint32_t {
  kGcEveryAlloc = 1,  // collect at every allocation
  kGcMoveAll = 2,     // move every live body at every collection
  kGcVerify = 4,      // check the whole heap after every collection
};
// The test modes above, or-ed; from the words alloc, move and verify in the
// environment variable ZUB_GC.
void gc_set_modes(uint32_t modes);
void gc_modes_from_env();

// Called by every maker before it takes a cell or a body.
inline void gc_stress_point() {
  if ((interp.gc_modes & kGcEveryAlloc) && interp.gc_allowed) gc_run();
}

// Whether instances of the class hold raw bytes (ByteVector on its super chain).
bool gc_is_byte_vector_class(Value cls);

// The first inconsistency of the heap, or an empty string when it is sound.
std::string gc_verify();

// Handlers of the builtins gc, room, see-mark, unsee-mark, see-sweep, unsee-sweep.
Value gc_builtin_gc();
Value gc_builtin_room();
Value gc_builtin_see_mark();
Value gc_builtin_unsee_mark();
Value gc_builtin_see_sweep();
Value gc_builtin_unsee_sweep();

// The calendar time in whole seconds, as a double.
double cpu_seconds();
