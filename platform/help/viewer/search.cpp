// The search dialog: typing selects the first keyword that starts with the
// text, a keyword lists its topics, Show shows the chosen one.
#include "platform/edit.h"
#include "platform/help/viewer/viewer.h"

namespace plat {
namespace {

// Builds the search dialog's template and runs its two linked lists. A change in the edit field
// selects a keyword, the selected keyword decides what FillTopics puts in the topic list, and Ok
// hands the chosen topic's index to the caller through chosen_. Rows in both lists double as
// indices, into file_.keywords and topics_, so lists and vectors must stay in the same order. The
// template has to be in the module before a dialog is made from it.
constexpr ResponseRow kSearchRows[] = {
    OnChild<&HelpSearchDialog::KeyChanged>(HelpSearchDialog::ID_KEY),
    OnChild<&HelpSearchDialog::KeywordChanged>(HelpSearchDialog::ID_KEYWORDS),
    OnChild<&HelpSearchDialog::TopicClicked>(HelpSearchDialog::ID_TOPICS),
};

LParam search_text(const std::string& s) { return reinterpret_cast<LParam>(s.c_str()); }

DialogItemTemplate search_item(const char* cls, const char* text, int id, uint32_t style, int x, int y, int cx,
                               int cy) {
  return DialogItemTemplate{cls, text, uint16_t(id), style | WS_CHILD | WS_VISIBLE, x, y, cx, cy};
}

DialogTemplate search_template() {
  using D = HelpSearchDialog;
  // LBS_SORT is left out on purpose: a sorted list would number its rows differently from
  // file_.keywords and topics_.
  constexpr uint32_t kList = LBS_NOTIFY | WS_BORDER | WS_VSCROLL | WS_TABSTOP | WS_GROUP;
  DialogTemplate t;
  t.style = WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | DS_SETFONT;
  t.x = 30;
  t.y = 30;
  t.cx = 220;
  t.cy = 172;
  t.caption = "Search";
  t.font_face = "MS Sans Serif";
  t.font_size = 8;
  // The lists end at x 166 and the buttons run from 172 to 214, which leaves the same margin of 6
  // in a width of 220; 0xFFFF marks labels that no code looks up.
  t.items = {
      search_item("STATIC", "&Type a word, or choose one from the list:", 0xFFFF, SS_LEFT, 6, 6, 160, 8),
      search_item("EDIT", "", D::ID_KEY, ES_LEFT | ES_AUTOHSCROLL | WS_BORDER | WS_TABSTOP | WS_GROUP, 6, 16, 160,
                  12),
      search_item("LISTBOX", "", D::ID_KEYWORDS, kList, 6, 30, 160, 64),
      search_item("STATIC", "T&opics:", 0xFFFF, SS_LEFT, 6, 98, 160, 8),
      search_item("LISTBOX", "", D::ID_TOPICS, kList, 6, 108, 160, 58),
      search_item("BUTTON", "&Show", IDOK, BS_DEFPUSHBUTTON | WS_TABSTOP | WS_GROUP, 172, 16, 42, 14),
      search_item("BUTTON", "Cancel", IDCANCEL, BS_PUSHBUTTON | WS_TABSTOP | WS_GROUP, 172, 34, 42, 14),
  };
  return t;
}

}  // namespace

const ResponseTable HelpSearchDialog::kResponses{&TDialog::kResponses, kSearchRows};

void helpviewer_add_resources(uint32_t module) {
  res_add_dialog(module, HelpSearchDialog::IDD_SEARCH, search_template());
}

// Keeps a reference to the file and the bare pointer chosen, so both must outlive the dialog.
HelpSearchDialog::HelpSearchDialog(TWindowsObject* parent, const HelpFile& file, std::string key, int* chosen)
    : TDialog(parent, IDD_SEARCH), file_(file), key_(std::move(key)), chosen_(chosen) {}

void HelpSearchDialog::SetupWindow() {
  TDialog::SetupWindow();
  // The keywords go in before the key is set, since KeyChanged selects a row among them.
  for (const HelpKeyword& k : file_.keywords) SendDlgItemMsg(ID_KEYWORDS, LB_ADDSTRING, 0, search_text(k.word));
  dialog_set_item_text(HWindow, ID_KEY, key_);  // selects through KeyChanged
  TMessage none;
  KeyChanged(none);
  // Selects the whole text, from 0 to 0xFFFF, so that typing replaces the key.
  dialog_send_item_message(HWindow, ID_KEY, EM_SETSEL, 0, make_lparam(0, 0xFFFF));
}

void HelpSearchDialog::KeyChanged(TMessage& msg) {
  // A message number of 0 marks the direct call from SetupWindow, which carries no notification
  // code to test.
  if (msg.Message && msg.LP_Hi() != EN_CHANGE) return;
  std::vector<int> from = helpfile_keywords_from(file_, dialog_get_item_text(HWindow, ID_KEY));
  // No match sends -1, which clears the selection, and FillTopics then empties the topic list.
  SendDlgItemMsg(ID_KEYWORDS, LB_SETCURSEL, from.empty() ? WParam(-1) : WParam(from[0]));
  FillTopics();
}

void HelpSearchDialog::KeywordChanged(TMessage& msg) {
  if (msg.LP_Hi() == LBN_SELCHANGE) FillTopics();
  // With several topics a double click on the keyword would not say which one is meant, so it
  // counts as Show only for a single topic.
  if (msg.LP_Hi() == LBN_DBLCLK && topics_.size() == 1) Ok(msg);
}

void HelpSearchDialog::TopicClicked(TMessage& msg) {
  if (msg.LP_Hi() == LBN_DBLCLK) Ok(msg);
}

void HelpSearchDialog::FillTopics() {
  // The answer is cut to 16 bits and read as signed, so 0xFFFF for no selection becomes -1.
  int sel = int(int16_t(SendDlgItemMsg(ID_KEYWORDS, LB_GETCURSEL)));
  topics_ = sel < 0 ? std::vector<int>{} : helpfile_topics_of(file_, {sel});
  SendDlgItemMsg(ID_TOPICS, LB_RESETCONTENT);
  for (int t : topics_) {
    const HelpTopic& topic = file_.topics[size_t(t)];
    SendDlgItemMsg(ID_TOPICS, LB_ADDSTRING, 0, search_text(topic.title.empty() ? topic.id : topic.title));
  }
  if (!topics_.empty()) SendDlgItemMsg(ID_TOPICS, LB_SETCURSEL, 0);
}

// Nothing to show: a beep, and the dialog stays.
void HelpSearchDialog::Ok(TMessage& msg) {
  int sel = int(int16_t(SendDlgItemMsg(ID_TOPICS, LB_GETCURSEL)));
  if (sel < 0 || sel >= int(topics_.size())) return (void)message_beep(0);
  *chosen_ = topics_[size_t(sel)];
  TDialog::Ok(msg);
}

}  // namespace plat
