// An edit window bound to a file: New, Open, Save and Save As, the offer to
// save modified text, and reading and writing byte for byte. A save goes to
// a temporary file beside the target, flushed and renamed over it, so a
// failed save never loses the old file.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstring>

#include "platform/atomic_file.h"
#include "platform/controls/edit_model.h"
#include "platform/edit.h"
#include "platform/framework/stddialogs.h"
#include "platform/framework_edit.h"

namespace plat {

namespace {

// Ties the editor's text to FileName, which is empty while the text is untitled. New, Open and
// closing first pass CanClear, which may save and goes on only when the changes were written or
// given up. Loading runs through ReplaceWith, which reads the whole file before it touches the
// editor or the name. Saving ends in Write, which resets the editor's modified flag on success;
// CanClear relies on that flag.
constexpr ResponseRow kFileWindowRows[] = {
    OnCommand<&TFileWindow::CMFileNew>(CM_FILENEW),       OnCommand<&TFileWindow::CMFileOpen>(CM_FILEOPEN),
    OnCommand<&TFileWindow::CMFileSave>(CM_FILESAVE),     OnCommand<&TFileWindow::CMFileSaveAs>(CM_FILESAVEAS),
    OnCommand<&TFileWindow::CMExit>(CM_EXIT),
};

constexpr const char* kUntitled = "Untitled";

// Reads errno, so call it before anything else can change it.
std::string reason() { return std::strerror(errno); }


}  // namespace

const ResponseTable TFileWindow::kResponses{&TEditWindow::kResponses, kFileWindowRows};

TFileWindow::TFileWindow(TWindowsObject* parent, const std::string& title, const std::string& file_name,
                         TModule* module)
    : TEditWindow(parent, title, module), FileName(file_name) {}

// A file that cannot be read leaves the window empty and untitled.
void TFileWindow::SetupWindow() {
  TEditWindow::SetupWindow();
  if (FileName.empty()) return;
  std::string path = FileName;
  // Cleared until the read succeeds and SetFileName puts it back, so a failed read does not leave
  // an empty editor tied to that file.
  FileName.clear();
  if (!ReplaceWith(path)) SetCaption(kUntitled);
}

void TFileWindow::SetFileName(const std::string& path) {
  FileName = path;
  SetCaption(path.empty() ? kUntitled : path);
}

bool TFileWindow::CanClear() {
  if (!Editor->HWindow || !Editor->IsModified()) return true;
  std::string name = FileName.empty() ? kUntitled : FileName;
  std::string caption = HWindow ? window_get_text(HWindow) : Title;
  int answer = message_box(HWindow, name + " has changed.\nSave the changes?", caption.c_str(),
                           MB_YESNOCANCEL | MB_ICONQUESTION);
  // Yes is enough only if the save succeeds: a cancelled Save As or a failed write also stops the
  // caller.
  if (answer == IDYES) return Save();
  // Cancel, or a box that gave no answer, keeps the text.
  return answer == IDNO;
}

bool TFileWindow::CanClose() { return TEditWindow::CanClose() && CanClear(); }

void TFileWindow::NewFile() {
  if (!CanClear()) return;
  Editor->SetText("");
  SetFileName("");
}

void TFileWindow::Open() {
  if (!CanClear()) return;
  // Goes in as the dialog's starting pattern and comes back as the chosen file's path.
  std::string path = "*.*";
  if (fw::exec_dialog(this, new TFileDialog(this, SD_FILEOPEN, path)) == IDOK) ReplaceWith(path);
}

bool TFileWindow::Save() {
  if (IsNewFile()) return SaveAs();
  return Write(FileName);
}

bool TFileWindow::SaveAs() {
  std::string path = FileName;
  auto* dialog = new TFileDialog(this, SD_FILESAVE, path);
  dialog->PromptOverwrite = true;
  // The name changes only after the write, so a failed Save As leaves the window with its old
  // file.
  if (fw::exec_dialog(this, dialog) != IDOK || !Write(path)) return false;
  SetFileName(path);
  return true;
}

// Appends to text, so the caller passes an empty string; after a failure it may hold part of the
// file and is to be dropped.
bool TFileWindow::Read(const std::string& path, std::string& text) {
  auto refuse = [&](const std::string& why) {
    message_box(HWindow, why, "File error", MB_OK | MB_ICONEXCLAMATION);
    return false;
  };
  // The reason is put into the message before the box is shown and before closer closes the file,
  // as both could change errno.
  auto cannot = [&] { return refuse("Cannot read " + path + ":\n" + reason()); };
  auto too_large = [&] { return refuse(path + " is too large to open."); };
  int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return cannot();
  struct Close {
    int fd;
    ~Close() { close(fd); }
  } closer{fd};
  struct stat st {};
  if (fstat(fd, &st) != 0) return cannot();
  // Opening a directory for reading succeeds, so it is turned away here, with errno set for the
  // message.
  if (S_ISDIR(st.st_mode)) {
    errno = EISDIR;
    return cannot();
  }
  uint64_t most = edit_capacity();
  // Refuses a large file before reading any of it. Only a regular file's size is used; pipes and
  // devices are held to the limit in the loop.
  if (S_ISREG(st.st_mode) && static_cast<uint64_t>(st.st_size) > most) return too_large();
  char buf[1 << 16];
  for (;;) {
    ssize_t n = ::read(fd, buf, sizeof buf);
    // A signal interrupted the read before any data came, so it is tried again.
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return cannot();
    if (n == 0) break;
    text.append(buf, static_cast<size_t>(n));
    if (text.size() > most) return too_large();  // grew while read, or no size to go by
  }
  return true;
}

bool TFileWindow::ReplaceWith(const std::string& path) {
  std::string text;
  if (!Read(path, text)) return false;
  // The editor can still refuse the text; the window then keeps its file name.
  if (!Editor->SetText(text)) {
    message_box(HWindow, path + " is too large to open.", "File error", MB_OK | MB_ICONEXCLAMATION);
    return false;
  }
  SetFileName(path);
  return true;
}

bool TFileWindow::Write(const std::string& path) {
  if (!file_write_atomic(path, edit_text(Editor->HWindow))) {
    message_box(HWindow, "Cannot write " + path + ":\n" + reason(), "File error", MB_OK | MB_ICONEXCLAMATION);
    return false;
  }
  Editor->ClearModify();
  return true;
}

void TFileWindow::CMExit(TMessage&) {
  TApplication* app = GetApplication();
  // Closes the main window even when this one is its child, so the main window's CanClose decides,
  // and with it the children's.
  if (app && app->MainWindow) app->MainWindow->CloseWindow();
}

}  // namespace plat
