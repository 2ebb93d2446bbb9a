// Runs a transcript: a file of cases, each a block of Zub text and the exact
// output it must produce. Each request of a case is one evaluate-selection
// request, all in one interpreter per file; the collector's lines are kept
// out of the output.
//
// Format (UTF-8; characters up to U+00FF become the bytes Zub sees):
//   === name              starts a case; lines before the first case are notes
//   Zub text
//   ---                   the output follows
//   expected output
//   \ no newline          (last line, optional) the output ends without a newline
// A line holding only ;;-- splits a case into several requests, so that a
// table of cases that each end in an error can be one case. The output is
// then split the same way: one block per request, in the order of the
// requests, each block its request's whole output (an empty block for a
// request that writes nothing); "\ no newline" ends the block it closes.
//   === name
//   (car 1)
//   ;;--
//   (cdr 1)
//   ---
//   output of (car 1)
//   ;;--
//   output of (cdr 1)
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
#include "tests/transcripts/windows_mode.h"

namespace {

constexpr const char* kRequestSeparator = ";;--";

struct Block {
  explicit Block(int first = 0) : line(first) {}
  int line;  // of its first line
  std::vector<std::string> lines;
  bool newline_at_end = true;
};

struct Case {
  std::string name;
  int line = 0;  // of its === line
  std::vector<Block> requests;
  std::vector<Block> outputs;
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
      cases.push_back(Case{line.size() > 4 ? line.substr(4) : "", number, {Block(number + 1)}, {}});
      in_output = false;
      continue;
    }
    if (cases.empty()) continue;
    std::vector<Block>& blocks = in_output ? cases.back().outputs : cases.back().requests;
    if (!in_output && line == "---") {
      in_output = true;
      cases.back().outputs.push_back(Block(number + 1));
    } else if (line == kRequestSeparator) {
      blocks.push_back(Block(number + 1));
    } else if (in_output && line == "\\ no newline") {
      blocks.back().newline_at_end = false;
    } else {
      blocks.back().lines.push_back(line);
    }
  }
  for (Case& c : cases) {
    if (c.outputs.empty()) c.outputs.push_back(Block(c.line));  // no output at all
    for (Block& b : c.requests) trim_blank_tail(b.lines);
    for (Block& b : c.outputs) trim_blank_tail(b.lines);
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

// Runs every request of the case; reports each one whose output differs.
bool case_passes(TestHost& host, const char* file, const Case& c) {
  bool passes = true;
  size_t outputs = c.outputs.size();
  if (outputs != c.requests.size()) {
    std::cout << file << ":" << c.line << ": case \"" << c.name << "\" has " << c.requests.size()
              << " requests but " << outputs << " outputs\n";
    passes = false;
  }
  for (size_t i = 0; i < c.requests.size(); ++i) {
    const Block& request = c.requests[i];
    const Block none;
    const Block& output = i < outputs ? c.outputs[i] : none;
    std::string input = transcript_from_utf8(join(request.lines, false));
    std::string expected = transcript_from_utf8(join(output.lines, output.newline_at_end));
    std::string actual = transcript_show_cr(transcript_evaluate(host, input));
    if (actual == expected) continue;
    passes = false;
    std::cout << file << ":" << c.line << ": case \"" << c.name << "\"";
    if (c.requests.size() > 1) std::cout << ", request " << i + 1 << " (line " << request.line << ")";
    std::cout << " differs (- expected, + actual):\n";
    show_diff(expected, actual);
  }
  return passes;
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
  std::string first_line;
  std::getline(file, first_line);
  file.clear();
  file.seekg(0);
  std::vector<Case> cases = parse(file);
  TestHost host;
  int status = windows_mode_wanted(first_line) ? windows_mode_start(host) : transcript_start(host);
  if (status != -1) {
    std::cout << argv[1] << ": the interpreter did not start (status " << status << ")\n"
              << transcript_to_utf8(host.boot_text) << transcript_to_utf8(host.take());
    return 1;
  }
  int failures = 0;
  for (const Case& c : cases) {
    if (!case_passes(host, argv[1], c)) ++failures;
  }
  std::cout << argv[1] << ": " << cases.size() - failures << " of " << cases.size() << " cases pass\n";
  return failures == 0 ? 0 : 1;
}
