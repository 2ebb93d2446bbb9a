#include "library/ports/file.h"

#include <sys/stat.h>

#include <cstdio>
#include <ctime>
#include <string>

#include "core/classes.h"
#include "core/errors.h"
#include "core/memory.h"
#include "core/ospath.h"
#include "core/portfns.h"
#include "core/procs.h"
#include "core/register.h"
#include "core/strings.h"
#include "core/symbols.h"
#include "library/lists/lists.h"
#include "library/paths/paths.h"
#include "library/ports/filestreams.h"
#include "library/ports/ports.h"

struct FilePortState {
  Value sym_eof = nil;  // what gets answers at the end
};

namespace {

// fgets with a limit of 255 bytes keeps at most 254 characters.
constexpr int kLineLimit = 255;

// The stream of an open port. A ref that names no live stream (a copied
// port whose stream was closed, or one Zub code forged) counts as closed.
FileStream& file_stream(Value port, Value op) {
  FileStream* s = filestream_find(handle_of(slot(port, kPortRef)));
  if (!s) port_fail(port, ErrorMessage[kErrPortClosed], op);
  return *s;
}

FileStream& file_reading(Value port, Value op) {
  port_check_read(port, op);
  return file_stream(port, op);
}

FileStream& file_writing(Value port, Value op) {
  port_check_write(port, op);
  return file_stream(port, op);
}

Value file_read_line(FileStream& s) {
  char line[kLineLimit];
  int n = 0;
  while (n < kLineLimit - 1) {
    int c = filestream_getc(s);
    if (c < 0) break;
    line[n++] = static_cast<char>(c);
    if (c == '\n') break;
  }
  if (n == 0) return interp.file_ports->sym_eof;
  line[n] = '\0';
  return string_from_cstr(line);
}

// The table: what the reader and the printer call.
int file_fn_getc(Value port) {
  int c = filestream_getc(file_reading(port, interp.sel_getc));
  return c < 0 ? 0xFF : c;
}

void file_fn_ungetc(Value port, Value c) {
  port_check_status(port, interp.sel_ungetc);
  int byte = port_char_arg(c);
  if (byte != 0xFF) filestream_ungetc(file_stream(port, interp.sel_ungetc), byte);
}

void file_fn_puts(Value port, std::string_view text) {
  filestream_write(file_writing(port, interp.sel_puts), text.data(), text.size());
}

void file_fn_putc(Value port, Value c) { filestream_putc(file_writing(port, interp.sel_putc), port_char_arg(c)); }

Value file_fn_gets(Value port) { return file_read_line(file_reading(port, interp.sel_gets)); }

// The methods, as Zub code sends them.
Value file_getc(Value port) { return port_signed_char(file_fn_getc(port)); }

Value file_ungetc(Value port, Value c) {
  file_fn_ungetc(port, c);
  return port;
}

Value file_puts(Value port, Value s) {
  FileStream& stream = file_writing(port, interp.sel_puts);
  if (!is_string(s)) error_signal("puts", kErrNotString, s);
  filestream_write(stream, string_chars(s), string_length(s));
  return port;
}

Value file_putc(Value port, Value c) {
  file_fn_putc(port, c);
  return port;
}

Value file_gets(Value port) { return file_fn_gets(port); }

// Closes the stream unless it has been handed over.
class OpenStream {
 public:
  OpenStream() = default;
  OpenStream(const OpenStream&) = delete;
  OpenStream& operator=(const OpenStream&) = delete;
  ~OpenStream() {
    if (file_) std::fclose(file_);
  }
  // A directory is no file, whatever the C library lets one open.
  bool open(const std::string& dos_name, const std::string& mode) {
    file_ = std::fopen(os_path(dos_name).c_str(), mode.c_str());
    struct stat st;
    if (file_ && ::fstat(::fileno(file_), &st) == 0 && S_ISDIR(st.st_mode)) {
      std::fclose(file_);
      file_ = nullptr;
    }
    return file_ != nullptr;
  }
  FILE* get() const { return file_; }
  FILE* release() {
    FILE* f = file_;
    file_ = nullptr;
    return f;
  }
  void swap(OpenStream& other) { std::swap(file_, other.file_); }

