/*
 * Evaluates texts one after another in a single started interpreter, so what one request defines
 * is there for the next; each answer holds only the terminal output of its own request.
 */
#include "tests/transcripts/transcript.h"

#include "core/boot.h"
#include "core/errors.h"
#include "core/load.h"
#include "core/reader.h"
#include "core/state.h"
#include "library/ports/ports.h"
#include "platform/ansi.h"

int transcript_start(TestHost& host, void (*register_more)()) {
  // A small heap keeps a collection at every allocation affordable.
  int status = test_start(host, {"-h30000"}, register_more);
  host.take();
  host.take_collector();
  return status;
}

std::string transcript_evaluate(TestHost& host, std::string_view text) {
  host.take();
  host.set_input(text);
  const std::string& held = host.input.text();
  if (!held.empty()) {
    // The last index is size minus one: 7 held bytes are read as 0 to 6. Empty text would give -1,
    // so it is skipped.
    host.input.read_range(0, static_cast<int>(held.size()) - 1);
    interp.abort_requested = 0;
    toplevel_catch([] { eval_all_input(); });
  }
  host.take_collector();
  return host.take();
}

std::string transcript_from_utf8(std::string_view text) { return plat::ansi_from_utf8(text); }

std::string transcript_to_utf8(std::string_view bytes) { return plat::ansi_to_utf8(bytes); }
