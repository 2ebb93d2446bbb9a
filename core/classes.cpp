#include "core/classes.h"

#include <iterator>
#include <vector>

#include "core/errors.h"
#include "core/eval.h"
#include "core/objects.h"
#include "core/procs.h"
#include "core/safe_point.h"
#include "core/symbols.h"

namespace {

// Walks up super chains stop here: a longer chain can only be a cycle.
constexpr int kMaxClassDepth = 10000;

bool class_is_record(Value v) {
  return is_cell(v) && cell_type(v) == kObject && body_slot_count(v) >= kClassRecordSlots;
}

// Appends v to the list held in the slot (destructively), or starts one.
void class_slot_append(Value obj, int k, Value v) {
  Value l = slot(obj, k);
  Value cell_v = cons(v, nil);
  if (!is_pair(l)) {
    slot_set(obj, k, cell_v);
    return;
  }
  SafePointCounter steps;
  for (; is_pair(cdr(l)); steps.step()) l = cdr(l);
  set_cdr(l, cell_v);
}

Value class_list_from(const std::vector<Value>& items) {
  Value l = nil;
  for (auto it = items.rbegin(); it != items.rend(); ++it) l = cons(*it, l);
  return l;
}

// The inherited entries in order, each replaced by the new entry of the same
// name, followed by the remaining new entries.
Value class_merge_slots(Value inherited, Value fresh) {
  std::vector<Value> added;  // every value here is reachable from the arguments
  for (Value l = fresh; !is_nil(l); l = cdr(l)) {
    if (!is_pair(l) || !is_pair(car(l))) error_signal("make-class", ErrorMessage[kErrBadField], l);
    added.push_back(car(l));
  }
  std::vector<Value> merged;
  std::vector<bool> used(added.size(), false);
  for (Value l = inherited; is_pair(l); l = cdr(l)) {
    Value entry = car(l);
    Value name = is_pair(entry) ? car(entry) : nil;
    for (size_t i = 0; i < added.size(); ++i)
      if (!used[i] && car(added[i]) == name) {
        used[i] = true;
        entry = added[i];
        break;
      }
    merged.push_back(entry);
  }
  for (size_t i = 0; i < added.size(); ++i)
    if (!used[i]) merged.push_back(added[i]);
  return class_list_from(merged);
}

// What the cache in lookup relies on: a store into a cell marked here makes
// every cached answer stale.
inline void class_mark_walked(Value v) { cell(v).flags |= kCellWalked; }

// isa (ml, Dictionary), marking the class records it reads.
bool class_is_dictionary(Value ml) {
  Value cls = class_of(ml);
  for (int depth = 0; class_is_record(cls); ++depth) {
    class_mark_walked(cls);
    if (cls == interp.class_Dictionary) return true;
    if (depth > kMaxClassDepth) error_signal("lookup", ErrorMessage[kErrNotClass], cls);
    cls = slot(cls, kClassSuper);
  }
  return false;
}

Value class_method_in(Value ml, Value selector) {
  if (is_nil(interp.class_Dictionary) || !class_is_dictionary(ml))
    error_signal("lookup", ErrorMessage[kErrNotDictionary], ml);
  class_mark_walked(ml);
  for (Value l = slot(ml, kCollectionContent); is_pair(l); l = cdr(l)) {
    class_mark_walked(l);
    Value entry = car(l);
    if (!is_pair(entry)) continue;
    class_mark_walked(entry);
    if (car(entry) == selector) return cdr(entry);
  }
  return nil;
}

Value class_send(Value receiver, Value selector, const Value* args, int n) {
  Value m = lookup(class_of(receiver), selector);
  if (is_nil(m)) {
    Value rest = nil;
    for (int i = n - 1; i >= 0; --i) rest = cons(args[i], rest);
    if (selector == interp.sel_doesNotUnderstand) error_signal(receiver, ErrorMessage[kErrBadMethod], selector);
    Value dnu = lookup(class_of(receiver), interp.sel_doesNotUnderstand);
    if (is_nil(dnu)) error_signal(receiver, ErrorMessage[kErrBadMethod], selector);
    return object_send2(receiver, interp.sel_doesNotUnderstand, selector, rest);
  }
  data_push(m);
  data_push(receiver);
  for (int i = 0; i < n; ++i) data_push(args[i]);
  data_push(make_small(n + 2));
  return funcall();
}

}  // namespace

