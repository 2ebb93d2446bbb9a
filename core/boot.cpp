#include "core/boot.h"

#include "core/gc.h"
#include "core/machine.h"
#include "core/memory.h"
#include "core/symbols.h"
#include "core/zone.h"

// Slots of a class record.
enum : int { kClassSuper = 3, kClassSlots = 10 };

// The classes whose instances the core makes before any symbol exists: a
// String must already be known as raw bytes when the first name is made.
static Value boot_class(Value meta, Value super) {
  Value c = object_alloc(meta, kClassSlots);
  slot_set(c, kClassSuper, super);
  return c;
}

static void boot_first_classes() {
  Value object = object_alloc(nil, kClassSlots);
  Value klass = object_alloc(nil, kClassSlots);
  cell(object).w0 = klass.bits;
  cell(klass).w0 = klass.bits;
  slot_set(klass, kClassSuper, object);
  Value collection = boot_class(klass, object);
  Value vector_collection = boot_class(klass, collection);
  interp.class_ByteVector = boot_class(klass, vector_collection);
  interp.class_String = boot_class(klass, interp.class_ByteVector);
  interp.class_Symbol = boot_class(klass, object);
  static Value* const kept[] = {&interp.class_ByteVector, &interp.class_String, &interp.class_Symbol};
  for (Value* v : kept) gc_root_add(v);
}

static void boot_markers() {
  Value name = symbol_intern("**unbound-marker**");
  interp.unbound_marker = cons(name, nil);
  gc_root_add(&interp.unbound_marker);
  symbol_set_value(name, interp.unbound_marker);
  interp.eof_marker = cons(symbol_intern("eof"), nil);
  gc_root_add(&interp.eof_marker);
  vm_roots_init();
}

static void boot_core_symbols() {
  symbol_intern_root(&interp.sym_true, "#t");
  symbol_set_value(interp.sym_true, interp.sym_true);
  CoreSymbols& s = interp.sym;
  const struct {
    Value* where;
    const char* name;
  } rooted[] = {
      {&s.begin, "begin"}, {&s.lambda, "lambda"}, {&s.mlambda, "mlambda"}, {&s.quote, "quote"},
      {&s.dot, "."},       {&s.valof, "valof"},   {&s.set, "set!"},        {&s.setf, "setf"},
      {&s.addf, "addf"},   {&s.addq, "addq"},     {&s.self, "self"},       {&s.eval, "eval"},
      {&s.read, "read"},   {&s.macro, "macro"},   {&s.super, "$super"},    {&s.init, "init"},
      {&s.newline, "newline"}, {&s.space, "space"},
  };
  for (const auto& r : rooted) symbol_intern_root(r.where, r.name);
}

void boot_init() {
  interp.boot_done = 0;
  boot_first_classes();
  boot_markers();
  boot_core_symbols();
  interp.boot_done = 1;
}
