/*
 * Runs the four collection registrations in a fixed order, sets after the bags they build on.
 */
#include "library/collections/collections.h"

#include "library/collections/bags.h"
#include "library/collections/dictionary.h"
#include "library/collections/system.h"

void collections_init() {
  dictionary_register_methods();
  bags_init();
  sets_init();
  system_init();
}
