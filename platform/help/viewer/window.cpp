// The viewer's window: three buttons over the topic's text, which is a
// read-only editor so it can be selected and copied.
#include "platform/edit.h"
#include "platform/framework/stddialogs.h"
#include "platform/help/viewer/viewer.h"

namespace plat {
namespace {

// Shows one topic at a time under a row of buttons and keeps the trail that Back walks. Contents,
// Search and Back all end in ShowTopic, which alone changes the caption and the text and records
// the topic left behind. topic_ is -1 while nothing is shown, and the Back button is enabled
// exactly as history_ has entries, which UpdateBack must be called to keep true.
constexpr int kButtonW = 88, kButtonH = 24, kGap = 4;

constexpr ResponseRow kHelpWindowRows[] = {
    OnMessage<&HelpWindow::WMSetFocus>(WM_SETFOCUS),
    OnMessage<&HelpWindow::WMOpenSearch>(HelpWindow::WM_OPEN_SEARCH),
    OnChild<&HelpWindow::Contents>(HelpWindow::ID_CONTENTS),
    OnChild<&HelpWindow::SearchClicked>(HelpWindow::ID_SEARCH),
    OnChild<&HelpWindow::Back>(HelpWindow::ID_BACK),
};

bool helpwindow_clicked(const TMessage& msg) { return msg.LP_Hi() == BN_CLICKED; }

}  // namespace

const ResponseTable HelpWindow::kResponses{&TWindow::kResponses, kHelpWindowRows};

HelpWindow::HelpWindow(const HelpFile& file, std::string file_name)
    : TWindow(nullptr, "Help"), file_(file), file_name_(std::move(file_name)) {
  Attr.X = 80;
  Attr.Y = 60;
  Attr.W = 560;
  Attr.H = 420;
  // The controls start with no size because Layout places them; the buttons are later found by id,
  // so only text_ is kept.
  new TButton(this, ID_CONTENTS, "&Contents", 0, 0, 0, 0, false);
  new TButton(this, ID_SEARCH, "&Search...", 0, 0, 0, 0, false);
  new TButton(this, ID_BACK, "&Back", 0, 0, 0, 0, false);
  text_ = new TEdit(this, ID_TEXT, "", 0, 0, 0, 0, 0, true);
  text_->Attr.Style |= ES_READONLY;
}

void HelpWindow::SetupWindow() {
  TWindow::SetupWindow();
  Layout();
  UpdateBack();
}

void HelpWindow::Layout() {
  if (!HWindow) return;
  Rect r = window_get_client_rect(HWindow);
  int x = kGap;
  for (int id : {ID_CONTENTS, ID_SEARCH, ID_BACK}) {
    if (TWindowsObject* b = ChildWithId(id); b && b->HWindow) window_move(b->HWindow, x, kGap, kButtonW, kButtonH, true);
    // x advances even past a button without a window, so the others keep their places at 4, 96 and
    // 188.
    x += kButtonW + kGap;
  }
  // The text starts at 24 + 2 * 4 = 32; a client lower than that gives it height 0 rather than a
  // negative one.
  int top = kButtonH + 2 * kGap;
  if (text_->HWindow) window_move(text_->HWindow, 0, top, r.width(), std::max(0, r.height() - top), true);
}

void HelpWindow::WMSize(TMessage& msg) {
  TWindow::WMSize(msg);
  Layout();
}

void HelpWindow::WMSetFocus(TMessage& msg) {
  // Passes the focus on to the text, so the keyboard works there instead of stopping at the
  // window.
  if (text_->HWindow) return (void)window_set_focus(text_->HWindow);
  DefWndProc(msg);
}

void HelpWindow::UpdateBack() {
  if (TWindowsObject* b = ChildWithId(ID_BACK); b && b->HWindow) window_enable(b->HWindow, !history_.empty());
}

void HelpWindow::ShowTopic(int topic) {
  // This also absorbs the -1 of a search that chose nothing, and asking for the topic already
  // shown adds no history.
  if (topic < 0 || topic >= int(file_.topics.size()) || topic == topic_) return;
  if (topic_ >= 0) history_.push_back(topic_);
  topic_ = topic;
  const HelpTopic& t = file_.topics[size_t(topic)];
  SetCaption("Help - " + (t.title.empty() ? t.id : t.title));
  text_->SetText(t.body);
  UpdateBack();
}

std::string HelpWindow::TopicText() const { return text_->GetText(); }

void HelpWindow::Search(const std::string& key) {
  int topic = -1;
  // topic is a local that the dialog writes through a pointer, which holds because the result is
  // read only after the dialog has ended.
  if (fw::exec_dialog(this, new HelpSearchDialog(this, file_, key, &topic)) == IDOK) ShowTopic(topic);
}

void HelpWindow::WMOpenSearch(TMessage&) { Search(PendingKey); }

void HelpWindow::Contents(TMessage& msg) {
  if (helpwindow_clicked(msg)) ShowTopic(0);
}

void HelpWindow::SearchClicked(TMessage& msg) {
  if (helpwindow_clicked(msg)) Search("");
}

void HelpWindow::Back(TMessage& msg) {
  if (!helpwindow_clicked(msg) || history_.empty()) return;
  int previous = history_.back();
  history_.pop_back();
  // Clearing topic_ keeps ShowTopic from recording the topic being left. After 0, 2, 5 the history
  // is 0, 2; Back shows 2 and leaves 0. Otherwise 5 would be pushed and Back would swap between 2
  // and 5.
  topic_ = -1;
  ShowTopic(previous);
}

}  // namespace plat
