// File ports where Zub code cannot reach: file times for the choice between
// a source and its compiled form, stale and forged stream handles, and the
// loading of the initialisation file at start-up.
#include <fcntl.h>
#include <sys/stat.h>

#include <ctime>
#include <fstream>
#include <string>

#include "core/classes.h"
#include "core/load.h"
#include "core/memory.h"
#include "core/procs.h"
#include "core/strings.h"
#include "core/symbols.h"
#include "core/zone.h"
#include "library/ports/file.h"
#include "library/ports/ports.h"
#include "tests/support/fixture.h"

namespace {

void write_file(const std::string& name, const std::string& text) {
  std::ofstream(test_directory() + "/" + name, std::ios::binary) << text;
}

// Sets the modification time, local time as the file's DOS stamp reads it.
void set_time(const std::string& name, int hour, int minute, int second) {
  std::tm tm{};
  tm.tm_year = 2020 - 1900;
  tm.tm_mon = 5;
  tm.tm_mday = 15;
  tm.tm_hour = hour;
  tm.tm_min = minute;
  tm.tm_sec = second;
  tm.tm_isdst = -1;
  timespec times[2] = {{std::mktime(&tm), 0}, {std::mktime(&tm), 0}};
  ASSERT_EQ(::utimensat(AT_FDCWD, (test_directory() + "/" + name).c_str(), times, 0), 0);
}

class Files : public Started {
 protected:
  // Loads the name and answers the value of the variable which.
  std::string load_which(const char* name) {
    Value which = symbol_intern("which");
    symbol_set_value(which, nil);
    EXPECT_TRUE(run([&] { load_file(string_from_cstr(name), nil); })) << host.take();
    Value v = symbol_value(which);
    return is_symbol(v) ? std::string(string_chars(symbol_name(v))) : "(unset)";
  }
};

TEST_F(Files, CompiledFormWinsUnlessTheSourceIsNewerByTwoSeconds) {
  const struct {
    int zub_second, lap_second;
    const char* read;
  } cases[] = {
      {10, 10, "lap"},  // equal
      {10, 11, "lap"},  // the same two-second step
      {11, 10, "lap"},
      {12, 10, "zub"},  // one step newer
      {10, 40, "lap"},
      {40, 10, "zub"},
  };
  write_file("FOO.ZUB", "(define which 'zub)\n");
  write_file("FOO.LAP", "(define which 'lap)\n");
  for (const auto& c : cases) {
    set_time("FOO.ZUB", 9, 30, c.zub_second);
    set_time("FOO.LAP", 9, 30, c.lap_second);
    EXPECT_EQ(load_which("FOO"), c.read) << c.zub_second << " " << c.lap_second;
  }
  // A larger field decides before the seconds are looked at.
  set_time("FOO.ZUB", 10, 0, 0);
  set_time("FOO.LAP", 9, 59, 58);
  EXPECT_EQ(load_which("FOO"), "zub");
  // The name with its extension opens that file only.
  EXPECT_EQ(load_which("FOO.ZUB"), "zub");
  EXPECT_EQ(symbol_value(interp.sym_PortList), nil);
}

TEST_F(Files, ExtensionsAreFoundWhateverTheirCaseOnDisk) {
  write_file("bar.zub", "(define which 'lower)\n");
  EXPECT_EQ(load_which("BAR"), "lower");
  EXPECT_EQ(load_which("bar"), "lower");
}

TEST_F(Files, StaleAndForgedHandlesAreClosedPorts) {
  write_file("h.txt", "abc");
  Value port = nil, copy = nil;
  ASSERT_TRUE(run([&] {
    port = file_open_read(string_from_cstr("h.txt"));
    copy = object_copy(port);
  }));
  Value ref = slot(port, kPortRef);
  uint32_t word = cell(ref).w1;
  ASSERT_TRUE(run([&] { object_send0(port, interp.sym_close); }));
  // The copy still says open, but its stream is gone.
  EXPECT_FALSE(run([&] { object_send0(copy, interp.sel_getc); }));
  EXPECT_NE(host.take().find("port ferme : getc"), std::string::npos);
  // A forged word, and the old one once the entry is in use again.
  for (uint32_t forged : {word ^ 0x1000u, word + 1, 0u, 0xFFFFFFFFu}) {
    slot_set(copy, kPortRef, make_external(forged));
    EXPECT_FALSE(run([&] { object_send0(copy, interp.sel_getc); })) << forged;
  }
  // The entry is used again by a new stream: the old word stays refused.
  Value c = nil;
  ASSERT_TRUE(run([&] {
    port = file_open_read(string_from_cstr("h.txt"));
    c = object_send0(port, interp.sel_getc);
  }));
  EXPECT_EQ(c, make_small('a'));
  slot_set(copy, kPortRef, make_external(word));
  slot_set(copy, kPortStatus, interp.sym_open);
  EXPECT_FALSE(run([&] { object_send0(copy, interp.sel_getc); }));
}

TEST(StartupInit, LoadsInitZubFromTheCurrentDirectory) {
  TestHost host;
  host.init_text = "(define from-init 'yes)\n";
  ASSERT_EQ(test_start(host, {"-h20000"}), -1);
  std::string out = host.take();
  EXPECT_NE(out.find(">> chargement de init.zub\n<< init.zub charge\n"), std::string::npos) << out;
  EXPECT_EQ(symbol_value(symbol_intern("from-init")), symbol_intern("yes"));
  EXPECT_EQ(symbol_value(interp.sym_InputPort), interp.console_in);
}

TEST(StartupInit, TheOptionNamesAnotherFile) {
  write_file("OTHER.ZUB", "(define which 'other)\n");
  TestHost host;
  host.init_text = "(define which 'init)\n";
  ASSERT_EQ(test_start(host, {"-h20000", "-iOTHER"}), -1);
  EXPECT_NE(host.take().find(">> chargement de OTHER\n<< OTHER charge\n"), std::string::npos);
  EXPECT_EQ(symbol_value(symbol_intern("which")), symbol_intern("other"));
}

TEST(StartupInit, AnErrorEndsTheStartUpThere) {
  TestHost host;
  host.init_text = "(define before 1)\n(car 1 2)\n(define after 2)\n";
  ASSERT_EQ(test_start(host, {"-h20000"}), -1);
  std::string out = host.take();
  EXPECT_NE(out.find("ERROR : "), std::string::npos) << out;
  EXPECT_NE(out.find("**ABORT**\n"), std::string::npos) << out;
  EXPECT_EQ(out.find("<< init.zub charge"), std::string::npos) << out;
  EXPECT_EQ(symbol_value(symbol_intern("before")), make_small(1));
  EXPECT_EQ(symbol_value(symbol_intern("after")), interp.unbound_marker);
  EXPECT_EQ(symbol_value(interp.sym_PortList), nil);
  EXPECT_EQ(interp.boot_done, 1);
}

TEST(StartupInit, AMissingFileIsAnOrdinaryError) {
  TestHost host;
  ASSERT_EQ(test_start(host, {"-h20000", "-iNOSUCH.ZUB"}), -1);
  EXPECT_NE(host.take().find(">> chargement de NOSUCH.ZUB\nERROR : read : fichier impossible a ouvrir : NOSUCH.ZUB\n"
                             "**ABORT**\n"),
            std::string::npos);
}

}  // namespace
