// A generated Zub program: a sequence of evaluation requests that run in one
// interpreter, and the file that keeps one.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct Catalogue;

struct Program {
  uint64_t seed = 0;
  std::vector<std::string> requests;
};

// A program of mostly well-formed requests built from the catalogue.
Program program_generate(const Catalogue& catalogue, uint64_t seed);

// The program as a file: notes (lines starting with ';'), then each request
// after a "=== request" line. The notes say why it was kept.
std::string program_write(const Program& p, const std::string& notes);
Program program_parse(const std::string& text);
