// What the transcript runner and the reader's fuzz target share: a started
// interpreter on the test host, and one evaluate-selection request.
#pragma once

#include <string>
#include <string_view>

#include "tests/support/test_host.h"

// Starts a fresh interpreter on the host, with more modules registered when
// register_more is given; -1 when it started.
int transcript_start(TestHost& host, void (*register_more)() = nullptr);

// Evaluates the text as the Input window's evaluate-selection command does
// when the text is the selection; answers what it wrote to the terminal,
// without the collector's lines.
std::string transcript_evaluate(TestHost& host, std::string_view text);

// UTF-8 to the bytes of the interpreter (Windows ANSI; a character the code
// page lacks becomes '?'), and back.
std::string transcript_from_utf8(std::string_view text);
std::string transcript_to_utf8(std::string_view bytes);
