/*
 * Brings up the object system in a strict order, since each stage uses what the one before it
 * made. Object and Class are first tied together by hand, then the early classes are built
 * natively with nameless slot lists. Once symbols can be interned, those classes receive their
 * names and real slot lists, and later classes go through class_create. boot_init drives the
 * sequence and runs the steps registered by other modules between the core's own initialisers. The
 * stages share their results through interp, whose class globals are registered as collector
 * roots.
 */
#include "core/boot.h"

#include "core/become.h"
#include "core/classes.h"
#include "core/control.h"
#include "core/errors.h"
#include "core/eval.h"
#include "core/forms.h"
#include "core/gc.h"
#include "core/machine.h"
#include "core/memory.h"
#include "core/objects.h"
#include "core/procs.h"
#include "core/symbols.h"
#include "core/symkinds.h"
#include "core/vm.h"
#include "core/zone.h"

namespace {

// By index: a registrant may register another one at its own step.
void boot_run_step(BootStep step) {
  const auto& fns = interp.hooks.boot_steps[step];
  for (size_t i = 0; i < fns.size(); ++i) fns[i]();
}

// Every class global is a root, whatever else holds the class.
void boot_root(Value* where, Value v) {
  *where = v;
  // The address is registered, not the value, so the collector follows whatever the global holds
  // later.
  gc_root_add(where);
}

// A list of n entries without names: the slot count of a class made before
// any symbol exists.
Value boot_unnamed_entries(int n) {
  Value l = nil;
  // Each entry is a one-element list whose name is nil: n = 3 gives ((nil) (nil) (nil)). Only the
  // length matters until the named lists replace it.
  for (int i = 0; i < n; ++i) l = cons(cons(nil, nil), l);
  return l;
}

// Classes made before the first symbol: built natively, with the shape
// their slot lists will have (the merge by name needs names).
Value boot_early_class(Value meta, Value super, Value slots) {
  Value cls = instance_make(meta, nil);
  slot_set(cls, kClassSuper, super);
  slot_set(cls, kClassMemberslots, slots);
  Value sub = cons(cls, nil);
  // The new class goes at the tail of its superclass's list, which keeps subclasses in order of
  // creation. Object's list starts as (Class), so adding Collection makes it (Class Collection).
  // An empty list has no last pair to extend, hence the other branch.
  if (is_pair(slot(super, kClassSubclasses))) {
    Value l = slot(super, kClassSubclasses);
    while (is_pair(cdr(l))) l = cdr(l);
    set_cdr(l, sub);
  } else {
    slot_set(super, kClassSubclasses, sub);
  }
  Value inst = cons(cls, nil);
  // The same append, on the metaclass's list of instances.
  if (is_pair(slot(meta, kClassInstances))) {
    Value l = slot(meta, kClassInstances);
    while (is_pair(cdr(l))) l = cdr(l);
    set_cdr(l, inst);
  } else {
    slot_set(meta, kClassInstances, inst);
  }
  return cls;
}

// Metaclasses that have no global in interp. boot_step3 hands them to boot_step8, which names
// them; meanwhile they are reachable through the subclass lists that start at Class, which is a
// root.
struct EarlyClasses {
  Value vector_collection_class, vector_class, byte_vector_class, string_class, array_class;
};

// Makes the two classes that need each other: Class inherits from Object, and Object is an
// instance of Class. Both are allocated with nil as their class, and the cells are corrected once
// Class exists.
void boot_object_and_class() {
  Value object = object_alloc(nil, kClassRecordSlots);
  boot_root(&interp.class_Object, object);
  Value klass = object_alloc(nil, kClassRecordSlots);
  boot_root(&interp.class_Class, klass);
  cell(object).w0 = klass.bits;
  // Class is its own class, which closes the chain of metaclasses.
  cell(klass).w0 = klass.bits;
  slot_set(klass, kClassSuper, object);
  // Instances of Object have three slots, while instances of Class are full class records.
  // boot_step7 supplies named lists of these same lengths.
  slot_set(object, kClassMemberslots, boot_unnamed_entries(3));
  slot_set(klass, kClassMemberslots, boot_unnamed_entries(kClassRecordSlots));
  Value inst = cons(object, nil);
  slot_set(klass, kClassInstances, inst);
  Value sub = cons(klass, nil);
  slot_set(object, kClassSubclasses, sub);
}

// The metaclasses are made first, because each class needs its metaclass and superclass to exist
// already. Their inheritance mirrors that of the classes: StringClass, ByteVectorClass,
// VectorCollectionClass, Class beside String, ByteVector, VectorCollection, Collection. The entry
// counts given here must agree with the named lists of boot_step8: four for the collections, five
// for Symbol.
EarlyClasses boot_step3() {
  Value klass = interp.class_Class, object = interp.class_Object;
  Value class_slots = slot(klass, kClassMemberslots);
  boot_root(&interp.class_Collection, boot_early_class(klass, object, boot_unnamed_entries(4)));
  Value coll_slots = slot(interp.class_Collection, kClassMemberslots);
  EarlyClasses e;
  e.vector_collection_class = boot_early_class(klass, klass, class_slots);
  e.vector_class = boot_early_class(klass, e.vector_collection_class, class_slots);
  e.byte_vector_class = boot_early_class(klass, e.vector_collection_class, class_slots);
  e.string_class = boot_early_class(klass, e.byte_vector_class, class_slots);
  e.array_class = boot_early_class(klass, e.vector_collection_class, class_slots);
  boot_root(&interp.class_VectorCollection, boot_early_class(e.vector_collection_class, interp.class_Collection, coll_slots));
  boot_root(&interp.class_Vector, boot_early_class(e.vector_class, interp.class_VectorCollection, coll_slots));
  boot_root(&interp.class_ByteVector, boot_early_class(e.byte_vector_class, interp.class_VectorCollection, coll_slots));
  boot_root(&interp.class_String, boot_early_class(e.string_class, interp.class_ByteVector, coll_slots));
  // Array gets a list of its own instead of sharing Collection's, as its named entries will differ
  // too.
  boot_root(&interp.class_Array, boot_early_class(e.array_class, interp.class_VectorCollection, boot_unnamed_entries(4)));
  boot_root(&interp.class_SymbolClass, boot_early_class(klass, klass, class_slots));
  boot_root(&interp.class_Symbol, boot_early_class(interp.class_SymbolClass, object, boot_unnamed_entries(5)));
  return e;
}

void boot_markers() {
  // The name has to be interned before the marker exists, because the marker is a pair holding it;
  // the symbol's value is therefore set afterwards by hand.
  Value name = symbol_intern("**unbound-marker**");
  boot_root(&interp.unbound_marker, cons(name, nil));
  symbol_set_value(name, interp.unbound_marker);  // the marker's own name stays unbound
  boot_root(&interp.eof_marker, cons(symbol_intern("eof"), nil));
}

void boot_global(const char* name, Value v) { symbol_assign(symbol_intern(name), v); }

void boot_core_symbols() {
  symbol_intern_root(&interp.sym_true, "#t");
  // The symbol is its own value, so evaluating #t gives #t.
  symbol_set_value(interp.sym_true, interp.sym_true);
  boot_global("t", interp.sym_true);
  boot_global("#f", nil);
  boot_global("nil", nil);
  boot_global("EOF", interp.eof_marker);
  boot_global("let", symbol_intern("let-internal-macro"));
  boot_global("errobj", nil);
  CoreSymbols& s = interp.sym;
  // Pairs each field with its name, so that the loop below can intern the symbol and root the
  // field in one call.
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
  // The same symbol as s.init, which is already rooted, so no second root is needed.
  interp.sel_init = s.init;
}

Value boot_entry(Value name) { return cons(name, nil); }

Value boot_list(std::initializer_list<Value> items) {
  Value l = nil;
  // cons adds at the front, so the items are taken from last to first to keep the order written by
  // the caller.
  for (auto it = std::rbegin(items); it != std::rend(items); ++it) l = cons(*it, l);
  return l;
}

// Links both ways: the class records its symbol, and the symbol's value becomes the class.
void boot_name(Value cls, const char* name) {
  Value sym = symbol_intern(name);
  slot_set(cls, kClassName, sym);
  symbol_assign(sym, cls);
}

void boot_slot_names() {
  // The position in this array is the position in Class's slot list, as boot_step7 builds that
  // list by index. Reordering the names would attach them to the wrong slots.
  const char* names[kClassRecordSlots] = {"name", "instanceDaemons", "descriptors", "super", "memberslots",
                                          "methodlist", "subclasses", "instances", "constructor", "classDaemons"};
  for (int i = 0; i < kClassRecordSlots; ++i) symbol_intern_root(&interp.slot_names[i], names[i]);
}

void boot_step7() {
  boot_name(interp.class_Object, "Object");
  boot_name(interp.class_Class, "Class");
  boot_slot_names();
  Value* n = interp.slot_names;
  // Object's three names are also the first three of a class record, so the slots inherited from
  // Object keep their places in Class.
  Value object_slots = boot_list({boot_entry(n[0]), boot_entry(n[1]), boot_entry(n[2])});
  slot_set(interp.class_Object, kClassMemberslots, object_slots);
  Value class_slots = nil;
  // Counts down because cons prepends; the finished list starts with n[0].
  for (int i = kClassRecordSlots - 1; i >= 0; --i) class_slots = cons(boot_entry(n[i]), class_slots);
  slot_set(interp.class_Class, kClassMemberslots, class_slots);
}

void boot_step8(const EarlyClasses& e) {
  Value class_slots = slot(interp.class_Class, kClassMemberslots);
  Value* n = interp.slot_names;
  const struct {
    Value cls;
    const char* name;
  } metas[] = {{e.vector_collection_class, "VectorCollectionClass"}, {e.vector_class, "VectorClass"},
               {e.byte_vector_class, "ByteVectorClass"}, {e.string_class, "StringClass"},
               {e.array_class, "ArrayClass"}, {interp.class_SymbolClass, "SymbolClass"}};
  boot_name(interp.class_Collection, "Collection");
  symbol_intern_root(&interp.sym_content, "content");
  Value coll_slots = boot_list({boot_entry(n[0]), boot_entry(n[1]), boot_entry(n[2]), boot_entry(interp.sym_content)});
  slot_set(interp.class_Collection, kClassMemberslots, coll_slots);
  for (const auto& m : metas) {
    boot_name(m.cls, m.name);
    // All the metaclasses share one list with Class, since their instances are class records as
    // well.
    slot_set(m.cls, kClassMemberslots, class_slots);
  }
  const struct {
    Value cls;
    const char* name;
  } colls[] = {{interp.class_VectorCollection, "VectorCollection"}, {interp.class_Vector, "Vector"},
               {interp.class_ByteVector, "ByteVector"}, {interp.class_String, "String"}};
  for (const auto& c : colls) {
    boot_name(c.cls, c.name);
    slot_set(c.cls, kClassMemberslots, coll_slots);
  }
  boot_name(interp.class_Array, "Array");
  // Three of the entries carry a small integer after the name, as in (name 2), while content has
  // the plain one-element form.
  Value array_slots = boot_list({boot_list({n[0], make_small(2)}), boot_list({n[1], make_small(1)}),
                                 boot_list({n[2], make_small(1)}), boot_entry(interp.sym_content)});
  slot_set(interp.class_Array, kClassMemberslots, array_slots);
  boot_name(interp.class_Symbol, "Symbol");
  Value symbol_slots = boot_list({boot_entry(n[0]), boot_entry(n[1]), boot_entry(n[2]),
                                  boot_entry(symbol_intern("cval")), boot_entry(symbol_intern("plist"))});
  slot_set(interp.class_Symbol, kClassMemberslots, symbol_slots);
}

// Usable only once symbols can be interned, as class_create is given the name as a symbol. slots
// lists only what the class adds to its superclass, and nil means it adds nothing.
Value boot_class(const char* name, Value super, Value meta, Value slots = nil) {
  return class_create(symbol_intern(name), super, meta, slots, nil);
}

void boot_step9() {
  symbol_intern_root(&interp.sel_prin, "prin");
  boot_root(&interp.class_Bag, boot_class("Bag", interp.class_Collection, interp.class_Class));
  // Set names Bag as its superclass, so Bag has to be created first.
  boot_root(&interp.class_Set, boot_class("Set", interp.class_Bag, interp.class_Class));
  boot_root(&interp.class_Dictionary, boot_class("Dictionary", interp.class_Collection, interp.class_Class));
}

// Symbols made before their classes existed get their class now.
void types_fix_early_cells() {
  // Goes through the whole cell table, so closures and native procedures made early are corrected
  // along with the symbols. The last test takes a range of types, so it depends on the subr and
  // special types staying contiguous in their enumeration.
  for (int64_t i = 1; i < interp.cell_count; ++i) {
    Cell& c = interp.cells[i];
    if (c.type == kSymbol) c.w0 = interp.class_Symbol.bits;
    else if (c.type == kClosure) c.w0 = interp.class_Closure.bits;
    else if (c.type >= kSubr0 && c.type <= kSpecialTail) c.w0 = interp.class_Subr.bits;
  }
}

// Each metaclass is created before the class that uses it, and the number metaclasses follow the
// same tree as the numbers: SmallintClass under IntegerClass under NumberClass, as Smallint under
// Integer under Number.
void types_init() {
  Value k = interp.class_Class, o = interp.class_Object;
  symbol_intern_root(&interp.sym_debug, "debug");
  symbol_intern_root(&interp.sym_compiledCode, "compiledCode");
  Value nil_class = boot_class("NilClass", k, k);
  Value list_class = boot_class("ListClass", k, k);
  boot_root(&interp.class_ExternalObject, boot_class("ExternalObject", o, k));
  Value number_class = boot_class("NumberClass", k, k);
  Value float_class = boot_class("FloatClass", number_class, k);
  Value integer_class = boot_class("IntegerClass", number_class, k);
  Value smallint_class = boot_class("SmallintClass", integer_class, k);
  Value bigint_class = boot_class("BigintClass", integer_class, k);
  boot_root(&interp.class_NilObject, boot_class("NilObject", o, nil_class));
  boot_root(&interp.class_List, boot_class("List", interp.class_Collection, list_class));
  boot_root(&interp.class_Number, boot_class("Number", o, number_class));
  boot_root(&interp.class_Float, boot_class("Float", interp.class_Number, float_class));
  boot_root(&interp.class_Integer, boot_class("Integer", interp.class_Number, integer_class));
  boot_root(&interp.class_Smallint, boot_class("Smallint", interp.class_Integer, smallint_class));
  boot_root(&interp.class_Bigint, boot_class("Bigint", interp.class_Integer, bigint_class));
  symbol_intern_root(&interp.sym_selector, "selector");
  Value procedure_class = boot_class("ProcedureClass", k, k);
  Value closure_class = boot_class("AbstractClosureClass", procedure_class, k);
  Value subr_class = boot_class("SubrClass", procedure_class, k);
  symbol_intern_root(&interp.sym_code, "code");
  boot_root(&interp.class_Procedure,
            boot_class("Procedure", o, procedure_class,
                       boot_list({boot_entry(interp.sym_selector), boot_entry(interp.sym_code),
                                  boot_entry(interp.sym_debug)})));
  symbol_intern_root(&interp.sym_env, "env");
  boot_root(&interp.class_AbstractClosure,
            boot_class("AbstractClosure", interp.class_Procedure, closure_class,
                       boot_list({boot_entry(interp.sym_env), boot_entry(interp.sym_compiledCode)})));
  boot_root(&interp.class_Closure, boot_class("Closure", interp.class_AbstractClosure, closure_class));
  // Closure and Mclosure share AbstractClosure's metaclass instead of having their own;
  // GenericSubr shares Subr's in the same way.
  boot_root(&interp.class_Mclosure, boot_class("Mclosure", interp.class_Closure, closure_class));
  boot_root(&interp.class_Subr, boot_class("Subr", interp.class_Procedure, subr_class));
  boot_root(&interp.class_GenericSubr, boot_class("GenericSubr", interp.class_Subr, subr_class));
  symbols_init();
  // Has to come after the Symbol, Closure and Subr globals are set, since it copies their values
  // into the cells.
  types_fix_early_cells();
}

void boot_operator_selectors() {
  const char* names[12] = {"=", "1-", "1+", "-", "+", "*", "/", ">", "<", ">=", "<=", "<>"};
  // Each selector is stored under its index in names, so the order of that table fixes where a
  // user of operator_selectors finds it.
  for (int i = 0; i < 12; ++i) symbol_intern_root(&interp.operator_selectors[i], names[i]);
  symbol_intern_root(&interp.sel_interpret, "interpret");
}

void cclosure_init() {
  for (int i = 0; i < 26; ++i) {
    // A one-character string with its terminator: i = 2 gives "c", kept in letters[2].
    char name[2] = {static_cast<char>('a' + i), 0};
    symbol_intern_root(&interp.letters[i], name);
  }
  symbol_intern_root(&interp.sym_typsubr, "typsubr");
  boot_root(&interp.class_CClosure,
            boot_class("CClosure", interp.class_Subr, class_of(interp.class_Subr),
                       boot_list({boot_entry(interp.sym_env), boot_entry(interp.sym_typsubr)})));
}

// Runs with boot_done already set, unlike the steps called directly from boot_init.
void boot_init_late() {
  boot_run_step(kBootMatcher);
  boot_run_step(kBootWindows);
  cclosure_init();
}

}  // namespace

void boot_init() {
  interp.boot_done = 0;
  boot_object_and_class();
  EarlyClasses early = boot_step3();
  boot_markers();
  boot_core_symbols();
  boot_step7();
  boot_step8(early);
  boot_step9();
  types_init();
  // Switched on after the type classes exist and before the first registered step runs.
  interp.generic_selectors_on = 1;
  boot_run_step(kBootDictionary);
  boot_run_step(kBootCollections);
  symbols_init_methods();
  boot_run_step(kBootTypeMethods);
  boot_operator_selectors();
  boot_run_step(kBootBuiltins);
  eval_init();
  vm_init();
  forms_init();
  control_init();
  objects_init();
  boot_run_step(kBootVectors);
  boot_run_step(kBootStrings);
  symbols_init_conversions();
  boot_run_step(kBootCharacters);
  boot_run_step(kBootArrays);
  boot_run_step(kBootPorts);
  interp.boot_done = 1;
  boot_init_late();
  // Comes last so that the walk down from Object also reaches classes added by the late steps;
  // become then refuses them too.
  become_protect_bootstrap();
}
