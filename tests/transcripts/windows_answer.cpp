// The window transcripts' answers to modal loops: `test-answer` queues them,
// and the responder takes one as each dialog or message box starts, after
// writing what the loop shows to the terminal, so that a transcript checks
// captions, texts and styles in line with the output.
#include "tests/transcripts/windows_mode.h"

#include <cstdio>
#include <deque>
#include <string>
#include <vector>

#include "core/errors.h"
#include "core/machine.h"
#include "core/output.h"
#include "core/register.h"
#include "core/strings.h"
#include "core/symbols.h"
#include "platform/dialogs.h"
#include "platform/framework.h"
#include "platform/framework_edit.h"
#include "platform/headless.h"
#include "platform/window/styles.h"

using namespace plat;

namespace {

// What a loop is answered with: a button pressed, a key, or a text typed
// into the dialog's edit field followed by OK.
enum class Act { Command, Key, Text };

struct Answer {
  std::string shown;  // as the log writes it
  Act act = Act::Command;
  int id = 0;  // the button, or the key
  std::string text;
};

struct AnswerName {
  const char* name;
  Act act;
  int id;
};

const AnswerName kAnswerNames[] = {
    {"ok", Act::Command, IDOK},      {"cancel", Act::Command, IDCANCEL}, {"yes", Act::Command, IDYES},
    {"no", Act::Command, IDNO},      {"enter", Act::Key, VK_RETURN},     {"escape", Act::Key, VK_ESCAPE},
};

std::deque<Answer>& answer_queue() {
  static std::deque<Answer> queue;
  return queue;
}

std::string answer_escaped(const std::string& s) {
  std::string out;
  for (char c : s) {
    if (c == '\n') {
      out += "\\n";
    } else {
      out += c;
    }
  }
  return out;
}

std::string answer_string(Value s) { return std::string(string_chars(s), string_length(s)); }

Answer answer_of(Value v) {
  if (is_string(v)) {
    std::string text = answer_string(v);
    return {"\"" + answer_escaped(text) + "\"", Act::Text, IDOK, text};
  }
  if (is_symbol(v)) {
    std::string name = answer_string(symbol_name(v));
    for (const AnswerName& a : kAnswerNames)
      if (name == a.name) return {name, a.act, a.id, {}};
  }
  error_signal("test-answer", msg::kBadParameter, v);
}

// (test-answer answer ...) queues the answers of the coming modal loops.
Value answer_queue_builtin(NativeSelf) {
  int n = stack_frame_count();
  std::vector<Answer> answers;
  for (int k = 1; k <= n; ++k) answers.push_back(answer_of(stack_arg(k)));
  for (int i = 0; i <= n; ++i) data_pop();
  answer_queue().insert(answer_queue().end(), answers.begin(), answers.end());
  return nil;
}

// The default push button of a box, by its text ("&Yes" is yes).
Answer answer_default_button(Hwnd box) {
  for (Hwnd b : window_children(box)) {
    if ((window_get_long(b, GWL_STYLE) & 0x0F) != BS_DEFPUSHBUTTON) continue;
    std::string name;
    for (char c : window_get_text(b))
      if (c != '&') name += static_cast<char>(c >= 'A' && c <= 'Z' ? c + 32 : c);
    return {name, Act::Command, window_get_id(b), {}};
  }
  return {"ok", Act::Command, IDOK, {}};
}

// The edit field of the standard dialogs; 0 for another dialog.
int answer_edit_id(TWindowsObject* o) {
  if (dynamic_cast<TInputDialog*>(o)) return TInputDialog::ID_INPUT;
  if (dynamic_cast<TFileDialog*>(o)) return TFileDialog::ID_FNAME;
  return 0;
}

// [caption | text | style] for a box; [caption | prompt | edit text] for a
// dialog (the prompt only when it has one).
std::string answer_describe(Hwnd d) {
  if (auto info = message_box_info(d)) {
    char style[16];
    std::snprintf(style, sizeof style, "0x%04X", info->style);
    return "[" + answer_escaped(info->caption) + " | " + answer_escaped(info->text) + " | " + style + "]";
  }
  TWindowsObject* o = object_from_hwnd(d);
  std::string line = "[" + answer_escaped(window_get_text(d));
  if (auto* input = dynamic_cast<TInputDialog*>(o)) line += " | " + answer_escaped(input->Prompt);
  if (int edit = answer_edit_id(o)) line += " | " + answer_escaped(dialog_get_item_text(d, edit));
  return line + "]";
}

void answer_respond(Hwnd d) {
  std::deque<Answer>& queue = answer_queue();
  Answer a;
  if (!queue.empty()) {
    a = queue.front();
    queue.pop_front();
  } else if (message_box_info(d)) {
    a = answer_default_button(d);
  } else {
    a = {"cancel", Act::Command, IDCANCEL, {}};
  }
  terminal_puts(answer_describe(d) + " -> " + a.shown + "\n");
  switch (a.act) {
    case Act::Key:
      headless_key_press(static_cast<uint16_t>(a.id));
      break;
    case Act::Text:
      if (int edit = answer_edit_id(object_from_hwnd(d))) dialog_set_item_text(d, edit, a.text);
      msg_post(d, WM_COMMAND, IDOK, 0);
      break;
    case Act::Command:
      msg_post(d, WM_COMMAND, static_cast<WParam>(a.id), 0);
      break;
  }
}

}  // namespace

void windows_answer_register() {
  static const NativeRow rows[] = {NATIVE_ROW("test-answer", kSubrN, answer_queue_builtin)};
  register_builtins(rows);
  answer_queue().clear();
  windows_mode_set_responder(answer_respond);
}
