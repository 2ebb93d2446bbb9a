// The heap checker of the collector's test mode: walks the zone and the cell
// table and reports the first thing that does not hold together.
#include <string>
#include <vector>

#include "core/gc.h"
#include "core/zone.h"

namespace {

// The position is a zone word, cell index or list position depending on the caller, and the detail
// is the offending word or count: "bad cell type at 12 (99)".
std::string verify_at(const char* what, int64_t where, uint32_t detail) {
  return std::string(what) + " at " + std::to_string(where) + " (" + std::to_string(detail) + ")";
}

// Accepts nil (0), small integers and indexes of cells in use; a reference to a freed cell fails.
bool verify_value_ok(uint32_t v) { return v == 0 || (v & kSmallTag) == kSmallTag || cell_in_use(v); }

// Walks the zone from its start; marks where each body starts.
std::string verify_zone(std::vector<uint8_t>& starts) {
  uint32_t at = 0, top = interp.zone_top;
  starts.assign(top + 1, 0);
  while (at < top) {
    uint32_t h = interp.zone[at];
    if (header_mark(h) == kEndMark) {
      // An end mark closes its page early, so the walk resumes at the next multiple of kPageWords:
      // with pages of 1000 words, from 1990 to 2000.
      at = (at / kPageWords + 1) * kPageWords;
      continue;
    }
    if (header_mark(h) != 0) return verify_at("body mark left set", at, h);
    if (((h >> 8) & 0xFF) != 1) return verify_at("body flag not 1", at, h);
    int count = header_count(h);
    if (count < 0 || count > kMaxSlots) return verify_at("bad slot count", at, h);
    // Two words precede the slots: the header and the owner's cell index.
    uint32_t words = 2 + static_cast<uint32_t>(count);
    // The page's last word stays free for an end mark, the same limit the compaction applies when
    // it places a body.
    if ((at % kPageWords) + words > kPageWords - 1) return verify_at("body crosses a page end", at, words);
    if (at + words > top) return verify_at("body runs past the top", at, words);
    starts[at] = 1;
    at += words;
  }
  return {};
}

std::string verify_cell_body(int64_t i, const Cell& c, const std::vector<uint8_t>& starts) {
  // The bounds test comes first because starts is indexed by zone offset.
  if (c.w1 >= interp.zone_top || !starts[c.w1]) return verify_at("cell body is no body start", i, c.w1);
  const uint32_t* b = interp.zone + c.w1;
  // Cell and body must name each other, so two cells sharing one body are caught here.
  if (b[1] != static_cast<uint32_t>(i)) return verify_at("body owner does not point back", i, b[1]);
  if (!verify_value_ok(c.w0)) return verify_at("class is not a live value", i, c.w0);
  // Raw bytes are not values and could look like dead references.
  if (c.type == kObject && gc_is_byte_vector_class(Value{c.w0})) return {};
  int count = header_count(b[0]);
  for (int k = 0; k < count; ++k)
    if (!verify_value_ok(b[2 + k])) return verify_at("slot holds a dead value", i, b[2 + k]);
  return {};
}

std::string verify_cells(const std::vector<uint8_t>& starts) {
  // Cell 0 is skipped, as index 0 stands for nil.
  for (int64_t i = 1; i < interp.cell_count; ++i) {
    const Cell& c = interp.cells[i];
    if (c.mark) return verify_at("cell mark left set", i, c.mark);
    switch (c.type) {
      case kFree: break;
      case kPair:
        if (!verify_value_ok(c.w0) || !verify_value_ok(c.w1)) return verify_at("pair holds a dead value", i, c.w0);
        break;
      case kFloat:
      case kExternal: break;
      default:
        if (!cell_type_has_body(c.type)) return verify_at("bad cell type", i, c.type);
        if (std::string e = verify_cell_body(i, c, starts); !e.empty()) return e;
    }
  }
  return {};
}

std::string verify_free_list() {
  int64_t length = 0;
  for (uint32_t f = interp.free_list; f != 0; f = interp.cells[f].w1) {
    // Tested before the cell is read, so a wild link is reported and not followed.
    if (static_cast<int64_t>(f) >= interp.cell_count) return verify_at("free list leaves the table", length, f);
    if (interp.cells[f].type != kFree) return verify_at("free list holds a used cell", length, f);
    // A list longer than the table must visit some cell twice, which also bounds the loop.
    if (++length > interp.cell_count) return verify_at("free list loops", length, f);
  }
  // Cell 0 counts as neither free nor used: 100 cells with 30 on the list must leave 69 in use.
  int64_t expected = interp.cell_count > 1 ? interp.cell_count - 1 - length : 0;
  if (interp.cells_in_use != expected) return verify_at("cells_in_use disagrees with the free list", length, interp.cells_in_use);
  return {};
}

}  // namespace

std::string gc_verify() {
  if (!interp.cells || !interp.zone) return {};
  std::vector<uint8_t> starts;
  // The zone goes first because the cell check relies on the body starts it records.
  if (std::string e = verify_zone(starts); !e.empty()) return "zone: " + e;
  if (std::string e = verify_cells(starts); !e.empty()) return "cells: " + e;
  if (std::string e = verify_free_list(); !e.empty()) return "free list: " + e;
  for (int32_t i = 1; i <= interp.data_top; ++i)
    if (!verify_value_ok(interp.data_stack[i].bits)) return verify_at("data stack holds a dead value", i, interp.data_stack[i].bits);
  return {};
}
