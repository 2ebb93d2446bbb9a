// The open C streams of the file ports. Zub memory holds a handle of the
// interpreter's handle table, never the stream, checked on every use, so
// that a stale or forged handle finds nothing.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>

#include "core/handles.h"

struct FileStream {
  static constexpr HandleKind kHandleKind = HandleKind::kFileStream;

  FileStream(FILE* f, bool t) : file(f), text(t) {}
  FileStream(const FileStream&) = delete;
  FileStream& operator=(const FileStream&) = delete;
  ~FileStream() {
    if (file) std::fclose(file);
  }

  FILE* file = nullptr;
  bool text = true;   // CR LF read as LF, a final Ctrl+Z ends it, LF written as CR LF
  std::string back;   // bytes pushed back, the next one last
};

// Takes the stream over; answers its handle, or 0 when the table is full
// (the stream is then closed).
uint32_t filestream_add(FILE* file, bool text);

// The stream of a live handle, or nullptr. Valid until it is closed.
FileStream* filestream_find(uint32_t handle);

// Closes the stream (flushing it first when asked) and frees its entry.
void filestream_close(uint32_t handle, bool flush);

// Text-mode translation on top of the C stream: a byte, or -1 at the end.
int filestream_getc(FileStream& s);
void filestream_ungetc(FileStream& s, int byte);
void filestream_putc(FileStream& s, int byte);
void filestream_write(FileStream& s, const char* text, size_t n);
