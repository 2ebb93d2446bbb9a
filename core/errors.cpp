#include "core/errors.h"

#include <climits>
#include <string>
#include <utility>
#include <string_view>
#include <vector>

#include "core/host.h"
#include "core/output.h"
#include "core/printer.h"
#include "core/state.h"
#include "core/symbols.h"

constexpr const char* ErrorMessage[] = {
    "pile de donnee vide",
    "pile de donnee pleine",
    "pile de retour vide",
    "pile de retour pleine",
    "variable indefinie",
    "je ne peux pas appliquer",
    "environnement endommage",
    "pas d'echappement avec ce symbole",
    "symbole trop long",
    "chaine trop longue",
    "trop peu d'arguments",
    "mauvais nombre d'arguments",
    "ce n'est pas un symbole",
    "ce n'est pas une liste",
    "ce n'est pas une fonction",
    "ce n'est pas un nombre",
    "ce n'est pas un entier",
    "ce n'est pas une chaine",
    "ce n'est pas une procedure compilee",
    "ce n'est pas un caractere",
    "ce n'est pas une fenetre",
    "ce n'est pas un dictionnaire",
    "ce n'est pas un objet externe",
    "ce n'est pas un descripteur d'attribut",
    "ce n'est pas une classe",
    "fenetre morte",
    "plus d'espace memoire pour creer le composant",
    "impossible d'afficher le composant",
    "pere du composant invalide",
    "fenetre de dessin invalide",
    "ce n'est pas un objet",
    "methode invalide",
    "classe abstraite, ne peut pas etre instanciee",
    "champ invalide",
    "methode abstraite",
    "instanciation de cette classe interdite",
    "liste d'arguments incorrecte",
    "fin de fichier lors d'un read",
    "parenthese fermante invalide",
    "sharp expression invalide",
    "fin de fichier dans une liste",
    "manque une parenthese fermante",
    "fichier impossible a ouvrir",
    "nom de fichier invalide",
    "port ferme",
    "port deja ouvert",
    "erreur de mode",
};

// A row missing in the middle shifts the texts under their indices; one
// missing at the end leaves a null that these reject.
static_assert(std::string_view(ErrorMessage[kErrDataStackEmpty]) == "pile de donnee vide");
static_assert(std::string_view(ErrorMessage[kErrNotList]) == "ce n'est pas une liste");
static_assert(std::string_view(ErrorMessage[kErrBadField]) == "champ invalide");
static_assert(std::string_view(ErrorMessage[kErrorMessageCount - 1]) == "erreur de mode");

namespace {

// The name of a native error is a symbol. Making it may itself fail (no cell
// left): that failure is reported as an error met while reporting one.
Value error_name(const char* name) {
  if (!interp.cells) return nil;
  Value sym = symbol_find(name);
  if (!is_nil(sym) || interp.error_depth > 0) return sym;
  interp.error_depth = 1;
  sym = symbol_intern(name);
  interp.error_depth = 0;
  return sym;
}

[[noreturn]] void error_boot_failure(const char* message) {
  std::string text = std::string(msg::kBootFailure) + message;
  if (interp.host) interp.host->boot_failure(text);
  throw ProgramExit{255};
}

// An error met while a line is being written: the line goes to the terminal
// with the native formatter and nothing that could fail again.
void error_line_direct(const char* prefix, Value a, const char* message, Value c) {
  char buf[256];
  terminal_puts(prefix);
  terminal_puts(printer_native(a, buf, sizeof buf));
  terminal_puts(" : ");
  terminal_puts(message);
  terminal_puts(" : ");
  terminal_puts(printer_native(c, buf, sizeof buf));
  terminal_puts("\n");
}

void error_line(const char* prefix, Value name, const char* message, Value value) {
  output_select_error_port();
  printer_output(prefix, 0);
  printer_prin(name, 0);
  printer_output(" : ", 0);
  printer_output(message, 0);
  printer_output(" : ", 0);
  printer_print_line(value);
}

void error_line3(const char* prefix, Value a, Value b, Value c) {
  output_select_error_port();
  printer_output(prefix, 0);
  printer_prin(a, 0);
  printer_output(" : ", 0);
  printer_prin(b, 0);
  printer_output(" : ", 0);
  printer_print_line(c);
}

// The decision after the line: abort when aborting is allowed, else the
// fatal end. Never returns into the code that failed.
[[noreturn]] void error_finish() {
  if (interp.gc_allowed == 1) abort_to_toplevel();
  terminal_puts(msg::kFatal1);
  terminal_puts(msg::kFatal2);
  if (interp.host) interp.host->close_main_window();
  throw ProgramExit{255};
}

// A warning or information line leaves the current output port as it was.
Value error_note(const char* prefix, Value name, const char* message, Value value) {
  Value saved = output_current_port();
  error_line(prefix, name, message, value);
  output_set_port(saved);
  return value;
}

}  // namespace

