// The engine from end to end without windows: the built distribution, the
// real unpacker and the desktop menu server.
#include <chrono>
#include <thread>

#include "setup/engine/install_flow.h"
#include "setup/engine/xdg_menu.h"
#include "tests/setup/engine_fixture.h"

using namespace plat;

namespace {

// Installs the built distribution into the temporary home with the real unpacker, then inspects
// the files, init.zub and the desktop entries that result. The menu server is opened first, the
// conversation is started with it, and a flow made for each installation runs on that same
// conversation. The menu files land under the test's own HOME and XDG directories, so the desktop
// of whoever runs the tests is not touched.
class InstallTest : public EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    // Skipping here returns from SetUp and leaves out the test body, but TearDown still runs. The
    // base is already set up by then, and resetting the empty progman does nothing.
    if (!exists(std::string(SETUP_DIST_DIR) + "/velmora1.zip")) GTEST_SKIP() << "no distribution built";
    // Opened before InitiateDDE, which needs a server there to answer it.
    progman = xdg_menu_server_open();
    dde->InitiateDDE("PROGMAN", "PROGMAN");
    dir_ = home_ + "/velmora";
    ui.field = dir_;
  }
  void TearDown() override {
    // The server goes before the base's TearDown resets the window system.
    progman.reset();
    EngineTest::TearDown();
  }
  // One installation, its children waited for in real time.
  void install() {
    // A fresh flow per call, so a second installation starts with no state from the first except
    // what is on disk and in the conversation.
    InstallFlow flow(ui, *dde, InstallConfig{VELMORA_UNZIP_TOOL, {SETUP_DIST_DIR}});
    flow.InstallButton();
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (flow.Installing() && std::chrono::steady_clock::now() < deadline) {
      flow.WMTimer();
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    ASSERT_FALSE(flow.Installing());
    headless_pump();
  }
  std::unique_ptr<XdgMenuServer> progman;
  std::string dir_;
};

TEST_F(InstallTest, InstallsTheDistributionAndItsMenu) {
  install();
  // The streamed text is evaluated only when the assertion fails, so boxes[0] is not touched while
  // the list is empty.
  ASSERT_TRUE(ui.boxes.empty()) << ui.boxes[0].text;
  EXPECT_EQ(ui.status, "Installation R\xE9ussie, vous pouvez quitter");
  struct stat st;
  ASSERT_EQ(stat((dir_ + "/zubw").c_str(), &st), 0);
  // The mask drops the file type bits and leaves the permissions; zubw has to come out executable.
  EXPECT_EQ(st.st_mode & 0777, 0755u);
  for (const char* f : {"lisezmoi.txt", "zub4d7.hlp", "init.ini", "env/exemples/bonjour.zub",
                        "env/exemples/listes/tri.zub", "env/exemples/objets/compte.zub"})
    EXPECT_TRUE(exists(dir_ + "/" + f)) << f;
  std::string init = read_file(dir_ + "/init.zub");
  EXPECT_NE(init.find("(define *velmora-dir* \"" + dir_ + "\")\r\n"), std::string::npos) << init;
  EXPECT_EQ(init.find("**INSTALL-PATH**"), std::string::npos);
  std::string launcher = read_file(home_ + "/.local/share/applications/velmora-zubw.desktop");
  EXPECT_NE(launcher.find("Exec=" + dir_ + "/zubw\nPath=" + dir_ + "\n"), std::string::npos) << launcher;
}

TEST_F(InstallTest, SecondInstallationAsksOnceAndChangesNoMenuFile) {
  install();
  std::string menu = home_ + "/.config/menus/applications-merged/velmora-velmora.menu";
  std::string before = read_file(menu);
  write_file(dir_ + "/lisezmoi.txt", "mes notes");
  ui.answers = {IDNO};
  install();
  // The first installation showed no box into a fresh directory, so the one counted here belongs
  // to the second. IDNO keeps the edited notes.
  ASSERT_EQ(ui.boxes.size(), 1u);
  EXPECT_EQ(ui.boxes[0].text, "Remplacer les fichiers existants ?");
  EXPECT_EQ(read_file(dir_ + "/lisezmoi.txt"), "mes notes");
  EXPECT_EQ(read_file(menu), before);
  EXPECT_EQ(ui.status, "Installation R\xE9ussie, vous pouvez quitter");
}

}  // namespace
