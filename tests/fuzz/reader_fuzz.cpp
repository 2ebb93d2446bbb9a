// Feeds arbitrary bytes to the port reader (through the input console, as
// read sees them) and to the string reader. Errors are expected; a crash, a
// hang or a sanitizer report is a fault.
#include <cstddef>
#include <cstdint>
#include <string>

#include "core/errors.h"
#include "core/memory.h"
#include "core/reader.h"
#include "core/strings.h"
#include "tests/transcripts/transcript.h"

namespace {

TestHost& fuzz_host() {
  static TestHost host;
  return host;
}

// The symbols a run interns stay: start afresh now and then.
void fuzz_restart_when_needed() {
  static int runs = 0;
  static bool started = false;
  if (started && ++runs < 2000 && cells_free() > interp.cell_count / 2) return;
  runs = 0;
  started = transcript_start(fuzz_host()) == -1;
}

void fuzz_port_reader(std::string_view text) {
  fuzz_host().input.set_text(text);
  toplevel_catch([] {
    for (int i = 0; i < 10000; ++i)
      if (reader_read() == interp.eof_marker) break;
  });
}

void fuzz_string_reader(std::string_view text) {
  toplevel_catch([&] {
    Value s = string_from_bytes(text.substr(0, kMaxStringLength));
    reader_read_from_string(s);
  });
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz_restart_when_needed();
  std::string_view text(reinterpret_cast<const char*>(data), size);
  fuzz_port_reader(text);
  fuzz_string_reader(text);
  fuzz_host().take();
  fuzz_host().take_collector();
  return 0;
}
