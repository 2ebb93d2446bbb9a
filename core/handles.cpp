/*
 * Packs a kind, a generation and an index into one word and resolves such words against a vector
 * of entries per kind. Adding fills an entry and answers its word; finding and removing both check
 * the word through entry(). Removal advances the entry's generation, so that copies of the old
 * word stop matching.
 */
#include "core/handles.h"

#include "core/memory.h"
#include "core/procs.h"

namespace {

constexpr uint32_t kIndexMask = (1u << kHandleIndexBits) - 1;
constexpr uint32_t kGenerationShift = kHandleIndexBits;
constexpr uint32_t kGenerationMask = (1u << kHandleGenerationBits) - 1;
constexpr uint32_t kKindShift = kHandleIndexBits + kHandleGenerationBits;
constexpr uint32_t kEntriesMax = 1u << kHandleIndexBits;
static_assert(kKindShift + 3 == 16 && kHandleKindCount == 8, "a handle fits a small integer");

uint32_t handle_kind(uint32_t handle) { return handle >> kKindShift; }

// Kind 1, generation 1 and index 0 give 0x2000 | 0x200 | 0 = 0x2200.
uint32_t handle_word(HandleKind kind, uint8_t generation, uint32_t index) {
  return static_cast<uint32_t>(kind) << kKindShift | uint32_t{generation} << kGenerationShift | index;
}

}  // namespace

uint32_t HandleTable::add_erased(HandleKind kind, void* object, void (*destroy)(void*)) {
  // Owned from here on, so that the return of 0 below destroys the object.
  std::unique_ptr<void, void (*)(void*)> owned(object, destroy);
  Kind& k = kinds_[static_cast<uint32_t>(kind)];
  // A new entry while there is room, else the first free one after the
  // last taken: an entry is used again as late as possible, so that a stale
  // handle meets its old generation again as seldom as possible.
  uint32_t index = static_cast<uint32_t>(k.entries.size());
  if (index < kEntriesMax) {
    k.entries.emplace_back();
  } else {
    uint32_t n = 0;
    // n counts the entries tried, which ends the search after 512 when none is free; the index
    // wraps from 511 to 0.
    for (index = k.next; n < kEntriesMax && k.entries[index].object; ++n) index = (index + 1) % kEntriesMax;
    if (n == kEntriesMax) return 0;
  }
  Entry& e = k.entries[index];
  e.object = std::move(owned);
  k.next = (index + 1) % kEntriesMax;
  ++k.live;
  return handle_word(kind, e.generation, index);
}

const HandleTable::Entry* HandleTable::entry(uint32_t handle) const {
  uint32_t kind = handle_kind(handle);
  if (kind == 0 || kind >= kHandleKindCount || handle > 0xFFFFu) return nullptr;
  const Kind& k = kinds_[kind];
  uint32_t index = handle & kIndexMask;
  if (index >= k.entries.size()) return nullptr;
  const Entry& e = k.entries[index];
  // Generations run from 1 to 15 and then start at 1 again, so a stale word can match only after
  // 15 removals of its entry.
  if (!e.object || e.generation != ((handle >> kGenerationShift) & kGenerationMask)) return nullptr;
  return &e;
}

void* HandleTable::find_erased(HandleKind kind, uint32_t handle) const {
  // The kind is compared first because find casts the answer to T.
  if (handle_kind(handle) != static_cast<uint32_t>(kind)) return nullptr;
  const Entry* e = entry(handle);
  return e ? e->object.get() : nullptr;
}

bool HandleTable::remove(uint32_t handle) {
  if (!entry(handle)) return false;
  Kind& k = kinds_[handle_kind(handle)];
  Entry& e = k.entries[handle & kIndexMask];
  // The new generation first: the object's destructor may look itself up.
  e.generation = static_cast<uint8_t>(e.generation % kGenerationMask + 1);
  // The entry is empty and the count lowered before the destructor runs. e is not used after that,
  // since a destructor that adds an object may make the vector move its entries.
  auto object = std::move(e.object);
  --k.live;
  object.reset();
  return true;
}

int HandleTable::live(HandleKind kind) const { return kinds_[static_cast<uint32_t>(kind)].live; }

Value handle_external(uint32_t handle) { return make_external(make_small(static_cast<int32_t>(handle)).bits); }

uint32_t handle_of(Value v) {
  if (!is_cell(v) || cell_type(v) != kExternal) return 0;
  Value content{cell(v).w1};
  // The cast drops the sign extension: a content of -8192 gives 0xE000.
  return is_small(content) ? static_cast<uint16_t>(small(content)) : 0;
}
