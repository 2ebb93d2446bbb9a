#include "tests/transcripts/transcript.h"

#include "core/boot.h"
#include "core/errors.h"
#include "core/load.h"
#include "core/reader.h"
#include "core/state.h"
#include "library/ports/ports.h"

int transcript_start(TestHost& host) {
  // A small heap keeps a collection at every allocation affordable.
  int status = test_start(host, {"-h30000"});
  host.take();
  host.take_collector();
  return status;
}

std::string transcript_evaluate(TestHost& host, std::string_view text) {
  host.take();
  host.set_input(text);
  const std::string& held = host.input.text();
  if (!held.empty()) {
    host.input.read_range(0, static_cast<int>(held.size()) - 1);
    interp.abort_requested = 0;
    toplevel_catch([] { eval_all_input(); });
  }
  host.take_collector();
  return host.take();
}

std::string transcript_from_utf8(std::string_view text) {
  std::string out;
  for (size_t i = 0; i < text.size(); ++i) {
    auto b = static_cast<unsigned char>(text[i]);
    if ((b & 0xE0) == 0xC0 && i + 1 < text.size() && (static_cast<unsigned char>(text[i + 1]) & 0xC0) == 0x80) {
      unsigned cp = ((b & 0x1Fu) << 6) | (static_cast<unsigned char>(text[i + 1]) & 0x3Fu);
      if (cp < 0x100) {
        out += static_cast<char>(cp);
        ++i;
        continue;
      }
    }
    out += static_cast<char>(b);
  }
  return out;
}

std::string transcript_to_utf8(std::string_view bytes) {
  std::string out;
  for (char ch : bytes) {
    auto b = static_cast<unsigned char>(ch);
    if (b < 0x80) {
      out += ch;
    } else {
      out += static_cast<char>(0xC0 | (b >> 6));
      out += static_cast<char>(0x80 | (b & 0x3F));
    }
  }
  return out;
}
