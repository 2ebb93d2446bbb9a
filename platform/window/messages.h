// Window message numbers and the packing of their parameters. The numbers
// are those of the 16-bit desktop system, so values stored by programs (and
// messages exchanged between programs) keep their meaning.
#pragma once

#include <cstdint>

namespace plat {

// The word parameter carries the 16-bit values it carried on that system
// (commands, characters, key codes, window handles); it is 32 bits wide only
// so that a drawing-object handle (the context of WM_ERASEBKGND, the font of
// WM_SETFONT) passes whole. The long parameter holds two 16-bit words; it is
// as wide as a pointer so that sent messages can carry the address of a
// record (creation data, size limits, text).
using WParam = uint32_t;
using LParam = intptr_t;
using LResult = intptr_t;

enum : uint32_t {
  WM_NULL = 0x0000,
  WM_CREATE = 0x0001,
  WM_DESTROY = 0x0002,
  WM_MOVE = 0x0003,
  WM_SIZE = 0x0005,
  WM_ACTIVATE = 0x0006,
  WM_SETFOCUS = 0x0007,
  WM_KILLFOCUS = 0x0008,
  WM_ENABLE = 0x000A,
  WM_SETREDRAW = 0x000B,
  WM_SETTEXT = 0x000C,
  WM_GETTEXT = 0x000D,
  WM_GETTEXTLENGTH = 0x000E,
  WM_PAINT = 0x000F,
  WM_CLOSE = 0x0010,
  WM_QUERYENDSESSION = 0x0011,
  WM_QUIT = 0x0012,
  WM_QUERYOPEN = 0x0013,
  WM_ERASEBKGND = 0x0014,
  WM_SYSCOLORCHANGE = 0x0015,
  WM_ENDSESSION = 0x0016,
  WM_SHOWWINDOW = 0x0018,
  WM_CTLCOLOR = 0x0019,
  WM_ACTIVATEAPP = 0x001C,
  WM_CANCELMODE = 0x001F,
  WM_SETCURSOR = 0x0020,
  WM_MOUSEACTIVATE = 0x0021,
  WM_CHILDACTIVATE = 0x0022,
  WM_GETMINMAXINFO = 0x0024,
  WM_DRAWITEM = 0x002B,
  WM_MEASUREITEM = 0x002C,
  WM_SETFONT = 0x0030,
  WM_GETFONT = 0x0031,
  WM_WINDOWPOSCHANGING = 0x0046,
  WM_WINDOWPOSCHANGED = 0x0047,
  WM_NCCREATE = 0x0081,
  WM_NCDESTROY = 0x0082,
  WM_NCCALCSIZE = 0x0083,
  WM_NCHITTEST = 0x0084,
  WM_NCPAINT = 0x0085,
  WM_NCACTIVATE = 0x0086,
  WM_GETDLGCODE = 0x0087,
  WM_NCMOUSEMOVE = 0x00A0,
  WM_NCLBUTTONDOWN = 0x00A1,
  WM_NCLBUTTONUP = 0x00A2,
  WM_NCLBUTTONDBLCLK = 0x00A3,
  WM_NCRBUTTONDOWN = 0x00A4,
  WM_NCRBUTTONUP = 0x00A5,
  WM_NCRBUTTONDBLCLK = 0x00A6,
  WM_NCMBUTTONDOWN = 0x00A7,
  WM_NCMBUTTONUP = 0x00A8,
  WM_NCMBUTTONDBLCLK = 0x00A9,
  WM_KEYFIRST = 0x0100,
  WM_KEYDOWN = 0x0100,
  WM_KEYUP = 0x0101,
  WM_CHAR = 0x0102,
  WM_DEADCHAR = 0x0103,
  WM_SYSKEYDOWN = 0x0104,
  WM_SYSKEYUP = 0x0105,
  WM_SYSCHAR = 0x0106,
  WM_SYSDEADCHAR = 0x0107,
  WM_KEYLAST = 0x0108,
  WM_INITDIALOG = 0x0110,
  WM_COMMAND = 0x0111,
  WM_SYSCOMMAND = 0x0112,
  WM_TIMER = 0x0113,
  WM_HSCROLL = 0x0114,
  WM_VSCROLL = 0x0115,
  WM_INITMENU = 0x0116,
  WM_INITMENUPOPUP = 0x0117,
  WM_MENUSELECT = 0x011F,
  WM_MENUCHAR = 0x0120,
  WM_ENTERIDLE = 0x0121,
  WM_MOUSEFIRST = 0x0200,
  WM_MOUSEMOVE = 0x0200,
  WM_LBUTTONDOWN = 0x0201,
  WM_LBUTTONUP = 0x0202,
  WM_LBUTTONDBLCLK = 0x0203,
  WM_RBUTTONDOWN = 0x0204,
  WM_RBUTTONUP = 0x0205,
  WM_RBUTTONDBLCLK = 0x0206,
  WM_MBUTTONDOWN = 0x0207,
  WM_MBUTTONUP = 0x0208,
  WM_MBUTTONDBLCLK = 0x0209,
  WM_MOUSELAST = 0x0209,
  WM_PARENTNOTIFY = 0x0210,
  WM_DROPFILES = 0x0233,
  WM_CUT = 0x0300,
  WM_COPY = 0x0301,
  WM_PASTE = 0x0302,
  WM_CLEAR = 0x0303,
  WM_UNDO = 0x0304,
  WM_USER = 0x0400,
};

// The editor's command to the interpreter's windows (broadcast, command
// number in the word parameter).
constexpr uint32_t MSG_EDITOR_COMMAND = WM_USER + 17;

// Addressing every top-level window at once.
constexpr uint32_t HWND_BROADCAST = 0xFFFF;

// ---- Dialogs: the default push button's messages. DM_GETDEFID answers the
// id in the low word and DC_HASDEFID in the high word when there is one.
enum : uint32_t { DM_GETDEFID = WM_USER + 0, DM_SETDEFID = WM_USER + 1 };
constexpr uint16_t DC_HASDEFID = 0x534B;
// ---- End of the dialog messages.

// WM_SIZE word parameter.
enum : uint16_t { SIZE_RESTORED = 0, SIZE_MINIMIZED = 1, SIZE_MAXIMIZED = 2 };

// WM_ACTIVATE word parameter.
enum : uint16_t { WA_INACTIVE = 0, WA_ACTIVE = 1, WA_CLICKACTIVE = 2 };

// WM_MOUSEACTIVATE answers.
enum : int { MA_ACTIVATE = 1, MA_ACTIVATEANDEAT = 2, MA_NOACTIVATE = 3 };

// Mouse message word parameter: buttons and modifiers held.
enum : uint16_t {
  MK_LBUTTON = 0x0001,
  MK_RBUTTON = 0x0002,
  MK_SHIFT = 0x0004,
  MK_CONTROL = 0x0008,
  MK_MBUTTON = 0x0010
};

// WM_NCHITTEST answers.
enum : int {
  HTERROR = -2,
  HTTRANSPARENT = -1,
  HTNOWHERE = 0,
  HTCLIENT = 1,
  HTCAPTION = 2,
  HTSYSMENU = 3,
  HTMENU = 5,
  HTHSCROLL = 6,
  HTVSCROLL = 7,
  HTMINBUTTON = 8,
  HTMAXBUTTON = 9,
  HTLEFT = 10,
  HTRIGHT = 11,
  HTTOP = 12,
  HTTOPLEFT = 13,
  HTTOPRIGHT = 14,
  HTBOTTOM = 15,
  HTBOTTOMLEFT = 16,
  HTBOTTOMRIGHT = 17,
  HTBORDER = 18
};

// WM_SYSCOMMAND commands (the system menu's item ids).
enum : uint16_t {
  SC_SIZE = 0xF000,
  SC_MOVE = 0xF010,
  SC_MINIMIZE = 0xF020,
  SC_MAXIMIZE = 0xF030,
  SC_NEXTWINDOW = 0xF040,
  SC_PREVWINDOW = 0xF050,
  SC_CLOSE = 0xF060,
  SC_KEYMENU = 0xF100,  // the menu from the keyboard: long parameter the character, 0 for Alt alone
  SC_RESTORE = 0xF120,
  SC_TASKLIST = 0xF130
};

// ---- The frame's own loops: which edges an SC_SIZE drags (its low four
// bits), and the caption's code for an SC_MOVE started by the mouse.
enum : uint16_t {
  WMSZ_LEFT = 1,
  WMSZ_RIGHT = 2,
  WMSZ_TOP = 3,
  WMSZ_TOPLEFT = 4,
  WMSZ_TOPRIGHT = 5,
  WMSZ_BOTTOM = 6,
  WMSZ_BOTTOMLEFT = 7,
  WMSZ_BOTTOMRIGHT = 8,
};

// Notification codes carried in the high word of WM_COMMAND's long parameter.
enum : uint16_t { NOTIFY_MENU = 0, NOTIFY_ACCELERATOR = 1 };

// ---- Controls: their messages, notification codes and records' constants.

// Scroll bars: which bar, and the codes of WM_HSCROLL / WM_VSCROLL.
enum : int { SB_HORZ = 0, SB_VERT = 1, SB_CTL = 2 };
enum : uint16_t {
  SB_LINEUP = 0,
  SB_LINEDOWN = 1,
  SB_PAGEUP = 2,
  SB_PAGEDOWN = 3,
  SB_THUMBPOSITION = 4,
  SB_THUMBTRACK = 5,
  SB_TOP = 6,
  SB_BOTTOM = 7,
  SB_ENDSCROLL = 8,
};

// Buttons.
enum : uint32_t {
  BM_GETCHECK = WM_USER + 0,
  BM_SETCHECK = WM_USER + 1,
  BM_GETSTATE = WM_USER + 2,
  BM_SETSTATE = WM_USER + 3,
  BM_SETSTYLE = WM_USER + 4,
};
enum : uint16_t { BN_CLICKED = 0 };
// BM_GETSTATE bits beyond the check state.
enum : uint16_t { BST_CHECKMASK = 0x0003, BST_PUSHED = 0x0004, BST_FOCUS = 0x0008 };

// List boxes.
enum : uint32_t {
  LB_ADDSTRING = WM_USER + 1,
  LB_INSERTSTRING = WM_USER + 2,
  LB_DELETESTRING = WM_USER + 3,
  LB_RESETCONTENT = WM_USER + 5,
  LB_SETCURSEL = WM_USER + 7,
  LB_GETCURSEL = WM_USER + 9,
  LB_GETTEXT = WM_USER + 10,
  LB_GETTEXTLEN = WM_USER + 11,
  LB_GETCOUNT = WM_USER + 12,
  LB_SELECTSTRING = WM_USER + 13,
  LB_GETTOPINDEX = WM_USER + 15,
  LB_FINDSTRING = WM_USER + 16,
};
constexpr LResult LB_ERR = -1;
enum : uint16_t { LBN_SELCHANGE = 1, LBN_DBLCLK = 2, LBN_SETFOCUS = 4, LBN_KILLFOCUS = 5 };

// WM_CTLCOLOR: the high word of the long parameter says what is painted.
enum : uint16_t {
  CTLCOLOR_MSGBOX = 0,
  CTLCOLOR_EDIT = 1,
  CTLCOLOR_LISTBOX = 2,
  CTLCOLOR_BTN = 3,
  CTLCOLOR_DLG = 4,
  CTLCOLOR_SCROLLBAR = 5,
  CTLCOLOR_STATIC = 6,
};

// WM_DRAWITEM record fields.
enum : uint16_t { ODT_BUTTON = 4 };
enum : uint16_t { ODA_DRAWENTIRE = 1, ODA_SELECT = 2, ODA_FOCUS = 4 };
enum : uint16_t {
  ODS_SELECTED = 0x0001,
  ODS_GRAYED = 0x0002,
  ODS_DISABLED = 0x0004,
  ODS_CHECKED = 0x0008,
  ODS_FOCUS = 0x0010,
};

// WM_GETDLGCODE answers.
enum : uint16_t {
  DLGC_WANTARROWS = 0x0001,
  DLGC_WANTTAB = 0x0002,
  DLGC_WANTALLKEYS = 0x0004,
  DLGC_HASSETSEL = 0x0008,
  DLGC_DEFPUSHBUTTON = 0x0010,
  DLGC_UNDEFPUSHBUTTON = 0x0020,
  DLGC_RADIOBUTTON = 0x0040,
  DLGC_WANTCHARS = 0x0080,
  DLGC_STATIC = 0x0100,
  DLGC_BUTTON = 0x2000,
};
// ---- End of the control messages.

// ---- Packing: a long parameter is a low and a high 16-bit word.
constexpr LParam make_lparam(uint16_t lo, uint16_t hi) {
  return static_cast<LParam>(static_cast<uint32_t>(lo) | (static_cast<uint32_t>(hi) << 16));
}
constexpr uint16_t lparam_lo(LParam lp) { return static_cast<uint16_t>(lp & 0xFFFF); }
constexpr uint16_t lparam_hi(LParam lp) { return static_cast<uint16_t>((lp >> 16) & 0xFFFF); }
// Coordinates travel as signed words.
constexpr int lparam_x(LParam lp) { return static_cast<int16_t>(lparam_lo(lp)); }
constexpr int lparam_y(LParam lp) { return static_cast<int16_t>(lparam_hi(lp)); }
constexpr LParam make_point_lparam(int x, int y) {
  return make_lparam(static_cast<uint16_t>(x), static_cast<uint16_t>(y));
}

// Key message long parameter: repeat count, scan code, context and
// transition bits.
constexpr uint32_t KEY_EXTENDED = 1u << 24;
constexpr uint32_t KEY_CONTEXT_ALT = 1u << 29;
constexpr uint32_t KEY_PREVIOUS_DOWN = 1u << 30;
constexpr uint32_t KEY_TRANSITION_UP = 1u << 31;
constexpr unsigned key_repeat_count(LParam lp) { return lparam_lo(lp); }

}  // namespace plat
