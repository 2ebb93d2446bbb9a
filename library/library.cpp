#include "library/library.h"

#include "core/boot.h"
#include "library/builtins/builtins.h"
#include "library/chars/chars.h"
#include "library/collections/dictionary.h"
#include "library/numbers/numbers.h"
#include "library/ports/ports.h"
#include "library/strings/strings.h"

void library_boot_register() {
  boot_step_add(kBootDictionary, dictionary_init_at);
  boot_step_add(kBootTypeMethods, numbers_init_type_methods);
  boot_step_add(kBootBuiltins, builtins_init);
  boot_step_add(kBootStrings, strings_init);
  boot_step_add(kBootCharacters, chars_init);
  boot_step_add(kBootPorts, ports_init);
}
