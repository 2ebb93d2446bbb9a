// The native objects behind Zub components (windows, controls, ...). A Zub
// object holds an External with the entry's id, never an address; Zub code
// can rewrite an External's content, so every use looks the id up again,
// with its kind, and checks that the entry's Zub object is the one asking.
// While an entry lives its Zub object is a collector root.
#pragma once

#include <cstdint>

#include "core/value.h"

// The object of each kind is stored as the pointer type given here, so that
// users cast back to exactly that type.
enum NativeKind : uint8_t {
  kNativeNone = 0,
  kNativeWindow = 1,   // a plat::TWindowsObject* (a Zub window's native object)
  kNativeControl = 2,  // a plat::TControl* (a Zub control's native control)
  kNativeBitmap = 3,   // a BitmapSurface* (a bitmap component's memory image)
};

inline constexpr int kNativeObjectCapacity = 4096;

// A new entry: a nonzero id (index and generation, below 0x10000), or 0 when
// the table is full.
uint32_t native_object_add(NativeKind kind, void* object, Value zub);
// The object of a live id of that kind; nullptr for a wrong kind, a stale
// or a forged id.
void* native_object_get(uint32_t id, NativeKind kind);
// The Zub object of a live id, else nil.
Value native_object_zub(uint32_t id);
// Ends an entry: its id is stale from then on and its root drops. False when
// the id was not live.
bool native_object_remove(uint32_t id);
int native_object_live();

// The object behind an External held by zub: the External's id must be
// live, of the kind, and its entry's Zub object must be zub. Else nullptr.
void* native_object_of(Value external, NativeKind kind, Value zub);
template <typename T>
T* native_object_as(Value external, NativeKind kind, Value zub) {
  return static_cast<T*>(native_object_of(external, kind, zub));
}
// The External Zub code holds for an id.
Value native_object_external(uint32_t id);

// Tests lower the capacity to fill the table (at most kNativeObjectCapacity).
void native_objects_set_capacity_for_test(int capacity);
