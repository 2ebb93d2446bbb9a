/*
 * Makes what a global symbol accepts depend on its class. A plain symbol takes any value, and that
 * assignment changes its class to the procedure or the variable kind, whose own assign method
 * refuses values of the other sort. Selectors are attached to the procedures that symbols hold,
 * and a generic call without a method ends in generic_fallback. symbols_init must run before
 * symbols_init_methods, which sends the selectors interned there.
 */
#include "core/symkinds.h"

#include "core/classes.h"
#include "core/errors.h"
#include "core/gc.h"
#include "core/eval.h"
#include "core/objects.h"
#include "core/procs.h"
#include "core/register.h"
#include "core/strings.h"
#include "core/symbols.h"

namespace {

// error_signal does not return, so neither refusal needs a value to answer, and the symbol keeps
// its old one.
Value symkind_assign_special(Value sym, Value v) { error_signal(sym, msg::kSpecialRefused, v); }
Value symkind_assign_keyword(Value sym, Value v) { error_signal(sym, msg::kKeywordRefused, v); }

Value symkind_assign_variable(Value sym, Value v) {
  // The check comes before the store, so a refused procedure leaves the variable unchanged.
  if (is_procedure(v)) error_signal(sym, msg::kVariableGetsProcedure, v);
  symbol_set_value(sym, v);
  return v;
}

Value symkind_assign_procedure(Value sym, Value v) {
  if (!is_procedure(v)) error_signal(sym, msg::kProcedureGetsOther, v);
  symbol_set_value(sym, v);
  return v;
}

// (SymbolClass k1 x1 ...): a symbol object that is not interned.
Value symkind_make_instance(NativeSelf) {
  // The arguments arrive as one list from the data stack, with the class first and the keyword and
  // value pairs after it.
  Value args = data_pop_args();
  Value cls = is_pair(args) ? car(args) : nil;
  Value sym = instance_make(cls, object_ordre(is_pair(args) ? cdr(args) : nil));
  cell(sym).type = kSymbol;
  return sym;
}

// On a plain symbol: a new generic function becomes its value.
Value symkind_assign_selector_plain(Value sym, Value selector) {
  Value g = instance_make(interp.class_GenericSubr, nil);
  cell(g).type = kSubrN;
  slot_set(g, kProcCode, native_code_value(native_register(native_erase(generic_fallback), kSubrN)));
  slot_set(g, kProcSelector, selector);
  // Sent as a message and not stored directly, so the assign method of the symbol's own class
  // decides; for a plain symbol that also changes its kind.
  object_send1(sym, interp.sel_assign, g);
  return selector;
}

// On a symbol that has a value: that procedure itself becomes generic. A
// value that is no procedure (a global variable named like a method) is
// left alone.
Value symkind_assign_selector_bound(Value sym, Value selector) {
  Value f = symbol_value(sym);
  // Each test guards the next: the body may only be measured on a cell that has one, and a body
  // too short for the selector slot is left alone too.
  if (!is_procedure(f) || !is_cell(f) || !cell_type_has_body(cell_type(f)) || body_slot_count(f) <= kProcSelector)
    return selector;
  // A procedure takes a selector once. An empty slot is filled, the same selector again changes
  // nothing, and a different one is an error.
  Value current = slot(f, kProcSelector);
  if (is_nil(current)) {
    slot_set(f, kProcSelector, selector);
  } else if (current != selector) {
    error_signal(sym, msg::kSelectorRedefined, selector);
  }
  return selector;
}

Value symkind_length(Value sym) { return make_small(static_cast<int32_t>(string_length(symbol_name(sym)))); }
// Only the marker counts as unbound, so a symbol whose value is nil is bound.
Value symkind_bound(Value sym) { return symbol_value(sym) == interp.unbound_marker ? nil : interp.sym_true; }
Value symkind_plist(Value sym) { return slot(sym, kSymPlist); }
Value symkind_as_symbol(Value sym) { return sym; }
Value symkind_as_string(Value sym) { return symbol_name(sym); }

// True only for the symbol named #t; any other name, #f included, answers nil.
Value symkind_boolean(Value sym) {
  Value name = symbol_name(sym);
  return is_string(name) && string_length(name) == 2 && string_chars(name)[0] == '#' && string_chars(name)[1] == 't'
             ? interp.sym_true
             : nil;
}

Value symkind_getprop(Value sym, Value key) {
  Value dict = slot(sym, kSymPlist);
  // A symbol that never had a property has no dictionary, and reading does not make one.
  if (is_nil(dict)) return nil;
  return object_send1(dict, symbol_intern("at"), key);
}

Value symkind_putprop(Value sym, Value key, Value value) {
  Value dict = slot(sym, kSymPlist);
  if (is_nil(dict)) {
    dict = instance_new(interp.class_Dictionary, nil);
    // The new dictionary goes into the slot before the entry is added, so it is already reachable
    // from the symbol while atput runs.
    slot_set(sym, kSymPlist, dict);
  }
  object_send2(dict, symbol_intern("atput"), key, value);
  return value;
}

Value symkind_make_kind(const char* name) {
  return class_create(symbol_intern(name), interp.class_Symbol, interp.class_Class, nil, nil);
}

}  // namespace

