// The installation itself, as the setup dialog runs it: the directory from
// the field, the two archives unpacked by the tool in child processes
// watched at each tick of the dialog's timer, then the program group and
// the init file. The dialog only forwards its button, timer and DDE
// messages here.
#pragma once

#include <sys/types.h>

#include <string>
#include <string_view>
#include <vector>

#include "setup/engine/dde_conversation.h"
#include "setup/engine/install_ui.h"

struct InstallConfig {
  std::string tool;                      // the unpacker
  std::vector<std::string> search_dirs;  // absolute; where the archives are looked for, in order
};

// $VELMORA_UNZIP, else velmora-unzip beside the executable; the archives in
// the current directory, then the executable's.
InstallConfig install_default_config();

// The distribution's archives: the samples (kept in their folders, into
// env/) and the program with its files (flat, into the directory).
constexpr const char* kSamplesArchive = "velmora2.zip";
constexpr const char* kProgramArchive = "velmora1.zip";
constexpr const char* kGroupName = "VELMORA";
constexpr int kChildGraceMs = 2000;

class InstallFlow {
 public:
  InstallFlow(InstallUi& ui, DdeConversation& dde, InstallConfig config = install_default_config());
  // Children still running are stopped.
  ~InstallFlow();
  InstallFlow(const InstallFlow&) = delete;
  InstallFlow& operator=(const InstallFlow&) = delete;

  std::string installPath;  // the directory with a final "/", once read
  std::string scratch;      // what the two path operations answer

  // installPath followed by the text / without its final "/".
  const std::string& InstallPath(std::string_view text);
  const std::string& InstallPathNoSlash(std::string_view text);

  // Button 101: read the directory, start the unpacking, start the timer.
  void InstallButton();
  // Field 104 into installPath; the directory and its env/ made. Answers
  // false after a box, creating nothing, for a name that cannot serve.
  bool ReadInstallPath();
  // Both archives checked, the overwrite question asked when a file would
  // be replaced, then both tools started. Answers whether they were.
  bool Unpack();
  // Timer 61: when both children are reaped, finish or report.
  void WMTimer();
  void CreateProgramGroup();
  bool WriteInitFile();
  // Cancel: the children are stopped and reaped, 101 usable again.
  void StopChildren();
  bool Installing() const { return !children_.empty(); }

 private:
  struct Child {
    std::string archive;
    pid_t pid = 0;
    int spawn_error = 0;
    bool done = false;
    int status = 0;
  };
  void Fail(const std::string& text);
  void StopRunning();
  bool FindArchive(const char* name, std::string* path);
  bool CheckArchive(const std::string& archive, bool keep_dirs, const std::string& into, bool* clash);
  void StartTool(const std::string& archive, bool keep_dirs, bool overwrite, const std::string& into);
  std::string ChildFailure(const Child& c) const;
  void Finish();

  InstallUi& ui_;
  DdeConversation& dde_;
  InstallConfig config_;
  std::vector<Child> children_;
};

// Why a typed directory cannot serve (a text of the table), or -1.
int install_path_problem(std::string_view text);
