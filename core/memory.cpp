/*
 * Sets up the interpreter's fixed blocks and manages the free list that cells are taken from. Free
 * cells are linked through w1 by index, and index 0 ends the list. Buffers and stacks come from
 * memory_init_buffers, the zone and the cell table from memory_init_zones, which reads the cell
 * and bucket counts, so these must be set before it runs.
 */
#include "core/memory.h"

#include <unistd.h>

#include <cstdlib>
#include <limits>

#include "core/errors.h"
#include "core/format.h"
#include "core/gc.h"
#include "core/machine.h"
#include "core/zone.h"
#include "core/output.h"

static_assert(kGcEveryAlloc == 1, "cell_alloc's inline path tests that bit");

Value cell_alloc_slow(uint8_t type, uint32_t w0, uint32_t w1, uint8_t flags) {
  gc_stress_point();
  // cell_take must not meet an empty list, so the collection comes first.
  if (interp.free_list == 0) gc_run();
  return cell_take(type, w0, w1, flags);
}

// Undoes cell_take: the cell becomes the head of the list and is the next one handed out. Its
// flags may stay, since cell_take overwrites them.
void cell_release(Value v) {
  Cell& c = cell(v);
  c.type = kFree;
  c.mark = 0;
  c.w1 = interp.free_list;
  interp.free_list = v.bits;
  interp.cells_in_use -= 1;
}


// The low half goes into w0 and the high half into w1, as float_value expects: 1.0 is stored as 0
// and 0x3FF00000.
Value float_new(double d) {
  uint64_t bits;
  std::memcpy(&bits, &d, sizeof bits);
  return cell_alloc(kFloat, static_cast<uint32_t>(bits), static_cast<uint32_t>(bits >> 32));
}

Value integer_from_long(int64_t v) {
  if (v > -32767 && v < 32767) return make_small(static_cast<int32_t>(v));
  return float_new(static_cast<double>(v));
}

int64_t cells_free() { return interp.cell_count - interp.cells_in_use; }

// A block larger than half the machine's memory is refused outright: the
// system would hand it out lazily and fail only when it is touched.
static uint64_t memory_block_ceiling() {
  long pages = sysconf(_SC_PHYS_PAGES);
  long page = sysconf(_SC_PAGESIZE);
  // sysconf answers -1 for a value it cannot tell; the ceiling is then 4 GiB.
  if (pages <= 0 || page <= 0) return uint64_t{1} << 32;
  return static_cast<uint64_t>(pages) * static_cast<uint64_t>(page) / 2;
}

void* mem_alloc(uint64_t bytes) {
  if (bytes > memory_block_ceiling()) error_signal("eval", msg::kNoMemory, nil);
  // calloc may answer null for a size of 0, which would look like a shortage, so at least one byte
  // is asked for.
  void* p = std::calloc(1, bytes ? bytes : 1);
  if (!p) error_signal("eval", msg::kNoSystemMemory, nil);
  interp.blocks.push_back(p);
  return p;
}

void memory_init_buffers() {
  interp.token_buffer = static_cast<char*>(mem_alloc(kTokenBufferSize));
  interp.format_buffer = static_cast<char*>(mem_alloc(kFormatBufferSize));
  interp.data_stack = static_cast<Value*>(mem_alloc(kDataStackSlots * sizeof(Value)));
  // Slots 1 .. 2048 are used, like the data stack's 1 .. 1023.
  interp.return_stack = static_cast<uint32_t*>(mem_alloc((kReturnStackSlots + 1) * sizeof(uint32_t)));
  interp.print_buffer = static_cast<char*>(mem_alloc(kPrintBufferSize));
  // Comes last because it writes slot 0 of the data stack when there is one.
  vm_reset();
}

// Sizes that do not fit the table's 32-bit index, or a negative block, are
// reported as the memory shortage they would be.
static uint64_t memory_checked_size(int64_t count, uint64_t unit) {
  if (count < 0 || count > std::numeric_limits<int32_t>::max()) error_signal("eval", msg::kNoMemory, nil);
  return static_cast<uint64_t>(count) * unit;
}

static void memory_build_free_list() {
  int64_t n = interp.cell_count;
  interp.free_list = 0;
  if (n <= 1) return;  // no cell to hand out; the reserve is never used
  // Cell 0 is left out because 0 means the end of the list. With n = 4 the links are 1, 2, 3, then
  // 0.
  for (int64_t i = 1; i < n - 1; ++i) {
    interp.cells[i].type = kFree;
    interp.cells[i].w1 = static_cast<uint32_t>(i + 1);
  }
  interp.cells[n - 1].type = kFree;
  interp.cells[n - 1].w1 = 0;
  interp.free_list = 1;
}

void memory_init_zones() {
  interp.zone = static_cast<uint32_t*>(mem_alloc(memory_checked_size(kZoneWords + kZoneReserveWords, 4)));
  interp.zone_top = 0;
  interp.zone_limit = kZoneWords;
  // Tested before the addition below, so that the table's size with its reserve still fits 32
  // bits.
  if (interp.cell_count > std::numeric_limits<int32_t>::max() - kCellReserve) error_signal("eval", msg::kNoMemory, nil);
  int64_t table = interp.cell_count + kCellReserve;
  interp.cells = static_cast<Cell*>(mem_alloc(memory_checked_size(table, sizeof(Cell))));
  // Covers cell 0 and the reserve too, which the free list never links.
  for (int64_t i = 0; i < table; ++i) interp.cells[i].type = kFree;
  memory_build_free_list();
  interp.cells_in_use = 0;
  gc_root_add(&interp.symbol_list);
  int64_t b = interp.bucket_count;
  if (b > 1) {
    terminal_puts(format_message(msg::kSymbolTable, static_cast<long>(b),
                                 static_cast<long>(4 * b)));
    interp.symbol_buckets = static_cast<Value*>(mem_alloc(memory_checked_size(b, sizeof(Value))));
    // The collector is given the address of the buckets, so they must be allocated by now.
    gc_roots_add(interp.symbol_buckets, static_cast<int32_t>(b));
  }
  vm_roots_init();
}
