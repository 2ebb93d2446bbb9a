#include "core/gc.h"

#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <vector>

#include "core/classes.h"
#include "core/errors.h"
#include "core/format.h"
#include "core/output.h"
#include "core/printer.h"
#include "core/zone.h"

void gc_root_add(Value* where) { interp.roots.push_back({where, 1}); }

void gc_roots_add(Value* where, int32_t count) { interp.roots.push_back({where, count}); }

double cpu_seconds() { return static_cast<double>(std::time(nullptr)); }

namespace {

struct GcCounters {
  long cells = 0;
  long bodies = 0;
  long ovnis = 0;
};

// Values still to mark; an explicit list so that deep data costs no native stack.
std::vector<uint32_t>& gc_work() {
  static std::vector<uint32_t> work;
  return work;
}

bool gc_index_valid(uint32_t v) { return static_cast<int64_t>(v) < interp.cell_count + kCellReserve; }

void gc_trace(Value v) {
  char buf[256];
  printer_native(v, buf, sizeof buf);
  terminal_puts(buf);
  terminal_puts("\n");
}

void gc_bug(Value v) {
  char buf[256];
  terminal_puts(msg::kGcBug);
  terminal_puts(printer_native(v, buf, sizeof buf));
  terminal_puts("\n");
}

}  // namespace

// A class is a byte vector class when ByteVector is on its super chain.
bool gc_is_byte_vector_class(Value cls) {
  Value target = interp.class_ByteVector;
  if (is_nil(target)) return false;
  for (int depth = 0; depth < 256 && is_cell(cls) && gc_index_valid(cls.bits); ++depth) {
    if (cls == target) return true;
    if (cell_type(cls) != kObject || body_slot_count(cls) <= kClassSuper) return false;
    cls = slot(cls, kClassSuper);
  }
  return false;
}

