// zubw run as a program without a display: scripts print on standard
// output and end, boxes are answered on standard error, one instance runs.
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

namespace {

namespace fs = std::filesystem;

class ZubwProgram : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string pattern = (fs::temp_directory_path() / "zubwprog.XXXXXX").string();
    ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
    dir_ = pattern;
  }
  void TearDown() override {
    std::error_code ignored;
    fs::remove_all(dir_, ignored);
  }
  void script(const std::string& name, const std::string& text) {
    std::ofstream(dir_ + "/" + name, std::ios::binary) << text;
  }
  // The shell's words before zubw's path; runs to their end are cut short
  // after a minute, so none can hang the tests.
  std::string env(bool time_limit = true) const {
    return "cd '" + dir_ + "' && exec " + (time_limit ? "timeout 60 " : "") +
           "env -u DISPLAY ZUB_PLATFORM=headless ZUB_BUS_DIR='" + dir_ + "/bus' ";
  }
  // Runs zubw to its end; answers its status, its standard output and error.
  int run(const std::string& args, std::string* out, std::string* err) {
    std::string cmd = env() + ZUBW_PATH + " " + args + " 2>'" + dir_ + "/err'";
    FILE* p = popen(cmd.c_str(), "r");
    if (!p) return -1;
    char buf[4096];
    size_t n;
    while ((n = fread(buf, 1, sizeof buf, p)) > 0) out->append(buf, n);
    int status = pclose(p);
    std::ifstream e(dir_ + "/err", std::ios::binary);
    err->assign(std::istreambuf_iterator<char>(e), {});
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }
  std::string dir_;
};

TEST_F(ZubwProgram, AScriptPrintsAndEndsWithoutQuit) {
  script("s.zub", "(print \"bonjour \xE9t\xE9\")\n");
  std::string out, err;
  EXPECT_EQ(run("-is.zub", &out, &err), 0) << err;
  EXPECT_NE(out.find("Velmora, version"), std::string::npos);
  EXPECT_NE(out.find(">> chargement de s.zub\nbonjour \xC3\xA9t\xC3\xA9\n<< s.zub charge\n"), std::string::npos) << out;
  EXPECT_EQ(err, "");
}

TEST_F(ZubwProgram, AScriptEndsAtQuit) {
  script("q.zub", "(print 'fin)\n(quit)\n(print 'jamais)\n");
  std::string out, err;
  EXPECT_EQ(run("-iq.zub", &out, &err), 0) << err;
  EXPECT_NE(out.find("\nfin\n"), std::string::npos) << out;
  EXPECT_EQ(out.find("jamais"), std::string::npos) << out;
}

TEST_F(ZubwProgram, AnErrorInTheScriptLeavesTheProgramRunningToItsEnd) {
  script("e.zub", "(car 1)\n");
  std::string out, err;
  EXPECT_EQ(run("-ie.zub", &out, &err), 0) << err;
  EXPECT_NE(out.find("**ABORT**\n"), std::string::npos) << out;
}

// The boot failure's box is answered at once, its text on standard error.
TEST_F(ZubwProgram, TheBootFailureBoxIsAnsweredOnStandardError) {
  std::string out, err;
  EXPECT_EQ(run("-h1", &out, &err), 255);
  EXPECT_EQ(err, "Error: Erreur lors de la phase de boot dans l'application VELMORA : \nmerde, ya plus de place!!\n");
}

TEST_F(ZubwProgram, AnUnknownPlatformIsRefused) {
  std::string cmd = "env ZUB_PLATFORM=fenetres " + std::string(ZUBW_PATH) + " 2>&1";
  FILE* p = popen(cmd.c_str(), "r");
  ASSERT_TRUE(p);
  char buf[512];
  std::string out(buf, fread(buf, 1, sizeof buf, p));
  int status = pclose(p);
  EXPECT_EQ(WEXITSTATUS(status), 1);
  EXPECT_EQ(out, "zubw: ZUB_PLATFORM must be headless or x11, not fenetres\n");
}

// A second zubw on the same bus ends at once, printing nothing, while the
// first runs on.
TEST_F(ZubwProgram, ASecondInstanceEndsAtOnce) {
  script("loop.zub", "(print 'pret)\n(while #t 1)\n");
  int fds[2];
  ASSERT_EQ(pipe(fds), 0);
  std::string cmd = env(false) + ZUBW_PATH + " -iloop.zub";  // the child is zubw itself
  pid_t first = fork();
  if (first == 0) {
    dup2(fds[1], 1);
    close(fds[0]);
    execl("/bin/sh", "sh", "-c", cmd.c_str(), static_cast<char*>(nullptr));
    _exit(127);
  }
  close(fds[1]);
  std::string seen;
  char buf[4096];
  while (seen.find("pret\n") == std::string::npos) {
    pollfd p{fds[0], POLLIN, 0};
    if (poll(&p, 1, 20000) <= 0) break;
    ssize_t n = read(fds[0], buf, sizeof buf);
    if (n <= 0) break;
    seen.append(buf, static_cast<size_t>(n));
  }
  EXPECT_NE(seen.find("pret\n"), std::string::npos) << seen;
  std::string out, err;
  EXPECT_EQ(run("-iloop.zub", &out, &err), 0);
  EXPECT_EQ(out, "");
  EXPECT_EQ(waitpid(first, nullptr, WNOHANG), 0);  // still running
  kill(first, SIGKILL);
  waitpid(first, nullptr, 0);
  close(fds[0]);
}

}  // namespace
