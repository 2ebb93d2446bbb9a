// The profile file (sections of key=value lines, other lines kept as they
// are) and the recent file list kept in it.
#include <sys/stat.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>

#include "editor/framework/framework.h"

namespace ed {
namespace {

// Loads a settings file into a flat list of lines, each tagged with its section, so an edit
// touches one entry and a save writes the others back in order. An edit that changes something
// rewrites the whole file at once. The recent list sits on top: it keeps its paths in memory,
// newest first, copies them to numbered keys after each change and rebuilds its block of menu
// items from memory. ReadList has to run before the first Add, or the stored entries are
// overwritten.
const char kSection[] = "Recent File List";

std::string trimmed(const std::string& s) {
  size_t a = s.find_first_not_of(" \t"), b = s.find_last_not_of(" \t");
  return a == std::string::npos ? "" : s.substr(a, b - a + 1);
}

bool same_key(const std::string& a, const std::string& b) {
  if (a.size() != b.size()) return false;
  // tolower needs an unsigned char value, so bytes of 0x80 and up are cast before the call.
  for (size_t i = 0; i < a.size(); ++i)
    if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i])))
      return false;
  return true;
}

// Menu text: '&' doubled, TAB and 0x08 as spaces.
std::string menu_text(const std::string& path) {
  std::string out;
  for (char c : path) {
    // A single '&' would mark the next letter as the mnemonic, so "A&B.c" becomes "A&&B.c".
    if (c == '&') out += "&&";
    else if (c == '\t' || c == '\b') out += ' ';
    else out += c;
  }
  return out;
}

}  // namespace

// An empty XDG_CONFIG_HOME counts as unset and HOME is tried, but a relative one gives "" at once.
// A Profile made with "" starts empty and lives in memory.
std::string Profile::DefaultPath(const std::string& folder, const std::string& file) {
  const char* xdg = std::getenv("XDG_CONFIG_HOME");
  if (xdg && *xdg) return xdg[0] == '/' ? std::string(xdg) + "/" + folder + "/" + file : "";
  const char* home = std::getenv("HOME");
  if (home && home[0] == '/') return std::string(home) + "/.config/" + folder + "/" + file;
  return "";
}

Profile::Profile(std::string path) : path_(std::move(path)) {
  if (path_.empty()) return;
  std::ifstream in(path_, std::ios::binary);
  std::string line, section;
  while (std::getline(in, line)) {
    // Files with CRLF ends are accepted; Save writes plain LF.
    if (!line.empty() && line.back() == '\r') line.pop_back();
    std::string t = trimmed(line);
    if (!t.empty() && t[0] == '[' && t.back() == ']') {
      section = t.substr(1, t.size() - 2);
      lines_.push_back({section, "", line});
      continue;
    }
    size_t eq = line.find('=');
    if (eq == std::string::npos || t.empty() || t[0] == ';') {
      lines_.push_back({section, "", line});
      continue;
    }
    // The key is trimmed but the value is not: "Tab = 4" is held as "Tab" and " 4", and is saved
    // as "Tab= 4".
    lines_.push_back({section, trimmed(line.substr(0, eq)), line.substr(eq + 1)});
  }
}

// The first match wins, and a missing key reads the same as an empty value.
std::string Profile::Get(const std::string& section, const std::string& key) const {
  for (const Line& l : lines_)
    if (!l.key.empty() && same_key(l.section, section) && same_key(l.key, key)) return l.text;
  return "";
}

bool Profile::Set(const std::string& section, const std::string& key, const std::string& value) {
  for (Line& l : lines_)
    if (!l.key.empty() && same_key(l.section, section) && same_key(l.key, key)) {
      // An unchanged value costs no write, which matters to WriteList, since it sets each slot
      // again.
      if (l.text == value) return true;
      l.text = value;
      return Save();
    }
  // After the section's last line, or a new section at the end.
  size_t at = lines_.size();
  bool found = false;
  // The header carries its own section name, so a section without keys is found too. If its last
  // line is at index 4, the new key goes in at 5.
  for (size_t i = 0; i < lines_.size(); ++i)
    if (same_key(lines_[i].section, section)) at = i + 1, found = true;
  if (!found) lines_.push_back({section, "", "[" + section + "]"}), at = lines_.size();
  lines_.insert(lines_.begin() + static_cast<long>(at), Line{section, key, value});
  return Save();
}

