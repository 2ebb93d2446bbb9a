// Registration tables: every module lists its builtins and methods as rows
// of {Zub name, kind, handler} in their documented order, registered by one
// loop.
#pragma once

#include <cstddef>

#include "core/classes.h"

struct NativeRow {
  const char* name;
  SubrKind kind;
  NativeFn fn;
};

#define NATIVE_ROW(name, kind, fn) NativeRow{name, kind, native_erase(fn)}

template <size_t N>
void register_builtins(const NativeRow (&rows)[N]) {
  for (const NativeRow& r : rows) subr_register(r.name, r.kind, r.fn);
}

template <size_t N>
void register_methods(Value cls, const NativeRow (&rows)[N]) {
  for (const NativeRow& r : rows) method_register(cls, r.name, r.kind, r.fn);
}
