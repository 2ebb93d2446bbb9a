// What programs need to exchange commands by window messages: the dynamic
// data exchange messages, a global atom table for the names they carry, and
// shared memory blocks named by 16-bit handles, so both fit the halves of a
// long parameter. The messages lie below WM_USER: they stay in the program.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace plat {

enum : uint32_t {
  WM_DDE_FIRST = 0x03E0,
  WM_DDE_INITIATE = 0x03E0,   // wp client; lp: application atom, topic atom
  WM_DDE_TERMINATE = 0x03E1,  // wp the sender
  WM_DDE_ADVISE = 0x03E2,
  WM_DDE_UNADVISE = 0x03E3,
  WM_DDE_ACK = 0x03E4,  // wp the sender; lp: status or atom, block or atom
  WM_DDE_DATA = 0x03E5,
  WM_DDE_REQUEST = 0x03E6,
  WM_DDE_POKE = 0x03E7,
  WM_DDE_EXECUTE = 0x03E8,  // wp client; lp: 0, command block
  WM_DDE_LAST = 0x03E8,
};

// Status bits in the low word of an acknowledgement.
constexpr uint16_t DDE_FACK = 0x8000;  // the request was carried out
constexpr uint16_t DDE_FBUSY = 0x4000;

// ---- Global atoms: 0xC000-0xFFFF, names compared without case, each
// added name counted so that as many deletes free it.

// Answers the atom (the existing one for a known name), 0 for an empty name
// or a full table.
uint16_t atom_add(std::string_view name);
// The name as first added; empty for an atom that is not live.
std::string atom_name(uint16_t atom);
// Takes one count off; answers false for an atom that is not live.
bool atom_delete(uint16_t atom);
int atom_live_count();

// ---- Global memory blocks.

enum : unsigned {
  GMEM_FIXED = 0x0000,
  GMEM_MOVEABLE = 0x0002,
  GMEM_ZEROINIT = 0x0040,
  GMEM_DDESHARE = 0x2000,
};

// Answers a nonzero 16-bit handle, or 0 when the size is 0 or too large or
// the table is full. Blocks are always zero-filled.
uint16_t global_alloc(unsigned flags, size_t size);
// The block's bytes (they never move), nullptr for a bad handle.
char* global_lock(uint16_t block);
size_t global_size(uint16_t block);  // 0 for a bad handle
bool global_free(uint16_t block);
int global_live_count();

// ---- Waiting.

// Sleeps until the backend has input or `ms` passed, whichever comes
// first, without taking any message; on the headless backend the virtual
// clock moves by `ms`. Answers whether input may be waiting.
bool msg_wait_timeout(uint32_t ms);

}  // namespace plat