bool Profile::Remove(const std::string& section, const std::string& key) {
  for (size_t i = 0; i < lines_.size(); ++i)
    if (!lines_[i].key.empty() && same_key(lines_[i].section, section) && same_key(lines_[i].key, key)) {
      lines_.erase(lines_.begin() + static_cast<long>(i));
      return Save();
    }
  return true;
}

// The mkdir results are ignored because folders that exist make it fail; a real problem shows up
// in the write below. A failed write is reported once per Profile, though each one returns false.
bool Profile::Save() {
  if (path_.empty()) return true;
  std::string out;
  for (const Line& l : lines_) out += (l.key.empty() ? l.text : l.key + "=" + l.text) + "\n";
  std::string dir = path_.substr(0, path_.rfind('/'));
  // The folder and its parents, private to the user.
  for (size_t p = 1; p <= dir.size(); ++p)
    if (p == dir.size() || dir[p] == '/') mkdir(dir.substr(0, p).c_str(), 0700);
  std::string reason;
  if (file_write_atomic(path_, out, &reason)) return true;
  if (warned_) return false;
  warned_ = true;
  std::fprintf(stderr, "zubedit: cannot write %s: %s\n", path_.c_str(), reason.c_str());
  return false;
}

// ---- Recent files.

CRecentFileList::CRecentFileList(Profile* profile) : profile_(profile) {}

void CRecentFileList::ReadList() {
  paths_.clear();
  for (int i = 1; i <= kSize; ++i) {
    std::string p = profile_->Get(kSection, "File" + std::to_string(i));
    // Gaps close up: with File1 and File3 stored, the second becomes entry 1.
    if (!p.empty()) paths_.push_back(p);
  }
}

void CRecentFileList::WriteList() {
  for (int i = 0; i < kSize; ++i) {
    std::string key = "File" + std::to_string(i + 1);
    // Slots past the end are removed, or a shortened list would get its old entries back at the
    // next ReadList.
    if (i < static_cast<int>(paths_.size())) profile_->Set(kSection, key, paths_[i]);
    else profile_->Remove(kSection, key);
  }
}

void CRecentFileList::Add(const std::string& path) {
  // A line break in a path would split its entry in the line-based file.
  if (path.find_first_of("\r\n") != std::string::npos) return;
  // Erasing first moves a known path instead of doubling it: a, b, c with b added gives b, a, c.
  std::erase(paths_, path);
  paths_.insert(paths_.begin(), path);
  if (paths_.size() > kSize) paths_.resize(kSize);
  WriteList();
}

void CRecentFileList::Remove(int index) {
  if (index < 0 || index >= static_cast<int>(paths_.size())) return;
  paths_.erase(paths_.begin() + index);
  WriteList();
}

// Finds the entries (or the greyed placeholder) in the menu or its popups
// and puts the list in their place.
void CRecentFileList::UpdateMenu(uint32_t menu) const {
  for (int pos = 0; pos < plat::menu_item_count(menu); ++pos) {
    int id = plat::menu_get_item_id(menu, pos);
    // An id of -1 marks a popup, which is searched in turn.
    if (id == -1) {
      UpdateMenu(plat::menu_get_sub_menu(menu, pos));
      continue;
    }
    if (id < ID_FILE_MRU_FILE1 || id >= ID_FILE_MRU_FILE1 + kSize) continue;
    // Each deletion moves the next item to pos, so pos stays put and ends as the insertion point.
    while (pos < plat::menu_item_count(menu)) {
      int next = plat::menu_get_item_id(menu, pos);
      if (next < ID_FILE_MRU_FILE1 || next >= ID_FILE_MRU_FILE1 + kSize) break;
      plat::menu_delete(menu, pos, plat::MF_BYPOSITION);
    }
    if (paths_.empty()) {
      // The placeholder takes the first recent file id so that the next update can find the spot
      // again.
      plat::menu_insert(menu, pos, plat::MF_BYPOSITION | plat::MF_STRING | plat::MF_GRAYED, ID_FILE_MRU_FILE1,
                        "Recent File");
      return;
    }
    for (size_t i = 0; i < paths_.size(); ++i)
      plat::menu_insert(menu, pos + static_cast<int>(i), plat::MF_BYPOSITION | plat::MF_STRING,
                        ID_FILE_MRU_FILE1 + static_cast<uint32_t>(i),
                        "&" + std::to_string(i + 1) + " " + menu_text(paths_[i]));
    return;
  }
}

}  // namespace ed
