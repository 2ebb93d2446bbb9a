/*
 * Brings the interpreter up from a command line already split into words, and ends it on request.
 * Options are parsed before the memory zones are made, because they only store sizes and names in
 * interp for later stages to read; the directory option alone acts at once. A bad option is
 * reported on the terminal and passed over, so start-up goes on.
 */
#include "core/startup.h"

#include <unistd.h>

#include <climits>
#include <cstring>
#include <string>

#include "core/boot.h"
#include "core/errors.h"
#include "core/format.h"
#include "core/gc.h"
#include "core/host.h"
#include "core/load.h"
#include "core/memory.h"
#include "core/ospath.h"
#include "core/output.h"
#include "core/reader.h"
#include "core/native_stack.h"
#include "core/strings.h"

long long main_read_long(const char* text) {
  const char* p = text;
  while (*p == ' ' || *p == '\t' || *p == '\n' || *p == '\r' || *p == '\f' || *p == '\v') ++p;
  bool negative = *p == '-';
  if (*p == '-' || *p == '+') ++p;
  long long n = 0;
  for (; *p >= '0' && *p <= '9'; ++p) {
    int d = *p - '0';
    // Tests before multiplying, so n never overflows. With n at 922337203685477580 a next digit of
    // 7 still fits, while 8 returns the bound; after a minus sign that bound is LLONG_MIN, which
    // is exactly the number written.
    if (n > (LLONG_MAX - d) / 10) return negative ? LLONG_MIN : LLONG_MAX;
    n = n * 10 + d;
  }
  return negative ? -n : n;
}

static void main_bad_argument(const char* word) { terminal_puts(format_message(msg::kBadArgument, word)); }

static void main_option(const char* word) {
  const char* value = word + 2;
  switch (word[1]) {
    case 'd':
      if (::chdir(os_path(value).c_str()) != 0) terminal_puts(format_message(msg::kBadDirectory, word));
      break;
    case 'h': interp.cell_count = main_read_long(value); break;
    case 'i': interp.init_file = value; break;
    case 'o': interp.bucket_count = main_read_long(value); break;
    default: main_bad_argument(word); break;
  }
}

void main_parse_options(int count, const char* const* words) {
  for (int i = 1; i < count; ++i) {
    const char* word = words[i];
    if (std::strlen(word) < 2) continue;
    if (word[0] != '-') {
      main_bad_argument(word);
      continue;
    }
    main_option(word);
  }
}

static void main_banner() {
  terminal_puts(msg::kBanner);
  terminal_puts(format_message(msg::kCellSize, 16));
}

// An error while loading aborts: start-up ends there, without the rest.
static void main_load_init_file() {
  const char* name = interp.init_file.empty() ? "init.zub" : interp.init_file.c_str();
  load_file(string_from_cstr(name), nil);
}

void main_init(int count, const char* const* words) {
  native_stack_init();
  gc_modes_from_env();
  memory_init_buffers();
  main_banner();
  main_parse_options(count, words);
  gc_room();
  memory_init_zones();
  boot_init();
  reader_init();
  // Switches critical_section from its starting 1 to 0 and gc_allowed from 0 to 1, before the init
  // file loads.
  signals_init();
  main_load_init_file();
}

Value quit_builtin() {
  // Without a host nothing can refuse, so the exit is thrown straight away.
  if (interp.host && !interp.host->close_main_window()) return nil;
  throw ProgramExit{0};
}
