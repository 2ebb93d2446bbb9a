// Frames: the main frame (menu, accelerators, bars and the child area
// between them, the menus' states and prompts) and the child frames that
// hold one view of a document each.
#include <algorithm>

#include "editor/framework/framework.h"
#include "platform/edit.h"
#include "platform/mdi.h"
#include "platform/msgfilter.h"

namespace ed {
namespace {

// The frame style's flag asking for the document's title in the caption.
constexpr uint32_t FWS_ADDTOTITLE = 0x8000;
// WM_MENUSELECT carries these flags together with a zero menu handle when a menu has closed.
constexpr uint16_t kMenuClosed = 0xFFFF;

}  // namespace

// ---- Child frames.

bool CMDIChildWnd::Create(CMDIFrameWnd* main, CDocument* doc) {
  // Set before the window exists, because messages sent during its creation already reach
  // WindowProc, which reads both.
  main_ = main, doc_ = doc;
  return main->Area().CreateChild(this, doc->GetTitle());
}

void CMDIChildWnd::UpdateTitle() {
  std::string title = doc_->GetTitle();
  const auto& views = doc_->Views();
  // The number is the view's place in the document's list counted from 1, so the second of three
  // views gets ":2" and a lone view gets none.
  if (views.size() > 1) {
    auto it = std::find(views.begin(), views.end(), active_view_);
    title += ":" + std::to_string(it - views.begin() + 1);
  }
  plat::window_set_text(m_hWnd, title);
}

bool CMDIChildWnd::CloseFrame() {
  // Kept in a local because it is still needed after this frame's window has been destroyed.
  CDocument* doc = doc_;
  if (doc->Views().size() <= 1) {
    // A cancelled prompt, or a save that did not happen, must leave the frame open, so nothing is
    // closed before the answer is known.
    if (!doc->SaveModified()) return false;
    doc->OnCloseDocument();
    return true;
  }
  plat::window_destroy(m_hWnd);
  doc->UpdateFrameCounts();
  return true;
}

void CMDIChildWnd::OnMDIActivate(bool active) {
  if (active && main_ && main_->m_hWnd) main_->ChildActivated(this);
}

LResult CMDIChildWnd::WindowProc(uint32_t msg, WParam wp, LParam lp) {
  switch (msg) {
    case plat::WM_SIZE:
      // The default procedure goes first because it does the client's own work for a maximised or
      // restored child; the view is then fitted to the resulting area.
      plat::mdi_child_def_proc(m_hWnd, msg, wp, lp);
      if (active_view_) active_view_->Fit();
      // Maximised or not, the frame's caption says it differently.
      if (main_ && main_->m_hWnd && main_->MDIGetActive() == this) main_->UpdateFrameTitle();
      return 0;
    case plat::WM_SETFOCUS:
      plat::mdi_child_def_proc(m_hWnd, msg, wp, lp);
      // The frame takes no typing itself and passes the focus to its view, except as an icon, when
      // the view is not on show.
      if (active_view_ && m_hWnd && !plat::window_is_iconic(m_hWnd)) plat::window_set_focus(active_view_->m_hWnd);
      return 0;
    case plat::WM_MDIACTIVATE: OnMDIActivate(wp != 0); return 0;
    case plat::WM_CLOSE: CloseFrame(); return 0;
    case plat::WM_COMMAND:
      // The view's notifications: a change of its text.
      if (plat::lparam_hi(lp) == plat::EN_CHANGE && doc_ && active_view_) doc_->OnViewChanged(active_view_);
      // A zero low word means a menu or accelerator command, not a control's notification. The
      // main frame owns the command route, so it is sent there.
      if (plat::lparam_lo(lp) == 0) return plat::msg_send(main_->m_hWnd, msg, wp, lp);
      return 0;
  }
  return plat::mdi_child_def_proc(m_hWnd, msg, wp, lp);
}

void CMDIChildWnd::PostNcDestroy() {
  // The area must drop its pointer before the object is queued for deletion.
  main_->ChildClosed(this);
  wnd_delete_later(this);
}

// ---- The main frame.

CMDIFrameWnd::CMDIFrameWnd() : area_(child_area_create_mdi()) {
  InitHelp();
  // The window arrangements are the client's.
  const struct {
    uint16_t id;
    uint32_t msg;
    WParam wp;
  } arrangements[] = {{ID_WINDOW_ARRANGE, plat::WM_MDIICONARRANGE, 0},
                      {ID_WINDOW_CASCADE, plat::WM_MDICASCADE, 0},
                      {ID_WINDOW_TILE_HORZ, plat::WM_MDITILE, plat::MDITILE_HORIZONTAL}};
  // Each handler copies its row, since the array is gone when the constructor returns.
  for (const auto& a : arrangements)
    OnCommand(a.id, [this, a] { plat::msg_send(area_->Window(), a.msg, a.wp, 0); });
  // Another view of the active document, in a frame of its own.
  OnCommand(ID_WINDOW_NEW, [this] {
    CView* v = GetActiveView();
    if (!v || !v->GetDocument()->GetDocTemplate()) return;
    if (CMDIChildWnd* f = v->GetDocument()->GetDocTemplate()->CreateNewFrame(v->GetDocument())) ActivateChild(f);
  });
  OnUpdate(ID_WINDOW_NEW, [this](CCmdUI& ui) { ui.Enable(GetActiveView() != nullptr); });
  // The bar is asked for when the command runs. A virtual call made here in the constructor would
  // reach the base version, which returns nullptr.
  OnCommand(ID_VIEW_TOOLBAR, [this] { ToggleBar(ToolBar()); });
  OnUpdate(ID_VIEW_TOOLBAR, [this](CCmdUI& ui) {
    ui.Enable(ToolBar() != nullptr);
    ui.SetCheck(ToolBar() && ToolBar()->Visible());
  });
  OnCommand(ID_VIEW_STATUS_BAR, [this] { ToggleBar(StatusBar()); });
  OnUpdate(ID_VIEW_STATUS_BAR, [this](CCmdUI& ui) {
    ui.Enable(StatusBar() != nullptr);
    ui.SetCheck(StatusBar() && StatusBar()->Visible());
  });
}

CMDIFrameWnd::~CMDIFrameWnd() {
  // Cleared so that no filter bound to this frame can be called after it is gone.
  plat::msg_set_filter(nullptr);
  if (accel_) plat::accel_destroy(accel_);
}

bool CMDIFrameWnd::LoadFrame(int id, uint32_t style) {
  uint32_t module = plat::res_module_current();
  resource_ = id;
  uint32_t menu = plat::menu_load(module, id);
  accel_ = plat::accel_load(module, id);
  if (!menu || !accel_) return false;
  if (CWinApp::Current() && CWinApp::Current()->RecentFiles())
    CWinApp::Current()->RecentFiles()->UpdateMenu(menu);
  menu_shown_ = id;
  if (!CreateWnd(string_load(id), style & ~FWS_ADDTOTITLE, {40, 30, 40 + 640, 30 + 480}, 0, menu)) {
    // A menu is freed with its window only once it is attached to one, so after a failed creation
    // it must be destroyed here.
    plat::menu_destroy(menu);
    return false;
  }
  return true;
}

CMDIChildWnd* CMDIFrameWnd::MDIGetActive() const { return area_->Active(); }

CView* CMDIFrameWnd::GetActiveView() const {
  CMDIChildWnd* c = MDIGetActive();
  return c ? c->GetActiveView() : nullptr;
}

// The popup of a menu bar that holds the window commands, 0 when none does.
static uint32_t window_popup_of(uint32_t bar) {
  // The popup is recognised by its contents, not its position: a negative state means the command
  // is not in it.
  for (int i = 0; i < plat::menu_item_count(bar); ++i)
    if (uint32_t p = plat::menu_get_sub_menu(bar, i); p && plat::menu_get_state(p, ID_WINDOW_NEW, plat::MF_BYCOMMAND) >= 0)
      return p;
  return 0;
}

void CMDIFrameWnd::UpdateFrameMenu() {
  int want = GetActiveView() ? document_menu : resource_;
  if (want == menu_shown_) return;
  uint32_t old = plat::window_get_menu(m_hWnd);
  uint32_t menu = plat::menu_load(plat::res_module_current(), want);
  // When the load fails the old menu stays, and menu_shown_ is unchanged, so the next call tries
  // again.
  if (!menu) return;
  if (CWinApp::Current() && CWinApp::Current()->RecentFiles())
    CWinApp::Current()->RecentFiles()->UpdateMenu(menu);
  // The client moves the window list and a maximised child's boxes over.
  area_->SetMenus(menu, window_popup_of(menu));
  // The client may already have put the new menu on the frame. The old one is destroyed only after
  // it has been replaced, as a detached menu is no longer freed with the window.
  if (plat::window_get_menu(m_hWnd) != menu) plat::window_set_menu(m_hWnd, menu);
  if (old && old != menu) plat::menu_destroy(old);
  menu_shown_ = want;
}

// A maximised child's title is the client's to add, in brackets.
void CMDIFrameWnd::UpdateFrameTitle() {
  std::string title = string_load(resource_);
  CMDIChildWnd* c = MDIGetActive();
  if (c && !plat::window_is_zoomed(c->m_hWnd)) title += " - " + c->GetDocument()->GetTitle();
  plat::window_set_text(m_hWnd, title);
}

void CMDIFrameWnd::RecalcLayout() {
  plat::Rect c = plat::window_get_client_rect(m_hWnd);
  // The bars take their strips first and the child area gets the rest. With a client height of
  // 400, a tool bar of 28 and a status bar of 20, the area starts at 28 and is 352 high. Hidden
  // bars take nothing.
  int top = c.top, bottom = c.bottom;
  if (CToolBar* t = ToolBar(); t && t->Visible()) {
    plat::window_move(t->m_hWnd, 0, top, c.width(), t->Height(), true);
    top += t->Height();
  }
  if (CStatusBar* s = StatusBar(); s && s->Visible()) {
    bottom -= s->Height();
    plat::window_move(s->m_hWnd, 0, bottom, c.width(), s->Height(), true);
  }
  if (area_->Window()) {
    // In a window shorter than its bars the difference is negative, so the height stops at 0.
    plat::window_move(area_->Window(), 0, top, c.width(), std::max(0, bottom - top), true);
    area_->Resize();
  }
  if (preview_) plat::window_move(preview_, 0, top, c.width(), std::max(0, bottom - top), true);
}

void CMDIFrameWnd::ActivateChild(CMDIChildWnd* child) {
  area_->Activate(child);
  // Called directly too, so that focus, menu and caption follow even if the activation sends no
  // message. Running it twice gives the same result.
  ChildActivated(child);
}

void CMDIFrameWnd::ChildActivated(CMDIChildWnd* child) {
  if (child->GetActiveView() && !plat::window_is_iconic(child->m_hWnd))
    plat::window_set_focus(child->GetActiveView()->m_hWnd);
  UpdateFrameMenu();
  UpdateFrameTitle();
}

void CMDIFrameWnd::ChildClosed(CMDIChildWnd* child) {
  // Read before Remove, which can change the active child.
  bool was_active = area_->Active() == child;
  area_->Remove(child);
  // Without a window the frame itself is going, and there is no menu or caption left to update.
  if (!m_hWnd) return;
  if (was_active && area_->Active()) ActivateChild(area_->Active());
  // Also needed when the last child has closed: no view is active then, and the frame's own menu
  // comes back.
  UpdateFrameMenu();
  UpdateFrameTitle();
}

std::string CMDIFrameWnd::Prompt(uint16_t id) {
  std::string s = string_load(id);
  // Without an LF, find gives npos and the whole text is kept. "Save the file\nSave" gives "Save
  // the file".
  return s.substr(0, s.find('\n'));
}

void CMDIFrameWnd::SetMessageText(const std::string& text) {
  if (CStatusBar* s = StatusBar()) s->SetPaneText(0, text);
}

void CMDIFrameWnd::SetIdleMessage() { SetMessageText(string_load(AFX_IDS_IDLEMESSAGE)); }

void CMDIFrameWnd::OnMenuSelect(uint16_t item, uint16_t flags, uint32_t menu) {
  // Cleared first, so that a closed menu, a popup or a separator leaves no command behind as the
  // highlighted one.
  menu_item_ = 0;
  if (flags == kMenuClosed && menu == 0) return SetIdleMessage();
  if (flags & (plat::MF_POPUP | plat::MF_SEPARATOR)) return SetMessageText("");
  menu_item_ = item;
  if (area_->IsListCommand(item)) return SetMessageText(Prompt(AFX_IDS_MDICHILD));
  // The system menu, the child's too when its boxes are on the bar.
  if (item >= 0xF000)
    return SetMessageText(Prompt(static_cast<uint16_t>(AFX_IDS_SCFIRST + (item - 0xF000) / 16)));
  SetMessageText(Prompt(item));
}

// The update rule decides each item's state; popups keep theirs.
void CMDIFrameWnd::OnInitMenuPopup(uint32_t popup, bool system) {
  CWinApp* app = CWinApp::Current();
  if (system || !app) return;
  // Done before the loop because it can change the number of items, which the loop reads afresh on
  // each pass.
  if (app->RecentFiles()) app->RecentFiles()->UpdateMenu(popup);
  for (int pos = 0; pos < plat::menu_item_count(popup); ++pos) {
    int id = plat::menu_get_item_id(popup, pos);
    // System commands and the window list keep the states the layer gave.
    if (id <= 0 || id >= 0xF000) continue;
    CCmdUI ui;
    ui.id = static_cast<uint16_t>(id);
    // The state starts as disabled, so a command that nothing on the route answers ends up greyed.
    app->UpdateCommand(ui);
    unsigned by = plat::MF_BYPOSITION;
    plat::menu_enable_item(popup, pos, by | (ui.enabled ? plat::MF_ENABLED : plat::MF_GRAYED));
    if (ui.check >= 0) plat::menu_check_item(popup, pos, by | (ui.check ? plat::MF_CHECKED : plat::MF_UNCHECKED));
    if (ui.has_text) {
      // Modifying an item replaces its flags along with its text, so the state set just above is
      // read back and passed on.
      unsigned state = static_cast<unsigned>(plat::menu_get_state(popup, pos, by));
      plat::menu_modify(popup, pos, by | plat::MF_STRING | (state & 0x0B), ui.id, ui.text);
    }
  }
}

void CMDIFrameWnd::ToggleBar(CControlBar* bar) {
  if (!bar) return;
  plat::window_show(bar->m_hWnd, bar->Visible() ? plat::SW_HIDE : plat::SW_SHOW);
  // The layout skips hidden bars, so the child area takes over the strip or gives it up.
  RecalcLayout();
}

LResult CMDIFrameWnd::WindowProc(uint32_t msg, WParam wp, LParam lp) {
  CWinApp* app = CWinApp::Current();
  switch (msg) {
    case plat::WM_CREATE:
      // The order matters: the area exists before OnCreate runs, and the idle text and the layout
      // come after it because they use the bars a derived frame may make there. A result of -1
      // makes the window's creation fail.
      if (!area_->Create(m_hWnd)) return -1;
      if (OnCreate() < 0) return -1;
      SetIdleMessage();
      RecalcLayout();
      return 0;
    case plat::WM_SIZE: RecalcLayout(); return 0;
    case plat::WM_SETFOCUS:
      // An open preview stands over the views, so it gets the focus before them.
      if (preview_) plat::window_set_focus(preview_);
      else if (CView* v = GetActiveView()) plat::window_set_focus(v->m_hWnd);
      return 0;
    case plat::WM_COMMAND:
      // Commands nobody on the route takes go on to the client's default procedure, which handles
      // the window list and a maximised child's system commands.
      if (plat::lparam_lo(lp) == 0 && app && !app->RouteCommand(static_cast<uint16_t>(wp)))
        return plat::mdi_frame_def_proc(m_hWnd, area_->Window(), msg, wp, lp);
      return 0;
    case plat::WM_INITMENUPOPUP: OnInitMenuPopup(wp, plat::lparam_hi(lp) != 0); return 0;
    case plat::WM_MENUSELECT:
      OnMenuSelect(static_cast<uint16_t>(wp), plat::lparam_lo(lp), plat::lparam_hi(lp));
      return 0;
    case plat::WM_CLOSE:
      // Returning 0 without the default procedure keeps the window from being destroyed here;
      // OnAppExit decides whether the program ends.
      if (app) app->OnAppExit();
      return 0;
    case plat::WM_DROPFILES: OnDropFiles(static_cast<uint32_t>(wp)); return 0;
    case plat::WM_DESTROY: plat::msg_post_quit(0); return 0;
  }
  return plat::mdi_frame_def_proc(m_hWnd, area_->Window(), msg, wp, lp);
}

void CMDIFrameWnd::PostNcDestroy() {
  // Cleared before the deletion is queued, so that code asking the application for its main window
  // finds nullptr and not a dead object.
  if (CWinApp* app = CWinApp::Current(); app && app->m_pMainWnd == this) app->m_pMainWnd = nullptr;
  wnd_delete_later(this);
}

}  // namespace ed
