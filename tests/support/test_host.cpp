/*
 * Starts the interpreter for a test inside one temporary directory shared by the whole process,
 * keeps output written during a collection apart from the rest, and feeds in text with CRLF line
 * ends.
 */
#include "tests/support/test_host.h"

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "core/state.h"
#include "library/library.h"

void TestHost::terminal_write(std::string_view text) { (interp.collecting ? collector : terminal).append(text); }

namespace {

std::string& test_directory_name() {
  static std::string name;
  return name;
}

void test_directory_remove() {
  std::error_code ignored;
  std::filesystem::remove_all(test_directory_name(), ignored);
}

}  // namespace

const std::string& test_directory() {
  std::string& name = test_directory_name();
  if (name.empty()) {
    std::string pattern = (std::filesystem::temp_directory_path() / "zubtest.XXXXXX").string();
    if (::mkdtemp(pattern.data()) == nullptr) std::abort();
    // mkdtemp has filled in the X's in place; setting name only now marks the directory as made,
    // so later calls reuse it.
    name = pattern;
    std::atexit(test_directory_remove);
  }
  return name;
}

int test_start(TestHost& host, std::vector<std::string> options, void (*register_more)()) {
  if (::chdir(test_directory().c_str()) != 0) std::abort();
  // The directory is shared, so init.zub is written afresh from this host's text before zub_start.
  std::ofstream(test_directory() + "/init.zub", std::ios::binary) << host.init_text;
  interp_reset();
  if (register_more) register_more();
  std::vector<const char*> words{"zubw"};
  for (const std::string& o : options) words.push_back(o.c_str());
  return zub_start(host, static_cast<int>(words.size()), words.data());
}

void TestHost::set_input(std::string_view text) {
  std::string crlf;
  for (char c : text) {
    // A return already there is not doubled: "a\r\nb\n" becomes "a\r\nb\r\n".
    if (c == '\n' && (crlf.empty() || crlf.back() != '\r')) crlf += '\r';
    crlf += c;
  }
  input.set_text(crlf);
}
