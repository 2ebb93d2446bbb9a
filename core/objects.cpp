/*
 * Implements the messages that objects and classes answer, and the builtins that send messages,
 * look up methods and make classes. Slot access by number or name goes in steps: object_check
 * rejects what is not an object, object_index or object_named_index finds a position within the
 * body, then slot or slot_set does the access. Functions registered as kSubrN take their own
 * arguments off the data stack; the others get them as parameters. Property lists pass through
 * object_ordre before they reach instance_new. objects_init ties the functions to their names and
 * needs the classes held in interp to exist already.
 */
#include "core/objects.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <iterator>
#include <utility>

#include "core/become.h"
#include "core/classes.h"
#include "core/errors.h"
#include "core/gc.h"
#include "core/eval.h"
#include "core/printer.h"
#include "core/procs.h"
#include "core/register.h"
#include "core/safe_point.h"
#include "core/symbols.h"

namespace {

// A range test over the cell types: it holds only while the types that count as objects stay
// together between these two constants.
bool object_is_object(Value v) { return is_cell(v) && cell_type(v) >= kSymbol && cell_type(v) <= kUnused; }

void object_check(Value v, const char* name) {
  if (!object_is_object(v)) error_signal(name, ErrorMessage[kErrNotObject], v);
}

// A slot index: a small integer, or a finite float truncated toward zero.
int object_index(Value obj, Value i, const char* name) {
  long n;
  if (is_small(i)) {
    n = small(i);
  } else if (is_float(i)) {
    // 2.9 gives slot 2 and -0.5 gives slot 0, while -1.0 becomes -1 and fails the range test
    // below.
    double d = std::trunc(float_value(i));
    // Converting a NaN or a double beyond the range of long is undefined in C++, so the value is
    // bounded before the cast.
    if (!std::isfinite(d) || d < -1e9 || d > 1e9) error_signal(name, ErrorMessage[kErrBadField], i);
    n = static_cast<long>(d);
  } else {
    error_signal(name, ErrorMessage[kErrNotNumber], i);
  }
  if (n < 0 || n >= body_slot_count(obj)) error_signal(name, ErrorMessage[kErrBadField], i);
  return static_cast<int>(n);
}

int object_named_index(Value obj, Value name, const char* who) {
  object_check(obj, who);
  if (!is_symbol(name)) error_signal(who, ErrorMessage[kErrNotSymbol], name);
  // The position comes from the class, not from the object, so it is also held against the size of
  // this object's own body.
  int i = class_slot_index(Value{cell(obj).w0}, name);
  if (i < 0 || i >= body_slot_count(obj)) error_signal(who, ErrorMessage[kErrBadField], name);
  return i;
}

Value object_getvar(Value obj, Value i) {
  object_check(obj, "getvar");
  return slot(obj, object_index(obj, i, "getvar"));
}

Value object_setvar(Value obj, Value i, Value v) {
  object_check(obj, "setvar");
  slot_set(obj, object_index(obj, i, "setvar"), v);
  return v;
}

// Adds v at the end of the list held in slot i, changing that list in place. From an empty slot,
// adding 1 and then 2 gives (1) and then (1 2). The call that starts the list answers the list;
// later ones answer v.
Value object_addvar(Value obj, Value i, Value v) {
  object_check(obj, "addvar");
  int k = object_index(obj, i, "addvar");
  Value old = slot(obj, k);
  Value link = cons(v, is_pair(old) ? nil : old);
  if (!is_pair(old)) {
    slot_set(obj, k, link);
    return link;
  }
  Value l = slot(obj, k);
  SafePointCounter steps;
  for (; is_pair(cdr(l)); steps.step()) l = cdr(l);
  set_cdr(l, link);
  return v;
}

Value object_getval(Value obj, Value name) { return slot(obj, object_named_index(obj, name, "getval")); }

Value object_setval(Value obj, Value name, Value v) {
  slot_set(obj, object_named_index(obj, name, "setval"), v);
  return v;
}

Value object_prin(Value obj, Value mode) {
  // printer_output takes only mode 1 as the print buffer, so a nonzero small integer is brought to
  // 1 and everything else, nil included, to 0.
  int m = is_small(mode) && small(mode) != 0 ? 1 : 0;
  printer_output("#<a ", m);
  Value cls = class_of(obj);
  printer_prin(is_cell(cls) && cell_type_has_body(cell_type(cls)) ? slot(cls, kClassName) : nil, m);
  // Slot 0 serves as the object's name. When it is nil, or there is no such slot, the number of
  // the value itself is written instead, so two unnamed objects can still be told apart.
  Value name = object_is_object(obj) && body_slot_count(obj) > 0 ? slot(obj, 0) : nil;
  if (!is_nil(name)) {
    printer_output(" : ", m);
    printer_prin(name, m);
  } else {
    char buf[32];
    std::snprintf(buf, sizeof buf, " : %ld", static_cast<long>(obj.bits));
    printer_output(buf, m);
  }
  printer_output(">", m);
  return obj;
}

Value object_show(Value obj) {
  object_check(obj, "show");
  const char* dashes = ";;------------------------------- \n";
  printer_output(dashes, 0);
  printer_output(";;      ", 0);
  printer_print_line(obj);
  printer_output(dashes, 0);
  printer_output("| isa  : ", 0);
  Value cls = class_of(obj);
  printer_print_line(cls);
  int i = 0;
  // The member list and the body run in parallel: entry i of the list describes slot i. An entry
  // past the end of the body is shown with nil rather than read.
  for (Value l = class_field(cls, kClassMemberslots); is_pair(l); l = cdr(l), ++i) {
    printer_output("| ", 0);
    printer_prin(is_pair(car(l)) ? car(car(l)) : nil, 0);
    printer_output("  :  ", 0);
    printer_print_line(i < body_slot_count(obj) ? slot(obj, i) : nil);
  }
  return obj;
}

// Reached through object_send_builtin when lookup finds no method. It ends in the error and gives
// no answer; a class can register its own method under this name to handle unknown selectors.
Value object_dnu(Value self, Value selector, Value) { error_signal(self, ErrorMessage[kErrBadMethod], selector); }
Value object_copy_method(Value obj) {
  object_check(obj, "copy");
  return object_copy(obj);
}
Value object_getisa(Value v) { return class_of(v); }
Value object_getname(Value v) {
  return is_cell(v) && cell_type_has_body(cell_type(v)) && body_slot_count(v) > 0 ? slot(v, 0) : nil;
}
// The second argument must look like a class record, of type kObject with enough slots, before isa
// may walk it. Anything else answers nil, not an error.
Value object_isa(Value v, Value cls) {
  if (!is_cell(cls) || cell_type(cls) != kObject || body_slot_count(cls) < kClassRecordSlots) return nil;
  return isa(v, cls) ? interp.sym_true : nil;
}
Value object_init(Value v) { return v; }
Value object_false(Value) { return nil; }
Value object_true(Value) { return interp.sym_true; }
Value object_size(Value v) {
  return make_small(is_cell(v) && cell_type_has_body(cell_type(v)) ? body_slot_count(v) : 0);
}

// Measures by printing: the text goes to interp.print_buffer in mode 1 and its length is taken
// there, so the list (1 2) answers 5. What the buffer held before is lost.
Value object_plength(Value v) {
  printer_buffer_clear();
  printer_prin(v, 1);
  if (interp.print_overflow) return make_small(-32767);
  return make_small(static_cast<int32_t>(std::strlen(interp.print_buffer)));
}

// The same value, or two floats of equal value.
Value object_equal(Value a, Value b) {
  // Cells other than floats are compared by identity alone: two separate lists with the same
  // elements answer nil.
  if (a == b) return interp.sym_true;
  return is_float(a) && is_float(b) && float_value(a) == float_value(b) ? interp.sym_true : nil;
}
// Turns the message around: x receives member, but the collection c is asked includes?. Object's
// own includes? answers nil, so asking a c that is no collection gives nil instead of an unknown
// message.
Value object_member(Value x, Value c) { return object_send1(c, symbol_intern("includes?"), x); }
Value object_includes(Value, Value) { return nil; }

// ---- builtins --------------------------------------------------------------

Value object_is_objectp(Value x) { return object_is_object(x) ? x : nil; }
// Answers the class Class itself as the true value, where object_isa answers the true symbol.
Value object_is_class(Value x) {
  return object_is_object(x) && class_inherits(class_of(x), interp.class_Class) ? interp.class_Class : nil;
}
Value object_ordre_builtin(Value l) { return object_ordre(l); }
Value object_lookup_builtin(Value cls, Value sel) { return lookup(cls, sel); }
Value object_transf_builtin(Value cls, Value code, Value) { return transf_meth(cls, code); }

Value object_make_class(NativeSelf) {
  int n = stack_frame_count();
  // The count is read while the arguments are still on the stack, and they are popped before it is
  // tested, so that the error leaves none of them behind.
  Value args = data_pop_args();
  if (n != 5) error_signal("make-class", ErrorMessage[kErrWrongArgCount], make_small(n));
  Value a[5];
  for (Value& x : a) {
    x = car(args);
    args = cdr(args);
  }
  return class_create(a[0], a[1], a[2], a[3], a[4]);
}

// Sends a message without building an argument list in the usual case: the frame of the send is
// rewritten into the frame of the method call.
Value object_send_builtin(NativeSelf) {
  int n = stack_frame_count();
  if (n < 2) {
    data_pop_args();
    error_signal("send", ErrorMessage[kErrWrongArgCount], make_small(n));
  }
  Value receiver = stack_arg(1);
  Value selector = stack_arg(2);
  Value m = lookup(class_of(receiver), selector);
  if (!is_nil(m)) {
    // For (send r sel 5) the frame r, sel, 5 becomes m, r, 5. The method takes the first place and
    // the receiver the second, so funcall applies m to r and 5.
    stack_set_arg(1, m);
    stack_set_arg(2, receiver);
    return funcall();
  }
  Value args = data_pop_args();
  // Without a method the arguments are popped as a list, and those after the receiver and selector
  // go along as one list: (send r sel 5) passes sel and (5).
  return object_send2(receiver, interp.sel_doesNotUnderstand, selector, cdr(cdr(args)));
}

// ---- class methods ---------------------------------------------------------

Value class_add_method_m(Value cls, Value sel, Value m) { return add_method(cls, sel, m); }
Value class_subclass_m(Value cls, Value name, Value slots) { return class_create(name, cls, class_of(cls), slots, nil); }
Value class_slot_index_m(Value cls, Value name) { return make_small(class_slot_index(cls, name)); }
// The first argument is the class and the rest a flat property list, so the arguments C, x, 1, y,
// 2 reach instance_new as C and ((x 1) (y 2)).
Value class_make_instance_m(NativeSelf) {
  Value args = data_pop_args();
  return instance_new(car(args), object_ordre(cdr(args)));
}
Value class_sub_of_m(Value a, Value b) {
  if (!object_is_object(a) || !object_is_object(b)) return nil;
  return class_inherits(a, b) ? interp.sym_true : nil;
}
// A flat property list (k1 x1 k2 x2 ...) makes one instance with those slots.
Value class_make_instance_list_m(Value cls, Value plist) { return instance_new(cls, object_ordre(plist)); }

}  // namespace

