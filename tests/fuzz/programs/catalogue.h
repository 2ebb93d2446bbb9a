// What a generated program can call: the global builtins and the methods of
// every class, read from a started interpreter so that the list grows with
// every class and builtin that lands.
#pragma once

#include <string>
#include <vector>

struct CatalogueEntry {
  std::string name;
  int arity;  // the arguments the procedure takes besides a method's receiver; -1: any
};

struct Catalogue {
  std::vector<CatalogueEntry> builtins;  // procedures and special forms bound to global names
  std::vector<std::string> classes;      // global names bound to classes, metaclasses included
  std::vector<CatalogueEntry> methods;   // every selector of every class's method list
};

// Reads the catalogue from the interpreter that is running now.
Catalogue catalogue_read();

// The catalogue as lines of text, and back: the driver takes it from a child.
std::string catalogue_write(const Catalogue& c);
Catalogue catalogue_parse(const std::string& text);
