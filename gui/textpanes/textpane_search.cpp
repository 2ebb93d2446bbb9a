// Find and replace in a text pane's control, and the flash of the '(' that
// a ')' closes. Every search starts at the end of the selection, so that a
// replacement holding the search text is never searched again.
#include <cstring>
#include <string>

#include "gui/gui_state.h"
#include "gui/textpanes/editctl.h"
#include "gui/textpanes/textpane_texts.h"
#include "platform/dialogs.h"
#include "platform/edit.h"
#include "platform/pause.h"

using namespace plat;

namespace {

// The window the boxes and dialogs belong to.
Hwnd search_owner(TextPaneCtl* c) { return c->Parent ? static_cast<Hwnd>(c->Parent->HWindow) : 0; }

std::string record_text(const char (&field)[81]) { return std::string(field, strnlen(field, sizeof field)); }

void search_not_found(TextPaneCtl* c, const std::string& text) {
  std::string shown = "\"";
  shown.append(text, 0, textpane_msg::kNotFoundShown);
  shown += "\" not found.";
  message_box(search_owner(c), shown, textpane_msg::kNotFoundCaption, textpane_msg::kNotFoundStyle);
}

void search_run_dialog(TextPaneCtl* c, int resource, uint16_t replace) {
  TModule* app = gui_application();
  if (!app || !c->Parent) return;
  auto* dialog = new TSearchDialog(c->Parent, resource, c->searchRecord);
  if (app->ExecDialog(dialog) != IDOK) return;
  c->isReplaceOp = replace;
  textpane_do_search(c);
}

}  // namespace

void textpane_do_search(TextPaneCtl* c) {
  const TSearchStruct& r = c->searchRecord;
  std::string text = record_text(r.SearchText), with = record_text(r.ReplaceText);
  bool all = c->isReplaceOp && r.ReplaceAll;
  bool replaced = false;
  for (;;) {
    if (!c->HWindow) return;
    if (c->Search(-1, text, r.CaseSensitive != 0) < 0) {
      if (!(all && replaced)) search_not_found(c, text);
      return;
    }
    if (c->isReplaceOp && !r.PromptOnReplace) {
      c->Insert(with);
      replaced = true;
    } else if (c->isReplaceOp) {
      int answer = message_box(search_owner(c), textpane_msg::kReplaceQuestion, textpane_msg::kReplaceCaption,
                               textpane_msg::kReplaceStyle);
      if (answer != IDYES && answer != IDNO) return;  // Cancel, or no box at all
      if (answer == IDYES && c->HWindow) c->Insert(with);
      replaced = false;
    }
    if (!all) return;
  }
}

void textpane_find_dialog(TextPaneCtl* c) { search_run_dialog(c, SD_SEARCH, 0); }

void textpane_find_next(TextPaneCtl* c) { textpane_do_search(c); }

void textpane_replace_dialog(TextPaneCtl* c) { search_run_dialog(c, SD_REPLACE, 1); }

// The ')' is taken to be the character before the caret; strings and
// comments are not told apart.
void textpane_match_paren(EditCtl* c) {
  Hwnd h = c->HWindow;
  uint32_t start = 0, end = 0;
  if (!edit_get_sel(h, &start, &end)) return;
  std::string_view text = edit_text(h);
  int64_t pos = static_cast<int64_t>(end) - 2;
  int depth = 1;
  for (; depth != 0 && pos >= 0; --pos) {
    if (text[static_cast<size_t>(pos)] == '(') --depth;
    else if (text[static_cast<size_t>(pos)] == ')') ++depth;
  }
  ++pos;
  if (depth != 0) return message_beep(textpane_msg::kNoMatchBeep);
  edit_set_sel(h, static_cast<uint32_t>(pos), static_cast<uint32_t>(pos + 1));
  present_and_pause(kParenFlashMs);
  if (c->HWindow) edit_set_sel(c->HWindow, start, start);
}
