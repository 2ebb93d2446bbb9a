// Button and CustomButton: a push button whose click runs the action, and
// an owner-drawn one painted with two bitmaps of a resource library.
#include <string>

#include "core/classes.h"
#include "core/errors.h"
#include "core/memory.h"
#include "core/ospath.h"
#include "core/register.h"
#include "core/strings.h"
#include "gui/components/component_texts.h"
#include "gui/components/components.h"
#include "gui/controls/control.h"
#include "gui/controls/control_id.h"
#include "gui/gui_state.h"
#include "gui/gui_state_internal.h"
#include "gui/windows/velmorawin.h"
#include "gui/windows/window.h"
#include "library/paths/paths.h"
#include "platform/gdi.h"
#include "platform/resources.h"
#include "platform/window.h"
#include "platform/window/styles.h"

using namespace plat;

namespace {

// These follow Button's slots and must keep the order of the field names that button_register
// gives to CustomButton.
enum CustomButtonSlot : int {
  kCustomPictureOn = kButtonSlotCount,
  kCustomPictureOff = kButtonSlotCount + 1,
  kCustomModule = kButtonSlotCount + 2,
};

constexpr int kFallbackBitmap = 1000;

class ButtonCtl : public TButton, public ControlLink {
 public:
  ButtonCtl(TWindowsObject* parent, const std::string& text, int x, int y, int w, int h)
      : TButton(parent, control_id_next(), text, x, y, w, h, false) {
    // WS_GROUP marks the first control of a keyboard group; without it the button does not start a
    // group of its own. The style has to be changed before the native window is created from it.
    Attr.Style &= ~WS_GROUP;
  }

  void DefNotificationProc(TMessage& msg) override {
    // The notification code is in the high word of lParam. The click is sent first, and TButton's
    // default handling then runs for every notification, click or not.
    if (msg.LP_Hi() == BN_CLICKED) control_send_click(*this, zub());
    TButton::DefNotificationProc(msg);
  }
};

// Its library stays loaded while it lives, so the two shared bitmaps stay
// valid; deleting them would be a no-op.
class CustomButtonCtl : public ButtonCtl {
 public:
  // The button takes over the library handle: its destructor frees it, so the caller must not free
  // it once construction has succeeded.
  CustomButtonCtl(TWindowsObject* parent, const std::string& text, int x, int y, int w, int h,
                  uint32_t off, uint32_t on, uint32_t library)
      : ButtonCtl(parent, text, x, y, w, h), offBitmap(off), onBitmap(on), library_(library) {
    // The low four bits hold the button's type as a single number, not as separate flags, so the
    // old type is cleared before the owner-drawn one is put in.
    Attr.Style = (Attr.Style & ~0x0Fu) | BS_OWNERDRAW;
  }
  ~CustomButtonCtl() override {
    // 0 means that the bitmaps came from the program's own module, which is not freed here.
    if (library_) res_module_free(library_);
  }

  uint32_t offBitmap, onBitmap;

  void ODADrawEntire(DrawItemStruct& item) override { custombuttonctl_paint(item.dc, 1); }
  void ODAFocus(DrawItemStruct& item) override { custombuttonctl_paint(item.dc, 1); }
  void ODASelect(DrawItemStruct& item) override {
    // A pressed button passes 0 and shows onBitmap; a released one passes 1 and shows offBitmap.
    custombuttonctl_paint(item.dc, (item.item_state & ODS_SELECTED) ? 0 : 1);
  }

  virtual void custombuttonctl_paint(uint32_t dc, int showOff) {
    uint32_t bitmap = showOff ? offBitmap : onBitmap;
    // With no bitmap found, or before the native window exists, nothing is painted.
    if (!bitmap || !HWindow) return;
    // A context is fetched only when the caller passes 0, and only that one is released at the
    // end; a context from a draw request stays the caller's.
    uint32_t own = dc ? 0 : window_get_dc(HWindow);
    uint32_t target = dc ? dc : own;
    uint32_t mem = gdi_dc_create_memory(target);
    uint32_t old = gdi_select_object(mem, bitmap);
    Extent size = gdi_bitmap_size(bitmap);
    Rect r = window_get_client_rect(HWindow);
    // The whole bitmap is stretched over the client area without keeping its proportions: 32 x 32
    // in a 64 x 48 button is scaled by 2 across and 1.5 down.
    gdi_stretch_blt(target, 0, 0, r.width(), r.height(), mem, 0, 0, size.cx, size.cy, SRCCOPY);
    // The bitmap is deselected before its context goes, as a bitmap can be selected into only one
    // context at a time and this one is used for later paints.
    if (old) gdi_select_object(mem, old);
    gdi_dc_delete(mem);
    if (own) window_release_dc(HWindow, own);
  }

