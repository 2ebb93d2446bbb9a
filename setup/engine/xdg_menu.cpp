// Menu folder, launchers and merged menu, as the desktop menu standards
// lay them out.
#include "setup/engine/xdg_menu.h"

#include <sys/stat.h>

#include <cerrno>
#include <algorithm>
#include <cstdlib>
#include <initializer_list>

#include "platform/ansi.h"
#include "platform/desktop_entry.h"
#include "setup/engine/atomic_file.h"

namespace {

// Carries out program-group commands by writing desktop menu files. The text goes through
// xdg_parse, which splits it into commands, and xdg_groups, which collects them into groups of
// items; Execute then writes a directory entry, a launcher per item and a menu file for each
// group. Nothing is written unless the whole text was understood. File names come from the vendor
// prefix and a slug, so the same command leads to the same files on a later run.
constexpr const char* kVendor = "velmora-";

std::string xdg_trim(std::string_view s) {
  size_t a = s.find_first_not_of(" \t");
  if (a == std::string_view::npos) return "";
  size_t b = s.find_last_not_of(" \t");
  return std::string(s.substr(a, b - a + 1));
}

// Parameters of one command, between its parentheses.
bool xdg_params(std::string_view text, std::vector<std::string>* out) {
  std::string cur;
  bool quoted = false, was_quoted = false;
  // Quotes keep commas and outer blanks; an unquoted parameter is trimmed. The text a ,"b, c"
  // gives the two parameters a and b, c.
  auto flush = [&] {
    out->push_back(was_quoted ? cur : xdg_trim(cur));
    cur.clear();
    was_quoted = false;
  };
  for (char c : text) {
    if (c == '"') {
      quoted = !quoted;
      was_quoted = true;
    } else if (c == ',' && !quoted) {
      flush();
    } else {
      cur += c;
    }
  }
  if (quoted) return false;
  // The last parameter has no comma after it. Empty text therefore gives one empty parameter,
  // which xdg_groups refuses.
  flush();
  return true;
}

// Lower case letters and digits; anything else a '-'.
std::string xdg_slug(std::string_view s) {
  std::string out;
  for (char c : s) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c + 32);
    // One character out for each one in: "Zub 4.7" becomes "zub-4-7".
    out += (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') ? c : '-';
  }
  return out;
}

struct XdgEscape {
  char c;
  const char* as;
};

// A single pass over the input, so the "&" that starts a replacement is not escaped again.
std::string xdg_escape(std::string_view s, std::initializer_list<XdgEscape> table) {
  std::string out;
  for (char c : s) {
    const XdgEscape* e = std::find_if(table.begin(), table.end(), [c](const XdgEscape& x) { return x.c == c; });
    if (e != table.end())
      out += e->as;
    else
      out += c;
  }
  return out;
}

// A Desktop Entry string value.
std::string xdg_string(std::string_view s) { return plat::desktop_string(s); }

std::string xdg_xml(std::string_view s) {
  return xdg_escape(s, {{'&', "&amp;"}, {'<', "&lt;"}, {'>', "&gt;"}, {'"', "&quot;"}, {'\'', "&apos;"}});
}

// An absolute HOME-relative default for an unset or relative variable.
std::string xdg_base(const char* var, const char* fallback) {
  const char* v = std::getenv(var);
  if (v && v[0] == '/') return v;
  // HOME must be set here, since a null pointer cannot make a string; xdg_menu_server_open checks
  // it first.
  return std::string(std::getenv("HOME")) + fallback;
}

// Makes the missing directories of `dir`, each 0700.
int xdg_mkdirs(const std::string& dir) {
  // Starting at 1 skips the root: "/a/b" makes "/a", then "/a/b". A name that exists is accepted
  // whatever it is; if it is a plain file, the next step inside it fails.
  for (size_t i = 1; i <= dir.size(); ++i) {
    if (i != dir.size() && dir[i] != '/') continue;
    std::string part = dir.substr(0, i);
    if (mkdir(part.c_str(), 0700) != 0 && errno != EEXIST) return errno;
  }
  return 0;
}

struct XdgItem {
  std::string path, name, id;
};

struct XdgGroup {
  std::string name, slug;
  std::vector<XdgItem> items;
};

XdgItem xdg_item(const std::string& path) {
  XdgItem item;
  item.path = path;
  item.name = path.substr(path.rfind('/') + 1);
  size_t dot = item.name.rfind('.');
  // A dot in first place does not start an extension. "/opt/v/lisezmoi.txt" gets the name
  // "lisezmoi.txt" and the id "velmora-lisezmoi.desktop".
  std::string stem = dot == std::string::npos || dot == 0 ? item.name : item.name.substr(0, dot);
  item.id = kVendor + xdg_slug(stem) + ".desktop";
  return item;
}

std::string xdg_launcher(const XdgItem& item) {
  struct stat st;
  // An execute bit for owner, group or others is enough. A file that is missing or not executable
  // gets a launcher that opens it through xdg-open.
  bool program = stat(item.path.c_str(), &st) == 0 && S_ISREG(st.st_mode) && (st.st_mode & 0111);
  std::string s = "[Desktop Entry]\nType=Application\nName=" + xdg_string(plat::ansi_to_utf8(item.name)) + "\n";
  if (program) {
    // The minimum of 1 keeps the "/" for a program directly in the root, where rfind gives 0.
    std::string dir = item.path.substr(0, std::max<size_t>(item.path.rfind('/'), 1));
    s += "Exec=" + xdg_exec_arg(item.path) + "\n";
    // The program finds its init file in its working directory.
    s += "Path=" + xdg_string(dir) + "\n";
  } else {
    s += "Exec=xdg-open " + xdg_exec_arg(item.path) + "\n";
  }
  s += "Terminal=false\n";
  return s;
}