// One checked reading of a class record: anything else is "not a class".
Value class_field(Value cls, int k) {
  if (!class_is_record(cls)) error_signal("lookup", ErrorMessage[kErrNotClass], cls);
  return slot(cls, k);
}

// The nearest class on the chain from cls up that native methods were
// registered for, or nil; false when the chain reaches stop (a cycle).
static bool class_native_base(Value cls, Value stop, Value* base) {
  *base = nil;
  for (int depth = 0; class_is_record(cls) && depth <= kMaxClassDepth; ++depth) {
    if (cls == stop) return false;
    for (uint16_t i = 0; i < interp.receiver_count; ++i)
      if (interp.receiver_classes[i] == cls) {
        *base = cls;
        return true;
      }
    cls = slot(cls, kClassSuper);
  }
  return true;
}

// A new super keeps the instances what they were: it is a class, the
// chain stays free of cycles, and the native methods the instances can
// reach stay those of the same classes (so their bodies stay of one kind).
bool class_super_change_safe(Value cls, Value super) {
  if (!class_is_record(super)) return false;
  Value before, after;
  class_native_base(slot(cls, kClassSuper), nil, &before);
  return class_native_base(super, cls, &after) && before == after;
}

bool class_inherits(Value cls, Value ancestor) {
  for (int depth = 0; class_is_record(cls); ++depth) {
    if (cls == ancestor) return true;
    if (depth > kMaxClassDepth) error_signal("lookup", ErrorMessage[kErrNotClass], cls);
    cls = slot(cls, kClassSuper);
  }
  return false;
}

bool isa(Value v, Value cls) { return !is_nil(cls) && class_inherits(class_of(v), cls); }

int class_slot_index(Value cls, Value name) {
  int i = 0;
  for (Value l = class_field(cls, kClassMemberslots); is_pair(l); l = cdr(l), ++i)
    if (is_pair(car(l)) && car(car(l)) == name) return i;
  return -1;
}

// The walk itself; lookup answers from its cache while nothing the walk
// reads (class records, method dictionaries, their lists) has been stored to.
static Value lookup_walk(Value cls, Value selector) {
  for (int depth = 0; !is_nil(cls); ++depth) {
    if (depth > kMaxClassDepth) error_signal("lookup", ErrorMessage[kErrNotClass], cls);
    Value ml = class_field(cls, kClassMethodlist);
    class_mark_walked(cls);
    if (!is_nil(ml)) {
      Value m = class_method_in(ml, selector);
      if (!is_nil(m)) return m;
    }
    cls = slot(cls, kClassSuper);
  }
  return nil;
}

Value lookup(Value cls, Value selector) {
  uint32_t h = (cls.bits * 2654435761u ^ selector.bits * 40503u) & (std::size(interp.lookup_cache) - 1);
  Interp::LookupEntry& e = interp.lookup_cache[h];
  if (e.version == interp.heap_version && e.cls == cls.bits && e.selector == selector.bits) return Value{e.method};
  Value m = lookup_walk(cls, selector);
  e = {cls.bits, selector.bits, m.bits, interp.heap_version};
  return m;
}

Value object_send0(Value r, Value sel) { return class_send(r, sel, nullptr, 0); }
Value object_send1(Value r, Value sel, Value a) {
  Value args[] = {a};
  return class_send(r, sel, args, 1);
}
Value object_send2(Value r, Value sel, Value a, Value b) {
  Value args[] = {a, b};
  return class_send(r, sel, args, 2);
}
Value object_send3(Value r, Value sel, Value a, Value b, Value c) {
  Value args[] = {a, b, c};
  return class_send(r, sel, args, 3);
}

// The slot of that name := v (the setval of instance making).
static void class_set_by_name(Value obj, Value name, Value v) {
  if (!is_symbol(name)) error_signal("setval", ErrorMessage[kErrNotSymbol], name);
  int i = class_slot_index(Value{cell(obj).w0}, name);
  if (i < 0 || i >= body_slot_count(obj)) error_signal("setval", ErrorMessage[kErrBadField], name);
  if (!object_slot_allowed(obj, i, SlotUse::kWrite, v)) error_signal("setval", msg::kBadParameter, name);
  slot_set(obj, i, v);
}

