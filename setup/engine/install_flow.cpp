// The setup dialog's installation steps.
#include "setup/engine/install_flow.h"

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "setup/engine/atomic_file.h"
#include "setup/engine/init_file.h"
#include "setup/engine/spawn.h"
#include "setup/engine/texts.h"
#include "setup/unzip/unzip.h"

using namespace plat;

namespace {

// Runs an installation spread over timer ticks. The button handler validates the directory, checks
// both archives and starts the child processes, then returns; WMTimer reaps them and, once all
// have ended well, has the program group made and init.zub written from init.ini. A non-empty
// children_ means an installation is under way and blocks a second start. The path helpers need
// the installPath that ReadInstallPath sets, and both answer through the one scratch string, so a
// result lasts only until the next call.
std::string install_exe_dir() {
  char buf[4096];
  ssize_t n = readlink("/proc/self/exe", buf, sizeof buf - 1);
  if (n <= 0) return ".";
  // readlink writes no terminating zero, so the length comes from its result. "/opt/v/setup" gives
  // "/opt/v"; "/setup" gives "/".
  std::string p(buf, static_cast<size_t>(n));
  size_t slash = p.rfind('/');
  return slash == 0 ? "/" : p.substr(0, slash);
}

std::string install_cwd() {
  char buf[4096];
  return getcwd(buf, sizeof buf) ? std::string(buf) : std::string(".");
}

// Bytes that break the init file's Zub string or the group command.
bool install_bad_byte(unsigned char c) {
  return c < 0x20 || c > 0x7E || std::strchr("\"\\()[],", c) != nullptr;
}

// Whether the path names the root once "." and ".." are worked out.
bool install_is_root(std::string_view text) {
  int depth = 0;
  size_t i = 0;
  while (i < text.size()) {
    size_t j = text.find('/', i);
    if (j == std::string_view::npos) j = text.size();
    std::string_view c = text.substr(i, j - i);
    // Worked out on the text alone, without following links. "/a/../.." takes the depth through 1,
    // 0 and 0, so it is the root; "/../b" ends at 1 and is not.
    if (c == "..")
      depth = depth > 0 ? depth - 1 : 0;
    else if (!c.empty() && c != ".")
      ++depth;
    i = j + 1;
  }
  return depth == 0;
}

// A directory made, or there already.
int install_mkdir(const std::string& dir) {
  if (mkdir(dir.c_str(), 0755) == 0) return 0;
  // Saved at once, because the stat below may overwrite errno. stat follows links, so a link to a
  // directory is accepted.
  int err = errno;
  struct stat st;
  if (err == EEXIST && stat(dir.c_str(), &st) == 0) return S_ISDIR(st.st_mode) ? 0 : ENOTDIR;
  return err;
}

const char* install_status_meaning(int code) {
  switch (code) {
    case UNZIP_USAGE: return setup_text(TXT_TOOL_USAGE);
    case UNZIP_REFUSED: return setup_text(TXT_TOOL_REFUSED);
    case UNZIP_FAILED: return setup_text(TXT_TOOL_WRITE);
    case UNZIP_TERMINATED: return setup_text(TXT_TOOL_TERMINATED);
    default: return "";
  }
}

}  // namespace

InstallConfig install_default_config() {
  InstallConfig c;
  std::string exe = install_exe_dir();
  const char* tool = std::getenv("VELMORA_UNZIP");
  // An empty variable counts as unset.
  c.tool = tool && *tool ? tool : exe + "/velmora-unzip";
  c.search_dirs = {install_cwd(), exe};
  return c;
}

int install_path_problem(std::string_view text) {
  // The order matters: this test guards the text[0] below, and the root test comes last, on a text
  // known to be absolute.
  if (text.empty()) return TXT_PATH_EMPTY;
  if (text[0] != '/') return TXT_PATH_RELATIVE;
  for (char c : text)
    if (install_bad_byte(static_cast<unsigned char>(c))) return TXT_PATH_BAD_CHAR;
  if (install_is_root(text)) return TXT_PATH_ROOT;
  return -1;
}

InstallFlow::InstallFlow(InstallUi& ui, DdeConversation& dde, InstallConfig config)
    : ui_(ui), dde_(dde), config_(std::move(config)) {}

InstallFlow::~InstallFlow() { StopRunning(); }

// Reaped children are left out, since the system may have given their ids to other processes.
// Clearing the list turns Installing() false.
void InstallFlow::StopRunning() {
  std::vector<pid_t> running;
  for (const Child& c : children_)
    if (c.pid > 0 && !c.done) running.push_back(c.pid);
  spawn_stop(running, kChildGraceMs);
  children_.clear();
}

