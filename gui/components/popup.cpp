// PopUp: the button is painted straight onto the window's context from the
// component's rectangle; a click highlights it, tracks a pop-up menu of the
// items and paints it back. The choice is what the tracking answers, so a
// WM_COMMAND already queued for the window is never taken for one.
#include "gui/components/popup.h"

#include <string>

#include "core/errors.h"
#include "core/eval.h"
#include "core/memory.h"
#include "core/register.h"
#include "core/safe_point.h"
#include "core/state.h"
#include "core/strings.h"
#include "gui/components/components.h"
#include "gui/draw/draw.h"
#include "gui/gui_state.h"
#include "gui/gui_state_internal.h"
#include "gui/windows/window.h"
#include "library/lists/lists.h"
#include "platform/gdi.h"
#include "platform/window.h"
#include "platform/window/styles.h"

using namespace plat;

namespace {

constexpr unsigned kCaptionFormat = DT_CENTER | DT_VCENTER | DT_SINGLELINE;

// The pop-up menu, destroyed however the click ends.
class PopUpMenu {
 public:
  PopUpMenu() : h_(menu_create_popup()) {}
  ~PopUpMenu() {
    if (h_) menu_destroy(h_);
  }
  PopUpMenu(const PopUpMenu&) = delete;
  PopUpMenu& operator=(const PopUpMenu&) = delete;
  uint32_t get() const { return h_; }

