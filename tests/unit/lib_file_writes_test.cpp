// Opening a File for writing never falls back on the source and compiled
// forms of a name without extension: beside a directory lib and the files
// lib.ZUB and lib.LAP, every write open of lib, or of an empty name, fails
// and leaves both files as they were.
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "tests/support/fixture.h"

namespace {

namespace fs = std::filesystem;

std::string read_whole(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

class FileWrites : public Started {
 protected:
  fs::path dir = test_directory();
  const std::string source = "(define which 'source)\r\n";
  const std::string compiled = "(define which 'compiled)\r\n";

  void SetUp() override {
    Started::SetUp();
    fs::create_directory(dir / "lib");
    std::ofstream(dir / "lib.ZUB", std::ios::binary) << source;
    std::ofstream(dir / "lib.LAP", std::ios::binary) << compiled;
  }

  void expect_untouched(const std::string& what) {
    EXPECT_EQ(read_whole(dir / "lib.ZUB"), source) << what;
    EXPECT_EQ(read_whole(dir / "lib.LAP"), compiled) << what;
    EXPECT_TRUE(fs::is_directory(dir / "lib")) << what;
    EXPECT_FALSE(fs::exists(dir / ".ZUB")) << what;
    EXPECT_FALSE(fs::exists(dir / ".LAP")) << what;
  }
};

TEST_F(FileWrites, AWriteOpensTheNameItIsGivenOrFails) {
  const char* const modes[] = {"w", "a", "wb", "ab", "r+", "rb+", "w+", "a+"};
  // The directory by its name, and with a final backslash.
  const struct {
    const char *zub, *shown;
  } names[] = {{"\"lib\"", "lib"}, {"\"lib\\\\\"", "lib\\"}};
  for (const auto& name : names) {
    for (const char* mode : modes) {
      std::string text = std::string("(open (make-instance File 'name ") + name.zub + ") \"" + mode + "\")";
      EXPECT_EQ(evaluate(text), std::string("ERROR : read : fichier impossible a ouvrir : ") + name.shown + "\n**ABORT**\n")
          << text;
      expect_untouched(text);
      EXPECT_EQ(evaluate("**PortList**"), "()\n");
    }
  }
}

TEST_F(FileWrites, AnEmptyNameFailsInEveryMode) {
  for (const char* mode : {"\"w\"", "\"a\"", "\"r\"", "nil"}) {
    std::string text = std::string("(open (make-instance File 'name \"\") ") + mode + ")";
    EXPECT_EQ(evaluate(text), "ERROR : read : fichier impossible a ouvrir : \n**ABORT**\n") << mode;
    expect_untouched(mode);
  }
}

// The directory does not hide the source forms from a read.
TEST_F(FileWrites, AReadStillFindsTheSourceForms) {
  EXPECT_EQ(evaluate("(load \"lib\")\nwhich"), ">> chargement de lib\n<< lib charge\n()\ncompiled\n");
  expect_untouched("load");
}

}  // namespace