Value object_ordre(Value l) {
  if (!is_pair(l)) return l;
  ListBuilder out;
  // Steps over a key and its value together. With (a 1 b), the first pass adds (a 1); the second
  // finds nothing after b, adds (b ()) and ends the loop.
  for (; is_pair(l); l = is_pair(cdr(l)) ? cdr(cdr(l)) : nil) {
    Value value = is_pair(cdr(l)) ? car(cdr(l)) : nil;
    out.add(cons(car(l), cons(value, nil)));
  }
  return out.head;
}

void objects_init() {
  const NativeRow builtins[] = {
      NATIVE_ROW("transf-meth", kSubr3, object_transf_builtin),
      NATIVE_ROW("ordre", kSubr1, object_ordre_builtin),
      NATIVE_ROW("object?", kSubr1, object_is_objectp),
      NATIVE_ROW("class?", kSubr1, object_is_class),
      NATIVE_ROW("make-class", kSubrN, object_make_class),
      NATIVE_ROW("send", kSubrN, object_send_builtin),
      NATIVE_ROW("lookup", kSubr2, object_lookup_builtin),
  };
  register_builtins(builtins);
  // The kind counts the receiver as an argument: subclass is kSubr3 because it takes the class,
  // the name and the slots.
  const NativeRow class_methods[] = {
      NATIVE_ROW("add-method", kSubr3, class_add_method_m),
      NATIVE_ROW("subclass", kSubr3, class_subclass_m),
      NATIVE_ROW("slotIndex", kSubr2, class_slot_index_m),
      NATIVE_ROW("make-instance", kSubrN, class_make_instance_m),
      NATIVE_ROW("subOf?", kSubr2, class_sub_of_m),
      NATIVE_ROW("make-instance-list", kSubr2, class_make_instance_list_m),
  };
  register_methods(interp.class_Class, class_methods);
  // These are the defaults that classes inherit. The type questions answer nil here, and a class
  // whose instances are of that type registers its own answer.
  const NativeRow object_methods[] = {
      NATIVE_ROW("show", kSubr1, object_show),
      NATIVE_ROW("doesNotUnderstand", kSubr3, object_dnu),
      NATIVE_ROW("at", kSubr2, object_getvar),
      NATIVE_ROW("getvar", kSubr2, object_getvar),
      NATIVE_ROW("atput", kSubr3, object_setvar),
      NATIVE_ROW("setvar", kSubr3, object_setvar),
      NATIVE_ROW("prin", kSubr2, object_prin),
      NATIVE_ROW("copy", kSubr1, object_copy_method),
      NATIVE_ROW("getisa", kSubr1, object_getisa),
      NATIVE_ROW("getname", kSubr1, object_getname),
      NATIVE_ROW("isa?", kSubr2, object_isa),
      NATIVE_ROW("init", kSubr1, object_init),
      NATIVE_ROW("plength", kSubr1, object_plength),
      NATIVE_ROW("equal?", kSubr2, object_equal),
      NATIVE_ROW("member", kSubr2, object_member),
      NATIVE_ROW("includes?", kSubr2, object_includes),
      NATIVE_ROW("addvar", kSubr3, object_addvar),
      NATIVE_ROW("getval", kSubr2, object_getval),
      NATIVE_ROW("setval", kSubr3, object_setval),
      NATIVE_ROW("become", kSubr2, object_become),
      NATIVE_ROW("size", kSubr1, object_size),
      NATIVE_ROW("string?", kSubr1, object_false),
      NATIVE_ROW("procedure?", kSubr1, object_false),
      NATIVE_ROW("vector?", kSubr1, object_false),
      NATIVE_ROW("list?", kSubr1, object_false),
      NATIVE_ROW("boolean?", kSubr1, object_false),
      NATIVE_ROW("array?", kSubr1, object_false),
      NATIVE_ROW("char?", kSubr1, object_false),
  };
  register_methods(interp.class_Object, object_methods);
  // object_send_builtin reads this selector from interp when a lookup fails, so it must be set
  // before any program sends a message.
  symbol_intern_root(&interp.sel_doesNotUnderstand, "doesNotUnderstand");
  // Takes the place of Object's nil answer for procedures, since lookup meets the nearer class
  // first.
  register_method(interp.class_Procedure, NATIVE_ROW("procedure?", kSubr1, object_true));
}
