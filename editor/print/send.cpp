// Where a finished job goes: the first of lp and lpr found on PATH, fed
// the PostScript on its standard input and waited for a bounded time, or,
// with no such command or when the user asks, a file written atomically.
#include <cerrno>
#include <cstring>

#include "editor/framework/filedialogs.h"
#include "editor/print/print.h"
#include "platform/atomic_file.h"
#include "platform/process.h"

namespace ed {
namespace {

// Each command and its option naming the job.
struct CommandRow {
  const char* name;
  const char* title_option;
};
const CommandRow kCommands[] = {{"lp", "-t"}, {"lpr", "-J"}};
constexpr const char* kFailed = "Printing failed: ";

std::string first_line(const std::string& text) {
  std::string line = text.substr(0, text.find('\n'));
  if (!line.empty() && line.back() == '\r') line.pop_back();
  return line;
}

bool print_to_file(const std::string& postscript) {
  std::string path = file_dialog_run(plat::SD_FILESAVE, "*.ps", "ps");
  if (path.empty()) return false;
  if (plat::file_write_atomic(path, postscript)) return true;
  afx_message_box(kFailed + path + ": " + std::strerror(errno), plat::MB_OK | plat::MB_ICONEXCLAMATION);
  return false;
}

}  // namespace

PrintCommand print_find_command() {
  for (const CommandRow& row : kCommands)
    if (std::string path = plat::process_find(row.name); !path.empty()) return {path, row.title_option};
  return {};
}

std::vector<std::string> print_command_argv(const PrintCommand& cmd, const std::string& title) {
  return {cmd.path, cmd.title_option, title};
}

bool print_send(const PrintCommand& cmd, const std::string& title, std::string_view postscript,
                std::string* error, int timeout_ms) {
  plat::ProcessOptions options;
  options.output = plat::ProcessOutput::kCapture;
  pid_t pid = plat::process_spawn(print_command_argv(cmd, title), postscript, options);
  if (pid < 0) {
    *error = cmd.path + ": " + std::strerror(errno);
    return false;
  }
  plat::ProcessStatus status;
  bool ended = plat::process_wait(pid, timeout_ms, &status);
  if (ended && status.exited_ok()) return true;
  *error = first_line(status.err);
  if (error->empty()) error->assign(status.timed_out ? cmd.path + " did not finish" : cmd.path);
  return false;
}

bool print_deliver(const CPrintInfo& info, const std::string& title) {
  std::string postscript = print_postscript(info.pages, info.layout, title, info.m_nCopies);
  if (info.print_to_file || info.command.path.empty()) return print_to_file(postscript);
  std::string error;
  if (print_send(info.command, title, postscript, &error)) return true;
  afx_message_box(kFailed + error, plat::MB_OK | plat::MB_ICONEXCLAMATION);
  return false;
}

}  // namespace ed