void error_signal(Value name, const char* message, Value value) {
  if (!interp.boot_done) error_boot_failure(message);
  interp.critical_section = 1;
  if (interp.error_depth > 0) {
    // The port that failed is not trusted with the abort's line either.
    interp.error_depth += 1;
    error_line_direct(msg::kErrorPrefix, name, message, value);
    abort_to_toplevel();
  }
  interp.error_depth += 1;
  error_line(msg::kErrorPrefix, name, message, value);
  error_finish();
}

void error_signal(const char* name, const char* message, Value value) {
  if (!interp.boot_done) error_boot_failure(message);
  error_signal(error_name(name), message, value);
}

void error_signal(const char* name, ErrorIndex index, Value value) { error_signal(name, ErrorMessage[index], value); }

void error_signal3(Value a, Value b, Value c) {
  interp.critical_section = 1;
  interp.error_depth += 1;
  error_line3(msg::kErrorPrefix, a, b, c);
  error_finish();
}

Value error_warn(Value name, const char* message, Value value) { return error_note(msg::kWarningPrefix, name, message, value); }

Value error_info(Value name, const char* message, Value value) { return error_note(msg::kInfoPrefix, name, message, value); }

Value error_warn3(Value a, Value b, Value c) {
  Value saved = output_current_port();
  error_line3(msg::kWarningPrefix, a, b, c);
  output_set_port(saved);
  return c;
}

Value error_info3(Value a, Value b, Value c) {
  Value saved = output_current_port();
  error_line3(msg::kInfoPrefix, a, b, c);
  output_set_port(saved);
  return c;
}

void out_of_cells() { error_signal("eval", msg::kOutOfCells, nil); }

namespace {

// One step of the abort. A failure inside it has written its line to the
// terminal and aborted again, which ends only this step.
template <typename F>
void abort_guarded(F&& step) {
  toplevel_catch(std::forward<F>(step));
}

void abort_run_steps(int from, int to) {
  for (const auto& e : interp.hooks.abort_steps)
    if (e.first >= from && e.first < to) abort_guarded(e.second);
}

// The line goes to the current output port, unless a port already failed
// while the error was written: then, as a failure now would, to the terminal.
void abort_line() {
  if (interp.error_depth > 1) {
    terminal_puts(msg::kAbort);
    return;
  }
  interp.error_depth += 1;
  if (!toplevel_catch([] { output_puts(msg::kAbort); })) terminal_puts(msg::kAbort);
}

}  // namespace

void abort_to_toplevel() {
  // A failure inside the abort: its line went to the terminal, and the step
  // it broke ends here; the abort goes on with the next one.
  if (interp.abort_stage != 0) throw ZubAbort{};
  interp.abort_stage = 1;
  // The stacks and the catch chain first: no Zub code the abort runs (a
  // port's puts or close) may run on what the error left.
  abort_run_steps(0, kAbortStepPorts);
  abort_line();
  abort_run_steps(kAbortStepPorts, INT_MAX);
  interp.in_event_callback = 0;
  interp.abort_requested = 0;
  if (interp.host) abort_guarded([] { interp.host->menus_restore(); });
  interp.error_depth = 0;
  interp.abort_stage = 0;
  interp.critical_section = 0;  // so that an interrupt works after the first error
  throw ZubAbort{};
}
