#include "library/library.h"

#include "core/boot.h"
#include "core/errors.h"
#include "core/startup.h"
#include "core/state.h"
#include "core/typemethods.h"
#include "core/vm.h"
#include "library/builtins/builtins.h"
#include "library/chars/chars.h"
#include "library/collections/collections.h"
#include "library/collections/dictionary.h"
#include "library/collections/system.h"
#include "library/lists/lists.h"
#include "library/match/match.h"
#include "library/numbers/numbers.h"
#include "library/ports/file.h"
#include "library/ports/ports.h"
#include "library/strings/strings.h"
#include "library/vectors/vectors.h"

namespace {

// The file ports fill the table of the class File that ports_init makes.
void library_ports_init() {
  ports_init();
  file_init();
}

// The type methods share number->string, item and copy-list with the
// global builtins.
void library_type_methods_init() {
  TypeSharedHandlers h;
  h.number_to_string = native_erase(number_to_string);
  h.item = native_erase(list_item);
  h.copy_list = native_erase(list_copy);
  hook_set(interp.hooks.type_shared, h, "type_shared");
  types_init_methods();
}

// The machine's arithmetic, comparison and pair opcodes run the library's
// own operations for what is not a small integer or a pair.
void library_builtins_init() {
  builtins_init();
  hook_set(interp.hooks.vm_prims,
           {arith_add, arith_sub, arith_mul, arith_div, number_incr, number_decr, number_eqv, number_neqv,
            number_greater, number_less, number_greater_eq, number_less_eq, list_car, list_cdr},
           "vm_prims");
}

void library_boot_register() {
  boot_step_add(kBootDictionary, dictionary_init_at);
  boot_step_add(kBootCollections, collections_init);
  boot_step_add(kBootTypeMethods, library_type_methods_init);
  boot_step_add(kBootBuiltins, library_builtins_init);
  boot_step_add(kBootVectors, vectors_init);
  boot_step_add(kBootStrings, strings_init);
  boot_step_add(kBootCharacters, chars_init);
  boot_step_add(kBootArrays, arrays_init);
  boot_step_add(kBootPorts, library_ports_init);
  boot_step_add(kBootMatcher, match_init);
}

}  // namespace

int zub_start(Host& host, int argc, const char* const* argv) {
  interp.host = &host;
  library_boot_register();
  try {
    toplevel_catch([&] { main_init(argc, argv); });
  } catch (const ProgramExit& e) {
    return e.status;
  }
  return -1;
}
