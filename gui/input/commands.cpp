// The Input window's evaluation commands and the editor's command message.
// An evaluation reads a copy of the text taken when it starts, so nothing
// done to the editor meanwhile moves what the reader reads; an evaluation
// started inside another (Inspecteur from the menu) keeps the outer one's
// reading as it was.
#include <optional>

#include "core/errors.h"
#include "core/eval.h"
#include "core/gc.h"
#include "core/load.h"
#include "core/memory.h"
#include "core/printer.h"
#include "core/reader.h"
#include "core/state.h"
#include "core/strings.h"
#include "core/symbols.h"
#include "gui/input/inputwin.h"
#include "platform/edit.h"
#include "platform/framework/stddialogs.h"

using namespace plat;

namespace {

constexpr const char* kInterfaceErrorCaption = "INTERFACE ERREUR";
constexpr const char* kInterfaceErrorText = "message non interpr\xE9t\xE9 !...";
constexpr const char* kInspectFn = "**loadInspectFn*";
constexpr const char* kAnyFile = "*.*";

Hwnd editor_of(const InputWindow* w) { return w->Editor ? static_cast<Hwnd>(w->Editor->HWindow) : 0; }

bool blank(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

// The wait cursor for as long as a command runs.
class WaitCursor {
 public:
  WaitCursor() : previous_(cursor_set(cursor_load(0, IDC_WAIT))) {}
  ~WaitCursor() { cursor_set(previous_); }
  WaitCursor(const WaitCursor&) = delete;
  WaitCursor& operator=(const WaitCursor&) = delete;

 private:
  uint32_t previous_;
};

// One evaluation command, from its start to every way out of it. The
// outermost one greys the menus and clears a stale abort request; when it
// ends the menus come back and the editor commands held meanwhile are
// posted again.
class Evaluation {
 public:
  explicit Evaluation(InputWindow* w) : w_(w), outer_(w->evalDepth == 0) {
    if (!outer_) saved_ = w->input;
    ++w->evalDepth;
    if (!outer_) return;
    interp.abort_requested = 0;
    ide_menus_disable(w);
  }
  ~Evaluation() {
    --w_->evalDepth;
    if (!outer_) {
      w_->input = *saved_;
      w_->textPtr = w_->input.text().data();
      return;
    }
    w_->textPtr = nullptr;
    ide_menus_enable(w_);
    std::vector<uint16_t> held;
    held.swap(w_->deferredCommands);
    if (Hwnd h = w_->HWindow)
      for (uint16_t c : held) msg_post(h, MSG_EDITOR_COMMAND, c, 0);
  }
  Evaluation(const Evaluation&) = delete;
  Evaluation& operator=(const Evaluation&) = delete;

 private:
  InputWindow* w_;
  bool outer_;
  std::optional<ConsoleInput> saved_;
};

// Commands that would start over the reading of a running evaluation are
// refused with a beep.
bool refused_while_evaluating(InputWindow* w) {
  if (w->evalDepth == 0) return false;
  message_beep(0);
  return true;
}

// Reading from the selection's first character up to its last.
void read_selection(InputWindow* w) {
  uint32_t start = 0, end = 0;
  edit_get_sel(editor_of(w), &start, &end);
  w->input.read_range(static_cast<int>(start), static_cast<int>(end) - 1);
}

// Where the expression before the caret starts and ends (inclusive);
// nothing when there are only blanks or the ')' has no '('.
struct Span {
  int32_t start, last;
};
std::optional<Span> expression_before(std::string_view text, uint32_t caret) {
  int32_t last = static_cast<int32_t>(std::min<size_t>(caret, text.size())) - 1;
  while (last >= 0 && blank(text[static_cast<size_t>(last)])) --last;
  if (last < 0) return std::nullopt;
  if (text[static_cast<size_t>(last)] == ')') {
    int32_t open = ide_find_open_paren(text, last);
    if (open < 0) return std::nullopt;
    return Span{open, last};
  }
  int32_t start = last;
  while (start > 0 && !blank(text[static_cast<size_t>(start) - 1])) --start;
  return Span{start, last};
}

void inspect_loop() {
  Value fn_symbol = symbol_intern(kInspectFn);
  for (;;) {
    Value x = reader_builtin_read();
    if (x == interp.eof_marker) return;
    Value v = eval(x, nil);
    printer_print_line(v);
    if (symbol_value(fn_symbol) != interp.unbound_marker) apply(eval(fn_symbol, nil), cons(v, nil));
  }
}

}  // namespace

void ide_open_command(InputWindow* w) { ide_open_file(w); }

void ide_open_file(InputWindow* w) { w->Open(); }

void ide_eval_buffer(InputWindow* w) {
  if (refused_while_evaluating(w)) return;
  inputwin_hold_text(w);
  w->input.read_from(0);
  WaitCursor cursor;
  Evaluation evaluation(w);
  eval_buffer();
}

void ide_eval_selection(InputWindow* w) {
  if (refused_while_evaluating(w)) return;
  inputwin_hold_text(w);
  read_selection(w);
  WaitCursor cursor;
  Evaluation evaluation(w);
  eval_all_input();
}

void ide_abort(InputWindow* w) {
  interp.abort_requested = 1;
  ide_menus_enable(w);
}

void ide_load_file(InputWindow* w) {
  if (refused_while_evaluating(w)) return;
  std::string path = kAnyFile;
  TApplication* app = w->GetApplication();
  auto* dialog = new TFileDialog(w, SD_FILEOPEN, path);
  int answer = app ? app->ExecDialog(dialog) : fw::exec_dialog(w, dialog);
  if (answer != IDOK) return;
  WaitCursor cursor;
  Evaluation evaluation(w);
  load_file(string_from_bytes(path), nil);
}

void ide_eval_expression(InputWindow* w) {
  if (refused_while_evaluating(w)) return;
  Hwnd ed = editor_of(w);
  inputwin_hold_text(w);
  uint32_t start = 0, caret = 0;
  edit_get_sel(ed, &start, &caret);
  std::optional<Span> span = expression_before(w->input.text(), caret);
  if (!span) {
    w->textPtr = nullptr;
    message_beep(MB_ICONASTERISK);
    return;
  }
  {
    WaitCursor cursor;
    edit_set_sel(ed, static_cast<uint32_t>(span->start), static_cast<uint32_t>(span->last) + 1);
    w->input.read_range(span->start, span->last);
    Evaluation evaluation(w);
    eval_all_input();
  }
  if (Hwnd now = editor_of(w)) edit_set_sel(now, static_cast<uint32_t>(span->last) + 1, static_cast<uint32_t>(span->last) + 1);
}

void ide_gc(InputWindow*) { gc_full(); }

void ide_room(InputWindow*) { gc_room(); }

// Runs nested in an evaluation too: its own copy and reading, the outer
// one's put back after it.
void ide_inspect(InputWindow* w) {
  WaitCursor cursor;
  Evaluation evaluation(w);
  inputwin_hold_text(w);
  read_selection(w);
  inspect_loop();
}

// The editor's text replaces an unmodified Input text; a modified one the
// user keeps (Cancel when asked to save) gets it inserted at the caret and
// stays modified, so it is still offered for saving.
void ide_editor_command(InputWindow* w, uint16_t command) {
  if (w->evalDepth > 0 && (command == CM_IDE_EVALBUFFER || command == CM_IDE_EVALEXPRESSION)) {
    w->deferredCommands.push_back(command);
    return;
  }
  switch (command) {
    case CM_IDE_EVALBUFFER: {
      w->NewFile();
      bool kept = w->Editor->IsModified();
      w->Editor->Paste();
      if (!kept) w->Editor->ClearModify();
      ide_eval_buffer(w);
      return;
    }
    case CM_IDE_ABORT:
      ide_abort(w);
      return;
    case CM_IDE_EVALEXPRESSION:
      ide_eval_expression(w);
      return;
    case CM_IDE_GC:
      ide_gc(w);
      return;
    case CM_IDE_ROOM:
      ide_room(w);
      return;
    default:
      message_box(w->HWindow, kInterfaceErrorText, kInterfaceErrorCaption, MB_OK);
      return;
  }
}
