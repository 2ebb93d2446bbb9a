// The cell table, the allocation rule and the fixed blocks.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>

#include "core/state.h"

inline Cell& cell(Value v) { return interp.cells[v.bits]; }
inline uint8_t cell_type(Value v) { return interp.cells[v.bits].type; }
inline bool is_pair(Value v) { return is_cell(v) && cell_type(v) == kPair; }
inline bool is_float(Value v) { return is_cell(v) && cell_type(v) == kFloat; }
inline bool is_symbol(Value v) { return is_cell(v) && cell_type(v) == kSymbol; }

// Whether v names a cell of the table that is handed out now (a root candidate).
inline bool cell_in_use(uint32_t v) {
  return v != 0 && static_cast<int64_t>(v) < interp.cell_count && interp.cells[v].type != kFree;
}

// Bits of a cell's flags byte; a fresh cell has none.
enum CellFlag : uint8_t {
  kCellWalked = 1,     // a method lookup read it: storing into it drops the cached lookups
  kCellName = 2,       // a name in a frame the evaluator made
  kCellEnvShape = 4,   // a pair of an environment's spine, a frame or its names
  kCellEnvValues = 8,  // a pair of a frame's values: its car is a variable
  kCellEnvSound = 16,  // an environment made whole by the evaluator at cell.epoch
  kCellParams = 32,    // a parameter list found to be cell.pad symbols at cell.epoch
};

// Every store into a pair or an object's slots comes through here.
inline void cell_stored(const Cell& c, uint8_t breaks_env) {
  if (c.flags & kCellWalked) ++interp.heap_version;
  if (c.flags & breaks_env) ++interp.env_epoch;
}

inline Value car(Value v) { return Value{cell(v).w0}; }
inline Value cdr(Value v) { return Value{cell(v).w1}; }
inline void set_car(Value v, Value x) {
  Cell& c = cell(v);
  c.w0 = x.bits;
  cell_stored(c, kCellEnvShape);
}
inline void set_cdr(Value v, Value x) {
  Cell& c = cell(v);
  c.w1 = x.bits;
  cell_stored(c, kCellEnvShape | kCellEnvValues);
}

inline double float_value(Value v) {
  const Cell& c = cell(v);
  uint64_t bits = (static_cast<uint64_t>(c.w1) << 32) | c.w0;
  double d;
  std::memcpy(&d, &bits, sizeof d);
  return d;
}

// Takes a cell off the free list (collecting first when it is empty) and
// gives it its type and two words.
Value cell_alloc_slow(uint8_t type, uint32_t w0, uint32_t w1, uint8_t flags);

// Takes the head of the free list, which must not be empty; the cell gets
// its flags in the same store as its type.
inline Value cell_take(uint8_t type, uint32_t w0, uint32_t w1, uint8_t flags = 0) {
  uint32_t index = interp.free_list;
  Cell& c = interp.cells[index];
  interp.free_list = c.w1;
  interp.cells_in_use += 1;
  c.mark = 0;
  c.flags = flags;
  c.type = type;
  c.w0 = w0;
  c.w1 = w1;
  return cell_value(index);
}

inline Value cell_alloc(uint8_t type, uint32_t w0, uint32_t w1, uint8_t flags = 0) {
  // A collection to run first (an empty list, or the stress mode's own) is the slow path's.
  if (interp.free_list == 0 || (interp.gc_modes & 1u)) [[unlikely]]
    return cell_alloc_slow(type, w0, w1, flags);
  return cell_take(type, w0, w1, flags);
}

// Puts a cell just taken back on the free list (its maker failed).
void cell_release(Value v);

inline Value cons(Value a, Value b) { return cell_alloc(kPair, a.bits, b.bits); }
Value float_new(double d);

// A small integer from -32766 to 32766, a float beyond.
Value integer_from_long(int64_t v);

// Builds a list front to back. Head and tail live in the caller's frame, so
// the collector sees the list while it grows.
struct ListBuilder {
  Value head = nil, tail = nil;
  void add(Value v) {
    Value link = cons(v, nil);
    if (is_nil(tail)) head = link; else set_cdr(tail, link);
    tail = link;
  }
  // Puts rest after the last element (rest alone when there is none).
  Value finish(Value rest) {
    if (is_nil(tail)) return rest;
    set_cdr(tail, rest);
    return head;
  }
};

// The free cells left: N - cells_in_use.
int64_t cells_free();

// One fixed block, never freed; reports an error instead of answering null.
void* mem_alloc(uint64_t bytes);

// The token, format and print buffers and the two machine stacks.
void memory_init_buffers();

// The object zone, the cell table and the symbol buckets, after the options.
void memory_init_zones();

// Sizes of the fixed blocks.
inline constexpr size_t kTokenBufferSize = 2048;
inline constexpr size_t kFormatBufferSize = 32768;
inline constexpr size_t kPrintBufferSize = 32768;
inline constexpr int kDataStackSlots = 1024;    // slot 0 never used
inline constexpr int kReturnStackSlots = 2048;

// Entries the cell table and the object zone have beyond the N cells of -h
// and the W words of the zone: never handed out, so an index or offset just
// past the end still lands inside the block.
inline constexpr int64_t kCellReserve = 10;
inline constexpr uint32_t kZoneReserveWords = 10;