namespace {

void gc_push(uint32_t v) {
  if (v != 0 && (v & kSmallTag) != kSmallTag) gc_work().push_back(v);
}

// Marks the body and queues its slots; a slot that no valid value could hold
// makes the owner be reported, and marking goes on.
void gc_mark_body(Value v) {
  uint32_t* b = body(v);
  b[0] = (b[0] & ~0xFFu) | 1u;
  int count = header_count(b[0]);
  bool reported = false;
  for (int k = 0; k < count; ++k) {
    uint32_t s = b[2 + k];
    if (s != 0 && (s & kSmallTag) != kSmallTag && !gc_index_valid(s)) {
      if (!reported) gc_trace(v);
      reported = true;
      continue;
    }
    gc_push(s);
  }
}

void gc_mark_one(uint32_t index) {
  if (!gc_index_valid(index)) {
    gc_bug(Value{index});
    return;
  }
  Cell& c = interp.cells[index];
  if (c.mark) return;
  c.mark = 1;
  Value v{index};
  switch (c.type) {
    case kPair:
      gc_push(c.w0);
      gc_push(c.w1);
      break;
    case kFloat:
    case kExternal:
      break;
    // A native procedure's entry is a small integer: its slot is marked like
    // any other, so nothing stored there can escape the collector.
    case kSymbol: case kClosure: case kMacro: case kCompiled:
    case kSubr0: case kSubr1: case kSubr2: case kSubr3: case kSubrN: case kSpecial: case kSpecialTail:
    case kCClosure:
      gc_push(c.w0);
      gc_mark_body(v);
      break;
    case kObject:
      gc_push(c.w0);
      if (gc_is_byte_vector_class(Value{c.w0})) {
        uint32_t* b = body(v);
        b[0] = (b[0] & ~0xFFu) | 1u;
      } else {
        gc_mark_body(v);
      }
      break;
    default:
      c.mark = 0;
      gc_bug(v);
      break;
  }
}

void gc_mark(Value v) {
  gc_push(v.bits);
  auto& work = gc_work();
  while (!work.empty()) {
    uint32_t x = work.back();
    work.pop_back();
    gc_mark_one(x);
  }
}

// A word found where native code may hold a value: a root when it names a
// cell in use.
void gc_conservative(uint32_t w) {
  if (!cell_in_use(w)) return;
  if (interp.see_mark) gc_trace(Value{w});
  gc_mark(Value{w});
}

// An optimiser may keep, instead of an index, the address of the cell or the
// index scaled to the cell's byte offset in the table: both stand for the cell.
void gc_conservative_derived(uintptr_t p) {
  uintptr_t lo = reinterpret_cast<uintptr_t>(interp.cells);
  uintptr_t hi = reinterpret_cast<uintptr_t>(interp.cells + interp.cell_count);
  if (p >= lo && p < hi) gc_conservative(static_cast<uint32_t>((p - lo) / sizeof(Cell)));
  if (p % sizeof(Cell) == 0 && p / sizeof(Cell) < static_cast<uintptr_t>(interp.cell_count))
    gc_conservative(static_cast<uint32_t>(p / sizeof(Cell)));
}

void gc_scan_words(uintptr_t lo, uintptr_t hi) __attribute__((no_sanitize_address, noinline));
void gc_scan_words(uintptr_t lo, uintptr_t hi) {
  for (uintptr_t p = (lo + 3) & ~uintptr_t{3}; p + 4 <= hi; p += 4) {
    uint32_t w = *reinterpret_cast<const uint32_t*>(p);
    gc_conservative(w);
    if (w % sizeof(Cell) == 0) gc_conservative(w / sizeof(Cell));
  }
  for (uintptr_t p = (lo + 7) & ~uintptr_t{7}; p + 8 <= hi; p += 8)
    gc_conservative_derived(*reinterpret_cast<const uintptr_t*>(p));
}

// The callee-saved registers, copied into a buffer of their own.
struct RegisterBuffer {
  uintptr_t regs[8] = {};
};

void gc_save_registers(RegisterBuffer* rb) __attribute__((noinline));
void gc_save_registers(RegisterBuffer* rb) {
#if defined(__x86_64__)
  asm volatile(
      "movq %%rbx, 0(%0)\n\t"
      "movq %%rbp, 8(%0)\n\t"
      "movq %%r12, 16(%0)\n\t"
      "movq %%r13, 24(%0)\n\t"
      "movq %%r14, 32(%0)\n\t"
      "movq %%r15, 40(%0)\n\t"
      :
      : "r"(rb->regs)
      : "memory");
#else
  (void)rb;
#endif
}

void gc_scan_stack_from_here() __attribute__((no_sanitize_address, noinline));
void gc_scan_stack_from_here() {
  volatile uintptr_t marker = 0;
  uintptr_t lo = reinterpret_cast<uintptr_t>(&marker);
  uintptr_t hi = interp.cstack_base;
  if (hi > lo) gc_scan_words(lo, hi);
}

// Spills every callee-saved register into this frame, then scans the
// native stack from below this frame up to its base.
void gc_scan_native_stack() __attribute__((no_sanitize_address, noinline));
void gc_scan_native_stack() {
  __builtin_unwind_init();
  gc_scan_stack_from_here();
}

void gc_mark_roots() {
  RegisterBuffer rb;
  gc_save_registers(&rb);
  gc_scan_words(reinterpret_cast<uintptr_t>(rb.regs), reinterpret_cast<uintptr_t>(rb.regs + 8));
  interp.see_mark = 0;
  for (auto it = interp.roots.rbegin(); it != interp.roots.rend(); ++it)
    for (int32_t k = 0; k < it->count; ++k) {
      uint32_t v = it->where[k].bits;
      if (v != 0 && (v & kSmallTag) != kSmallTag) gc_mark(Value{v});
    }
  gc_scan_native_stack();
  for (int32_t i = 1; i <= interp.data_top; ++i) gc_conservative(interp.data_stack[i].bits);
  for (int32_t i = 1; i <= interp.return_top; ++i) gc_conservative(interp.return_stack[i]);
}

// The loop keeps the free list and the counts in locals: stores into the
// cells could otherwise alias the interpreter's fields at every step. A
// cell's type, mark and flags are read as one word, so that the common
// case, a pair nothing reached, costs one compare.
uint32_t gc_cell_tag(const Cell& c) {
  uint32_t tag;
  std::memcpy(&tag, &c.type, sizeof tag);
  return tag;
}

void gc_cell_free(Cell& c) {
  uint32_t freed = kFree;  // no mark, no flags, nothing in pad
  std::memcpy(&c.type, &freed, sizeof freed);
}

void gc_sweep(GcCounters& n) {
  static_assert(offsetof(Cell, mark) == offsetof(Cell, type) + 1 && offsetof(Cell, flags) == offsetof(Cell, type) + 2);
  Cell* cells = interp.cells;
  int64_t count = interp.cell_count;
  uint32_t free_list = interp.free_list;
  long freed = 0, ovnis = 0, closures = 0;
  uint32_t walked = 0;
#pragma GCC unroll 4  // the loop's own count and test are a quarter of a freed pair's cost
  for (int64_t i = 1; i < count; ++i) {
    Cell& c = cells[i];
    uint32_t tag = gc_cell_tag(c);
    if ((tag & 0xFFFFu) != kPair) [[unlikely]] {
      if (c.mark) {
        c.mark = 0;
        continue;
      }
      uint8_t t = c.type;
      if (t == kFree) continue;
      if ((t >= kPair && t <= kUnused) || t == kExternal) {
        ++freed;
      } else if (t == kCClosure) {
        ++ovnis;  // its body goes with the compaction: the cell must go too
        ++closures;
      } else {
        ++ovnis;
        continue;
      }
    } else {
      ++freed;
    }
    walked |= tag;  // a freed cell may come back as another class or dictionary
    gc_cell_free(c);
    c.w1 = free_list;
    free_list = static_cast<uint32_t>(i);
  }
  if ((walked >> 16) & kCellWalked) ++interp.heap_version;
  interp.free_list = free_list;
  interp.cells_in_use -= static_cast<int32_t>(freed + closures);
  n.cells += freed;
  n.ovnis += ovnis;
}

uint32_t gc_body_words(const uint32_t* b) { return 2 + static_cast<uint32_t>(header_count(b[0])); }

uint32_t gc_next_page(uint32_t at) { return (at / kPageWords + 1) * kPageWords; }

// Where a walk of the zone lands on an end mark, it goes on at the next page.
uint32_t gc_skip_end_mark(const uint32_t* zone, uint32_t at, uint32_t top) {
  while (at < top && header_mark(zone[at]) == kEndMark) at = gc_next_page(at);
  return at;
}

// Slides the live bodies from src down into the zone. In move mode src is a
// copy of the zone and a dead two-word filler shifts every body.
void gc_compact(GcCounters& n, const uint32_t* src, uint32_t dst) {
  uint32_t* zone = interp.zone;
  uint32_t top = interp.zone_top;
  uint32_t s = gc_skip_end_mark(src, 0, top);
  bool changed = dst != 0;
  while (s < top) {
    uint32_t words = gc_body_words(src + s);
    if (header_mark(src[s]) == 0) {
      ++n.bodies;
      changed = true;
    } else {
      if ((dst % kPageWords) + words > kPageWords - 1) {
        zone[dst] = kEndMark;
        dst = gc_next_page(dst);
      }
      if (src + s != zone + dst) {
        std::memmove(zone + dst, src + s, words * 4);
        interp.cells[zone[dst + 1]].w1 = dst;
      }
      zone[dst] &= ~0xFFu;
      dst += words;
    }
    s = gc_skip_end_mark(src, s + words, top);
  }
  if (changed) interp.zone_top = dst;
}

void gc_compact_zone(GcCounters& n) {
  if (!(interp.gc_modes & kGcMoveAll)) {
    gc_compact(n, interp.zone, 0);
    return;
  }
  std::vector<uint32_t> copy(interp.zone, interp.zone + interp.zone_top);
  // Shifting needs headroom for the end marks it may add; a full zone just slides.
  interp.gc_shift = interp.gc_shift ? 0 : (interp.zone_top < interp.zone_limit / 2);
  uint32_t dst = 0;
  if (interp.gc_shift) {
    interp.zone[0] = body_header(0, 1, 0);  // a dead filler, reclaimed next time
    interp.zone[1] = 0;
    dst = 2;
  }
  gc_compact(n, copy.data(), dst);
  interp.zone_top = std::max(interp.zone_top, dst);
}

void gc_report_line(const char* text) { terminal_puts(text); }

void gc_statistics(const GcCounters& n, double start) {
  char secs[32];
  format_g(cpu_seconds() - start, secs, sizeof secs);
  gc_report_line(format_message(msg::kGcTotals, secs, n.cells,
                                n.bodies));
  gc_report_line(format_message(msg::kGcLeft,
                                static_cast<long>(cells_free()), static_cast<long>(zone_free_words())));
}

}  // namespace

