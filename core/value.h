// The 32-bit value: nil, a signed 16-bit small integer, or a cell index.
#pragma once

#include <cstdint>

struct Value {
  uint32_t bits = 0;
  constexpr bool operator==(const Value&) const = default;
  constexpr explicit operator bool() const { return bits != 0; }
};

constexpr Value nil{0};
constexpr uint32_t kSmallTag = 0xFFFF0000u;

constexpr Value value_from_bits(uint32_t b) { return Value{b}; }
constexpr bool is_nil(Value v) { return v.bits == 0; }
constexpr bool is_small(Value v) { return (v.bits & kSmallTag) == kSmallTag; }
// Neither nil nor a small integer: 1 .. kSmallTag - 1, in one unsigned compare.
constexpr bool is_cell(Value v) { return v.bits - 1u < kSmallTag - 1u; }
static_assert(!is_cell(Value{0}) && is_cell(Value{1}) && is_cell(Value{kSmallTag - 1}) &&
              !is_cell(Value{kSmallTag}) && !is_cell(Value{0xFFFFFFFFu}));

// The number of a small integer: the low 16 bits read as signed.
constexpr int16_t small(Value v) { return static_cast<int16_t>(static_cast<uint16_t>(v.bits & 0xFFFFu)); }

// Keeps the low 16 bits: the caller decides whether a wider number overflows.
constexpr Value make_small(int32_t n) { return Value{kSmallTag | (static_cast<uint32_t>(n) & 0xFFFFu)}; }

constexpr uint32_t cell_index(Value v) { return v.bits; }
constexpr Value cell_value(uint32_t index) { return Value{index}; }

// The cell's type byte.
enum CellType : uint8_t {
  kPair = 1,
  kFloat = 2,
  kSymbol = 3,
  kSubr0 = 4,       // native, no argument
  kSubr1 = 5,       // native, one evaluated argument
  kSubr2 = 6,       // native, two evaluated arguments
  kSubr3 = 7,       // native, three (the third evaluated before the second)
  kSubrN = 8,       // native, any number on the data stack
  kSpecial = 9,     // native special form: argument list and environment
  kSpecialTail = 10,  // native special form evaluated in tail position
  kClosure = 11,
  kMacro = 12,
  kCompiled = 13,
  kObject = 14,
  kUnused = 15,
  kFree = 16,
  kExternal = 17,
  kCClosure = 18,
};

// A native procedure's calling convention is its cell type.
using SubrKind = CellType;

constexpr bool cell_type_has_body(uint8_t t) {
  return (t >= kSymbol && t <= kObject) || t == kCClosure;
}
