#include "library/ports/filestreams.h"

#include <vector>

namespace {

// A handle's word: a tag, twelve bits of generation, twelve of index.
constexpr uint32_t kStreamTag = 0xF5u;
constexpr uint32_t kStreamIndexBits = 12;
constexpr uint32_t kStreamMax = 1u << kStreamIndexBits;
constexpr uint32_t kStreamMask = kStreamMax - 1;
constexpr size_t kPushBackMax = 64;
constexpr int kCtrlZ = 0x1A;

struct Entry {
  FileStream stream;
  uint32_t generation = 1;
  bool used = false;
};

std::vector<Entry>& filestream_table() {
  static std::vector<Entry> table;
  return table;
}

uint32_t filestream_word(uint32_t index, uint32_t generation) {
  return (kStreamTag << 24) | ((generation & kStreamMask) << kStreamIndexBits) | index;
}

Entry* filestream_entry(uint32_t handle) {
  if ((handle >> 24) != kStreamTag) return nullptr;
  auto& table = filestream_table();
  uint32_t index = handle & kStreamMask;
  if (index >= table.size()) return nullptr;
  Entry& e = table[index];
  if (!e.used || filestream_word(index, e.generation) != handle) return nullptr;
  return &e;
}

// The next byte of the C stream without translation.
int filestream_peek(FILE* f) {
  int c = std::fgetc(f);
  if (c != EOF) std::ungetc(c, f);
  return c;
}

}  // namespace

uint32_t filestream_add(FILE* file, bool text) {
  auto& table = filestream_table();
  size_t index = 0;
  while (index < table.size() && table[index].used) ++index;
  if (index == table.size()) {
    if (index >= kStreamMax) {
      std::fclose(file);
      return 0;
    }
    table.emplace_back();
  }
  Entry& e = table[index];
  e.used = true;
  e.stream = FileStream{file, text, {}};
  return filestream_word(static_cast<uint32_t>(index), e.generation);
}

FileStream* filestream_find(uint32_t handle) {
  Entry* e = filestream_entry(handle);
  return e ? &e->stream : nullptr;
}

void filestream_close(uint32_t handle, bool flush) {
  Entry* e = filestream_entry(handle);
  if (!e) return;
  if (flush) std::fflush(e->stream.file);
  std::fclose(e->stream.file);
  e->stream = FileStream{};
  e->used = false;
  // A new generation: every handle to the old stream is stale from now on.
  e->generation = (e->generation + 1) & kStreamMask;
  if (e->generation == 0) e->generation = 1;
}

int filestream_getc(FileStream& s) {
  if (!s.back.empty()) {
    int c = static_cast<unsigned char>(s.back.back());
    s.back.pop_back();
    return c;
  }
  int c = std::fgetc(s.file);
  if (c == EOF) return -1;
  if (!s.text) return c;
  if (c == '\r' && filestream_peek(s.file) == '\n') return std::fgetc(s.file);
  if (c == kCtrlZ && filestream_peek(s.file) == EOF) return -1;
  return c;
}

void filestream_ungetc(FileStream& s, int byte) {
  if (s.back.size() < kPushBackMax) s.back.push_back(static_cast<char>(byte));
}

void filestream_putc(FileStream& s, int byte) {
  if (s.text && byte == '\n') std::fputc('\r', s.file);
  std::fputc(byte, s.file);
}

void filestream_write(FileStream& s, const char* text, size_t n) {
  for (size_t i = 0; i < n; ++i) filestream_putc(s, static_cast<unsigned char>(text[i]));
}
