/*
 * Keeps a table of native pointers and hands out 16-bit ids for them: the low 12 bits pick the
 * entry, the 4 above carry its generation. Lookups and removal go through native_entry, which
 * refuses an id whose entry is empty or has moved on to another generation. The entries, their Zub
 * values, the search position and the live count share the GuiState; an entry and its Zub slot are
 * filled together and cleared together.
 */
#include "gui/native_objects.h"

#include "core/gc.h"
#include "core/handles.h"
#include "gui/gui_state_internal.h"

namespace {

constexpr uint32_t kIndexBits = 12;
constexpr uint32_t kIndexMask = (1u << kIndexBits) - 1;
constexpr uint8_t kGenerations = 15;  // 1 to 15: an id is never 0
static_assert(kNativeObjectCapacity == 1 << kIndexBits, "an id is an index and a generation in 16 bits");

GuiState::Entry* native_entry(uint32_t id) {
  GuiState& g = gui_state();
  uint32_t index = id & kIndexMask;
  if (id == 0 || id > 0xFFFFu || index >= g.entries.size()) return nullptr;
  GuiState::Entry& e = g.entries[index];
  if (!e.object || e.generation != (id >> kIndexBits)) return nullptr;
  return &e;
}

// The Zub objects are roots from the first entry on, once per interpreter.
void native_objects_root(GuiState& g) {
  if (g.rooted) return;
  g.rooted = true;
  gc_roots_add(g.zub.data(), kNativeObjectCapacity);
}

}  // namespace

uint32_t native_object_add(NativeKind kind, void* object, Value zub) {
  GuiState& g = gui_state();
  native_objects_root(g);
  if (!object || kind == kNativeNone || g.live >= g.capacity) return 0;
  // The first free entry after the last taken: a stale id meets its old
  // entry live again as late as possible.
  int index = g.next;
  // n bounds the walk to one lap, so the search ends even if no entry is free.
  for (int n = 0; g.entries[index].object; ++n) {
    if (n == g.capacity) return 0;
    index = (index + 1) % g.capacity;
  }
  GuiState::Entry& e = g.entries[index];
  e.object = object;
  e.kind = kind;
  g.zub[index] = zub;
  g.next = (index + 1) % g.capacity;
  ++g.live;
  // Index 5 in generation 2 gives 2 << 12 | 5, the id 0x2005.
  return uint32_t{e.generation} << kIndexBits | static_cast<uint32_t>(index);
}

void* native_object_get(uint32_t id, NativeKind kind) {
  GuiState::Entry* e = native_entry(id);
  return e && e->kind == kind ? e->object : nullptr;
}

Value native_object_zub(uint32_t id) { return native_entry(id) ? gui_state().zub[id & kIndexMask] : nil; }

bool native_object_remove(uint32_t id) {
  GuiState::Entry* e = native_entry(id);
  if (!e) return false;
  GuiState& g = gui_state();
  e->object = nullptr;
  e->kind = kNativeNone;
  // Steps 1 to 2 and so on, and 15 back to 1 (15 % 15 + 1), so an old id can match again only
  // after its entry has ended 15 times.
  e->generation = static_cast<uint8_t>(e->generation % kGenerations + 1);
  g.zub[id & kIndexMask] = nil;
  --g.live;
  return true;
}

int native_object_live() { return gui_state().live; }

void* native_object_of(Value external, NativeKind kind, Value zub) {
  uint32_t id = handle_of(external);
  void* object = native_object_get(id, kind);
  return object && native_object_zub(id) == zub ? object : nullptr;
}

Value native_object_external(uint32_t id) { return handle_external(id); }

void native_objects_set_capacity_for_test(int capacity) {
  GuiState& g = gui_state();
  g.capacity = capacity < 1 ? 1 : capacity > kNativeObjectCapacity ? kNativeObjectCapacity : capacity;
  // The search starts at next, which must lie below the capacity. Entries already live above a
  // lowered capacity can still be found by id.
  if (g.next >= g.capacity) g.next = 0;
}
