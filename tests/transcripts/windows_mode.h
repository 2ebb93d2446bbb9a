// Transcripts of Zub windows: a file whose first line is "%% windows" runs
// on the headless backend with the window module, a bare application and a
// responder for modal loops, and with test builtins that inject input and
// read the native side. Each family of test builtins lives in a file of its
// own and is one row of the table in windows_mode.cpp.
#pragma once

#include <functional>
#include <string_view>

#include "platform/window.h"
#include "tests/support/test_host.h"

// Whether a transcript's first line asks for this mode.
bool windows_mode_wanted(std::string_view first_line);

// Starts a fresh interpreter in this mode; -1 when it started.
int windows_mode_start(TestHost& host);

// What answers each modal loop as it starts (nullptr: Cancel). Set by the
// builtins that queue answers.
void windows_mode_set_responder(std::function<void(plat::Hwnd dialog)> responder);

// Runs the injected input to its end. Input that starts a loop waiting for
// more (a press on the frame, a key that opens a menu) stalls a headless
// run: that is "parametre invalide" under who, an abort like any other.
void windows_mode_pump_input(const char* who);

// The registrars of the test builtins, run once the interpreter started.
void windows_mode_system_register();  // test-pump, test-system (windows_mode.cpp)
void windows_mode_window_register();  // test-click .. test-pixel (windows_window.cpp)
// test-answer and the responder that logs each modal loop and answers it
// (windows_answer.cpp).
void windows_answer_register();
void windows_mode_textpane_register();  // test-pane-* (windows_textpane.cpp)
