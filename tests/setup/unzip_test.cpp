// The unpacker: what it refuses before writing anything, how it writes, and
// the tool's statuses.
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>

#include <chrono>
#include <thread>

#include "setup/unzip/unzip.h"
#include "tests/setup/setup_fixture.h"
#include "tests/setup/zip_writer.h"

// POSIX leaves the declaration of environ to the program; both spawns below hand it on, so the
// tool runs with the test's own environment.
extern char** environ;

namespace {

// There are two ways in: run calls unzip_extract inside the test and returns its full result,
// while tool starts the built program and gives only its exit status, with the messages left in a
// file.
class UnzipTest : public SetupTest {
 protected:
  // The counter gives each archive its own name, so one test can hold several at once.
  std::string zip(const std::vector<ZipMember>& members) {
    std::string p = path("a" + std::to_string(++count_) + ".zip");
    write_file(p, zip_build(members));
    return p;
  }
  std::string target() const { return root_ + "/t"; }
  // Into the target as it is (made when missing).
  UnzipResult run(const std::vector<ZipMember>& members, UnzipOptions o = {}) {
    // Leaves an existing target alone, so what a test put there beforehand is still there to
    // collide with.
    fs::create_directories(target());
    return unzip_extract(zip(members), target(), o);
  }
  // The tool itself, with its stderr kept aside.
  int tool(const std::vector<std::string>& args) {
    std::string cmd = std::string(VELMORA_UNZIP_TOOL);
    std::vector<std::string> all{cmd};
    all.insert(all.end(), args.begin(), args.end());
    std::vector<char*> argv;
    // argv points into the strings of all, so all must not change from here until the spawn.
    for (auto& a : all) argv.push_back(a.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t fa;
    posix_spawn_file_actions_init(&fa);
    std::string err = path("stderr");
    // O_TRUNC makes the file hold the messages of the latest call only.
    posix_spawn_file_actions_addopen(&fa, 2, err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    pid_t pid;
    int rc = posix_spawn(&pid, cmd.c_str(), &fa, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&fa);
    if (rc != 0) return -1;
    int status = 0;
    waitpid(pid, &status, 0);
    // A tool that was killed by a signal gives -1, like one that could not be started; an exit
    // status is 0 to 255, so it can't be confused with either.
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }
  static uint32_t mode_of(const std::string& p) {
    struct stat st;
    // lstat looks at a link itself rather than at what it points to; a missing path gives 0.
    return lstat(p.c_str(), &st) == 0 ? st.st_mode : 0;
  }
  int count_ = 0;
};

// The mode is octal and includes the file type: 0100644 is a plain file, 0120777 a symbolic link.
ZipMember member(std::string name, std::string data = "x", uint32_t mode = 0100644) {
  ZipMember m;
  m.name = std::move(name);
  m.data = std::move(data);
  m.mode = mode;
  return m;
}

// A zip keeps a link's destination as the member's data.
ZipMember link_member(std::string name, std::string to) { return member(std::move(name), std::move(to), 0120777); }

struct RefusalRow {
  const char* what;
  std::vector<ZipMember> members;
  bool keep_dirs;
  uint64_t max_total;
};

TEST_F(UnzipTest, RefusedArchivesWriteNothing) {
  // Rows that start with a good member show that the whole archive is judged before the first
  // write. In the row with two links, s/b points to the target itself, so s/b/.. climbs out
  // although it reads like s. The size row holds 5 + 3 = 8 bytes against a limit of 7.
  const RefusalRow rows[] = {
      {"parent", {member("ok"), member("../x")}, true, kUnzipMaxTotal},
      {"absolute", {member("ok"), member("/abs")}, true, kUnzipMaxTotal},
      {"climbs", {member("a/../../x")}, true, kUnzipMaxTotal},
      {"drive", {member("C:\\x")}, true, kUnzipMaxTotal},
      {"backslashes climb", {member("d\\..\\..\\x")}, true, kUnzipMaxTotal},
      {"parent, flat", {member("a/../x")}, false, kUnzipMaxTotal},
      {"link up", {member("ok"), link_member("l", "../../etc")}, true, kUnzipMaxTotal},
      {"link absolute", {link_member("l", "/etc")}, true, kUnzipMaxTotal},
      {"link through a link", {link_member("s/b", ".."), link_member("a", "s/b/..")}, true, kUnzipMaxTotal},
      {"device", {member("dev", "", 0020644)}, true, kUnzipMaxTotal},
      {"socket", {member("sock", "", 0140644)}, true, kUnzipMaxTotal},
      {"setuid", {member("su", "x", 0104755)}, true, kUnzipMaxTotal},
      {"sticky", {member("st/", "", 0041777)}, true, kUnzipMaxTotal},
      {"over the limit", {member("a", "12345"), member("b", "678")}, true, 7},
      {"one target twice, flat", {member("x/a"), member("y/a")}, false, kUnzipMaxTotal},
      {"one target twice", {member("a"), member("./a")}, true, kUnzipMaxTotal},
  };
  for (const RefusalRow& row : rows) {
    SCOPED_TRACE(row.what);
    UnzipOptions o;
    o.keep_dirs = row.keep_dirs;
    o.max_total = row.max_total;
    fs::remove_all(target());
    UnzipResult r = run(row.members, o);
    EXPECT_EQ(r.status, UNZIP_REFUSED);
    EXPECT_FALSE(r.message.empty());
    EXPECT_TRUE(listing(target()).empty());
    // Where ../x would land, since the target lies directly under root_.
    EXPECT_FALSE(exists(root_ + "/x"));
  }
}

TEST_F(UnzipTest, KindsTheZipReaderNeverReportsAreRefusedToo) {
  // Zip keeps no hard links, and the reader turns a FIFO's mode into a plain
  // file's; should a reader report them, they are refused.
  for (UnzipKind kind : {UnzipKind::hardlink, UnzipKind::fifo}) {
    UnzipEntry e;
    e.name = "h";
    e.kind = kind;
    EXPECT_EQ(unzip_check({e}, {}).status, UNZIP_REFUSED);
  }
}

TEST_F(UnzipTest, TreeWithModesTimesAndInTreeLink) {
  ZipMember tool = member("bin/tool", "#!/bin/sh\n", 0100755);
  ZipMember none = member("doc/plain", "p", 0);
  none.made_by = 0x0014;  // made on DOS: no Unix mode
  ZipMember dir = member("bin/", "", 040750);
  UnzipOptions o;
  o.keep_dirs = true;
  UnzipResult r = run({dir, tool, none, link_member("doc/up", "../bin/tool")}, o);
  ASSERT_EQ(r.status, UNZIP_OK) << r.message;
  EXPECT_EQ(mode_of(target() + "/bin/tool") & 07777, 0755u);
  EXPECT_EQ(mode_of(target() + "/bin") & 07777, 0750u);
  EXPECT_EQ(read_file(target() + "/doc/plain"), "p");
  EXPECT_EQ(fs::read_symlink(target() + "/doc/up"), "../bin/tool");
  struct stat st;
  ASSERT_EQ(stat((target() + "/bin/tool").c_str(), &st), 0);
  EXPECT_EQ(st.st_mtime, kZipDefaultTime);
  ASSERT_EQ(stat((target() + "/bin").c_str(), &st), 0);
  // Making bin/tool changes the time of bin, so this holds only when a folder's time is set after
  // its contents are written.
  EXPECT_EQ(st.st_mtime, kZipDefaultTime);
  // doc has no member of its own: it is made for the entries inside it.
  EXPECT_EQ(listing(target()), (std::vector<std::string>{"bin", "bin/tool", "doc", "doc/plain", "doc/up"}));
}

TEST_F(UnzipTest, FlatTakesBaseNamesAndSkipsDirectories) {
  // Without keep_dirs only the last part of a name counts: d/e/f.txt becomes f.txt, and d/ and ./
  // leave nothing.
  UnzipResult r = run({member("d/"), member("./"), member("d/e/f.txt", "f"), member("g", "g")});
  ASSERT_EQ(r.status, UNZIP_OK) << r.message;
  EXPECT_EQ(listing(target()), (std::vector<std::string>{"f.txt", "g"}));
}

TEST_F(UnzipTest, BadChecksumFailsWithoutFileOrTemporary) {
  ZipMember bad = member("b", "payload");
  bad.crc = 0x12345678;
  // The checksum can be compared only after the data has been read, so this ends as a failure
  // part-way, not as a refusal up front.
  UnzipResult r = run({member("a", "first"), bad});
  EXPECT_EQ(r.status, UNZIP_FAILED);
  // The file before the bad one stays; nothing else is left.
  EXPECT_EQ(listing(target()), (std::vector<std::string>{"a"}));
}

TEST_F(UnzipTest, FileNeverReplacesDirectory) {
  fs::create_directories(target() + "/env/keep");
  // Unpacked flat, sub/env becomes env, which is already a folder with something in it.
  UnzipResult r = run({member("sub/env", "file")});
  EXPECT_EQ(r.status, UNZIP_FAILED);
  EXPECT_TRUE(fs::is_directory(target() + "/env/keep"));
  EXPECT_EQ(listing(target()), (std::vector<std::string>{"env", "env/keep"}));
}

TEST_F(UnzipTest, KeepOrReplaceExistingFiles) {
  write_file(target() + "/a", "old");
  UnzipOptions keep;
  EXPECT_EQ(run({member("a", "new")}, keep).status, UNZIP_OK);
  EXPECT_EQ(read_file(target() + "/a"), "old");
  UnzipOptions replace;
  replace.overwrite = true;
  EXPECT_EQ(run({member("a", "new")}, replace).status, UNZIP_OK);
  EXPECT_EQ(read_file(target() + "/a"), "new");
}

TEST_F(UnzipTest, ExistingSymlinksAreNotFollowed) {
  fs::create_directories(path("outside"));
  write_file(path("outside/victim"), "safe");
  fs::create_directories(target());
  fs::create_directory_symlink(path("outside"), target() + "/d");
  fs::create_symlink(path("outside/victim"), target() + "/f");
  UnzipOptions o;
  o.keep_dirs = true;
  o.overwrite = true;
  EXPECT_EQ(run({member("d/victim", "evil")}, o).status, UNZIP_FAILED);
  // Replacing a link replaces the link itself, not what it points to.
  EXPECT_EQ(run({member("f", "new")}, o).status, UNZIP_OK);
  // Read after both runs, so it covers writing through the linked folder as well as through the
  // linked file.
  EXPECT_EQ(read_file(path("outside/victim")), "safe");
  EXPECT_EQ(read_file(target() + "/f"), "new");
  EXPECT_FALSE(fs::is_symlink(target() + "/f"));
}

TEST_F(UnzipTest, ToolStatuses) {
  fs::create_directories(target());
  std::string good = zip({member("a", "data")});
  std::string refused = zip({member("../a")});
  ZipMember bad = member("b", "data");
  bad.crc = 1;
  std::string broken = zip({bad});
  EXPECT_EQ(tool({"-d", good, target() + "/"}), UNZIP_OK);
  EXPECT_EQ(read_file(target() + "/a"), "data");
  EXPECT_EQ(tool({"-o", refused, target() + "/"}), UNZIP_REFUSED);
  EXPECT_EQ(tool({broken, target() + "/"}), UNZIP_FAILED);
  EXPECT_FALSE(exists(target() + "/b"));
  // The member is 4 bytes long, one over the limit given.
  EXPECT_EQ(tool({"-m", "3", good, target() + "/"}), UNZIP_REFUSED);
  // Wrong usage: an unknown option, then a missing target, then a limit that is not a number.
  EXPECT_EQ(tool({"-x", good, target()}), UNZIP_USAGE);
  EXPECT_EQ(tool({good}), UNZIP_USAGE);
  EXPECT_EQ(tool({"-m", "lots", good, target()}), UNZIP_USAGE);
  // One line on stderr.
  std::string err = read_file(path("stderr"));
  EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1);
}

TEST_F(UnzipTest, ToolStopsOnSigterm) {
  fs::create_directories(target());
  // 48 MiB of data gives the signal a chance to arrive while the tool is still writing.
  std::string big = zip({member("big", std::string(size_t{48} << 20, 'z'))});
  std::string cmd = VELMORA_UNZIP_TOOL;
  std::string dest = target() + "/";
  char* argv[] = {cmd.data(), big.data(), dest.data(), nullptr};
  // A machine fast enough to finish first makes a round inconclusive.
  for (int round = 0; round < 5; ++round) {
    pid_t pid;
    ASSERT_EQ(posix_spawn(&pid, cmd.c_str(), nullptr, nullptr, argv, environ), 0);
    // This repeats the unpacker's own naming of its temporary, with the process id in it. If the
    // names parted, the wait would end only with the finished file or at the deadline.
    std::string temp = dest + ".velmora-" + std::to_string(pid) + "-0";
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!exists(temp) && !exists(dest + "big") && std::chrono::steady_clock::now() < deadline)
      std::this_thread::sleep_for(std::chrono::microseconds(100));
    kill(pid, SIGTERM);
    int status = 0;
    waitpid(pid, &status, 0);
    // The tool has to catch the signal and leave by itself; being killed by SIGTERM would not
    // count as an exit.
    ASSERT_TRUE(WIFEXITED(status));
    if (WEXITSTATUS(status) == UNZIP_OK) {
      // The next round needs an empty target, or its wait would end at once on this file.
      fs::remove(dest + "big");
      continue;
    }
    EXPECT_EQ(WEXITSTATUS(status), UNZIP_TERMINATED);
    EXPECT_TRUE(listing(target()).empty());
    return;
  }
  GTEST_SKIP() << "the tool always finished before the signal";
}

TEST_F(UnzipTest, TerminatedBetweenBlocks) {
  // A stop flag that is already raised stands for SIGTERM at the first block.
  static volatile std::sig_atomic_t stop = 1;
  UnzipOptions o;
  o.stop = &stop;
  UnzipResult r = run({member("a", std::string(200000, 'z'))}, o);
  EXPECT_EQ(r.status, UNZIP_TERMINATED);
  EXPECT_TRUE(listing(target()).empty());
}

}  // namespace