const std::string& InstallFlow::InstallPath(std::string_view text) {
  // The argument must not be a view of scratch itself, which this assignment overwrites before the
  // text is appended.
  scratch = installPath;
  scratch += text;
  return scratch;
}

const std::string& InstallFlow::InstallPathNoSlash(std::string_view text) {
  // The test for an empty path keeps size() - 1 from wrapping round. "/opt/v/" gives "/opt/v".
  scratch = installPath.substr(0, installPath.empty() ? 0 : installPath.size() - 1);
  scratch += text;
  return scratch;
}

void InstallFlow::Fail(const std::string& text) {
  ui_.message_box(text, setup_text(TXT_ERROR), MB_ICONWARNING);
}

void InstallFlow::InstallButton() {
  // Evaluated left to right: ReadInstallPath sets the installPath that Unpack uses. A tool that
  // could not start still lets the timer start, and the first tick reports it.
  if (Installing() || !ReadInstallPath() || !Unpack()) return;
  ui_.timer_start(SETUP_TIMER, SETUP_TIMER_MS);
}

bool InstallFlow::ReadInstallPath() {
  std::string text = ui_.field_text();
  int problem = install_path_problem(text);
  if (problem >= 0) {
    std::string why = setup_text(static_cast<SetupText>(problem));
    Fail(text.empty() ? why : why + "\n" + text);
    return false;
  }
  while (text.size() > 1 && text.back() == '/') text.pop_back();
  // The parent comes first, as mkdir makes one level at a time. installPath changes only once both
  // directories exist, so a failure leaves its earlier value.
  for (const std::string& dir : {text, text + "/env"}) {
    if (int err = install_mkdir(dir)) {
      Fail(setup_text(TXT_MKDIR_FAILED) + dir + " : " + setup_errno_text(err));
      return false;
    }
  }
  installPath = text + "/";
  return true;
}

bool InstallFlow::FindArchive(const char* name, std::string* path) {
  for (const std::string& dir : config_.search_dirs) {
    std::string p = dir + "/" + name;
    struct stat st;
    // The first directory holding a regular file of that name wins; a folder with the same name is
    // passed over.
    if (stat(p.c_str(), &st) == 0 && S_ISREG(st.st_mode)) {
      *path = p;
      return true;
    }
  }
  Fail(setup_text(TXT_ARCHIVE_MISSING) + std::string(name));
  return false;
}

// Pass 1 here, before anything starts: a refused archive starts nothing,
// and a file it would replace is seen now.
bool InstallFlow::CheckArchive(const std::string& archive, bool keep_dirs, const std::string& into,
                               bool* clash) {
  UnzipOptions o;
  o.keep_dirs = keep_dirs;
  UnzipResult plan = unzip_plan(archive, o);
  if (plan.status != UNZIP_OK) {
    Fail(setup_text(TXT_ARCHIVE_REFUSED) + archive + " : " + plan.message);
    return false;
  }
  // lstat looks at the name itself, so even a link that points nowhere counts as a clash. The flag
  // is set but not cleared here, so the calls for the two archives add up.
  for (const UnzipItem& item : plan.items) {
    struct stat st;
    if (!item.target.empty() && item.kind != UnzipKind::directory &&
        lstat((into + item.target).c_str(), &st) == 0)
      *clash = true;
  }
  return true;
}

bool InstallFlow::Unpack() {
  std::string samples, program;
  // Copied out of scratch, which later calls overwrite. The final "/" is needed because
  // CheckArchive joins directory and target without adding one.
  std::string env = InstallPath("env/");
  std::string dir = installPath;
  if (!FindArchive(kSamplesArchive, &samples) || !FindArchive(kProgramArchive, &program)) return false;
  bool clash = false;
  if (!CheckArchive(samples, true, env, &clash) || !CheckArchive(program, false, dir, &clash)) return false;
  bool overwrite = false;
  if (clash) {
    int answer = ui_.message_box(setup_text(TXT_REPLACE_FILES), setup_text(TXT_QUESTION),
                                 MB_YESNOCANCEL | MB_ICONQUESTION);
    // No goes on with "-n" in place of "-o"; any other answer stops before a child is started and
    // with the button still enabled.
    if (answer != IDYES && answer != IDNO) return false;
    overwrite = answer == IDYES;
  }
  // Stays disabled while the children run. Each way out that allows another try has to enable it
  // again: a failed tool, a failed init file, a cancel.
  ui_.enable_button(SETUP_INSTALL_BUTTON, false);
  StartTool(samples, true, overwrite, env);
  // The same tool: when it could not start, the second is not tried.
  if (children_.back().spawn_error == 0) StartTool(program, false, overwrite, dir);
  return true;
}

