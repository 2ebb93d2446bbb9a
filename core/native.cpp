#include "core/native.h"

#include <unordered_map>
#include <vector>

namespace {
// Native functions are the program's own: the registry lives as long as it,
// outside Interp, so that an index stays the same function across interp_reset.
std::vector<NativeFn>& native_table() {
  static std::vector<NativeFn> table{nullptr};  // index 0 is never a function
  return table;
}
std::unordered_map<NativeFn, int32_t>& native_index() {
  static std::unordered_map<NativeFn, int32_t> index;
  return index;
}
}  // namespace

int32_t native_register(NativeFn fn) {
  auto it = native_index().find(fn);
  if (it != native_index().end()) return it->second;
  auto& table = native_table();
  int32_t index = static_cast<int32_t>(table.size());
  table.push_back(fn);
  native_view = {table.data(), static_cast<int32_t>(table.size())};
  native_index().emplace(fn, index);
  return index;
}

