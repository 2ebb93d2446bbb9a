/*
 * Looks the key up by identity, then filters the association found out of the content; a key that
 * is merely equal finds nothing.
 */
#include "library/collections/dictremove.h"

#include "core/classes.h"
#include "core/memory.h"
#include "core/zone.h"
#include "library/collections/dictionary.h"
#include "library/lists/lists.h"

Value dictionary_remove_at(Value dict, Value key) {
  Value content = slot(dict, kCollectionContent);
  Value assoc = list_assq(key, content);
  Value rest = list_remq(assoc, content);
  slot_set(dict, kCollectionContent, rest);
  return dict;
}
