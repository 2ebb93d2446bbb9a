/*
 * Reserves bodies by moving interp.zone_top up, and builds object cells around them. A cell is
 * taken first and stays free in type while its body is reserved, because the reservation may
 * collect and move bodies. Only then are cell and body filled in and linked to each other, through
 * pointers derived after that point. When room is short the collector runs before the zone is
 * reported full.
 */
#include "core/zone.h"

#include "core/errors.h"
#include "core/gc.h"

static uint32_t zone_size_words(int32_t count) { return 2 + static_cast<uint32_t>(count); }

// One word of each page is kept back for the end mark. The largest body, 16381 slots and 2 words,
// is 16383 words and just fits a page of 16384.
static bool zone_fits_page(uint32_t at, uint32_t words) { return (at % kPageWords) + words <= kPageWords - 1; }

static uint32_t zone_next_page(uint32_t at) { return (at / kPageWords + 1) * kPageWords; }

static bool zone_below_limit(uint32_t at, uint32_t words, uint32_t slack) {
  // The sum is made in 64 bits so that it cannot wrap round.
  return static_cast<uint64_t>(at) + words + slack < interp.zone_limit;
}

[[noreturn]] static void zone_full() { error_signal("allocation", msg::kZoneFull, nil); }

static void zone_end_page() {
  interp.zone[interp.zone_top] = kEndMark;
  interp.zone_top = zone_next_page(interp.zone_top);
}

uint32_t object_zone_alloc(int32_t count) {
  uint32_t words = zone_size_words(count);
  // This may collect, so it comes before zone_top is looked at.
  gc_stress_point();
  if (!zone_below_limit(interp.zone_top, words, 0)) {
    gc_run();
    if (!zone_below_limit(interp.zone_top, words, 3)) zone_full();
    if (!zone_fits_page(interp.zone_top, words)) {
      zone_end_page();
      if (!zone_below_limit(interp.zone_top, words, 0)) zone_full();
    }
  } else if (!zone_fits_page(interp.zone_top, words)) {
    // The page is closed only once the body is known to fit on the next one; otherwise a
    // collection may make room on this page.
    uint32_t candidate = zone_next_page(interp.zone_top);
    if (zone_below_limit(candidate, words, 0)) {
      zone_end_page();
    } else {
      gc_run();
      if (!zone_below_limit(interp.zone_top, words, 0)) zone_full();
      if (!zone_fits_page(interp.zone_top, words)) {
        zone_end_page();
        // Skipping to a new page used up words, so the limit is tested again.
        if (!zone_below_limit(interp.zone_top, words, 0)) zone_full();
      }
    }
  }
  uint32_t at = interp.zone_top;
  interp.zone_top += words;
  return at;
}

static void zone_check_count(int32_t count) {
  if (count < 0 || count > kMaxSlots) error_signal("allocation", ErrorMessage[kErrBadField], make_small(count));
}

// A cell taken for an object goes back to the free list when its body
// cannot be had; until then it stays typed free, which the collector skips.
struct PendingCell {
  Value v;
  bool done = false;
  ~PendingCell() {
    if (!done) cell_release(v);
  }
};

Value object_alloc(Value cls, int32_t count) {
  zone_check_count(count);
  PendingCell pending{cell_alloc(kFree, 0, 0)};
  uint32_t at = object_zone_alloc(count);
  Cell& c = cell(pending.v);
  c.mark = 0;
  c.type = kObject;
  c.w0 = cls.bits;
  c.w1 = at;
  uint32_t* b = interp.zone + at;
  b[0] = body_header(0, 1, static_cast<int16_t>(count));
  b[1] = pending.v.bits;
  for (int32_t k = 0; k < count; ++k) b[2 + k] = 0;
  // The cell is now a whole object, and the destructor must not release it.
  pending.done = true;
  return pending.v;
}

Value object_copy(Value source) {
  int32_t count = body_slot_count(source);
  PendingCell pending{cell_alloc(kFree, 0, 0)};
  uint32_t at = object_zone_alloc(count);
  const uint32_t* from = body(source);  // only now: the reservation may have moved it
  Cell& c = cell(pending.v);
  c.mark = 0;
  c.type = kObject;
  c.w0 = cell(source).w0;
  c.w1 = at;
  uint32_t* to = interp.zone + at;
  to[0] = (from[0] & 0xFFFFu) | (static_cast<uint32_t>(static_cast<uint16_t>(count)) << 16);
  to[1] = pending.v.bits;
  for (int32_t k = 0; k < count; ++k) to[2 + k] = from[2 + k];
  pending.done = true;
  return pending.v;
}