void gc_full() {
  interp.collecting = true;
  double start = cpu_seconds();
  GcCounters n;
  gc_report_line(msg::kGcStart);
  gc_mark_roots();
  gc_sweep(n);
  gc_compact_zone(n);
  gc_report_line(format_message(msg::kGcOvnis, n.ovnis));
  gc_statistics(n, start);
  interp.gc_count += 1;
  interp.collecting = false;
  if (interp.gc_modes & kGcVerify) {
    std::string problem = gc_verify();
    if (!problem.empty()) {
      std::fprintf(stderr, "heap check failed after collection %u: %s\n", interp.gc_count, problem.c_str());
      std::abort();
    }
  }
}

void gc_run() {
  if (!interp.gc_allowed) out_of_cells();
  int32_t previous = critical_set(1);
  interp.gc_allowed = 0;
  gc_full();
  interp.gc_allowed = 1;
  critical_set(previous);
  if (interp.free_list == 0) out_of_cells();
}

void gc_set_modes(uint32_t modes) { interp.gc_modes = modes; }

void gc_modes_from_env() {
  const char* env = std::getenv("ZUB_GC");
  if (!env) return;
  uint32_t modes = 0;
  if (std::strstr(env, "alloc")) modes |= kGcEveryAlloc;
  if (std::strstr(env, "move")) modes |= kGcMoveAll;
  if (std::strstr(env, "verify")) modes |= kGcVerify;
  gc_set_modes(modes);
}

