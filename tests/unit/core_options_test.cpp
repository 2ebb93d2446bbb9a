/*
 * Checks the command line and the start of the program. The option tests call main_parse_options
 * on a freshly reset interp and read the results from its fields and from the host's terminal. The
 * start tests compare the banner and memory reports, in this process when the start succeeds and
 * in a child process when it has to end the program.
 */
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdio>
#include <string>
#include <vector>

#include "core/startup.h"
#include "core/state.h"
#include "tests/support/test_host.h"

namespace {

struct OptionCase {
  // The words after the program name, which the test puts in front itself.
  std::vector<std::string> words;
  std::string output;
  long long cells;
  long long buckets;
  std::string init;
};

TEST(Options, TableOfWords) {
  // A row with no words gives the defaults, 160000 cells and 5000 buckets. Of a repeated option
  // the last one counts. Numbers are read up to the first character that is no digit, so "12abc"
  // gives 12 and "xyz" gives 0, and a value too large stops at the 64-bit maximum. A word of one
  // character passes in silence; a longer unknown one is reported, and parsing goes on with the
  // next word.
  const OptionCase cases[] = {
      {{}, "", 160000, 5000, ""},
      {{"-h100"}, "", 100, 5000, ""},
      {{"-h5", "-h7"}, "", 7, 5000, ""},
      {{"-hxyz"}, "", 0, 5000, ""},
      {{"-h"}, "", 0, 5000, ""},
      {{"-h-3"}, "", -3, 5000, ""},
      {{"-h12abc"}, "", 12, 5000, ""},
      {{"-o1", "-o7"}, "", 160000, 7, ""},
      {{"-iFOO.ZUB", "-iBAR.ZUB"}, "", 160000, 5000, "BAR.ZUB"},
      {{"x"}, "", 160000, 5000, ""},
      {{"ab"}, "mauvais arguments: ab\n", 160000, 5000, ""},
      {{"-z5"}, "mauvais arguments: -z5\n", 160000, 5000, ""},
      {{"-dMISSING"}, "mauvais repertoire: -dMISSING\n", 160000, 5000, ""},
      {{"-", "y", "-z", "-h9"}, "mauvais arguments: -z\n", 9, 5000, ""},
      {{"-h99999999999999999999"}, "", 9223372036854775807LL, 5000, ""},
  };
  for (const OptionCase& c : cases) {
    TestHost host;
    interp_reset();
    interp.host = &host;
    std::vector<const char*> words{"zubw"};
    // The pointers refer to the strings in c.words, which outlive the call.
    for (const std::string& w : c.words) words.push_back(w.c_str());
    main_parse_options(static_cast<int>(words.size()), words.data());
    std::string label = c.words.empty() ? "(none)" : c.words.front();
    EXPECT_EQ(host.terminal, c.output) << label;
    EXPECT_EQ(interp.cell_count, c.cells) << label;
    EXPECT_EQ(interp.bucket_count, c.buckets) << label;
    EXPECT_EQ(interp.init_file, c.init) << label;
  }
}

// The drive letter is dropped and the backslash becomes a slash, so C:\tmp leads to /tmp. The
// working directory belongs to the whole process, hence the change back at the end, without which
// later tests would run in /tmp.
TEST(Options, DirectoryChangeTakesTheDosForm) {
  TestHost host;
  interp_reset();
  interp.host = &host;
  char old[4096];
  ASSERT_NE(getcwd(old, sizeof old), nullptr);
  const char* words[] = {"zubw", "-dC:\\tmp"};
  main_parse_options(2, words);
  char now[4096];
  ASSERT_NE(getcwd(now, sizeof now), nullptr);
  EXPECT_EQ(std::string(now), "/tmp");
  EXPECT_EQ(host.terminal, "");
  ASSERT_EQ(chdir(old), 0);
}

std::vector<std::string> lines_of(const std::string& text) {
  std::vector<std::string> out;
  size_t at = 0;
  while (at < text.size()) {
    size_t nl = text.find('\n', at);
    if (nl == std::string::npos) nl = text.size();
    out.push_back(text.substr(at, nl - at));
    at = nl + 1;
  }
  return out;
}

TEST(Startup, BannerAndReportsInOrder) {
  TestHost host;
  ASSERT_EQ(test_start(host, {"-h100000"}), -1) << host.boot_text;
  std::vector<std::string> lines = lines_of(host.terminal);
  ASSERT_GE(lines.size(), 8u);
  EXPECT_EQ(lines[0], "Velmora, version 4.8.0601.1 1996 en attendant la 5.0 ...");
  EXPECT_EQ(lines[1], "taille d'un doublet : 16 ");
  // The sizes add up: 100000 cells of 16 bytes are 1600000, 240000 words of 4 bytes are 960000,
  // and 5000 buckets of 4 bytes are 20000, together the 2580000 of the total.
  EXPECT_EQ(lines[2], "doublets: 100000 libres, 100000 total, 1600000 octets, 0 % utilises");
  EXPECT_EQ(lines[3], "objets  : 0 adresses libres, 240000 total, 960000 octets 100, % utilises");
  EXPECT_EQ(lines[4], "table des symboles: 5000 symboles en total, 20000 octets");
  EXPECT_EQ(lines[5], "taille totale: 2580000 octets");
  EXPECT_EQ(lines[6], "");
  EXPECT_EQ(lines[7], "nombre de symboles: 5000, 20000 bytes");
  EXPECT_EQ(interp.boot_done, 1);
  EXPECT_EQ(interp.gc_allowed, 1);
  EXPECT_EQ(interp.critical_section, 0);
}

TEST(Startup, SingleListPrintsNoBucketLine) {
  TestHost host;
  ASSERT_EQ(test_start(host, {"-h5000", "-o1"}), -1) << host.boot_text;
  EXPECT_EQ(host.terminal.find("nombre de symboles"), std::string::npos);
  EXPECT_NE(host.terminal.find("table des symboles: 1 symboles en total, 4 octets\n"), std::string::npos);
}

// Runs zubw in a child process; answers its exit status and its output.
// Its own bus, so that no other zubw of the user stands for an instance.
int run_zubw(const std::string& args, std::string* output) {
  // Standard error is joined to standard output, so a message is found whichever of the two it was
  // written to.
  std::string cmd = "ZUB_BUS_DIR='" + test_directory() + "/bus' " + std::string(ZUBW_PATH) + " " + args + " 2>&1";
  FILE* p = popen(cmd.c_str(), "r");
  if (!p) return -1;
  char buf[4096];
  size_t n;
  while ((n = fread(buf, 1, sizeof buf, p)) > 0) output->append(buf, n);
  // The pipe is read to its end before pclose waits, otherwise a child with much output could
  // block on a full pipe. A child killed by a signal gives -1, which cannot be mistaken for the
  // expected 255.
  int status = pclose(p);
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

TEST(Startup, BootFailuresEndWithStatus255) {
  const std::string boot = "Erreur lors de la phase de boot dans l'application VELMORA : \n";
  struct Case {
    std::string args;
    std::string message;
    // Left empty where no cell report is looked for. With -h1 the single cell is the reserve, so
    // the first allocation already fails although the report counts one free cell.
    std::string report;
  } cases[] = {
      {"-h1", "merde, ya plus de place!!", "doublets: 1 libres, 1 total, 16 octets, 0 % utilises"},
      {"-h0", "merde, ya plus de place!!", "doublets: 0 libres, 0 total, 0 octets, 0 % utilises"},
      {"-hxyz", "merde, ya plus de place!!", "doublets: 0 libres, 0 total, 0 octets, 0 % utilises"},
      {"-h-20", "Memoire insuffisante", ""},
      {"-h99999999999", "Memoire insuffisante", ""},
      {"-h2147483647", "Memoire insuffisante", ""},
      {"-o99999999999", "Memoire insuffisante", ""},
  };
  for (const Case& c : cases) {
    std::string out;
    EXPECT_EQ(run_zubw(c.args, &out), 255) << c.args << "\n" << out;
    EXPECT_NE(out.find(boot + c.message), std::string::npos) << c.args << "\n" << out;
    if (!c.report.empty()) {
      EXPECT_NE(out.find(c.report + "\n"), std::string::npos) << c.args << "\n" << out;
    }
  }
}

// Leading blanks are skipped and a sign is taken, text without digits gives 0, and a number too
// low stops at LLONG_MIN.
TEST(Startup, ReadLongIsAtol) {
  EXPECT_EQ(main_read_long("  42x"), 42);
  EXPECT_EQ(main_read_long("-17"), -17);
  EXPECT_EQ(main_read_long("+5"), 5);
  EXPECT_EQ(main_read_long("abc"), 0);
  EXPECT_EQ(main_read_long(""), 0);
  EXPECT_EQ(main_read_long("-99999999999999999999999"), LLONG_MIN);
}

}  // namespace