void InstallFlow::StartTool(const std::string& archive, bool keep_dirs, bool overwrite,
                            const std::string& into) {
  std::vector<std::string> argv{config_.tool, overwrite ? "-o" : "-n"};
  if (keep_dirs) argv.push_back("-d");
  argv.push_back(archive);
  argv.push_back(into);
  Child c;
  c.archive = archive;
  c.spawn_error = spawn_start(argv, &c.pid);
  // A child that never started counts as done, so WMTimer does not try to reap it and ChildFailure
  // finds the error.
  c.done = c.spawn_error != 0;
  children_.push_back(c);
}

// An empty answer means success. The spawn error is looked at first, because status means
// something only for a child that ran: a raw status of 256 is exit code 1, and 9 is an end by
// signal 9.
std::string InstallFlow::ChildFailure(const Child& c) const {
  if (c.spawn_error)
    return setup_text(TXT_TOOL_NOT_STARTED) + config_.tool + " : " + setup_errno_text(c.spawn_error);
  std::string head = setup_text(TXT_TOOL_FAILED) + c.archive + " : ";
  if (WIFSIGNALED(c.status)) return head + setup_text(TXT_TOOL_SIGNAL) + std::to_string(WTERMSIG(c.status));
  int code = WIFEXITED(c.status) ? WEXITSTATUS(c.status) : -1;
  if (code == 0) return "";
  return head + setup_text(TXT_TOOL_EXIT) + std::to_string(code) + install_status_meaning(code);
}

void InstallFlow::WMTimer() {
  // Covers a tick delivered after StopChildren has emptied the list.
  if (children_.empty()) return;
  // Only our own children: another program of ours (the notes viewer) may run on.
  for (Child& c : children_)
    if (!c.done) c.done = spawn_reap(c.pid, &c.status);
  for (const Child& c : children_)
    if (!c.done) return;
  // The timer is stopped and the list emptied before a box can open, since a tick handled while
  // the box is up would otherwise come through here again. Only the first failure is reported.
  ui_.timer_stop(SETUP_TIMER);
  std::string failure;
  for (const Child& c : children_)
    if (failure.empty()) failure = ChildFailure(c);
  children_.clear();
  if (!failure.empty()) {
    Fail(failure);
    ui_.enable_button(SETUP_INSTALL_BUTTON, true);
    return;
  }
  Finish();
}

void InstallFlow::Finish() {
  // A group that cannot be made costs a box but does not stop the installation; a failed init file
  // does, and leaves the install button usable for another try.
  CreateProgramGroup();
  if (!WriteInitFile()) {
    ui_.enable_button(SETUP_INSTALL_BUTTON, true);
    return;
  }
  ui_.show_button(SETUP_INSTALL_BUTTON, false);
  ui_.show_button(SETUP_CANCEL_BUTTON, false);
  ui_.show_button(SETUP_QUIT_BUTTON, true);
  ui_.set_status_text(setup_text(TXT_INSTALL_DONE));
}

void InstallFlow::StopChildren() {
  // Read before StopRunning empties the list. With nothing running, the timer and the button are
  // left alone.
  bool had = Installing();
  StopRunning();
  if (!had) return;
  ui_.timer_stop(SETUP_TIMER);
  ui_.enable_button(SETUP_INSTALL_BUTTON, true);
}

void InstallFlow::CreateProgramGroup() {
  // With installPath "/opt/v/" this builds [CreateGroup(VELMORA)][AddItem(/opt/v/zubw)] and so on.
  // The paths go in unquoted, which works because install_path_problem refuses brackets,
  // parentheses, quotes and commas.
  std::string command = std::string("[CreateGroup(") + kGroupName + ")]";
  for (const char* item : {"zubw", "lisezmoi.txt", "zub4d7.hlp"})
    command += "[AddItem(" + InstallPath(item) + ")]";
  int code = dde_.ExecuteDDE(command);
  if (code != DDE_SENT) dde_.ShowFailure(code);
}

bool InstallFlow::WriteInitFile() {
  std::string ini = InstallPath("init.ini");
  std::string zub = InstallPath("init.zub");
  std::string dir = InstallPathNoSlash("");
  std::string text;
  if (file_read_all(ini, &text) != 0) {
    Fail(setup_text(TXT_INIT_MISSING));
    return false;
  }
  std::string result = init_file_substitute(text, dir);
  std::string old;
  int err = 0;
  // A differing init.zub (edited by hand, perhaps) is kept aside first.
  if (file_read_all(zub, &old) == 0 && old != result) err = atomic_write(zub + ".bak", old, 0644);
  // Skipped when the backup failed, so the existing init.zub is not replaced without a copy.
  if (!err) err = atomic_write(zub, result, 0644);
  if (err) {
    Fail(setup_text(TXT_INIT_WRITE_FAILED) + zub + " : " + setup_errno_text(err));
    return false;
  }
  return true;
}
