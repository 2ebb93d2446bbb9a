/*
 * Walks the running interpreter's symbol list and sorts bound globals into builtins and classes,
 * collecting the selectors of each class on the way. The result can be written as lines of text
 * and parsed back, which lets one process read it and another use it. Reading needs a started
 * interpreter, while writing and parsing work on the plain struct alone.
 */
#include "tests/fuzz/programs/catalogue.h"

#include <set>
#include <sstream>

#include "core/classes.h"
#include "core/state.h"
#include "core/strings.h"
#include "core/symbols.h"

namespace {

std::string catalogue_symbol_text(Value sym) {
  Value name = symbol_name(sym);
  if (!is_string(name)) return {};
  return std::string(string_chars(name), string_length(name));
}

// Arguments of a procedure by its calling convention; -1 when it takes any.
int catalogue_arity(Value proc) {
  if (!is_cell(proc)) return -1;
  switch (cell_type(proc)) {
    case kSubr0: return 0;
    case kSubr1: return 1;
    case kSubr2: return 2;
    case kSubr3: return 3;
    default: return -1;
  }
}

// Relies on the order of the type codes: whatever lies between kSubr0 and kCompiled counts as a
// procedure.
bool catalogue_is_procedure(Value v) {
  if (!is_cell(v)) return false;
  uint8_t t = cell_type(v);
  return (t >= kSubr0 && t <= kCompiled) || t == kCClosure;
}

bool catalogue_is_class(Value v) { return is_cell(v) && cell_type(v) == kObject && isa(v, interp.class_Class); }

// The set seen is shared by all classes, so a selector is listed once, with the arity of the first
// class that has it.
void catalogue_add_methods(Value cls, std::set<std::string>& seen, Catalogue& c) {
  Value ml = slot(cls, kClassMethodlist);
  if (!is_cell(ml) || cell_type(ml) != kObject || !isa(ml, interp.class_Dictionary)) return;
  for (Value l = slot(ml, 3); is_pair(l); l = cdr(l)) {
    Value entry = car(l);
    if (!is_pair(entry) || !is_symbol(car(entry))) continue;
    std::string name = catalogue_symbol_text(car(entry));
    if (name.empty() || !seen.insert(name).second) continue;
    // A kSubr2 method gives 2 here and is listed with 1; kSubr0 and unknown counts are both listed
    // as -1.
    int arity = catalogue_arity(cdr(entry));
    // A native method's count includes its receiver.
    c.methods.push_back({name, arity > 0 ? arity - 1 : -1});
  }
}

}  // namespace

Catalogue catalogue_read() {
  Catalogue c;
  std::set<std::string> methods_seen;
  for (Value l = interp.symbol_list; is_pair(l); l = cdr(l)) {
    Value sym = car(l);
    if (!is_symbol(sym)) continue;
    std::string name = catalogue_symbol_text(sym);
    Value v = symbol_value(sym);
    if (name.empty() || v == interp.unbound_marker) continue;
    if (catalogue_is_procedure(v)) {
      c.builtins.push_back({name, catalogue_arity(v)});
    } else if (catalogue_is_class(v)) {
      c.classes.push_back(name);
      catalogue_add_methods(v, methods_seen, c);
      // The class of a class holds the methods that the class itself answers.
      catalogue_add_methods(class_of(v), methods_seen, c);
    }
  }
  return c;
}

std::string catalogue_write(const Catalogue& c) {
  std::ostringstream out;
  for (const auto& e : c.builtins) out << "b " << e.arity << ' ' << e.name << '\n';
  // The 0 is a filler that keeps the three-field shape catalogue_parse reads.
  for (const auto& n : c.classes) out << "c 0 " << n << '\n';
  for (const auto& e : c.methods) out << "m " << e.arity << ' ' << e.name << '\n';
  return out.str();
}

Catalogue catalogue_parse(const std::string& text) {
  Catalogue c;
  std::istringstream in(text);
  std::string kind, name;
  int arity = 0;
  while (in >> kind >> arity) {
    // Drops the single space after the number, so getline takes the rest of the line as the name,
    // spaces included.
    in.get();
    std::getline(in, name);
    if (kind == "b") c.builtins.push_back({name, arity});
    if (kind == "c") c.classes.push_back(name);
    if (kind == "m") c.methods.push_back({name, arity});
  }
  return c;
}