Value class_prototype_build(Value cls) {
  int count = 0;
  for (Value l = class_field(cls, kClassMemberslots); is_pair(l); l = cdr(l)) ++count;
  Value proto = object_alloc(cls, count);
  if (interp.boot_done)
    for (Value l = slot(cls, kClassMemberslots); is_pair(l); l = cdr(l)) {
      Value entry = car(l);
      if (is_pair(entry) && is_pair(cdr(entry))) class_set_by_name(proto, car(entry), car(cdr(entry)));
    }
  return proto;
}

Value instance_make(Value cls, Value inits) {
  Value proto = class_field(cls, kClassConstructor);
  // Only a prototype of the class itself is copied (become can exchange it).
  if (!is_cell(proto) || cell_type(proto) != kObject || cell(proto).w0 != cls.bits) {
    proto = class_prototype_build(cls);
    slot_set(cls, kClassConstructor, proto);
  }
  Value obj = object_copy(proto);
  for (Value l = inits; is_pair(l); l = cdr(l)) {
    Value entry = car(l);
    if (!is_pair(entry)) continue;
    class_set_by_name(obj, car(entry), is_pair(cdr(entry)) ? car(cdr(entry)) : nil);
  }
  return obj;
}

Value instance_new(Value cls, Value inits) {
  Value obj = instance_make(cls, inits);
  if (interp.boot_done) object_send0(obj, interp.sel_init);
  return obj;
}

Value class_create(Value name, Value super, Value meta, Value slots, Value inits) {
  if (!class_is_record(meta)) error_signal("make-class", ErrorMessage[kErrNotClass], meta);
  if (!class_is_record(super)) error_signal("make-class", ErrorMessage[kErrNotClass], super);
  if (!is_nil(name) && !is_symbol(name)) error_signal("make-class", ErrorMessage[kErrNotSymbol], name);
  Value merged = class_merge_slots(slot(super, kClassMemberslots), slots);
  Value cls = instance_make(meta, inits);
  slot_set(cls, kClassSuper, super);
  slot_set(cls, kClassMemberslots, merged);
  class_slot_append(super, kClassSubclasses, cls);
  class_slot_append(meta, kClassInstances, cls);
  if (!is_nil(name)) {
    slot_set(cls, kClassName, name);
    set_symbol_value(name, cls, nil);
  }
  if (interp.boot_done) object_send0(cls, interp.sel_init);
  return cls;
}

Value add_method(Value cls, Value selector, Value method) {
  if (is_cell(method) && cell_type(method) == kClosure) {
    Value code = transf_meth(cls, slot(method, kProcCode));
    slot_set(method, kProcCode, code);
    slot_set(method, kProcName, selector);
  }
  Value ml = class_field(cls, kClassMethodlist);
  if (is_nil(ml)) {
    ml = instance_make(interp.class_Dictionary, nil);
    slot_set(cls, kClassMethodlist, ml);
  }
  if (!isa(ml, interp.class_Dictionary)) error_signal("lookup", ErrorMessage[kErrNotDictionary], ml);
  Value found = nil;
  for (Value l = slot(ml, kCollectionContent); is_pair(l); l = cdr(l))
    if (is_pair(car(l)) && car(car(l)) == selector) {
      found = car(l);
      break;
    }
  if (!is_nil(found)) {
    set_cdr(found, method);
  } else {
    Value assoc = cons(selector, method);
    Value content = cons(assoc, slot(ml, kCollectionContent));
    slot_set(ml, kCollectionContent, content);
  }
  if (interp.generic_selectors_on) object_send1(selector, interp.sel_assign_selector, selector);
  return selector;
}

// A native method runs only on receivers of its class: any value is an
// Object, so Object's own methods need no check.
Value method_register(Value cls, const char* name, SubrKind kind, NativeFn fn) {
  Value sel = symbol_intern(name);
  Value f = subr_new(kind, sel, fn, cls == interp.class_Object ? nil : cls);
  return add_method(cls, sel, f);
}

Value subr_register(const char* name, SubrKind kind, NativeFn fn) {
  Value sym = symbol_intern(name);
  Value f = subr_new(kind, sym, fn);
  set_symbol_value(sym, f, nil);
  return f;
}
