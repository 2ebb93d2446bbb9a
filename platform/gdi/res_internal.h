// Private to the resource modules: a library file's identity, so that the
// same file loaded twice answers one module.
#pragma once

#include <cstdint>

namespace plat {

struct FileId {
  uint64_t device = 0, inode = 0;
  bool operator==(const FileId&) const = default;
};

bool res_module_valid(uint32_t module);
// The live module of that file with one more reference, or 0.
uint32_t res_module_share_file(const FileId& id);
void res_module_set_file(uint32_t module, const FileId& id);

}  // namespace plat
