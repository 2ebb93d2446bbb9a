// velmora-unzip [-o|-n] [-d] [-m BYTES] ARCHIVE TARGET/
// Unpacks a distribution archive for the installer; the exit status tells
// it what happened (UnzipStatus), with one line on stderr when it failed.
#include <signal.h>

#include <charconv>
#include <cstdio>
#include <cstring>
#include <string>

#include "setup/unzip/unzip.h"

namespace {

volatile std::sig_atomic_t g_stop = 0;

void unzip_on_term(int) { g_stop = 1; }

int unzip_usage() {
  std::fputs("usage: velmora-unzip [-o|-n] [-d] [-m BYTES] ARCHIVE TARGET/\n", stderr);
  return UNZIP_USAGE;
}

bool unzip_parse_bytes(const char* text, uint64_t* out) {
  const char* end = text + std::strlen(text);
  auto [p, ec] = std::from_chars(text, end, *out);
  return ec == std::errc() && p == end && p != text;
}

}  // namespace

int main(int argc, char** argv) {
  UnzipOptions options;
  int i = 1;
  for (; i < argc && argv[i][0] == '-'; ++i) {
    std::string a = argv[i];
    if (a == "-o") {
      options.overwrite = true;
    } else if (a == "-n") {
      options.overwrite = false;
    } else if (a == "-d") {
      options.keep_dirs = true;
    } else if (a == "-m" && i + 1 < argc) {
      uint64_t cap = 0;
      if (!unzip_parse_bytes(argv[++i], &cap)) return unzip_usage();
      if (cap < options.max_total) options.max_total = cap;
    } else {
      return unzip_usage();
    }
  }
  if (argc - i != 2) return unzip_usage();

  struct sigaction sa {};
  sa.sa_handler = unzip_on_term;
  sigemptyset(&sa.sa_mask);
  sigaction(SIGTERM, &sa, nullptr);
  options.stop = &g_stop;

  UnzipResult r = unzip_extract(argv[i], argv[i + 1], options);
  if (r.status != UNZIP_OK) std::fprintf(stderr, "velmora-unzip: %s\n", r.message.c_str());
  return r.status;
}
