// Symbols: unique by name, never freed.
#pragma once

#include "core/zone.h"

// Slots of a symbol's body.
enum SymbolSlot : int { kSymName = 0, kSymInstanceDaemons = 1, kSymDescriptors = 2, kSymCval = 3, kSymPlist = 4 };
inline constexpr int kSymbolSlots = 5;

// The symbol of the name, made when there is none yet; the keyword one
// makes a keyword, whose value is itself.
Value symbol_intern(const char* name);
Value symbol_intern_keyword(const char* name);

// Interns the name into a native global and registers the global as a root.
void symbol_intern_root(Value* where, const char* name);

// The symbol of that name if it exists, else nil; never allocates.
Value symbol_find(const char* name);

// (gensym): g100, g101, ...
Value symbol_gensym();

inline Value symbol_name(Value sym) { return slot(sym, kSymName); }
inline Value symbol_value(Value sym) { return slot(sym, kSymCval); }
inline void symbol_set_value(Value sym, Value v) { slot_set(sym, kSymCval, v); }

// The bucket of a name, in 0 .. B - 1.
uint32_t symbol_hash(const char* name, uint32_t buckets);
