#include "gui/dialog_builtins.h"

#include <string>

#include "core/errors.h"
#include "core/machine.h"
#include "core/ospath.h"
#include "core/register.h"
#include "core/strings.h"
#include "core/symbols.h"
#include "gui/gui_state.h"
#include "platform/dialogs.h"
#include "platform/framework.h"
#include "platform/framework_edit.h"

using namespace plat;

namespace {

constexpr unsigned kStyleOK = MB_TASKMODAL | MB_ICONEXCLAMATION | MB_OK;         // 0x2030
constexpr unsigned kStyleYN = MB_TASKMODAL | MB_ICONQUESTION | MB_YESNO;         // 0x2024
constexpr unsigned kStyleYNC = MB_TASKMODAL | MB_ICONQUESTION | MB_YESNOCANCEL;  // 0x2023

constexpr int kBoxArguments = 4;  // the title and three lines; more are dropped
constexpr size_t kInputLimit = 255;
constexpr const char* kLoadStart = "*.*";

// The three boxes report every error under the first one's name.
constexpr const char* kBoxName = "dialogOK";
constexpr const char* kInputName = "dialogInput";

std::string dialog_string(Value s) { return std::string(string_chars(s), string_length(s)); }

// A String's text, else the error under `name`.
std::string dialog_string_arg(const char* name, Value v) {
  if (!is_string(v)) error_signal(name, kErrNotString, v);
  return dialog_string(v);
}

// The framework object of the active window: a dialog opened from a Zub
// window's handler belongs to that window, one from an evaluation command
// to the Input window; none when nothing of ours is active.
TWindowsObject* dialog_owner() { return object_from_hwnd(window_get_active()); }

// Pops the whole frame of a kind-8 call whose count is wrong, then reports it.
[[noreturn]] void dialog_wrong_count(const char* name, int n) {
  for (int i = 0; i < n; ++i) data_pop();
  error_signal(name, kErrWrongArgCount, make_small(n));
}

Value dialog_file(Value arg, int resource, const char* name, const char* start) {
  if (!is_nil(arg) && !is_string(arg)) error_signal(name, kErrNotString, arg);
  // The name a program gives is DOS-style; the dialog answers a path of this system.
  std::string path = is_nil(arg) ? std::string(start) : os_path(dialog_string(arg));
  int answer = gui_application()->ExecDialog(new TFileDialog(dialog_owner(), resource, path));
  return answer == IDOK ? string_from_bytes(path) : nil;
}

// What a box shows, taken off the data stack.
struct BoxText {
  bool has_caption = false;
  std::string caption, text;
};

// The lines are popped last first and checked in that order, then the title.
BoxText dialog_box_pop() {
  int n = stack_frame_count();
  data_pop();
  if (n == 0) dialog_wrong_count(kBoxName, 0);
  for (; n > kBoxArguments; --n) data_pop();
  std::string lines[kBoxArguments - 1];
  for (int i = n - 2; i >= 0; --i) lines[i] = dialog_string_arg(kBoxName, data_pop());
  BoxText box;
  Value title = data_pop();
  if (!is_nil(title)) {
    box.caption = dialog_string_arg(kBoxName, title);
    box.has_caption = true;
  }
  for (int i = 0; i < n - 1; ++i) box.text += lines[i] + "\n";
  return box;
}

// A task-modal box with no owner; a nil title leaves the layer's caption.
int dialog_box_run(unsigned style) {
  BoxText box = dialog_box_pop();
  return message_box(0, box.text, box.has_caption ? box.caption.c_str() : nullptr, style);
}

}  // namespace

Value dialog_load(Value pattern) { return dialog_file(pattern, SD_FILEOPEN, "loadFile", kLoadStart); }

Value dialog_save(Value name) { return dialog_file(name, SD_FILESAVE, "saveFileAs", ""); }

Value dialog_ok(NativeSelf) {
  dialog_box_run(kStyleOK);
  return nil;
}

Value dialog_yn(NativeSelf) { return symbol_intern(dialog_box_run(kStyleYN) == IDYES ? "yes" : "no"); }

Value dialog_ync(NativeSelf) {
  int answer = dialog_box_run(kStyleYNC);
  return symbol_intern(answer == IDYES ? "yes" : answer == IDNO ? "no" : "cancel");
}

Value dialog_input(NativeSelf) {
  int n = stack_frame_count();
  data_pop();
  if (n != 2 && n != 3) dialog_wrong_count(kInputName, n);
  std::string buffer;
  if (n == 3) {
    // A text the field could not hold is refused with the same message.
    Value initial = data_pop();
    if (!is_string(initial) || string_length(initial) > kInputLimit) error_signal(kInputName, kErrNotString, initial);
    buffer = dialog_string(initial);
  }
  std::string prompt = dialog_string_arg(kInputName, data_pop());
  std::string title = dialog_string_arg(kInputName, data_pop());
  int answer =
      gui_application()->ExecDialog(new TInputDialog(dialog_owner(), title, prompt, buffer, kInputLimit));
  return answer == IDOK ? string_from_bytes(buffer) : nil;
}

void dialog_builtins_register() {
  static const NativeRow rows[] = {
      NATIVE_ROW("dialogLoad", kSubr1, dialog_load), NATIVE_ROW("dialogSave", kSubr1, dialog_save),
      NATIVE_ROW("dialogOK", kSubrN, dialog_ok),     NATIVE_ROW("dialogYN", kSubrN, dialog_yn),
      NATIVE_ROW("dialogYNC", kSubrN, dialog_ync),   NATIVE_ROW("dialogInput", kSubrN, dialog_input),
  };
  register_builtins(rows);
}
