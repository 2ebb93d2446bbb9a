/*
 * Keeps C streams in the interpreter's handle table and translates line ends and a closing Ctrl+Z
 * byte by byte, serving pushed-back bytes before the file's own.
 */
#include "library/ports/filestreams.h"

#include <memory>

#include "core/state.h"

namespace {

constexpr size_t kPushBackMax = 64;
constexpr int kCtrlZ = 0x1A;

// The next byte of the C stream without translation.
int filestream_peek(FILE* f) {
  int c = std::fgetc(f);
  if (c != EOF) std::ungetc(c, f);
  return c;
}

}  // namespace

uint32_t filestream_add(FILE* file, bool text) {
  return interp.handles.add(std::make_unique<FileStream>(file, text));
}

FileStream* filestream_find(uint32_t handle) { return interp.handles.find<FileStream>(handle); }

void filestream_close(uint32_t handle, bool flush) {
  FileStream* s = filestream_find(handle);
  if (!s) return;
  if (flush) std::fflush(s->file);
  interp.handles.remove(handle);  // closes the C stream
}

int filestream_getc(FileStream& s) {
  // Pushed-back bytes come out last in, first out, and go through no translation here.
  if (!s.back.empty()) {
    int c = static_cast<unsigned char>(s.back.back());
    s.back.pop_back();
    return c;
  }
  int c = std::fgetc(s.file);
  if (c == EOF) return -1;
  if (!s.text) return c;
  // Peeking first lets a lone CR be returned as itself; CR LF is answered as the one LF.
  if (c == '\r' && filestream_peek(s.file) == '\n') return std::fgetc(s.file);
  if (c == kCtrlZ && filestream_peek(s.file) == EOF) return -1;
  return c;
}

void filestream_ungetc(FileStream& s, int byte) {
  // With 64 bytes already waiting, a further one is dropped without a report.
  if (s.back.size() < kPushBackMax) s.back.push_back(static_cast<char>(byte));
}

void filestream_putc(FileStream& s, int byte) {
  if (s.text && byte == '\n') std::fputc('\r', s.file);
  std::fputc(byte, s.file);
}

void filestream_write(FileStream& s, const char* text, size_t n) {
  for (size_t i = 0; i < n; ++i) filestream_putc(s, static_cast<unsigned char>(text[i]));
}