 private:
  uint32_t h_;
};

// The system window of the pop-up's window; "fenetre morte" when it died.
Hwnd popup_window(Value p) {
  control_parent(p);
  return window_hwnd(image_slot(p, kControlWindow));
}

// The component's rectangle in its window, and the body: less the shadow.
Rect popup_rect(Value p) {
  image_absolute_rect(p);
  return draw_state().rect;
}
Rect popup_body(Rect r) { return {r.left, r.top, r.right - kPopUpShadowWidth, r.bottom - kPopUpShadowWidth}; }

// The body in a system colour, outlined with the context's pen.
void popup_fill_body(uint32_t dc, Rect body, int color) {
  GdiObject brush(gdi_brush_create_solid(gdi_sys_color(color)));
  GdiSelection selected(dc, brush.get());
  gdi_round_rect(dc, body, kPopUpCorner, kPopUpCorner);
}

void popup_caption(uint32_t dc, const std::string& caption, Rect body, int text, int back) {
  gdi_set_text_color(dc, gdi_sys_color(text));
  gdi_set_bk_color(dc, gdi_sys_color(back));
  gdi_set_bk_mode(dc, OPAQUE);
  gdi_draw_text(dc, caption.data(), static_cast<int>(caption.size()), &body, kCaptionFormat);
}

// The white downward triangle near the right end, then the caption, on a
// context of their own.
void popup_arrow_and_caption(Hwnd h, const std::string& caption, Rect body, int text) {
  WindowDc dc(h);
  gdi_select_object(dc.dc(), gdi_stock_object(WHITE_BRUSH));  // a stock brush: nothing to give back
  int cy = (body.top + body.bottom) / 2;
  const Point arrow[] = {{body.right - 10, cy + 4}, {body.right - 14, cy - 3}, {body.right - 6, cy - 3}};
  gdi_polygon(dc.dc(), arrow, 3);
  popup_caption(dc.dc(), caption, body, text, COLOR_MENU);
}

Value popup_draw(Value p) {
  std::string caption = control_title_text(p, image_slot(p, kPopUpTitle));
  Hwnd h = popup_window(p);
  Rect r = popup_rect(p);
  Rect body = popup_body(r);
  {
    WindowDc dc(h);
    gdi_select_object(dc.dc(), gdi_stock_object(BLACK_BRUSH));
    gdi_round_rect(dc.dc(), {r.left + kPopUpShadow, r.top + kPopUpShadow, r.right, r.bottom}, kPopUpCorner,
                   kPopUpCorner);
    popup_fill_body(dc.dc(), body, COLOR_MENU);
  }
  popup_arrow_and_caption(h, caption, body, COLOR_WINDOWTEXT);
  return p;
}

// Item n, a String, gets the command n + 1: 0 stays the answer of no choice.
void popup_fill_menu(Value p, uint32_t menu) {
  SafePointCounter steps;
  int n = 0;
  for (Value l = image_slot(p, kPopUpItems); is_pair(l); l = cdr(l), ++n, steps.step()) {
    Value item = car(l);
    if (!is_string(item)) error_signal(p, ErrorMessage[kErrNotString], item);
    menu_append(menu, MF_STRING, static_cast<uint32_t>(n + 1), std::string(string_chars(item), string_length(item)));
  }
}

// The menu under the highlighted button; answers the command chosen, 0 for
// none. An item that is no String leaves the button highlighted.
int popup_track(Value p, Hwnd h, const std::string& caption, Rect body, int checked) {
  {
    WindowDc dc(h);
    popup_fill_body(dc.dc(), body, COLOR_HIGHLIGHT);
  }
  WindowDc kept(h);
  popup_caption(kept.dc(), caption, body, COLOR_HIGHLIGHTTEXT, COLOR_HIGHLIGHT);
  PopUpMenu menu;
  popup_fill_menu(p, menu.get());
  if (checked >= 0) menu_check_item(menu.get(), static_cast<unsigned>(checked + 1), MF_BYCOMMAND | MF_CHECKED);
  Point at = window_client_to_screen(h, {body.left + 5, body.bottom + 1});
  int chosen = menu_track_popup(menu.get(), 0, at.x, at.y, h, false);
  popup_fill_body(kept.dc(), body, COLOR_MENU);
  return chosen;
}

Value popup_do_click(Value p, Value, Value) {
  Hwnd h = popup_window(p);
  std::string caption = control_title_text(p, image_slot(p, kPopUpTitle));
  Rect body = popup_body(popup_rect(p));
  int checked = image_geom(p, kPopUpItemChecked);
  int chosen = popup_track(p, h, caption, body, checked);
  // The shadow is left as it is.
  popup_arrow_and_caption(h, caption, body, COLOR_MENUTEXT);
  if (chosen <= 0) return p;
  Value sel = make_small(chosen - 1);
  if (checked >= 0) image_slot_set(p, kPopUpItemChecked, sel);
  image_slot_set(p, kPopUpSelection, sel);
  Value action = image_slot(p, kControlAction);
  if (is_nil(action)) return p;
  Value w = object_send0(p, gui_sel().getWindow);
  Value item = list_item(image_slot(p, kPopUpItems), sel);
  return funcall3(action, w, item, sel);
}

Value popup_init(Value p) {
  control_init(p);
  control_parent(p);
  if (is_nil(image_slot(p, kPopUpItemChecked))) image_slot_set(p, kPopUpItemChecked, make_small(0));
  image_slot_set(p, kPopUpSelection, make_small(0));
  object_send0(p, gui_sel().update);
  return p;
}

// Enabling means nothing for a pop-up yet: always enabled.
Value popup_set_enabled(Value p, Value, Value) { return p; }
Value popup_get_enabled(Value, Value) { return interp.sym_true; }

constexpr NativeRow kPopUpMethods[] = {
    NATIVE_ROW("init", kSubr1, popup_init),
    NATIVE_ROW("draw", kSubr1, popup_draw),
    NATIVE_ROW("doClick", kSubr3, popup_do_click),
    NATIVE_ROW("setEnabled", kSubr3, popup_set_enabled),
    NATIVE_ROW("getEnabled", kSubr2, popup_get_enabled),
};

}  // namespace

void popup_register() {
  GuiState& g = gui_state();
  register_methods(
      component_class(&g.class_PopUp, "PopUp", g.class_Control, {"items", "selection", "title", "itemChecked"}),
      kPopUpMethods);
}
