#include "core/become.h"

#include <algorithm>
#include <utility>
#include <vector>

#include "core/classes.h"
#include "core/errors.h"
#include "core/gc.h"
#include "core/memory.h"
#include "core/state.h"
#include "core/zone.h"

namespace {

constexpr const char* kBadParameter = "parametre invalide";

[[noreturn]] void become_refuse(Value v) { error_signal("become", kBadParameter, v); }

bool become_protected(Value v) {
  const auto& p = interp.become_protected;
  return std::binary_search(p.begin(), p.end(), v.bits);
}

// What a cell's kind of body is made of, as the natives and the collector
// read it: the type, and for an object whether its body holds bytes, whether
// it is a class record, and whether its instances hold bytes.
struct BodyKind {
  uint8_t type;
  bool bytes = false, is_class = false, instance_bytes = false;
  bool operator==(const BodyKind&) const = default;
};

BodyKind become_kind(Value v) {
  BodyKind k{cell_type(v)};
  if (k.type != kObject) return k;
  k.bytes = gc_is_byte_vector_class(class_of(v));
  k.is_class = !k.bytes && body_slot_count(v) >= kClassRecordSlots && class_inherits(class_of(v), interp.class_Class);
  k.instance_bytes = k.is_class && gc_is_byte_vector_class(v);
  return k;
}

bool become_walked(Value v) {
  for (const WalkPin* p = interp.walk_pins; p; p = p->previous())
    if (p->subject() == v) return true;
  return false;
}

}  // namespace

WalkPin::WalkPin(Value v) : v_(v), previous_(interp.walk_pins) { interp.walk_pins = this; }
WalkPin::~WalkPin() { interp.walk_pins = previous_; }

void become_protect(Value v) {
  if (!is_cell(v)) return;
  auto& p = interp.become_protected;
  auto at = std::lower_bound(p.begin(), p.end(), v.bits);
  if (at == p.end() || *at != v.bits) p.insert(at, v.bits);
}

void become_protect_bootstrap() {
  // The class tree from Object down, through each class's subclasses.
  std::vector<Value> work{interp.class_Object};
  while (!work.empty()) {
    Value cls = work.back();
    work.pop_back();
    if (!is_cell(cls) || cell_type(cls) != kObject || body_slot_count(cls) < kClassRecordSlots) continue;
    if (become_protected(cls)) continue;
    become_protect(cls);
    become_protect(slot(cls, kClassMethodlist));  // the natives registered on it expect their class
    work.push_back(class_of(cls));
    for (Value l = slot(cls, kClassSubclasses); is_pair(l); l = cdr(l)) work.push_back(car(l));
  }
  become_protect(interp.console_in);
  become_protect(interp.console_out);
}

Value object_become(Value a, Value b) {
  for (Value v : {a, b})
    if (!is_cell(v)) error_signal("become", ErrorMessage[kErrNotObject], v);
  for (Value v : {a, b})
    if (become_protected(v) || become_walked(v)) become_refuse(v);
  if (!(become_kind(a) == become_kind(b))) become_refuse(b);
  Cell& ca = cell(a);
  Cell& cb = cell(b);
  std::swap(ca.w0, cb.w0);
  std::swap(ca.w1, cb.w1);
  std::swap(ca.type, cb.type);
  ++interp.heap_version;
  ++interp.env_epoch;  // the flags stay with the cell, not with what it held
  if (cell_type_has_body(ca.type)) body(a)[1] = a.bits;
  if (cell_type_has_body(cb.type)) body(b)[1] = b.bits;
  return b;
}
