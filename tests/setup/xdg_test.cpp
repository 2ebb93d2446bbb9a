// The desktop's program manager: menu files from the group command.
#include <sys/stat.h>

#include "setup/engine/xdg_menu.h"
#include "tests/setup/engine_fixture.h"

using namespace plat;

namespace {

// Lays out a small program folder with one executable and two documents. The tests send a group
// command to the menu server and read what it leaves under home_.
class XdgTest : public EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    dir_ = path("v");
    write_file(dir_ + "/zubw", "#!/bin/sh\n");
    fs::permissions(dir_ + "/zubw", fs::perms(0755));
    write_file(dir_ + "/lisezmoi.txt", "notes");
    write_file(dir_ + "/zub4d7.hlp", "help");
    data_ = home_ + "/.local/share";
    config_ = home_ + "/.config";
  }
  std::string group_command() const {
    // CreateGroup has to come first, as an AddItem without a group is refused; a relative path
    // would be refused too.
    return "[CreateGroup(VELMORA)][AddItem(" + dir_ + "/zubw)][AddItem(" + dir_ + "/lisezmoi.txt)][AddItem(" +
           dir_ + "/zub4d7.hlp)]";
  }
  // The five files the group command makes, relative to HOME.
  static std::vector<std::string> menu_files() {
    // The group's name is put in lower case, and an item loses its folder and extension: VELMORA
    // gives velmora-velmora, zub4d7.hlp gives velmora-zub4d7.
    return {".local/share/desktop-directories/velmora-velmora.directory",
            ".local/share/applications/velmora-zubw.desktop",
            ".local/share/applications/velmora-lisezmoi.desktop",
            ".local/share/applications/velmora-zub4d7.desktop",
            ".config/menus/applications-merged/velmora-velmora.menu"};
  }
  std::string golden(const std::string& file) {
    std::string text = read_file(std::string(SETUP_GOLDEN_DIR) + "/" + file);
    // The search starts over after each replacement, so dir_ must not contain the mark itself or
    // the loop would never end.
    for (size_t at; (at = text.find("@DIR@")) != std::string::npos;) text.replace(at, 5, dir_);
    return text;
  }
  std::string dir_, data_, config_;
};

