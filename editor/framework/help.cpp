// The frame's help: the index, help on help, F1 (inside a menu through the
// layer's message filter, since the menu's own loop takes the key) and the
// context mode of Shift+F1.
#include <string>

#include "editor/framework/framework.h"
#include "platform/help.h"
#include "platform/msgfilter.h"

namespace ed {
namespace {

void help_ask(unsigned command, int context = 0) {
  CWinApp* app = CWinApp::Current();
  if (!app) return;
  plat::help_request(app->HelpFilePath(), command, command == plat::HELP_CONTEXT ? std::to_string(context) : "");
}

bool help_is_mouse(uint32_t msg) {
  return (msg >= plat::WM_MOUSEFIRST && msg <= plat::WM_MOUSELAST) ||
         (msg >= plat::WM_NCMOUSEMOVE && msg <= plat::WM_NCMBUTTONDBLCLK);
}

bool help_is_key(uint32_t msg) { return msg >= plat::WM_KEYFIRST && msg <= plat::WM_KEYLAST; }

}  // namespace

void CMDIFrameWnd::InitHelp() {
  OnCommand(ID_HELP_INDEX, [] { help_ask(plat::HELP_INDEX); });
  OnCommand(ID_DEFAULT_HELP, [] { help_ask(plat::HELP_INDEX); });
  OnCommand(ID_HELP_USING, [] { help_ask(plat::HELP_HELPONHELP); });
  OnCommand(ID_HELP, [this] { OnHelp(); });
  OnCommand(ID_CONTEXT_HELP, [this] { OnContextHelp(); });
  plat::msg_set_filter([this](const plat::Msg& m, int code) { return HelpFilter(m, code); });
}

void CMDIFrameWnd::OnHelp() { help_ask(plat::HELP_CONTEXT, GetActiveView() ? document_menu : resource_); }

// F1 on a highlighted command of an open menu: the menu ends and that
// command's help is asked.
bool CMDIFrameWnd::HelpFilter(const plat::Msg& m, int code) {
  if (code != plat::MSGF_MENU || m.message != plat::WM_KEYDOWN || m.wparam != plat::VK_F1 || !menu_item_)
    return false;
  if (!m_hWnd) return false;
  int id = menu_item_;
  plat::msg_post(m_hWnd, plat::WM_CANCELMODE, 0, 0);
  help_ask(plat::HELP_CONTEXT, id);
  return true;
}

// The resource number of the window under the point: a document's child
// frame and view, else the frame's own.
int CMDIFrameWnd::HelpContextAt(plat::Point screen) const {
  plat::Hwnd under = plat::window_from_point(screen);
  plat::Hwnd area = area_ ? area_->Window() : 0;
  if (under && area && (under == area || plat::window_is_child(area, under)) && MDIGetActive()) return document_menu;
  return resource_;
}

// True when the mode is over: a tool bar button or a window answered; a
// press on the menu bar opens the menu, whose choice comes back as a
// command the mode takes.
bool CMDIFrameWnd::ContextHelpClick(const plat::Msg& m) {
  plat::Point screen = m.message == plat::WM_NCLBUTTONDOWN
                           ? plat::Point{plat::lparam_x(m.lparam), plat::lparam_y(m.lparam)}
                           : plat::window_client_to_screen(m.hwnd, {plat::lparam_x(m.lparam), plat::lparam_y(m.lparam)});
  if (plat::msg_send(m_hWnd, plat::WM_NCHITTEST, 0, plat::make_point_lparam(screen.x, screen.y)) == plat::HTMENU) {
    plat::window_release_capture();
    plat::msg_send(m_hWnd, plat::WM_NCLBUTTONDOWN, plat::HTMENU, plat::make_point_lparam(screen.x, screen.y));
    plat::window_set_capture(m_hWnd);
    return false;
  }
  if (CToolBar* bar = ToolBar(); bar && bar->m_hWnd && plat::window_from_point(screen) == bar->m_hWnd) {
    plat::Point p = plat::window_screen_to_client(bar->m_hWnd, screen);
    for (int i = 0; i < bar->ButtonCount(); ++i)
      if (bar->ButtonId(i) && bar->ButtonRect(i).contains(p)) return help_ask(plat::HELP_CONTEXT, bar->ButtonId(i)), true;
  }
  help_ask(plat::HELP_CONTEXT, HelpContextAt(screen));
  return true;
}

void CMDIFrameWnd::OnContextHelp() {
  if (help_mode_ || !m_hWnd) return;
  help_mode_ = true;
  SetMessageText(Prompt(AFX_IDS_HELPMODEMESSAGE));
  plat::window_set_capture(m_hWnd);
  uint32_t old_cursor = plat::cursor_set(plat::cursor_load(0, plat::IDC_HELP));
  plat::window_modal_begin(m_hWnd);
  while (plat::window_is(m_hWnd)) {
    plat::Msg m;
    if (!plat::msg_get(&m)) {
      plat::msg_post_quit(static_cast<int>(m.wparam));  // for the program's own loop
      break;
    }
    if (m.message == plat::WM_KEYDOWN && m.wparam == plat::VK_ESCAPE) break;
    if (m.message == plat::WM_COMMAND && m.hwnd == m_hWnd && plat::lparam_lo(m.lparam) == 0) {
      help_ask(plat::HELP_CONTEXT, static_cast<uint16_t>(m.wparam));  // a menu command, not run
      break;
    }
    if ((m.message == plat::WM_LBUTTONDOWN || m.message == plat::WM_NCLBUTTONDOWN) && ContextHelpClick(m)) break;
    if (help_is_mouse(m.message) || help_is_key(m.message)) continue;
    plat::msg_dispatch(m);
  }
  help_mode_ = false;
  if (!plat::window_is(m_hWnd)) return;
  plat::window_release_capture();
  plat::cursor_set(old_cursor);
  SetIdleMessage();
}

}  // namespace ed
