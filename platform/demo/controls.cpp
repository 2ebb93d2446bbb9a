// The demo's second window: one control of each kind and state, as
// framework objects, and the window's own two scroll bars, which follow
// their arrows, shaft and thumb.
#include <cstdio>
#include <string>

#include "platform/demo/demo.h"

using namespace plat;

namespace {

// Fills a window with framework controls and reports each handled action in a status line through
// Say. The constructor fixes styles, places and ids; SetupWindow gives the controls their starting
// state once the window handles exist. Afterwards button clicks and list choices come in by
// DefChildProc, scroll messages by the response table to Scroll, and option choices by the group's
// SelectionChanged.
constexpr uint16_t kStatus = 99;
constexpr int kLine = 1, kPage = 10;
// Must match the ids given to the check boxes and radio buttons in the constructor.
constexpr uint16_t kFirstOption = 5, kLastOption = 8;

class Options : public TGroupBox {
 public:
  using TGroupBox::TGroupBox;
  void SelectionChanged(int id) override;
};

class ControlsWindow : public TWindow {
 public:
  explicit ControlsWindow(TWindowsObject* owner) : TWindow(owner, "Zub - contr\xF4les") {
    Attr.Style = WS_OVERLAPPEDWINDOW | WS_VSCROLL | WS_HSCROLL | WS_VISIBLE;
    Attr.X = 560, Attr.Y = 300, Attr.W = 440, Attr.H = 400;
    new TButton(this, 1, "&Bouton", 10, 10, 90, 26, false);
    // The literal is split because a hex escape swallows the hex digits after it: the f and a
    // would join E9.
    new TButton(this, 2, "&D\xE9" "faut", 110, 10, 90, 26, true);
    auto* off = new TButton(this, 3, "Inactif", 210, 10, 90, 26, false);
    off->Attr.Style |= WS_DISABLED;
    auto* group = new Options(this, 4, "&Options", 10, 46, 190, 130);
    check = new TCheckBox(this, 5, "&Case \xE0 cocher", 20, 66, 170, 20, group);
    auto* three = new TCheckBox(this, 6, "&Trois \xE9tats", 20, 88, 170, 20, group);
    // The low four bits hold one button type, not flags, so the old type is cleared first; in
    // Win32 numbers 3 | 6 would give 7, a group box.
    three->Attr.Style = (three->Attr.Style & ~0x0Fu) | BS_AUTO3STATE;
    radio = new TRadioButton(this, 7, "&Premier", 20, 110, 170, 20, group);
    radio->Attr.Style |= WS_GROUP | WS_TABSTOP;
    new TRadioButton(this, 8, "&Second", 20, 132, 170, 20, group);
    new TStatic(this, 9, "Texte &statique sur deux lignes, coup\xE9 aux espaces", 210, 50, 180, 40, 0);
    auto* centred = new TStatic(this, 10, "Centr\xE9", 210, 95, 180, 16, 0);
    centred->Attr.Style |= SS_CENTER;
    bar = new TScrollBar(this, 11, 210, 120, 180, 17, true);
    list = new TListBox(this, 12, 10, 186, 190, 94);
    status = new TStatic(this, kStatus, "", 210, 186, 180, 16, 0);
  }

  // The base call comes first because the lines after it use window handles.
  void SetupWindow() override {
    TWindow::SetupWindow();
    for (const char* s : {"Pomme", "Poire", "Abricot", "Cerise", "Figue", "Datte", "Kiwi", "Mangue"})
      list->AddString(s);
    list->SetSelIndex(2);
    check->Check();
    radio->Check();
    bar->SetRange(0, 50);
    bar->SetPosition(20);
    scroll_set_pos(HWindow, SB_VERT, 30, true);
    window_set_focus(check->HWindow);
  }

  void Say(const std::string& text) { status->SetText(text); }

  // The bar control moves itself by its magnitudes; the window's own bars
  // are moved here, a line 1, a page 10.
  void Scroll(TMessage& msg) {
    int which = msg.Message == WM_VSCROLL ? SB_VERT : SB_HORZ;
    // The high word holds the handle of a scroll bar control, and is 0 for the window's own bars.
    if (msg.LP_Hi()) {
      Say("Barre de contr\xF4le : " + std::to_string(bar->GetPosition()));
      return;
    }
    int pos = scroll_get_pos(HWindow, which);
    switch (msg.WParam) {
      case SB_LINEUP: pos -= kLine; break;
      case SB_LINEDOWN: pos += kLine; break;
      case SB_PAGEUP: pos -= kPage; break;
      case SB_PAGEDOWN: pos += kPage; break;
      case SB_THUMBTRACK:
      // The cast keeps the sign of a 16-bit position: 0xFFFF becomes -1, not 65535.
      case SB_THUMBPOSITION: pos = static_cast<int16_t>(msg.LP_Lo()); break;
      default: return;
    }
    scroll_set_pos(HWindow, which, pos, true);
    // The position is read back so that the text shows what the bar holds, not what was asked for.
    Say(std::string("Barre ") + (which == SB_VERT ? "verticale" : "horizontale") + " : " +
        std::to_string(scroll_get_pos(HWindow, which)));
  }

  void DefChildProc(TMessage& msg) override {
    uint16_t code = msg.LP_Hi(), id = static_cast<uint16_t>(msg.WParam);
    if (code != BN_CLICKED && code != LBN_SELCHANGE) return TWindow::DefChildProc(msg);
    if (code == BN_CLICKED && id >= kFirstOption && id <= kLastOption) return;  // the group says it
    std::string name = window_get_text(msg.LP_Lo());
    // The list box is given no caption, so an empty text stands for it.
    Say("Clic : " + (name.empty() ? std::string("liste") : name));
  }

  static const ResponseTable kResponses;
  const ResponseTable& Responses() const override { return kResponses; }

 private:
  TCheckBox* check;
  TRadioButton* radio;
  TScrollBar* bar;
  TListBox* list;
  TStatic* status;
};

constexpr ResponseRow kControlsRows[] = {
    OnMessage<&ControlsWindow::Scroll>(WM_VSCROLL),
    OnMessage<&ControlsWindow::Scroll>(WM_HSCROLL),
};
const ResponseTable ControlsWindow::kResponses{&TWindow::kResponses, kControlsRows};

// The cast holds because only ControlsWindow creates this group, with itself as parent. The
// options are children of that window too, so the id is looked up there.
void Options::SelectionChanged(int id) {
  auto* w = static_cast<ControlsWindow*>(Parent);
  w->Say("Choix : " + window_get_text(window_child_by_id(w->HWindow, static_cast<uint16_t>(id))));
}

}  // namespace

TWindow* demo_controls_window(TWindowsObject* owner) { return new ControlsWindow(owner); }