bool is_procedure(Value v) { return isa(v, interp.class_Procedure); }

Value symbol_assign(Value sym, Value v) {
  Value kind = is_procedure(v) ? interp.class_ProcedureSymbol : interp.class_VariableSymbol;
  // Stores the kind as the cell's class, so later assign messages find that kind's method. The
  // kind classes are nil until symbols_init has made them; before that the symbol keeps its class
  // and just takes the value.
  if (!is_nil(kind)) cell(sym).w0 = kind.bits;
  symbol_set_value(sym, v);
  return v;
}

// The receiver is the first argument. It is sent doesNotUnderstand with the selector held by the
// generic function itself and the list of the remaining arguments, and whatever that answers
// becomes the result of the call.
Value generic_fallback(Value self) {
  Value args = data_pop_args();
  Value receiver = is_pair(args) ? car(args) : nil;
  Value rest = is_pair(args) ? cdr(args) : nil;
  return object_send2(receiver, interp.sel_doesNotUnderstand, slot(self, kProcSelector), rest);
}

void symbols_init() {
  // The kinds must exist before the table below is built, because its rows copy the class values
  // at that moment.
  interp.class_SpecialSymbol = symkind_make_kind("SpecialSymbol");
  interp.class_ProcedureSymbol = symkind_make_kind("ProcedureSymbol");
  interp.class_VariableSymbol = symkind_make_kind("VariableSymbol");
  interp.class_Keyword = symkind_make_kind("Keyword");
  symbol_intern_root(&interp.sel_assign, "assign");
  const struct {
    Value cls;
    NativeRow row;
  } assigns[] = {
      {interp.class_Symbol, NATIVE_ROW("assign", kSubr2, symbol_assign)},
      {interp.class_SpecialSymbol, NATIVE_ROW("assign", kSubr2, symkind_assign_special)},
      {interp.class_VariableSymbol, NATIVE_ROW("assign", kSubr2, symkind_assign_variable)},
      {interp.class_ProcedureSymbol, NATIVE_ROW("assign", kSubr2, symkind_assign_procedure)},
      {interp.class_Keyword, NATIVE_ROW("assign", kSubr2, symkind_assign_keyword)},
  };
  for (const auto& a : assigns) register_method(a.cls, a.row);
  interp.sel_make_instance =
      register_method(interp.class_SymbolClass, NATIVE_ROW("make-instance", kSubrN, symkind_make_instance));
  // The selector is held in a native field, which is registered as a root like the ones
  // symbol_intern_root fills.
  gc_root_add(&interp.sel_make_instance);
  symbol_intern_root(&interp.sel_assign_selector, "assign-selector");
  register_method(interp.class_Symbol, NATIVE_ROW("assign-selector", kSubr2, symkind_assign_selector_plain));
  for (Value cls : {interp.class_ProcedureSymbol, interp.class_VariableSymbol, interp.class_SpecialSymbol})
    register_method(cls, NATIVE_ROW("assign-selector", kSubr2, symkind_assign_selector_bound));
}

void symbols_init_methods() {
  // Both sends rely on the assign-selector methods registered by symbols_init; the second passes
  // assign-selector to itself, as receiver and as argument.
  object_send1(interp.sel_assign, interp.sel_assign_selector, interp.sel_assign);
  object_send1(interp.sel_assign_selector, interp.sel_assign_selector, interp.sel_assign_selector);
  const NativeRow methods[] = {
      NATIVE_ROW("length", kSubr1, symkind_length),   NATIVE_ROW("bound?", kSubr1, symkind_bound),
      NATIVE_ROW("plist", kSubr1, symkind_plist),     NATIVE_ROW("getprop", kSubr2, symkind_getprop),
      NATIVE_ROW("putprop", kSubr3, symkind_putprop), NATIVE_ROW("asSymbol", kSubr1, symkind_as_symbol),
  };
  register_methods(interp.class_Symbol, methods);
}

void symbols_init_conversions() {
  Value s = interp.class_Symbol;
  interp.sel_asString = register_method(s, NATIVE_ROW("asString", kSubr1, symkind_as_string));
  gc_root_add(&interp.sel_asString);
  register_method(s, NATIVE_ROW("symbol->string", kSubr1, symkind_as_string));
  register_method(s, NATIVE_ROW("boolean?", kSubr1, symkind_boolean));
}