void gc_room() {
  int64_t n = interp.cell_count;
  int64_t free_cells = cells_free();
  int64_t used_pct = n != 0 ? (n - free_cells) * 100 / n : 0;
  int64_t w = kZoneWords;
  int64_t free_words = zone_free_words();
  int64_t b = interp.bucket_count;
  terminal_puts(format_message(msg::kRoomCells, (long)free_cells,
                               (long)n, (long)(n * 16), (long)used_pct));
  terminal_puts(format_message(msg::kRoomObjects,
                               (long)free_words, (long)w, (long)(w * 4), (long)((w - free_words) * 100 / w)));
  terminal_puts(format_message(msg::kRoomSymbols, (long)b, (long)(b * 4)));
  terminal_puts(format_message(msg::kRoomTotal, (long)(b * 4 + n * 16 + w * 4)));
  terminal_puts("\n");
}

Value gc_builtin_gc() {
  gc_run();
  return nil;
}
Value gc_builtin_room() {
  gc_room();
  return interp.sym_true;
}
Value gc_builtin_see_mark() {
  interp.see_mark = 1;
  return interp.sym_true;
}
Value gc_builtin_unsee_mark() {
  interp.see_mark = 0;
  return nil;
}
Value gc_builtin_see_sweep() {
  interp.see_sweep = 1;
  return interp.sym_true;
}
Value gc_builtin_unsee_sweep() {
  interp.see_sweep = 0;
  return nil;
}
