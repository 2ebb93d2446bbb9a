/*
 * Keeps one symbol per name by searching before making. With more than one bucket and a bucket
 * table, a search walks only the name's bucket; otherwise it walks the list of all symbols. A new
 * symbol is entered in both, so the full list stays complete whichever way searches go.
 */
#include "core/symbols.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "core/classes.h"
#include "core/errors.h"
#include "core/gc.h"
#include "core/strings.h"

// The remainder is taken at each character, which keeps h below buckets; buckets must not be 0.
// For "ab" and 5000 buckets, h is 97 after the first character, then (97 * 17) ^ 98 = 1555.
uint32_t symbol_hash(const char* name, uint32_t buckets) {
  uint32_t h = 0;
  for (const unsigned char* p = reinterpret_cast<const unsigned char*>(name); *p; ++p) h = ((h * 17) ^ *p) % buckets;
  return h;
}

static bool symbol_has_buckets() { return interp.bucket_count > 1 && interp.symbol_buckets; }

static Value* symbol_search_list(const char* name) {
  if (!symbol_has_buckets()) return &interp.symbol_list;
  return &interp.symbol_buckets[symbol_hash(name, static_cast<uint32_t>(interp.bucket_count))];
}

// Zub code can overwrite a symbol's slots: entries that are not symbols with
// a String name are passed over.
static bool symbol_named(Value sym, const char* name) {
  if (!is_symbol(sym) || body_slot_count(sym) < kSymbolSlots) return false;
  Value s = symbol_name(sym);
  if (!is_string(s)) return false;
  size_t n = std::strlen(name);
  return string_length(s) == n && std::memcmp(string_chars(s), name, n) == 0;
}

static Value symbol_lookup(const char* name) {
  for (Value l = *symbol_search_list(name); is_pair(l); l = cdr(l))
    if (symbol_named(car(l), name)) return car(l);
  return nil;
}

Value symbol_find(const char* name) { return symbol_lookup(name); }

static Value symbol_make(const std::string& name, bool keyword) {
  // An instance of its class (a copy of the prototype) once the class exists.
  Value cls = keyword ? interp.class_Keyword : interp.class_Symbol;
  // During the bootstrap the class may still be nil; the symbol then gets a bare body of the five
  // symbol slots and a nil class.
  Value sym = is_nil(cls) ? object_alloc(cls, kSymbolSlots) : instance_make(cls, nil);
  cell(sym).type = kSymbol;
  slot_set(sym, kSymCval, keyword ? sym : interp.unbound_marker);
  Value str = string_from_cstr(name.c_str());
  slot_set(sym, kSymName, str);
  if (symbol_has_buckets()) {
    uint32_t h = symbol_hash(name.c_str(), static_cast<uint32_t>(interp.bucket_count));
    // The bucket is chosen by the same hash and bucket count as in the search, so changing
    // bucket_count once symbols exist would lose them.
    Value bucket = cons(sym, interp.symbol_buckets[h]);
    interp.symbol_buckets[h] = bucket;
  }
  interp.symbol_list = cons(sym, interp.symbol_list);
  return sym;
}

static Value symbol_intern_kind(const char* name, bool keyword) {
  std::string copy(name);  // the caller's text may live in a body that moves
  return critical_run([&] {
    Value found = symbol_lookup(copy.c_str());
    // The kind counts only when the symbol is made: a name already interned comes back as it is,
    // keyword or not.
    return is_nil(found) ? symbol_make(copy, keyword) : found;
  });
}

Value symbol_intern(const char* name) { return symbol_intern_kind(name, false); }
Value symbol_intern_keyword(const char* name) { return symbol_intern_kind(name, true); }

void symbol_intern_root(Value* where, const char* name) {
  *where = symbol_intern(name);
  gc_root_add(where);
}

Value symbol_gensym() {
  char name[32];
  std::snprintf(name, sizeof name, "g%ld", static_cast<long>(interp.gensym_counter));
  interp.gensym_counter += 1;
  return symbol_intern(name);
}
