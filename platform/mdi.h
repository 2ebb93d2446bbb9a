// Multiple-document windows: the "MDICLIENT" class, whose children are
// document windows with captions inside a frame's client area, the messages
// that drive it (with that system's numbers), the default procedures of the
// frame and of the document windows, their keys, and the pure geometry of
// cascading, tiling and arranging icons.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/window.h"

namespace plat {

enum : uint32_t {
  WM_MDICREATE = 0x0220,
  WM_MDIDESTROY = 0x0221,
  WM_MDIACTIVATE = 0x0222,
  WM_MDIRESTORE = 0x0223,
  WM_MDINEXT = 0x0224,
  WM_MDIMAXIMIZE = 0x0225,
  WM_MDITILE = 0x0226,
  WM_MDICASCADE = 0x0227,
  WM_MDIICONARRANGE = 0x0228,
  WM_MDIGETACTIVE = 0x0229,
  WM_MDISETMENU = 0x0230,
};

enum : WParam { MDITILE_VERTICAL = 0, MDITILE_HORIZONTAL = 1 };

// What the client's creation parameter points to: the popup that gets the
// window list, and the command id of its first entry.
struct ClientCreateStruct {
  uint32_t window_menu = 0;
  uint16_t first_child_id = 0;
};

// WM_MDICREATE's long parameter; the answer is the new child. A position
// of CW_USEDEFAULT takes the next cascade slot, a size of CW_USEDEFAULT
// three quarters of the client. The child's creation parameter points to
// this record.
struct MdiCreateStruct {
  const char* class_name = "";
  const char* title = "";
  uint32_t module = 0;
  int x = CW_USEDEFAULT, y = CW_USEDEFAULT, cx = CW_USEDEFAULT, cy = CW_USEDEFAULT;
  uint32_t style = 0;
  LParam lparam = 0;
};

// The styles every document window gets.
constexpr uint32_t MDI_CHILD_STYLE = WS_CHILD | WS_CLIPSIBLINGS | WS_CAPTION | WS_SYSMENU | WS_THICKFRAME |
                                     WS_MINIMIZEBOX | WS_MAXIMIZEBOX;
// How many children the window list names.
constexpr int MDI_LIST_MAX = 9;

// The frame's procedure calls it for what it leaves alone: commands of the
// window list and of a maximised child's boxes, the caption text, sizing
// the client with the frame.
LResult mdi_frame_def_proc(Hwnd frame, Hwnd client, uint32_t msg, WParam wp, LParam lp);
// A document window's procedure calls it for what it leaves alone.
LResult mdi_child_def_proc(Hwnd child, uint32_t msg, WParam wp, LParam lp);
// Ctrl+F4 (close), Ctrl+F6 (next), Ctrl+Shift+F6 (previous) for the active
// child; Alt+'-' opens its system menu. True when the key was taken.
bool mdi_translate_accel(Hwnd client, const Msg& m);

// ---- Geometry, in the client's coordinates; W x H the client less the
// icon row while icons exist.

// k windows, the first the back-most, the last the active one.
std::vector<Rect> mdi_cascade_layout(int k, int width, int height);
// k windows in z-order, the first the front-most. Empty when nothing fits.
std::vector<Rect> mdi_tile_layout(int k, int width, int height, WParam how);
// The cell of the index-th icon in a client of that size.
Rect mdi_icon_cell(int index, int width, int height);

}  // namespace plat