 private:
  FILE* file_ = nullptr;
};

// The DOS stamp of an open file: year since 1980, month, day, hour, minute
// and seconds by two, packed so that comparing stamps compares the fields
// in that order.
uint32_t file_dos_stamp(FILE* f) {
  struct stat st;
  if (::fstat(::fileno(f), &st) != 0) return 0;
  std::time_t t = st.st_mtime;
  std::tm tm{};
  ::localtime_r(&t, &tm);
  int year = tm.tm_year + 1900 - 1980;
  if (year < 0) return 0;
  if (year > 127) year = 127;
  return static_cast<uint32_t>(year) << 25 | static_cast<uint32_t>(tm.tm_mon + 1) << 21 |
         static_cast<uint32_t>(tm.tm_mday) << 16 | static_cast<uint32_t>(tm.tm_hour) << 11 |
         static_cast<uint32_t>(tm.tm_min) << 5 | static_cast<uint32_t>(tm.tm_sec / 2);
}

[[noreturn]] void file_cannot_open(Value name) { error_signal("read", kErrCannotOpenFile, name); }

// A name without extension: its source form, or its compiled form when that
// is as new or newer. The compiled form is never read alone.
void file_open_source(OpenStream& stream, const std::string& path, const std::string& mode, Value name) {
  if (!stream.open(path + ".ZUB", mode)) file_cannot_open(name);
  OpenStream compiled;
  if (!compiled.open(path + ".LAP", mode)) return;
  if (file_dos_stamp(stream.get()) > file_dos_stamp(compiled.get())) return;
  stream.swap(compiled);
}

std::string file_text_of(Value port, Value v, Value bad) {
  Value s = object_send0(v, interp.sel_asString);
  if (!is_string(s)) port_fail(port, ErrorMessage[kErrBadFileName], bad);
  return std::string(string_chars(s), string_length(s));
}

// Steps inside the critical section: the name, the stream, the handle.
void file_open_stream(Value port, Value mode) {
  Value name = object_send0(slot(port, kPortName), interp.sel_asString);
  if (!is_string(name)) port_fail(port, ErrorMessage[kErrBadFileName], name);
  std::string path = path_convert(name, port);
  std::string mode_text = is_nil(mode) ? std::string("r") : file_text_of(port, mode, mode);
  // The source and compiled forms are for reading: a mode that writes opens
  // the very name it is given, or fails, and so does an empty name.
  bool writes = mode_text.find_first_of("wa+") != std::string::npos;
  if (path.empty()) file_cannot_open(name);
  OpenStream stream;
  if (!stream.open(path, mode_text)) {
    if (writes || path.find('.') != std::string::npos) file_cannot_open(name);
    file_open_source(stream, path, mode_text, name);
  }
  uint32_t handle = filestream_add(stream.release(), mode_text.find('b') == std::string::npos);
  if (handle == 0) file_cannot_open(name);
  try {
    slot_set(port, kPortRef, handle_external(handle));
  } catch (...) {
    filestream_close(handle, false);
    throw;
  }
}

Value file_open(Value port, Value mode) {
  if (slot(port, kPortStatus) == interp.sym_open) port_fail(port, ErrorMessage[kErrPortOpen], nil);
  critical_run([&] { file_open_stream(port, mode); });
  slot_set(port, kPortMode, mode);
  slot_set(port, kPortStatus, interp.sym_open);
  port_list_add(port);
  return nil;
}

Value file_close(Value port) {
  port_check_status(port, interp.sym_close);
  file_stream(port, interp.sym_close);
  uint32_t handle = handle_of(slot(port, kPortRef));
  bool flush = slot(port, kPortMode) != interp.mode_read_string;
  critical_run([&] { filestream_close(handle, flush); });
  slot_set(port, kPortStatus, nil);
  port_list_remove(port);
  return port;
}

void file_fill_table(Value cls) {
  port_table_set(cls, kPortGetc, native_erase(file_fn_getc));
  port_table_set(cls, kPortUngetc, native_erase(file_fn_ungetc));
  port_table_set(cls, kPortPuts, native_erase(file_fn_puts));
  port_table_set(cls, kPortGets, native_erase(file_fn_gets));
  port_table_set(cls, kPortPutc, native_erase(file_fn_putc));
}

#define ROW NATIVE_ROW

void file_register_methods() {
  static const NativeRow rows[] = {
      ROW("getc", kSubr1, file_getc),   ROW("ungetc", kSubr2, file_ungetc), ROW("putc", kSubr2, file_putc),
      ROW("puts", kSubr2, file_puts),   ROW("gets", kSubr1, file_gets),     ROW("open", kSubr2, file_open),
      ROW("close", kSubr1, file_close),
  };
  register_methods(interp.class_File, rows);
}

#undef ROW

}  // namespace

Value file_open_read(Value name) {
  Value port = instance_make(interp.class_File, nil);
  slot_set(port, kPortName, name);
  object_send1(port, interp.sym_open, interp.mode_read_string);
  return port;
}

Value port_list_add(Value port) {
  Value list = symbol_value(interp.sym_PortList);
  for (Value l = list; is_pair(l); l = cdr(l))
    if (car(l) == port) return port;
  Value link = cons(port, list);
  symbol_set_value(interp.sym_PortList, link);
  return port;
}

Value port_list_remove(Value port) {
  Value list = list_delq(port, symbol_value(interp.sym_PortList));
  symbol_set_value(interp.sym_PortList, list);
  return port;
}

void port_close_all() {
  // The list is taken out first, so that a port whose close fails is dropped
  // all the same; each close is on its own, and a failure ends only it. The
  // list is a global that Zub code may have made circular: the walk stops
  // where it comes round again.
  Value l = symbol_value(interp.sym_PortList);
  symbol_set_value(interp.sym_PortList, nil);
  Value slow = l;
  for (int k = 1; is_pair(l); ++k) {
    Value port = car(l);
    l = cdr(l);
    toplevel_catch([&] { object_send0(port, interp.sym_close); });
    if (k % 2 == 0 && is_pair(slow)) slow = cdr(slow);
    if (l == slow) break;
  }
  symbol_set_value(interp.sym_PortList, nil);
}

void file_init() {
  symbol_intern_root(&interp.file_ports->sym_eof, "eof");
  file_fill_table(interp.class_File);
  file_register_methods();
  hook_set(interp.hooks.file_open_read, file_open_read, "file_open_read");
  abort_step_add(kAbortStepFiles, port_close_all);
}
