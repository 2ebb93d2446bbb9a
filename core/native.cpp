#include "core/native.h"

#include <tuple>

#include "core/errors.h"
#include "core/gc.h"
#include "core/state.h"

namespace {

// The receiver index of a class, adding it the first time. The classes are
// roots: an entry must not outlive the class it checks against.
uint16_t native_receiver_index(Value cls) {
  if (is_nil(cls)) return 0;
  for (uint16_t i = 0; i < interp.receiver_count; ++i)
    if (interp.receiver_classes[i] == cls) return static_cast<uint16_t>(i + 1);
  if (interp.receiver_count >= kReceiverClassSlots) error_signal("add-method", msg::kBadParameter, cls);
  if (interp.receiver_count == 0) gc_roots_add(interp.receiver_classes, kReceiverClassSlots);
  interp.receiver_classes[interp.receiver_count] = cls;
  return ++interp.receiver_count;
}

}  // namespace

int32_t native_register(NativeFn fn, uint8_t kind, Value receiver_class) {
  uint16_t receiver = native_receiver_index(receiver_class);
  auto key = std::make_tuple(reinterpret_cast<uintptr_t>(fn), kind, receiver);
  auto it = interp.native_index.find(key);
  if (it != interp.native_index.end()) return it->second;
  auto index = static_cast<int32_t>(interp.natives.size());
  if (index > 32767) error_signal("add-method", msg::kBadParameter, nil);  // the index is a small integer
  interp.natives.push_back(NativeEntry{fn, kind, receiver});
  interp.native_index.emplace(key, index);
  return index;
}

const NativeEntry* native_entry(Value code) {
  if (!is_small(code)) return nullptr;
  int32_t index = small(code);
  if (index <= 0 || index >= static_cast<int32_t>(interp.natives.size())) return nullptr;
  return &interp.natives[index];
}

Value native_receiver_class(uint16_t receiver) {
  return receiver == 0 || receiver > interp.receiver_count ? nil : interp.receiver_classes[receiver - 1];
}