 private:
  uint32_t library_;
};

Value button_do_click(Value c, Value, Value) {
  Value action = image_slot(c, kControlAction);
  if (is_nil(action)) return c;
  return control_call_action(c, action);
}

Value button_init(Value c) {
  // The title is copied out of the zone first, since later allocations may move the String.
  std::string text = control_title_text(c, image_slot(c, kButtonTitle));
  control_init(c);
  VelmoraWindow* parent = control_parent(c);
  auto* n = new (std::nothrow) ButtonCtl(parent, text, image_geom(c, kImageLeft), image_geom(c, kImageTop),
                                         image_geom(c, kImageWidth), image_geom(c, kImageHeight));
  control_make(c, "button_init", n, n);
  window_add_control(image_slot(c, kControlWindow), image_slot(c, kImageName), c);
  // Sent as a message, so that a subclass with its own update has it run.
  object_send0(c, gui_sel().update);
  return c;
}

// The library a module slot names, loaded (0 for nil: the program's own).
uint32_t custom_library(Value c, Value module, std::string* text) {
  if (is_nil(module)) return 0;
  if (!is_string(module)) error_signal(c, ErrorMessage[kErrNotString], module);
  *text = path_convert(module, c);
  uint32_t lib = res_module_load_file(os_path(*text));
  if (!lib) error_signal(c, comp_msg::kCannotLoadModule, module);
  return lib;
}

// The numbered bitmap of the library, else the program's 1000 (0 if none).
uint32_t custom_bitmap(uint32_t library, Value number) {
  uint32_t own = res_module_current();
  // The number is cut to a 16-bit resource id: -1 becomes 65535.
  uint16_t id = static_cast<uint16_t>(geom_s16(number));
  if (uint32_t b = res_load_bitmap(library ? library : own, id)) return b;
  // The fallback is looked up in the program's module, even when a library was given. If this
  // fails too, the 0 makes custombuttonctl_paint draw nothing.
  return res_load_bitmap(own, kFallbackBitmap);
}

Value custombutton_init(Value c) {
  control_init(c);
  VelmoraWindow* parent = control_parent(c);
  std::string text;
  // Loaded before the bitmaps, which are looked up in it. The converted path left in text becomes
  // the native button's caption; with a nil module text stays empty.
  uint32_t lib = custom_library(c, image_slot(c, kCustomModule), &text);
  uint32_t on = custom_bitmap(lib, image_slot(c, kCustomPictureOn));
  uint32_t off = custom_bitmap(lib, image_slot(c, kCustomPictureOff));
  auto* n = new (std::nothrow) CustomButtonCtl(parent, text, image_geom(c, kImageLeft), image_geom(c, kImageTop),
                                               image_geom(c, kImageWidth), image_geom(c, kImageHeight), off, on,
                                               lib);
  // When the allocation fails, no destructor will free the library, so it is released here, before
  // control_make receives the null pointer.
  if (!n && lib) res_module_free(lib);
  control_make(c, "button_init", n, n);
  window_add_control(image_slot(c, kControlWindow), image_slot(c, kImageName), c);
  object_send0(c, gui_sel().update);
  return c;
}

constexpr NativeRow kButtonMethods[] = {
    NATIVE_ROW("init", kSubr1, button_init),
    NATIVE_ROW("doClick", kSubr3, button_do_click),
};

constexpr NativeRow kCustomButtonMethods[] = {
    NATIVE_ROW("init", kSubr1, custombutton_init),
};

}  // namespace

void button_register() {
  GuiState& g = gui_state();
  // Button comes first because its class is the parent of CustomButton, which inherits doClick and
  // so lists only its own init.
  Value button = component_class(&g.class_Button, "Button", g.class_Control, {"title"});
  register_methods(button, kButtonMethods);
  Value custom =
      component_class(&g.class_CustomButton, "CustomButton", button, {"pictureOn", "pictureOff", "module"});
  register_methods(custom, kCustomButtonMethods);
}
