/*
 * Rewrites file names by replacing a leading logical name with the directory bound to it, and
 * gives Zub code builtins to manage those bindings. The bindings live in a Dictionary stored as a
 * system property, which is fetched and checked again on each use because programs can replace it.
 * A conversion looks up the first component, copies its directory into the buffer in PathState,
 * then appends the rest of the name while resolving UP steps. paths_init must run before the other
 * functions, since it interns the property's symbol and stores the Dictionary.
 */
#include "library/paths/paths.h"

#include <cstring>
#include <string>

#include "core/classes.h"
#include "core/errors.h"
#include "core/memory.h"
#include "core/register.h"
#include "core/strings.h"
#include "core/symbols.h"
#include "library/collections/dictionary.h"
#include "library/collections/dictremove.h"
#include "library/collections/system.h"

// Reached through interp.paths, so the symbols and the conversion buffer belong to the
// interpreter.
struct PathState {
  Value sym_path = nil;
  Value sym_convert_path = nil;
  char result[kPathBufferSize] = {};  // the last conversion
};

namespace {

bool path_is_separator(char c) { return c == '/' || c == ':' || c == '\\'; }

[[noreturn]] void path_too_long(Value name, Value who) { error_signal(who, ErrorMessage[kErrStringTooLong], name); }

// Cuts the result back to its last separator, for an UP step.
size_t path_up(const char* result, size_t w) {
  w = w >= 2 ? w - 2 : 0;
  while (w > 0 && !path_is_separator(result[w])) --w;
  return w;
}

// The directory bound to the first component, or nil.
Value path_lookup(const std::string& first) {
  // Bindings are looked up by symbol, so the component is interned even when nothing is bound to
  // it.
  Value sym = symbol_intern(first.c_str());
  return dictionary_at(path_dictionary(), sym);
}

}  // namespace

// Zub code may have stored anything under the property.
Value path_dictionary() {
  Value sym_path = interp.paths->sym_path;
  Value dict = system_property(sym_path);
  if (!is_cell(dict) || cell_type(dict) != kObject || !isa(dict, interp.class_Dictionary))
    error_signal(sym_path, ErrorMessage[kErrNotDictionary], dict);
  // The checks above mean callers can use the result as a Dictionary without testing it.
  return dict;
}

const char* path_convert(Value name) { return path_convert(name, interp.paths->sym_convert_path); }

const char* path_convert(Value name, Value who) {
  // Errors are signalled under who, so a caller can have them reported in its own name.
  if (!is_string(name)) error_signal(who, ErrorMessage[kErrNotString], name);
  char* path_result = interp.paths->result;
  if (string_length(name) >= static_cast<size_t>(kPathBufferSize)) path_too_long(name, who);
  const std::string text(string_chars(name), string_length(name));
  size_t s = 0;
  while (s < text.size() && !path_is_separator(text[s])) ++s;
  // Without any separator the whole name counts as the first component and must be under 256
  // characters.
  if (s >= static_cast<size_t>(kPathComponentSize)) path_too_long(name, who);
  Value dir = path_lookup(text.substr(0, s));
  size_t w = 0, i = 0;
  // With SYS bound to C:\ZUB, the name SYS:a/b becomes C:\ZUB\a\b. Copying resumes at s, the
  // separator itself, so the directory needs no trailing one. A binding that is not a String is
  // treated as no binding.
  if (is_string(dir)) {
    w = string_length(dir);
    if (w >= static_cast<size_t>(kPathBufferSize)) path_too_long(name, who);
    std::memcpy(path_result, string_chars(dir), w);
    i = s;
  } else if (text.size() >= 2 && text[1] == ':') {
    i = 2;  // a drive letter that is no logical name: the current drive
  }
  for (; i < text.size(); ++i) {
    char c = text[i];
    if (c == 'U' && i + 2 < text.size() && text[i + 1] == 'P' && path_is_separator(text[i + 2])) {
      // Moves on to the separator after UP, which is then written at the place path_up cut back
      // to.
      i += 2;
      c = text[i];
      w = path_up(path_result, w);
    }
    // The extra one reserves room for the terminating zero, so the longest result is 511
    // characters.
    if (w + 1 >= static_cast<size_t>(kPathBufferSize)) path_too_long(name, who);
    path_result[w++] = path_is_separator(c) ? '\\' : c;
  }
  path_result[w] = '\0';
  return path_result;
}

// Neither argument is checked here; path_convert ignores a directory that is not a String.
Value path_set(Value name, Value dir) {
  dictionary_atput(path_dictionary(), name, dir);
  return dir;
}

Value path_get(Value name) { return dictionary_at(path_dictionary(), name); }

Value path_remove(Value name) { return dictionary_remove_at(path_dictionary(), name); }

Value path_get_dict() { return path_dictionary(); }

Value path_convert_builtin(Value name) { return string_from_cstr(path_convert(name)); }

Value path_file_name(Value name) {
  if (!is_string(name)) error_signal("getFileNameFromPath", kErrNotString, name);
  std::string text(string_chars(name), string_length(name));
  // Walks back to just after the last separator: A:B\C.ZUB gives C.ZUB. A name without separators
  // is returned whole, and one that ends in a separator gives an empty String.
  size_t at = text.size();
  while (at > 0 && !path_is_separator(text[at - 1])) --at;
  return string_from_bytes(std::string_view(text).substr(at));
}

// Any separator matches any other, so a/b equals a\b, while other characters must be identical,
// case included. Arguments that are not Strings give nil and not an error.
Value path_compare(Value a, Value b) {
  if (!is_string(a) || !is_string(b)) return nil;
  size_t n = string_length(a);
  if (n != string_length(b)) return nil;
  const char* p = string_chars(a);
  const char* q = string_chars(b);
  for (size_t i = 0; i < n; ++i) {
    bool sep = path_is_separator(p[i]);
    if (sep != path_is_separator(q[i]) || (!sep && p[i] != q[i])) return nil;
  }
  return interp.sym_true;
}

#define ROW NATIVE_ROW

void paths_init() {
  PathState& st = *interp.paths;
  // The symbol has to exist before the property is set, as it is the property's key.
  symbol_intern_root(&st.sym_path, "path");
  st.sym_convert_path = symbol_intern("convertPath");
  system_property_set(st.sym_path, instance_make(interp.class_Dictionary, nil));
  // path_convert is overloaded; the type of the hook selects which version is stored.
  hook_set(interp.hooks.help_path_convert, path_convert, "help_path_convert");
  static const NativeRow rows[] = {
      ROW("setPath", kSubr2, path_set),
      ROW("getPath", kSubr1, path_get),
      ROW("removePath", kSubr1, path_remove),
      ROW("convertPath", kSubr1, path_convert_builtin),
      ROW("getFileNameFromPath", kSubr1, path_file_name),
      ROW("getPathDict", kSubr0, path_get_dict),
      ROW("comparePath", kSubr2, path_compare),
  };
  register_builtins(rows);
}

#undef ROW
