/*
 * Reads and writes a Dictionary's association list through one shared search by key identity.
 * Storing changes the association found, or puts a new one in front when there is none, so the
 * newest key comes first.
 */
#include "library/collections/dictionary.h"

#include "core/classes.h"
#include "core/memory.h"
#include "core/register.h"
#include "core/safe_point.h"
#include "core/zone.h"

// Returns the association, not its value, so that atput can change it in place.
static Value dictionary_assq(Value key, Value alist) {
  SafePointCounter steps;
  for (; is_pair(alist); alist = cdr(alist), steps.step())
    if (is_pair(car(alist)) && car(car(alist)) == key) return car(alist);
  return nil;
}

Value dictionary_at(Value dict, Value key) {
  Value pair = dictionary_assq(key, slot(dict, kCollectionContent));
  // A key stored with the value nil looks the same as a missing key.
  return is_nil(pair) ? nil : cdr(pair);
}

Value dictionary_atput(Value dict, Value key, Value value) {
  Value pair = dictionary_assq(key, slot(dict, kCollectionContent));
  if (!is_nil(pair)) {
    set_cdr(pair, value);
    return value;
  }
  Value assoc = cons(key, value);
  Value content = cons(assoc, slot(dict, kCollectionContent));
  slot_set(dict, kCollectionContent, content);
  return value;
}

void dictionary_init_at() {
  register_method(interp.class_Dictionary, NATIVE_ROW("at", kSubr2, dictionary_at));
  register_method(interp.class_Dictionary, NATIVE_ROW("atput", kSubr3, dictionary_atput));
}
