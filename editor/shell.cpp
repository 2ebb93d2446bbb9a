// Shell registration: a shared-mime-info package for the source type and a
// desktop entry for the editor, refreshed only when their bytes change, so
// each start costs two reads.
#include "editor/shell.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <vector>

#include "editor/framework/framework.h"
#include "editor/zubedit.h"
#include "platform/ansi.h"
#include "platform/desktop_entry.h"
#include "platform/drop.h"
#include "platform/process.h"

namespace ed {
namespace {

constexpr int kToolTimeoutMs = 30000;  // a database tool that hangs is left behind
constexpr const char* kMimeFile = "mime/packages/velmora-zub.xml";
constexpr const char* kDesktopFile = "applications/velmora-zubedit.desktop";

std::string shell_env(const char* name) {
  const char* v = std::getenv(name);
  return v ? v : "";
}

// Well-formed UTF-8 with no control character: what a desktop entry can
// carry and a launcher hands back unchanged.
bool shell_path_ok(const std::string& s) {
  for (size_t i = 0; i < s.size();) {
    unsigned char c = static_cast<unsigned char>(s[i]);
    if (c < 0x20 || c == 0x7F) return false;
    int n = c < 0x80 ? 0 : (c & 0xE0) == 0xC0 ? 1 : (c & 0xF0) == 0xE0 ? 2 : (c & 0xF8) == 0xF0 ? 3 : -1;
    if (n < 0 || (n == 1 && c < 0xC2) || i + size_t(n) >= s.size()) return false;
    for (int k = 1; k <= n; ++k)
      if ((static_cast<unsigned char>(s[i + size_t(k)]) & 0xC0) != 0x80) return false;
    i += size_t(n) + 1;
  }
  return !s.empty();
}

bool shell_same_bytes(const std::string& path, const std::string& bytes) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  std::ostringstream s;
  s << in.rdbuf();
  return s.str() == bytes;
}

// Answers 1 when written, 0 when already right, -1 on failure (told).
int shell_put(const std::string& path, const std::string& bytes) {
  if (shell_same_bytes(path, bytes)) return 0;
  std::error_code ec;
  std::filesystem::create_directories(std::filesystem::path(path).parent_path(), ec);
  std::string reason;
  if (!ec && file_write_atomic(path, bytes, &reason)) return 1;
  if (ec) reason = ec.message();
  std::fprintf(stderr, "zubedit: %s cannot be written: %s\n", path.c_str(), reason.c_str());
  return -1;
}

// The tool's own messages go nowhere and its failure is ignored: the files
// are in place and the next change of theirs runs it again.
void shell_run_tool(const char* name, const std::string& dir) {
  std::string tool = plat::process_find(name);
  if (tool.empty()) return;
  pid_t pid = plat::process_spawn({tool, dir}, {});
  plat::ProcessStatus status;
  if (pid > 0) plat::process_wait(pid, kToolTimeoutMs, &status);
}

}  // namespace

std::string shell_data_home() {
  std::string data = shell_env("XDG_DATA_HOME");
  if (!data.empty() && data[0] == '/') return data;
  std::string home = shell_env("HOME");
  if (!home.empty() && home[0] == '/') return home + "/.local/share";
  return {};
}

std::string shell_mime_xml() {
  return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
         "<mime-info xmlns=\"http://www.freedesktop.org/standards/shared-mime-info\">\n"
         "  <mime-type type=\"text/x-zub\">\n"
         "    <comment>source Document</comment>\n"
         "    <glob pattern=\"*.zub\"/>\n"
         "  </mime-type>\n"
         "</mime-info>\n";
}

std::string shell_desktop_entry(const std::string& program) {
  return "[Desktop Entry]\n"
         "Type=Application\n"
         "Name=" + plat::desktop_string(plat::ansi_to_utf8(string_load(IDR_MAINFRAME))) + "\n"
         "Exec=" + plat::desktop_exec_arg(program) + " %f\n"
         "MimeType=text/x-zub;\n"
         "Terminal=false\n";
}

bool shell_register_file_types(const std::string& program) {
  if (!shell_env("ZUB_NO_DESKTOP_FILES").empty()) return false;
  std::string data = shell_data_home();
  if (data.empty() || !shell_path_ok(program)) return false;
  int mime = shell_put(data + "/" + kMimeFile, shell_mime_xml());
  int desktop = shell_put(data + "/" + kDesktopFile, shell_desktop_entry(program));
  if (mime > 0) shell_run_tool("update-mime-database", data + "/mime");
  if (desktop > 0) shell_run_tool("update-desktop-database", data + "/applications");
  return mime >= 0 && desktop >= 0;
}

}  // namespace ed

namespace ed {

void CZubEditApp::RegisterShellFileTypes() {
  std::error_code ec;
  std::string program = std::filesystem::read_symlink("/proc/self/exe", ec).string();
  if (!ec) shell_register_file_types(program);
}

void CZubEditApp::DragAcceptFiles() {
  if (m_pMainWnd) plat::window_accept_files(m_pMainWnd->m_hWnd, true);
}

}  // namespace ed
