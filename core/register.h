// Registration tables: every module lists its builtins and methods as rows
// of {Zub name, kind, handler} in their documented order, registered by one
// loop.
//
// A row is made by NATIVE_ROW(name, kind, handler). The handler keeps its
// own type in the row and must be exactly the function type its kind is
// called through, so a row whose kind and handler disagree does not build.
// Two evaluated arguments and a special form (forms, environment) are the
// one function type: for those two kinds the kind written decides.
#pragma once

#include <concepts>
#include <cstddef>
#include <utility>
#include <variant>

#include "core/classes.h"

// The function type each native kind is called through; a kind without one
// (closures, objects) cannot be a row.
template <SubrKind K> struct NativeSignature {};
template <> struct NativeSignature<kSubr0> { using type = Native0; };
template <> struct NativeSignature<kSubr1> { using type = Native1; };
template <> struct NativeSignature<kSubr2> { using type = Native2; };
template <> struct NativeSignature<kSubr3> { using type = Native3; };
template <> struct NativeSignature<kSubrN> { using type = NativeN; };
template <> struct NativeSignature<kSpecial> { using type = NativeForm; };
template <> struct NativeSignature<kSpecialTail> { using type = NativeTail; };

// F can be the handler of a row of kind K.
template <typename F, SubrKind K>
concept NativeHandlerOf = requires { typename NativeSignature<K>::type; } &&
                          std::same_as<std::decay_t<F>, typename NativeSignature<K>::type>;

// The handler with its type, one alternative per kind from kSubr0 on: the
// alternative held is the row's kind, so the two cannot disagree.
using NativeHandler = std::variant<Native0, Native1, Native2, Native3, NativeN, NativeForm, NativeTail>;

struct NativeRow {
  const char* name;
  NativeHandler handler;

  constexpr SubrKind kind() const { return static_cast<SubrKind>(kSubr0 + handler.index()); }

  // The handler as the registry holds it; its kind says how it is called.
  NativeFn fn() const {
    return std::visit([](auto f) { return native_erase(f); }, handler);
  }
};

template <SubrKind K, typename F>
  requires NativeHandlerOf<F, K>
consteval NativeRow native_row(const char* name, F fn) {
  return NativeRow{name, NativeHandler(std::in_place_index<static_cast<size_t>(K - kSubr0)>, fn)};
}

#define NATIVE_ROW(name, kind, fn) native_row<kind>(name, fn)

// One builtin: answers its procedure.
inline Value register_builtin(const NativeRow& r) { return subr_register(r.name, r.kind(), r.fn()); }

// One method: answers its selector.
inline Value register_method(Value cls, const NativeRow& r) { return method_register(cls, r.name, r.kind(), r.fn()); }

template <size_t N>
void register_builtins(const NativeRow (&rows)[N]) {
  for (const NativeRow& r : rows) register_builtin(r);
}

template <size_t N>
void register_methods(Value cls, const NativeRow (&rows)[N]) {
  for (const NativeRow& r : rows) register_method(cls, r);
}
