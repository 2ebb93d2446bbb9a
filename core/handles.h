// The native resources Zub code sees (a file stream, a port function, and
// the window layer's windows, controls, bitmaps and timers) are Externals
// holding a handle, never an address: a kind tag, a generation and an index
// into the interpreter's handle table, packed in 16 bits and kept in the
// External as a small integer, so that extcontent answers a plain number.
// Every use looks the handle up again: a stale handle (its object removed),
// a forged one or one of another kind finds nothing, and its user reports
// the error of its kind.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

#include "core/value.h"

// Kind tags: 0 is no kind, so no word below 0x2000 is ever a handle.
enum class HandleKind : uint8_t {
  kFileStream = 1,    // library/ports/filestreams.h
  kPortFunction = 2,  // core/portfns.cpp
  // The window layer's kinds come next.
};

inline constexpr uint32_t kHandleIndexBits = 9;       // 512 live objects of each kind
inline constexpr uint32_t kHandleGenerationBits = 4;  // generations 1 to 15; 0 is never live
inline constexpr uint32_t kHandleKindCount = 8;       // the three bits above

// A type kept in the table names its kind:
//   static constexpr HandleKind kHandleKind = HandleKind::kFileStream;
class HandleTable {
 public:
  // Takes the object over and answers its handle; 0 when its kind has no
  // free entry left (the object is then destroyed).
  template <typename T>
  uint32_t add(std::unique_ptr<T> object) {
    void* p = object.release();
    return add_erased(T::kHandleKind, p, [](void* q) { delete static_cast<T*>(q); });
  }

  // The object of a live handle of T's kind, or nullptr.
  template <typename T>
  T* find(uint32_t handle) const {
    return static_cast<T*>(find_erased(T::kHandleKind, handle));
  }

  // Destroys the object of a live handle: every copy of the handle is stale
  // from then on. False when the handle was not live.
  bool remove(uint32_t handle);

  // The live objects of a kind.
  int live(HandleKind kind) const;

 private:
  struct Entry {
    std::unique_ptr<void, void (*)(void*)> object{nullptr, nullptr};
    uint8_t generation = 1;
  };
  struct Kind {
    std::vector<Entry> entries;
    uint32_t next = 0;  // where the search for a free entry starts
    int live = 0;
  };

  uint32_t add_erased(HandleKind kind, void* object, void (*destroy)(void*));
  void* find_erased(HandleKind kind, uint32_t handle) const;
  const Entry* entry(uint32_t handle) const;

  std::array<Kind, kHandleKindCount> kinds_;
};

// An External holding the handle, and the handle an External holds: 0 for
// anything else (another value, or an External whose content is no small
// integer).
Value handle_external(uint32_t handle);
uint32_t handle_of(Value v);