TEST_F(XdgTest, GroupCommandWritesTheGoldenFiles) {
  auto server = xdg_menu_server_open();
  ASSERT_TRUE(server);
  ASSERT_TRUE(server->Execute(group_command()));
  for (const std::string& rel : menu_files()) {
    SCOPED_TRACE(rel);
    EXPECT_EQ(read_file(home_ + "/" + rel), golden(fs::path(rel).filename().string()));
  }
  struct stat st;
  ASSERT_EQ(stat((data_ + "/applications").c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0700u);
  // Nothing but these (and their folders) under HOME.
  std::vector<std::string> files;
  for (const std::string& name : listing(home_))
    if (fs::is_regular_file(home_ + "/" + name)) files.push_back(name);
  std::vector<std::string> expected = menu_files();
  // The comparison depends on order, and listing is relied on to give sorted names.
  std::sort(expected.begin(), expected.end());
  EXPECT_EQ(files, expected);
}

TEST_F(XdgTest, SecondRunChangesNothing) {
  auto server = xdg_menu_server_open();
  ASSERT_TRUE(server->Execute(group_command()));
  std::vector<timespec> times;
  std::vector<ino_t> inodes;
  for (const std::string& rel : menu_files()) {
    struct stat st;
    ASSERT_EQ(stat((home_ + "/" + rel).c_str(), &st), 0);
    times.push_back(st.st_mtim);
    inodes.push_back(st.st_ino);
  }
  ASSERT_TRUE(server->Execute(group_command()));
  for (size_t i = 0; i < menu_files().size(); ++i) {
    struct stat st;
    ASSERT_EQ(stat((home_ + "/" + menu_files()[i]).c_str(), &st), 0);
    // An unchanged inode shows that the file was not replaced by a new one, the unchanged time
    // that it was not written again in place.
    EXPECT_EQ(st.st_ino, inodes[i]);
    EXPECT_EQ(st.st_mtim.tv_nsec, times[i].tv_nsec);
    EXPECT_EQ(st.st_mtim.tv_sec, times[i].tv_sec);
  }
}

TEST_F(XdgTest, ExecQuoting) {
  // Two layers are at work. Quoting puts a backslash before $, ", ` and \, then the desktop file's
  // string escape doubles each backslash, so $ gets two in front and a single backslash becomes
  // four. A percent sign is doubled because it starts a field code in Exec, and needs no quotes.
  const struct {
    const char* arg;
    const char* quoted;
  } rows[] = {
      {"/v/zubw", "/v/zubw"},
      {"/v/a b", "\"/v/a b\""},
      {"/v/100%", "/v/100%%"},
      {"/v/$HOME", "\"/v/\\\\$HOME\""},
      {"/v/a`b", "\"/v/a\\\\`b\""},
      {"/v/a\"b", "\"/v/a\\\\\"b\""},
      {"/v/a\\b", "\"/v/a\\\\\\\\b\""},
  };
  for (const auto& row : rows) EXPECT_EQ(xdg_exec_arg(row.arg), row.quoted) << row.arg;
}

TEST_F(XdgTest, ItemWithSpaceAndPercentThroughTheServer) {
  std::string odd = dir_ + "/mon prog 100%";
  write_file(odd, "#!/bin/sh\n");
  fs::permissions(odd, fs::perms(0755));
  auto server = xdg_menu_server_open();
  ASSERT_TRUE(server->Execute("[CreateGroup(Mes Outils)][AddItem(\"" + odd + "\")]"));
  // Space and percent each become a hyphen in the file name, hence the one before the dot. Inside,
  // Exec doubles the percent sign but Name keeps it as it is.
  std::string launcher = read_file(data_ + "/applications/velmora-mon-prog-100-.desktop");
  EXPECT_NE(launcher.find("Exec=\"" + dir_ + "/mon prog 100%%\"\n"), std::string::npos) << launcher;
  EXPECT_NE(launcher.find("Name=mon prog 100%\n"), std::string::npos) << launcher;
  EXPECT_TRUE(exists(config_ + "/menus/applications-merged/velmora-mes-outils.menu"));
}

TEST_F(XdgTest, BadCommandsAreRefusedAndWriteNothing) {
  auto server = xdg_menu_server_open();
  // Some rows open with a valid CreateGroup, so they also show that nothing is written before the
  // whole command has been checked.
  const char* rows[] = {
      "",
      "[CreateGroup(A)][ShowGroup(A,1)]",
      "[AddItem(/v/x)]",                       // no group
      "[CreateGroup(A)][AddItem(relative)]",
      "[CreateGroup(A)][AddItem(/v/x, name)]",
      "[CreateGroup(A)][AddItem(\"/v/x)]",     // open quote
      "[CreateGroup(A)",
      "CreateGroup(A)",
      "[CreateGroup()]",
  };
  for (const char* row : rows) EXPECT_FALSE(server->Execute(row)) << row;
  EXPECT_TRUE(listing(home_).empty());
}

TEST_F(XdgTest, RefusedCommandGetsANegativeAcknowledgement) {
  auto server = xdg_menu_server_open();
  dde->InitiateDDE("PROGMAN", "PROGMAN");
  // The two must be connected before the command is sent; the pump then lets the refusal come
  // back, and it ends in one box.
  ASSERT_EQ(dde->server, server->window());
  dde->ExecuteDDE("[DeleteGroup(VELMORA)]");
  headless_pump();
  ASSERT_EQ(ui.boxes.size(), 1u);
  EXPECT_EQ(ui.boxes[0].caption, "Erreur 0000000005");
  EXPECT_TRUE(listing(home_).empty());
}

TEST_F(XdgTest, PlacesAndOptOut) {
  // A relative XDG_DATA_HOME is ignored for the default under HOME.
  setenv("XDG_DATA_HOME", "relative/data", 1);
  unsetenv("XDG_CONFIG_HOME");
  {
    auto server = xdg_menu_server_open();
    ASSERT_TRUE(server->Execute(group_command()));
    for (const std::string& rel : menu_files()) EXPECT_TRUE(exists(home_ + "/" + rel)) << rel;
    EXPECT_FALSE(exists("relative"));
  }
  setenv("ZUB_NO_DESKTOP_FILES", "1", 1);
  EXPECT_FALSE(xdg_menu_server_open());
  // An empty value counts as not set, so the server opens again.
  setenv("ZUB_NO_DESKTOP_FILES", "", 1);
  EXPECT_TRUE(xdg_menu_server_open());
  // By now neither XDG variable names a usable place, so both fall back on HOME, and a relative or
  // missing HOME leaves nowhere to write.
  setenv("HOME", "home", 1);
  EXPECT_FALSE(xdg_menu_server_open());
  unsetenv("HOME");
  EXPECT_FALSE(xdg_menu_server_open());
}

}  // namespace
