// Runs a transcript: a file of cases, each a block of Zub text and the exact
// output it must produce. Each case is one evaluate-selection request in one
// interpreter per file; the collector's lines are kept out of the output.
//
// Format (UTF-8; characters up to U+00FF become the bytes Zub sees):
//   === name              starts a case; lines before the first case are notes
//   Zub text
//   ---                   the output follows
//   expected output
//   \ no newline          (last line, optional) the output ends without a newline
// Trailing blank lines of a block are not part of it. A CR in the output is
// written ^M (the console hands each line end to the reader as a CR).
#include <cstdio>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

#include "core/load.h"
#include "core/state.h"
#include "tests/support/test_host.h"
#include "tests/transcripts/transcript.h"

namespace {

struct Case {
  std::string name;
  int line = 0;  // of its === line
  std::vector<std::string> input;
  std::vector<std::string> expected;
  bool newline_at_end = true;
};

void trim_blank_tail(std::vector<std::string>& lines) {
  while (!lines.empty() && lines.back().find_first_not_of(" \t\r") == std::string::npos) lines.pop_back();
}

std::vector<Case> parse(std::istream& in) {
  std::vector<Case> cases;
  std::string line;
  bool in_output = false;
  for (int number = 1; std::getline(in, line); ++number) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line.rfind("=== ", 0) == 0 || line == "===") {
      cases.push_back(Case{line.size() > 4 ? line.substr(4) : "", number, {}, {}, true});
      in_output = false;
    } else if (cases.empty()) {
      continue;
    } else if (!in_output && line == "---") {
      in_output = true;
    } else if (in_output && line == "\\ no newline") {
      cases.back().newline_at_end = false;
    } else {
      (in_output ? cases.back().expected : cases.back().input).push_back(line);
    }
  }
  for (Case& c : cases) {
    trim_blank_tail(c.input);
    trim_blank_tail(c.expected);
  }
  return cases;
}

std::string join(const std::vector<std::string>& lines, bool final_newline) {
  std::string text;
  for (size_t i = 0; i < lines.size(); ++i) {
    text += lines[i];
    if (i + 1 < lines.size() || final_newline) text += '\n';
  }
  return text;
}

std::string transcript_show_cr(const std::string& text) {
  std::string out;
  for (char c : text) {
    if (c == '\r') {
      out += "^M";
    } else {
      out += c;
    }
  }
  return out;
}

std::vector<std::string> split_lines(const std::string& text) {
  std::vector<std::string> lines;
  std::string current;
  for (char c : text) {
    if (c == '\n') {
      lines.push_back(current);
      current.clear();
    } else {
      current += c;
    }
  }
  if (!current.empty()) lines.push_back(current);
  return lines;
}

// A line diff (longest common subsequence): cases are short.
void show_diff(const std::string& expected, const std::string& actual) {
  std::vector<std::string> a = split_lines(expected), b = split_lines(actual);
  std::vector<std::vector<int>> lcs(a.size() + 1, std::vector<int>(b.size() + 1, 0));
  for (size_t i = a.size(); i-- > 0;)
    for (size_t j = b.size(); j-- > 0;)
      lcs[i][j] = a[i] == b[j] ? lcs[i + 1][j + 1] + 1 : std::max(lcs[i + 1][j], lcs[i][j + 1]);
  size_t i = 0, j = 0;
  while (i < a.size() || j < b.size()) {
    if (i < a.size() && j < b.size() && a[i] == b[j]) {
      std::cout << "   " << transcript_to_utf8(a[i]) << "\n";
      ++i, ++j;
    } else if (j < b.size() && (i == a.size() || lcs[i][j + 1] >= lcs[i + 1][j])) {
      std::cout << " + " << transcript_to_utf8(b[j++]) << "\n";
    } else {
      std::cout << " - " << transcript_to_utf8(a[i++]) << "\n";
    }
  }
  if (!expected.empty() && !actual.empty() && (expected.back() == '\n') != (actual.back() == '\n'))
    std::cout << " (the output " << (actual.back() == '\n' ? "ends" : "does not end") << " with a newline)\n";
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::cerr << "usage: transcript_runner FILE.zt\n";
    return 2;
  }
  std::ifstream file(argv[1], std::ios::binary);
  if (!file) {
    std::cerr << argv[1] << ": cannot be read\n";
    return 2;
  }
  std::vector<Case> cases = parse(file);
  TestHost host;
  if (int status = transcript_start(host); status != -1) {
    std::cout << argv[1] << ": the interpreter did not start (status " << status << ")\n"
              << transcript_to_utf8(host.boot_text) << transcript_to_utf8(host.take());
    return 1;
  }
  int failures = 0;
  for (const Case& c : cases) {
    std::string input = transcript_from_utf8(join(c.input, false));
    std::string expected = transcript_from_utf8(join(c.expected, c.newline_at_end));
    std::string actual = transcript_show_cr(transcript_evaluate(host, input));
    if (actual == expected) continue;
    ++failures;
    std::cout << argv[1] << ":" << c.line << ": case \"" << c.name << "\" differs (- expected, + actual):\n";
    show_diff(expected, actual);
  }
  std::cout << argv[1] << ": " << cases.size() - failures << " of " << cases.size() << " cases pass\n";
  return failures == 0 ? 0 : 1;
}
