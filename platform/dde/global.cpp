// Global memory blocks: the bytes a command travels in between a client and
// a server. Handles are checked like every other handle of the layer.
#include <memory>
#include <vector>

#include "platform/dde.h"
#include "platform/handles.h"

namespace plat {

namespace {

struct Block {
  std::vector<char> bytes;
};

// 11 index bits and 5 generation bits: a handle fills a 16-bit word.
using BlockTable = HandleTable<Block, 11, 5>;

BlockTable& blocks() {
  static BlockTable table;
  return table;
}

constexpr size_t kMaxBlock = size_t{1} << 24;

}  // namespace

uint16_t global_alloc(unsigned /*flags*/, size_t size) {
  if (size == 0 || size > kMaxBlock) return 0;
  auto b = std::make_unique<Block>();
  b->bytes.assign(size, 0);
  return static_cast<uint16_t>(blocks().add(std::move(b)));
}

char* global_lock(uint16_t block) {
  Block* b = blocks().get(block);
  return b ? b->bytes.data() : nullptr;
}

size_t global_size(uint16_t block) {
  Block* b = blocks().get(block);
  return b ? b->bytes.size() : 0;
}

bool global_free(uint16_t block) { return blocks().remove(block); }

int global_live_count() { return blocks().live(); }

}  // namespace plat
