#include "library/collections/collections.h"

#include "library/collections/dictionary.h"
#include "library/collections/system.h"

void collections_init() {
  dictionary_register_methods();
  system_init();
}
