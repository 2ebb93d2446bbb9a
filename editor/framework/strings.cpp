// The string table: the program's rows, then the framework's own texts.
#include <algorithm>

#include "editor/framework/framework.h"

namespace ed {
namespace {

// Looks texts up by number in two tables, the program's rows first and the built-in ones after, so
// a program row replaces a built-in text with the same id.
const StringRow* g_program = nullptr;
size_t g_program_count = 0;

}  // namespace

const std::vector<StringRow>& string_framework_table() {
  static const std::vector<StringRow> rows = {
      {61440, "Untitled"},
      {61445, "Save As"},
      {61446, "Open"},
      {61700, "Failed to open document %1: %2."},
      {61701, "The file is too large to open."},
      {61702, "Failed to save document %1: %2."},
      {61707, "Save changes to %1?"},
      {61712, "%1 already exists.\nDo you want to replace it?"},
      {61713, "%1 is not a regular file."},
      {61714, "%1 is open in another window.\nChoose another name."},
      {61715, "Cannot find the string \"%1\"."},
  };
  return rows;
}

void string_set_program_table(const StringRow* rows, size_t count) {
  // The rows are borrowed, not copied, so the array must outlive every lookup. Until this is
  // called the count is 0 and just the built-in texts are found.
  g_program = rows;
  g_program_count = count;
}

static const StringRow* string_find(uint16_t id) {
  for (size_t i = 0; i < g_program_count; ++i)
    if (g_program[i].id == id) return &g_program[i];
  for (const StringRow& r : string_framework_table())
    if (r.id == id) return &r;
  return nullptr;
}

std::string string_load(uint16_t id) {
  const StringRow* r = string_find(id);
  // An unknown id gives "", the same as an empty text; string_exists tells the two apart.
  return r ? r->text : "";
}

bool string_exists(uint16_t id) { return string_find(id) != nullptr; }

}  // namespace ed