std::string xdg_directory_entry(const XdgGroup& g) {
  return "[Desktop Entry]\nType=Directory\nName=" + xdg_string(plat::ansi_to_utf8(g.name)) + "\n";
}

std::string xdg_menu(const XdgGroup& g) {
  // The outer name has to be that of the desktop's own top menu for the two to merge. The
  // Directory and Filename entries refer to files by name, so they must match the names Execute
  // writes.
  std::string s =
      "<!DOCTYPE Menu PUBLIC \"-//freedesktop//DTD Menu 1.0//EN\"\n"
      " \"http://www.freedesktop.org/standards/menu-spec/menu-1.0.dtd\">\n"
      "<Menu>\n  <Name>Applications</Name>\n  <Menu>\n    <Name>" +
      xdg_xml(plat::ansi_to_utf8(g.name)) + "</Name>\n    <Directory>" + kVendor + g.slug +
      ".directory</Directory>\n    <Include>\n";
  for (const XdgItem& item : g.items) s += "      <Filename>" + xdg_xml(item.id) + "</Filename>\n";
  s += "    </Include>\n  </Menu>\n</Menu>\n";
  return s;
}

// The commands as groups of items; false for anything not understood.
bool xdg_groups(const std::vector<XdgCommand>& commands, std::vector<XdgGroup>* groups) {
  for (const XdgCommand& c : commands) {
    // Refusing an empty parameter here is what allows p[0] and p.back() to be read below.
    if (c.params.size() != 1 || c.params[0].empty()) return false;
    const std::string& p = c.params[0];
    if (c.name == "CreateGroup") {
      groups->push_back({p, xdg_slug(p), {}});
    } else if (c.name == "AddItem") {
      // An item joins the latest group, so a CreateGroup must come before it. A final "/" would
      // leave the item without a name.
      if (groups->empty() || p[0] != '/' || p.back() == '/') return false;
      groups->back().items.push_back(xdg_item(p));
    } else {
      return false;
    }
  }
  return true;
}

// Written only when it differs, so a second run changes no file's time.
bool xdg_put(const std::string& dir, const std::string& name, const std::string& text) {
  if (xdg_mkdirs(dir) != 0) return false;
  std::string path = dir + "/" + name;
  std::string old;
  if (file_read_all(path, &old) == 0 && old == text) return true;
  return atomic_write(path, text, 0644) == 0;
}

}  // namespace

// On false, out may already hold the commands read before the bad one, so the caller must discard
// it.
bool xdg_parse(std::string_view text, std::vector<XdgCommand>* out) {
  size_t i = 0;
  auto skip = [&] {
    while (i < text.size() && (text[i] == ' ' || text[i] == '\t' || text[i] == '\r' || text[i] == '\n')) ++i;
  };
  skip();
  if (i == text.size()) return false;
  while (i < text.size()) {
    if (text[i] != '[') return false;
    size_t open = text.find('(', i);
    if (open == std::string_view::npos) return false;
    XdgCommand c;
    c.name = xdg_trim(text.substr(i + 1, open - i - 1));
    if (c.name.empty()) return false;
    // The closing parenthesis outside quotes.
    size_t j = open + 1;
    bool quoted = false;
    // A ")" inside quotes does not end the command.
    for (; j < text.size() && (quoted || text[j] != ')'); ++j)
      if (text[j] == '"') quoted = !quoted;
    // The "]" must follow directly. The bounds test covers both a missing ")" and a text that ends
    // right after it.
    if (j + 1 >= text.size() || text[j + 1] != ']') return false;
    if (!xdg_params(text.substr(open + 1, j - open - 1), &c.params)) return false;
    out->push_back(std::move(c));
    // For "[AddItem(/a)]" open is 8 and j is 11, so i becomes 13, the end of the text.
    i = j + 2;
    skip();
  }
  return true;
}

std::string xdg_exec_arg(std::string_view arg) { return plat::desktop_exec_arg(arg); }

XdgMenuServer::XdgMenuServer(std::string data_home, std::string config_home)
    : DdeServer("PROGMAN", "PROGMAN"), data_home_(std::move(data_home)), config_home_(std::move(config_home)) {}

bool XdgMenuServer::Execute(std::string_view command) {
  std::vector<XdgCommand> commands;
  std::vector<XdgGroup> groups;
  if (!xdg_parse(command, &commands) || !xdg_groups(commands, &groups)) return false;
  bool ok = true;
  for (const XdgGroup& g : groups) {
    // The call stands before "&& ok" so that each file is still tried after an earlier failure,
    // while one failure makes the answer false. The menu file goes last, after the files it names.
    ok = xdg_put(data_home_ + "/desktop-directories", kVendor + g.slug + ".directory",
                 xdg_directory_entry(g)) && ok;
    for (const XdgItem& item : g.items)
      ok = xdg_put(data_home_ + "/applications", item.id, xdg_launcher(item)) && ok;
    ok = xdg_put(config_home_ + "/menus/applications-merged", kVendor + g.slug + ".menu", xdg_menu(g)) && ok;
  }
  return ok;
}

std::unique_ptr<XdgMenuServer> xdg_menu_server_open() {
  const char* off = std::getenv("ZUB_NO_DESKTOP_FILES");
  const char* home = std::getenv("HOME");
  // HOME must be absolute even when both XDG variables are set. The caller has to expect nullptr,
  // which means that no server is there to answer.
  if ((off && *off) || !home || home[0] != '/') return nullptr;
  return std::make_unique<XdgMenuServer>(xdg_base("XDG_DATA_HOME", "/.local/share"),
                                         xdg_base("XDG_CONFIG_HOME", "/.config"));
}
