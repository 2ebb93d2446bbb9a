// Stands in for the unpacker in the flow's tests: appends its arguments as
// one line to $FAKE_UNZIP_LOG, then exits with $FAKE_UNZIP_EXIT, or, when
// that is "sleep", waits until a signal ends it ("kill": dies of SIGKILL; "stubborn": waits, deaf to SIGTERM).
#include <signal.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <string>

int main(int argc, char** argv) {
  if (const char* log = std::getenv("FAKE_UNZIP_LOG")) {
    std::ofstream out(log, std::ios::app);
    for (int i = 0; i < argc; ++i) out << (i ? " " : "") << argv[i];
    out << "\n";
  }
  const char* how = std::getenv("FAKE_UNZIP_EXIT");
  std::string exit_as = how ? how : "0";
  if (exit_as == "sleep")
    for (;;) pause();
  if (exit_as == "kill") raise(SIGKILL);
  if (exit_as == "stubborn") {
    signal(SIGTERM, SIG_IGN);
    for (;;) pause();
  }
  return std::atoi(exit_as.c_str());
}
