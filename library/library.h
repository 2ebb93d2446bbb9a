// The start of every program and test host: the library's registration
// routines, handed to the bootstrap, and the start-up.
#pragma once

class Host;

// Starts the interpreter on the host: tells the bootstrap which routine of
// the library runs at each of its steps, then runs the start-up with the
// command line under the top-level catch. The interpreter must be fresh (a
// new process, or after interp_reset); a program registers its own steps
// before. Answers the exit status when the start-up ends the program (quit),
// else -1.
int zub_start(Host& host, int argc, const char* const* argv);
