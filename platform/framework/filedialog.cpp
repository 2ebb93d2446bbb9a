// The file dialog: a name field, the files of the dialog's directory that
// match its pattern, the directories to go to, and OK, which enters a
// directory, takes a new pattern, or answers a file's absolute path. The
// dialog keeps its own directory; the process's is never changed.
#include <algorithm>
#include <filesystem>
#include <system_error>
#include <vector>

#include "platform/edit.h"
#include "platform/framework/stddialogs.h"
#include "platform/framework_edit.h"

namespace plat {

namespace fs = std::filesystem;

namespace {

// Lets the user walk directories until a file name is accepted. Typed names and double-clicked
// files go through Take, which either changes the directory or the pattern and keeps the dialog
// open, or passes a file on to Accept. The state behind the lists is dir_ and pattern_; Refresh
// rebuilds the lists from them, so it has to follow a change of either. Accept writes the caller's
// string through FilePath, and only on success, so a cancelled dialog leaves it unchanged.
constexpr ResponseRow kFileDialogRows[] = {
    OnChild<&TFileDialog::FileList>(TFileDialog::ID_FLIST),
    OnChild<&TFileDialog::DirList>(TFileDialog::ID_DLIST),
};

// Folds ASCII letters alone, whatever the locale; other bytes compare as they are.
char fold(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

bool glob(const char* p, const char* pe, const char* s, const char* se) {
  while (p != pe) {
    if (*p == '*') {
      // The star tries the shortest remainder first: for "*.c" on "a.c" it tests "", then "c",
      // then ".c", which matches. The test for t == s comes before the step back, so t never
      // leaves the name.
      for (const char* t = se;; --t) {
        if (glob(p + 1, pe, t, se)) return true;
        if (t == s) return false;
      }
    }
    // The end is tested first, so *s is never read past the name; "?" needs a character too.
    if (s == se || (*p != '?' && fold(*p) != fold(*s))) return false;
    ++p, ++s;
  }
  return s == se;
}

std::string trimmed(const std::string& s) {
  size_t b = s.find_first_not_of(" \t"), e = s.find_last_not_of(" \t");
  return b == std::string::npos ? std::string() : s.substr(b, e - b + 1);
}

bool has_wildcard(const std::string& s) { return s.find_first_of("*?") != std::string::npos; }

bool less_folded(const std::string& a, const std::string& b) {
  return std::lexicographical_compare(a.begin(), a.end(), b.begin(), b.end(),
                                      [](char x, char y) { return fold(x) < fold(y); });
}

// Directory entries by kind, sorted, dot files left out.
void list_directory(const std::string& dir, const std::string& pattern, std::vector<std::string>& files,
                    std::vector<std::string>& dirs) {
  std::error_code ec;
  // Error codes replace exceptions: a directory that cannot be opened gives empty lists, and an
  // error on the way ends the loop with what was found.
  for (fs::directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec)) {
    std::string name = it->path().filename().native();
    if (name.empty() || name[0] == '.') continue;
    std::error_code kind;
    // This has its own error code, so one entry that cannot be examined does not end the loop.
    // Links to directories count as directories, and the pattern is applied to files alone.
    if (it->is_directory(kind))
      dirs.push_back(name);
    else if (filedialog_match(pattern, name))
      files.push_back(name);
  }
  std::sort(files.begin(), files.end(), less_folded);
  std::sort(dirs.begin(), dirs.end(), less_folded);
}

bool is_dir(const std::string& p) {
  std::error_code ec;
  return fs::is_directory(p, ec);
}

std::string joined(const std::string& dir, const std::string& name) {
  // An absolute name replaces the directory. The root is a case of its own, so that "/" and "a"
  // give "/a" and not "//a".
  if (!name.empty() && name[0] == '/') return name;
  return dir == "/" ? "/" + name : dir + "/" + name;
}

// A directory's absolute form with ".." and links resolved.
std::string canonical_dir(const std::string& p) {
  std::error_code ec;
  fs::path c = fs::canonical(p, ec);
  // A path that cannot be resolved comes back as it was given.
  return ec ? p : c.native();
}

void fill_list(Hwnd dlg, int id, const std::vector<std::string>& rows) {
  dialog_send_item_message(dlg, id, LB_RESETCONTENT);
  for (const std::string& r : rows) dialog_send_item_message(dlg, id, LB_ADDSTRING, 0, reinterpret_cast<LParam>(r.c_str()));
}

// Empty when nothing is selected (a negative index) or the control reports an error; the callers
// take empty as nothing to do.
std::string list_text(Hwnd dlg, int id, int index) {
  if (index < 0) return {};
  LResult n = dialog_send_item_message(dlg, id, LB_GETTEXTLEN, static_cast<WParam>(index));
  if (n < 0) return {};
  // One byte more than the length, for the terminator LB_GETTEXT writes; the resize below drops
  // it.
  std::string s(static_cast<size_t>(n) + 1, '\0');
  dialog_send_item_message(dlg, id, LB_GETTEXT, static_cast<WParam>(index), reinterpret_cast<LParam>(s.data()));
  s.resize(static_cast<size_t>(n));
  return s;
}

int list_selection(Hwnd dlg, int id) { return static_cast<int>(dialog_send_item_message(dlg, id, LB_GETCURSEL)); }

// "[name]" in the directory list is the directory "name".
std::string dir_of_row(const std::string& row) {
  // Just the outer pair goes: "[..]" gives "..", and "[[a]]" gives the directory "[a]".
  return row.size() >= 2 && row.front() == '[' && row.back() == ']' ? row.substr(1, row.size() - 2) : row;
}

}  // namespace

// One matching pattern of the list is enough, and blanks around each are ignored, as in "*.cpp;
// *.h". An empty piece matches nothing.
bool filedialog_match(const std::string& patterns, const std::string& name) {
  size_t from = 0;
  for (;;) {
    size_t semi = patterns.find(';', from);
    std::string p = trimmed(patterns.substr(from, semi == std::string::npos ? std::string::npos : semi - from));
    // Taken apart from glob, which would want a dot in the name and so leave out "Makefile".
    if (p == "*.*" || p == "*") return true;
    if (!p.empty() && glob(p.data(), p.data() + p.size(), name.data(), name.data() + name.size())) return true;
    if (semi == std::string::npos) return false;
    from = semi + 1;
  }
}

const ResponseTable TFileDialog::kResponses{&TDialog::kResponses, kFileDialogRows};

TFileDialog::TFileDialog(TWindowsObject* parent, int resource, std::string& path, TModule* module)
    : TDialog(parent, resource, fw::standard_dialog_module(parent, module, resource)), FilePath(path) {
  std::error_code ec;
  dir_ = fs::current_path(ec).native();
  // With no readable current directory the dialog starts at the root, so dir_ is still absolute.
  if (ec) dir_.assign(1, '/');
}

// Any resource other than the standard open dialog makes this behave as a save dialog.
bool TFileDialog::IsOpen() const { return Resource.name.empty() && Resource.id == SD_FILEOPEN; }

// The caller's text may name a directory, a pattern or a file, with or
// without a directory before it.
void TFileDialog::SetupWindow() {
  TDialog::SetupWindow();
  // A limit of 0 lifts the field's default limit, so long paths fit.
  SendDlgItemMsg(ID_FNAME, EM_LIMITTEXT, 0);
  std::string start = trimmed(FilePath);
  if (start.empty() && IsOpen()) start = "*.*";
  std::string whole = joined(dir_, start);
  size_t slash = start.rfind('/');
  if (!start.empty() && is_dir(whole)) {
    EnterDirectory(whole);
    start.clear();
  } else if (slash != std::string::npos && is_dir(joined(dir_, start.substr(0, slash + 1)))) {
    dir_ = canonical_dir(joined(dir_, start.substr(0, slash + 1)));
    start = start.substr(slash + 1);
  }
  if (has_wildcard(start)) pattern_ = start;
  Refresh();
  dialog_set_item_text(HWindow, ID_FNAME, !start.empty() ? start : IsOpen() ? pattern_ : std::string());
}

void TFileDialog::Refresh() {
  std::vector<std::string> files, dirs;
  list_directory(dir_, pattern_, files, dirs);
  std::vector<std::string> rows;
  if (dir_ != "/") rows.push_back("[..]");
  for (const std::string& d : dirs) rows.push_back("[" + d + "]");
  fill_list(HWindow, ID_FLIST, files);
  fill_list(HWindow, ID_DLIST, rows);
  dialog_set_item_text(HWindow, ID_FPATH, dir_);
}

void TFileDialog::EnterDirectory(const std::string& dir) {
  // Resolving here turns "/a/b/.." into "/a", so going up does not pile up ".." and the comparison
  // with "/" in Refresh works.
  dir_ = canonical_dir(dir);
  // Before the window exists only dir_ changes; SetupWindow fills the lists later.
  if (HWindow) Refresh();
}

void TFileDialog::FileList(TMessage& msg) {
  uint16_t code = msg.LP_Hi();
  std::string name = list_text(HWindow, ID_FLIST, list_selection(HWindow, ID_FLIST));
  if (name.empty()) return;
  if (code == LBN_SELCHANGE) dialog_set_item_text(HWindow, ID_FNAME, name);
  // A double click is handled as if the name had been typed, with the same checks.
  if (code == LBN_DBLCLK && Take(name)) CloseWindow(IDOK);
}

void TFileDialog::DirList(TMessage& msg) {
  uint16_t code = msg.LP_Hi();
  std::string row = list_text(HWindow, ID_DLIST, list_selection(HWindow, ID_DLIST));
  if (row.empty()) return;
  std::string dir = dir_of_row(row);
  if (code == LBN_SELCHANGE) dialog_set_item_text(HWindow, ID_FNAME, dir + "/" + pattern_);
  if (code != LBN_DBLCLK) return;
  EnterDirectory(joined(dir_, dir));
  dialog_set_item_text(HWindow, ID_FNAME, pattern_);
}

void TFileDialog::Ok(TMessage&) {
  Hwnd focus = window_get_focus();
  // With the focus in the directory list, OK enters the selected row and ignores the name field.
  // Without a selected row it goes on to the field.
  if (focus && focus == dialog_item(HWindow, ID_DLIST)) {
    std::string row = list_text(HWindow, ID_DLIST, list_selection(HWindow, ID_DLIST));
    if (!row.empty()) {
      EnterDirectory(joined(dir_, dir_of_row(row)));
      dialog_set_item_text(HWindow, ID_FNAME, pattern_);
      return;
    }
  }
  if (Take(trimmed(dialog_get_item_text(HWindow, ID_FNAME)))) CloseWindow(IDOK);
}

// A directory is entered and a pattern taken (the dialog stays); a file
// name ends the dialog when Accept agrees.
bool TFileDialog::Take(const std::string& typed) {
  if (typed.empty()) {
    message_beep(0);
    return false;
  }
  std::string whole = joined(dir_, typed);
  // Directories are tested before wildcards, so an existing directory with "*" in its name is
  // entered and not taken as a pattern.
  if (is_dir(whole)) {
    EnterDirectory(whole);
    dialog_set_item_text(HWindow, ID_FNAME, pattern_);
    return false;
  }
  size_t slash = whole.rfind('/');
  // A slash is there because dir_ is absolute. "/src/a.txt" splits into "/src" and "a.txt"; for
  // "/a.txt" the slash itself is kept as the directory.
  std::string dir = whole.substr(0, slash == 0 ? 1 : slash), name = whole.substr(slash + 1);
  if (!is_dir(dir)) {
    message_box(HWindow, "The directory " + dir + " does not exist.", Title.empty() ? "File" : Title.c_str(),
                MB_OK | MB_ICONEXCLAMATION);
    return false;
  }
  if (has_wildcard(name)) {
    // Set before EnterDirectory, whose Refresh already filters by it.
    pattern_ = name;
    EnterDirectory(dir);
    dialog_set_item_text(HWindow, ID_FNAME, pattern_);
    return false;
  }
  return Accept(canonical_dir(dir), name);
}

bool TFileDialog::Accept(const std::string& dir, std::string name) {
  std::string caption = window_get_text(HWindow);
  // Saving "notes" with the extension "txt" gives "notes.txt"; a name with a dot anywhere stays as
  // typed. This precedes the existence test, so the overwrite question is about the final path.
  if (!IsOpen() && !DefaultExt.empty() && name.find('.') == std::string::npos) name += "." + DefaultExt;
  std::string path = joined(dir, name);
  std::error_code ec;
  // An error in the lookup counts as not existing.
  bool exists = fs::exists(path, ec);
  if (IsOpen() && !exists) {
    message_box(HWindow, "The file " + path + " does not exist.", caption.c_str(), MB_OK | MB_ICONEXCLAMATION);
    return false;
  }
  if (!IsOpen() && exists && PromptOverwrite &&
      message_box(HWindow, path + " already exists.\nReplace it?", caption.c_str(),
                  MB_YESNO | MB_ICONQUESTION) != IDYES)
    return false;
  FilePath = path;
  return true;
}

}  // namespace plat
