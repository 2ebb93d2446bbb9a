#include "core/services.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <string_view>

#include "core/errors.h"
#include "core/host.h"
#include "core/ospath.h"
#include "core/register.h"
#include "core/state.h"
#include "core/strings.h"
#include "core/symbols.h"

namespace {

constexpr char kDrive = 'C';  // this system has one file tree: it is drive C
constexpr size_t kLibraryNameMax = 9;  // the name and ".DLL" fit 14 bytes
constexpr size_t kHelpFileMax = 199;
constexpr size_t kHelpKeywordMax = 49;
constexpr size_t kMediaCommandMax = 149;
constexpr size_t kMediaReplyLength = 99;  // of the 100-byte reply buffer

const char* services_string_arg(const char* who, Value v) {
  if (!is_string(v)) error_signal(who, kErrNotString, v);
  return string_chars(v);
}

std::string services_cut(const char* text, size_t max) { return std::string(text, ::strnlen(text, max)); }

// A library is a file or a folder of pictures (NAME.DLL/).
bool services_library_exists(const std::string& path) {
  struct stat st;
  return ::stat(path.c_str(), &st) == 0 && (S_ISREG(st.st_mode) || S_ISDIR(st.st_mode));
}

// The local time, once, with the hundredths of its second.
std::tm services_now(int* hundredths) {
  timespec ts{};
  ::clock_gettime(CLOCK_REALTIME, &ts);
  std::tm t{};
  ::localtime_r(&ts.tv_sec, &t);
  *hundredths = static_cast<int>(ts.tv_nsec / 10000000);
  return t;
}

std::string services_current_directory() {
  char buffer[4096];
  return ::getcwd(buffer, sizeof buffer) ? std::string(buffer) : std::string("/");
}

}  // namespace

std::string services_format_time(const std::tm& t, int hundredths) {
  char text[48];
  std::snprintf(text, sizeof text, "%2d:%02d:%02d.%02d", t.tm_hour, t.tm_min, t.tm_sec, hundredths);
  return text;
}

std::string services_format_date(const std::tm& t) {
  char text[48];
  std::snprintf(text, sizeof text, "%2d.%02d.%04d", t.tm_mday, t.tm_mon + 1, t.tm_year + 1900);
  return text;
}

std::string services_dos_directory(const std::string& cwd) {
  std::string dos{kDrive, ':', '\\'};
  size_t start = cwd.find_first_not_of('/');
  if (start == std::string::npos) return dos;
  size_t end = cwd.find_last_not_of('/') + 1;
  for (size_t i = start; i < end; ++i) dos += cwd[i] == '/' ? '\\' : cwd[i];
  return dos;
}

Value services_beep() {
  if (interp.host) interp.host->beep();
  return nil;
}

Value services_directory() { return string_from_cstr(services_dos_directory(services_current_directory()).c_str()); }

Value services_time() {
  int hundredths = 0;
  std::tm t = services_now(&hundredths);
  return string_from_cstr(services_format_time(t, hundredths).c_str());
}

Value services_date() {
  int hundredths = 0;
  std::tm t = services_now(&hundredths);
  return string_from_cstr(services_format_date(t).c_str());
}

// There are no code libraries here: a library "loads" when its file or
// folder exists, and the table keeps its path for the pictures' resource
// search.
Value services_loadlibrary(Value name) {
  std::string base = services_string_arg("loadlibrary", name);
  if (base.size() > kLibraryNameMax) return nil;  // its name would not fit: it cannot be loaded
  std::string file = base + ".DLL";
  std::string path = os_path(file);
  if (!services_library_exists(path)) return nil;
  if (interp.loaded_library_count >= kMaxLoadedLibraries) error_signal(nil, msg::kTooManyLibraries, nil);
  interp.loaded_libraries[interp.loaded_library_count++] = path;
  return string_from_cstr(file.c_str());
}

int services_loaded_library_count() { return interp.loaded_library_count; }

const std::string& services_loaded_library(int i) { return interp.loaded_libraries.at(i); }

Value services_help(Value file, Value keyword) {
  Value who = symbol_intern("Help");
  const char* converted = interp.hooks.help_path_convert ? interp.hooks.help_path_convert(file, who)
                                                   : services_string_arg("Help", file);
  std::string path = services_cut(converted, kHelpFileMax);
  std::string key = services_cut(services_string_arg("Help", keyword), kHelpKeywordMax);
  if (interp.host) {
    if (key.empty()) interp.host->help(path, Host::HelpCommand::kIndex, {});
    else interp.host->help(path, Host::HelpCommand::kPartialKey, key);
  }
  return file;
}

// The reply buffer outlives the command: a failed command answers what an
// earlier one left there.
Value services_mci_send(Value command) {
  std::string text = services_cut(services_string_arg("mciSend", command), kMediaCommandMax);
  if (interp.host) interp.host->media_command(text, std::span<char>(interp.media_reply, kMediaReplyLength));
  interp.media_reply[sizeof interp.media_reply - 1] = '\0';
  return string_from_cstr(interp.media_reply);
}

void help_init() {
  static const NativeRow rows[] = {
      NATIVE_ROW("Help", kSubr2, services_help),
      NATIVE_ROW("mciSend", kSubr1, services_mci_send),
  };
  register_builtins(rows);
}
