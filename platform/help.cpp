// The help seam: each request starts a new viewer on the file, with an
// argument vector, so a key or a file name is never read by a shell.
#include "platform/help.h"

#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>

#include "platform/process.h"

namespace plat {
namespace {

std::function<void(const HelpCall&)>& hook() {
  static std::function<void(const HelpCall&)> h;
  return h;
}

// $ZUB_HELP_VIEWER when absolute, else zubhelp beside the running program.
std::string help_viewer() {
  const char* env = std::getenv("ZUB_HELP_VIEWER");
  if (env && env[0] == '/') return env;
  std::error_code ec;
  std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe", ec);
  if (ec) return {};
  return (exe.parent_path() / "zubhelp").string();
}

bool help_argv(const std::string& viewer, const std::string& file, unsigned command, const std::string& data,
               std::vector<std::string>* argv) {
  switch (command) {
    case HELP_PARTIALKEY: *argv = {viewer, "-k", data, "--", file}; return true;
    case HELP_INDEX: *argv = {viewer, "-i", "--", file}; return true;
    case HELP_CONTEXT: *argv = {viewer, "-c", data, "--", file}; return true;
    case HELP_HELPONHELP: *argv = {viewer, "-u"}; return true;
  }
  return false;
}

bool help_fail(const std::string& what, const char* reason) {
  std::fprintf(stderr, "help: %s: %s\n", what.c_str(), reason);
  return false;
}

}  // namespace

void help_set_hook(std::function<void(const HelpCall&)> h) { hook() = std::move(h); }

bool help_request(const std::string& file, unsigned command, const std::string& data) {
  if (hook()) hook()(HelpCall{file, command, data});
  process_reap();
  std::string viewer = help_viewer();
  std::vector<std::string> argv;
  if (viewer.empty()) return help_fail("zubhelp", "no viewer");
  if (!help_argv(viewer, file, command, data, &argv)) return help_fail(viewer, "unknown request");
  if (process_spawn(argv, {}, {ProcessOutput::kNull, true}) < 0) return help_fail(viewer, std::strerror(errno));
  return true;
}

}  // namespace plat
