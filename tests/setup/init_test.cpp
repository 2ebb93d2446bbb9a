// The init file: the marker's substitution line by line, and the file's
// replacement.
#include "setup/engine/init_file.h"
#include "setup/engine/install_flow.h"
#include "tests/setup/engine_fixture.h"

namespace {

// Checks how the installation path takes the marker's place in the init text and how init.zub is
// then written from init.ini. The substitution is tested on plain strings. The file tests skip the
// button and the unpacker: they put a template in a temporary directory, set installPath by hand
// and call WriteInitFile, then compare the directory's contents and the recorded boxes.
struct SubstRow {
  const char* what;
  std::string in, out;
};

// Only the first marker of a line is replaced, and the count starts again on the next line. A
// marker broken by a line end is no marker, and line ends, CR LF or LF, pass through unchanged.
TEST(InitSubstitute, LineByLine) {
  const std::string m = "**INSTALL-PATH**";
  // 250 + 16 + 34 makes 300 bytes before the line end, with the marker starting at byte 250; after
  // substitution the line has 286.
  std::string long_line = std::string(250, 'a') + m + std::string(34, 'b') + "\n";
  const SubstRow rows[] = {
      {"one marker", "(define d \"" + m + "\")\r\n", "(define d \"/v\")\r\n"},
      {"two on a line", m + " " + m + "\n", "/v " + m + "\n"},
      {"one on each line", m + "\n" + m + "\n", "/v\n/v\n"},
      {"none", "(display 1)\r\n\r\n", "(display 1)\r\n\r\n"},
      {"no final line end", "a\n" + m, "a\n/v"},
      {"marker at byte 250 of 300", long_line, std::string(250, 'a') + "/v" + std::string(34, 'b') + "\n"},
      {"empty", "", ""},
      {"cut marker", "**INSTALL-\nPATH**\n", "**INSTALL-\nPATH**\n"},
  };
  for (const SubstRow& row : rows) EXPECT_EQ(init_file_substitute(row.in, "/v"), row.out) << row.what;
}

class InitFileTest : public EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    dir_ = path("v");
    fs::create_directories(dir_);
    flow = std::make_unique<InstallFlow>(ui, *dde, InstallConfig{});
    // The trailing slash is the form ReadInstallPath leaves. The text written into init.zub
    // carries the directory without it.
    flow->installPath = dir_ + "/";
  }
  void TearDown() override {
    flow.reset();
    EngineTest::TearDown();
  }
  std::string dir_;
  std::unique_ptr<InstallFlow> flow;
};

TEST_F(InitFileTest, WrittenWhole) {
  write_file(dir_ + "/init.ini", "(define *velmora-dir* \"**INSTALL-PATH**\")\r\n");
  EXPECT_TRUE(flow->WriteInitFile());
  EXPECT_EQ(read_file(dir_ + "/init.zub"), "(define *velmora-dir* \"" + dir_ + "\")\r\n");
  // The same again: nothing to keep aside.
  EXPECT_TRUE(flow->WriteInitFile());
  EXPECT_FALSE(exists(dir_ + "/init.zub.bak"));
  EXPECT_EQ(listing(dir_), (std::vector<std::string>{"init.ini", "init.zub"}));
  EXPECT_TRUE(ui.boxes.empty());
}

TEST_F(InitFileTest, DifferingFileKeptAsBak) {
  // An existing init.zub is moved aside only when its content differs from the new text, so a
  // user's edits survive a reinstallation.
  write_file(dir_ + "/init.ini", "new\n");
  write_file(dir_ + "/init.zub", "edited by hand\n");
  EXPECT_TRUE(flow->WriteInitFile());
  EXPECT_EQ(read_file(dir_ + "/init.zub"), "new\n");
  EXPECT_EQ(read_file(dir_ + "/init.zub.bak"), "edited by hand\n");
}

TEST_F(InitFileTest, MissingTemplate) {
  EXPECT_FALSE(flow->WriteInitFile());
  ASSERT_EQ(ui.boxes.size(), 1u);
  EXPECT_EQ(ui.boxes[0].text, "init.ini introuvable");
  EXPECT_EQ(ui.boxes[0].caption, "Erreur");
  EXPECT_FALSE(exists(dir_ + "/init.zub"));
}

TEST_F(InitFileTest, FailedWriteKeepsTheOldFile) {
  write_file(dir_ + "/init.ini", "new\n");
  // A directory in the way cannot be replaced, even by root.
  fs::create_directories(dir_ + "/init.zub/keep");
  EXPECT_FALSE(flow->WriteInitFile());
  ASSERT_EQ(ui.boxes.size(), 1u);
  // The box has to name the target, not a temporary file.
  EXPECT_NE(ui.boxes[0].text.find(dir_ + "/init.zub"), std::string::npos);
  EXPECT_TRUE(fs::is_directory(dir_ + "/init.zub/keep"));
  // No temporary left behind.
  EXPECT_EQ(listing(dir_), (std::vector<std::string>{"init.ini", "init.zub", "init.zub/keep"}));
}

}  // namespace
