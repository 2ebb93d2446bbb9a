// The Zub text panes: their classes, their methods and the making of their
// controls. A pane reaches its control through the native object table, so
// a control gone (disposed, or destroyed with its window) is seen as gone.
#include "gui/textpanes/textpane.h"

#include <iterator>

#include "core/classes.h"
#include "core/errors.h"
#include "core/register.h"
#include "core/state.h"
#include "core/symbols.h"
#include "gui/components/components.h"
#include "gui/components/composite.h"
#include "gui/gui_state_internal.h"
#include "gui/native_objects.h"
#include "gui/textpanes/editctl.h"
#include "gui/window_ref.h"
#include "library/ports/textport.h"
#include "platform/edit.h"
#include "platform/gdi.h"

using namespace plat;

namespace {

// The multi-line control starts this much larger than the pane and takes
// the pane's size at its first draw.
constexpr int kTextPaneMargin = 15;

// The pane's control made, filed and shown; the pane is answered. A failure
// leaves no control behind.
Value textpane_make_control(Value p, bool multi, const char* who) {
  Value w = object_send0(p, gui_sel().getWindow);
  // Both window checks come before the control is made, so these failures have nothing to undo.
  if (is_nil(w)) error_signal(p, ErrorMessage[kErrNotWindow], nil);
  TWindowsObject* parent = gui_window_native(w);
  if (!parent) error_signal(p, ErrorMessage[kErrDeadWindow], w);
  int x = image_geom(p, kImageLeft), y = image_geom(p, kImageTop);
  int width = image_geom(p, kImageWidth), height = image_geom(p, kImageHeight);
  EditCtl* c = multi ? static_cast<EditCtl*>(textpanectl_create(parent, x, y, width + kTextPaneMargin,
                                                                height + kTextPaneMargin))
                     : inputpanectl_create(parent, x, y, width, height);
  if (!c) error_signal(who, kErrNoComponentMemory, p);
  // Filed as a TControl because textpane_control asks the table for that type before narrowing it
  // to EditCtl.
  uint32_t id = native_object_add(kNativeControl, static_cast<TControl*>(c), p);
  if (!id) {
    delete c;
    error_signal(who, kErrNoComponentMemory, p);
  }
  // From here on the destructor of the control removes the table entry, so the failure paths below
  // need only the control deleted. Before this line zubObject is 0 and the destructor leaves the
  // table alone.
  c->zubObject = id;
  Value ref = nil;
  try {
    ref = native_object_external(id);
  } catch (...) {
    delete c;
    throw;
  }
  // MakeWindow deletes the object when it fails, and its entry goes with it.
  if (!gui_application()->MakeWindow(c)) error_signal(who, kErrCannotShowComponent, p);
  // Stored only once the window exists. Until then the control does not find its pane, so messages
  // sent while the window is being made raise no Zub events.
  image_slot_set(p, kTextPaneWindowRef, ref);
  // A nil port makes textbasepane_port create a new one at the next request. The nil charpos
  // replaces the 0 from textbasepane_init; a one-line pane keeps that 0.
  if (multi) {
    image_slot_set(p, kTextPanePort, nil);
    image_slot_set(p, kTextPaneCharpos, nil);
  }
  c->textHandle = static_cast<uint32_t>(msg_send(c->HWindow, EM_GETHANDLE));
  msg_send(c->HWindow, WM_SETFONT, gdi_stock_object(SYSTEM_FIXED_FONT), 1);
  // At most 32767 characters, so that positions fit the signed 16-bit numbers the pane methods
  // answer.
  msg_send(c->HWindow, EM_LIMITTEXT, kEditCtlLimit);
  return p;
}

// These are starting values only: getCharPos and getCharEnd ask the control and do not read the
// two slots.
Value textbasepane_init(Value p) {
  pane_init(p);
  image_slot_set(p, kTextPaneCharpos, make_small(0));
  image_slot_set(p, kTextPaneCharend, make_small(0));
  return p;
}

Value textpane_init(Value p) {
  // The base part must run first, or its charpos of 0 would overwrite the nil set while the
  // control is made.
  textbasepane_init(p);
  return textpane_make_control(p, true, "textpane_init");
}

Value inputpane_init(Value p) {
  textbasepane_init(p);
  return textpane_make_control(p, false, "inputpane_init");
}

// The windowRef slot is left as it is; textpane_control sees through the table that the control
// has gone, so a second dispose does nothing.
Value textbasepane_dispose(Value p) {
  if (EditCtl* c = textpane_control(p)) c->CloseWindow();
  return nil;
}

// Second half of a click's path: the control sends doClick to the pane instead of acting, and this
// default hands the press back to it. A subclass that overrides doClick without calling this keeps
// the caret from moving. x and y are in the parent window's client area.
Value textbasepane_do_click(Value p, Value x, Value y) {
  if (EditCtl* c = textpane_control(p)) editctl_replay_click(c, geom_s16(x), geom_s16(y));
  return p;
}

Value textbasepane_do_idle(Value p) { return p; }

Value textbasepane_port(Value p) {
  Value port = image_slot(p, kTextPanePort);
  if (!is_nil(port)) return port;
  port = textport_new(p);
  image_slot_set(p, kTextPanePort, port);
  return port;
}

// The character replayed is the argument, not the saved one, so an override can pass on a
// different key. The modifiers are ignored here.
Value textbasepane_key_down(Value p, Value ch, Value) {
  if (EditCtl* c = textpane_control(p)) editctl_replay_key(c, static_cast<uint16_t>(geom_s16(ch)));
  return p;
}

Value textbasepane_clear(Value p) {
  // Clearing a pane whose control has gone is an error, whereas replayed keys and clicks are
  // silently dropped.
  editctl_clear(textpane_control_checked(p));
  return p;
}

// A pane without its control is empty.
Value textbasepane_get_char_pos(Value p) {
  EditCtl* c = textpane_control(p);
  return make_small(c ? textpane_char_pos(c) : 0);
}

Value textbasepane_get_char_end(Value p) {
  EditCtl* c = textpane_control(p);
  return make_small(c ? textpane_char_end(c) : 0);
}

Value textbasepane_set_char_pos(Value p, Value n) {
  if (!is_small(n)) error_signal("setCharPos!", kErrNotInteger, n);
  return textpane_set_char_pos(textpane_control_checked(p), small(n)) ? interp.sym_true : nil;
}

Value textbasepane_update(Value p) {
  // The control is a window of its own, so it is invalidated separately from the pane's image,
  // without erasing its background.
  if (EditCtl* c = textpane_control(p)) window_invalidate(c->HWindow, nullptr, false);
  return image_update(p);
}

Value textbasepane_draw(Value p) {
  image_draw(p);
  if (!textpane_control(p)) return p;
  // The control is placed relative to the window, the pane relative to its parent image, so the
  // parent's offset is added: left 10 under an offset of 30 gives 40.
  ImageOffset o = image_parent_offset(p);
  int16_t x = static_cast<int16_t>(image_geom(p, kImageLeft) + o.dx);
  int16_t y = static_cast<int16_t>(image_geom(p, kImageTop) + o.dy);
  // The offsets ran Zub code: the control may have gone meanwhile.
  if (EditCtl* c = textpane_control(p))
    window_move(c->HWindow, x, y, image_geom(p, kImageWidth), image_geom(p, kImageHeight), true);
  return p;
}

TextPaneCtl* textpane_search_control(Value p) {
  // The find commands need the search record that only a TextPaneCtl holds; another kind of
  // control gets the same error as a dead one.
  auto* c = dynamic_cast<TextPaneCtl*>(textpane_control_checked(p));
  if (!c) error_signal(p, ErrorMessage[kErrDeadWindow], nil);
  return c;
}

// The edit commands; any other goes up to the parent.
Value textpane_do_command(Value p, Value n) {
  // As an unsigned number a negative command becomes large, -1 being 65535, and so goes up to the
  // parent with the others outside 18 to 24. A pane without a parent drops it.
  uint16_t command = static_cast<uint16_t>(geom_s16(n));
  if (command < 18 || command > 24) {
    Value parent = image_slot(p, kImagePartOf);
    if (!is_nil(parent)) object_send1(parent, gui_sel().doCommand, n);
    return p;
  }
  EditCtl* c = textpane_control_checked(p);
  switch (command) {
    case 18: c->Cut(); break;
    case 19: c->Copy(); break;
    case 20: c->Paste(); break;
    case 21: editctl_clear(c); break;
    case 22: textpane_find_dialog(textpane_search_control(p)); break;
    case 23: textpane_find_next(textpane_search_control(p)); break;
    // The range check above leaves only 24 for this case.
    default: textpane_replace_dialog(textpane_search_control(p)); break;
  }
  return p;
}

Value textpane_match_parenthesis(Value p) {
  textpane_match_paren(textpane_control_checked(p));
  return p;
}

Value textpane_scroll_proc(Value, Value, Value) { return nil; }

constexpr NativeRow kScrollProcs[] = {
    NATIVE_ROW("**TextPaneVscrollProc**", kSubr3, textpane_scroll_proc),
    NATIVE_ROW("**TextPaneHscrollProc**", kSubr3, textpane_scroll_proc),
};

// The kSubr number counts the pane itself: doClick with x and y is kSubr3.
constexpr NativeRow kTextBasePaneMethods[] = {
    NATIVE_ROW("init", kSubr1, textbasepane_init),
    NATIVE_ROW("dispose", kSubr1, textbasepane_dispose),
    NATIVE_ROW("doClick", kSubr3, textbasepane_do_click),
    NATIVE_ROW("doIdle", kSubr1, textbasepane_do_idle),
    NATIVE_ROW("port", kSubr1, textbasepane_port),
    NATIVE_ROW("keyDown", kSubr3, textbasepane_key_down),
    NATIVE_ROW("clear", kSubr1, textbasepane_clear),
    NATIVE_ROW("getCharPos", kSubr1, textbasepane_get_char_pos),
    NATIVE_ROW("getCharEnd", kSubr1, textbasepane_get_char_end),
    NATIVE_ROW("setCharPos!", kSubr2, textbasepane_set_char_pos),
    NATIVE_ROW("update", kSubr1, textbasepane_update),
    NATIVE_ROW("draw", kSubr1, textbasepane_draw),
};

// This init replaces the inherited one, so textpane_init calls the base initialisation itself.
constexpr NativeRow kTextPaneMethods[] = {
    NATIVE_ROW("init", kSubr1, textpane_init),
    NATIVE_ROW("doCommand", kSubr2, textpane_do_command),
    NATIVE_ROW("matchParenthesis", kSubr1, textpane_match_parenthesis),
};

constexpr NativeRow kInputPaneMethods[] = {
    NATIVE_ROW("init", kSubr1, inputpane_init),
};

}  // namespace

// Answers nullptr unless the table entry is a control filed for this very pane, is an EditCtl and
// has a window. The pointer holds only until Zub code or a message can destroy the control; ask
// again after either.
EditCtl* textpane_control(Value pane) {
  auto* o = native_object_as<TControl>(image_slot(pane, kTextPaneWindowRef), kNativeControl, pane);
  auto* c = dynamic_cast<EditCtl*>(o);
  return c && c->HWindow ? c : nullptr;
}

EditCtl* textpane_control_checked(Value pane) {
  EditCtl* c = textpane_control(pane);
  if (!c) error_signal(pane, ErrorMessage[kErrDeadWindow], nil);
  return c;
}

void textpane_register() {
  GuiState& g = gui_state();
  for (const char* name : {"windowRef", "port", "charpos", "charend", "hscroll", "vscroll"}) symbol_intern(name);
  symbol_intern_root(&g.sym_initTextBasePane, "initTextBasePane");
  register_builtins(kScrollProcs);
  // The base class comes first because the other two are built on it. The slot names must stay in
  // the order of TextPaneSlot, since the methods reach slots by number: windowRef is the first
  // after the image slots, hscroll the fifth.
  Value base = component_class(&g.class_TextBasePane, "TextBasePane", g.class_Pane,
                               {"windowRef", "port", "charpos", "charend"});
  Value text = component_class(&g.class_TextPane, "TextPane", base, {"hscroll", "vscroll"});
  Value input = component_class(&g.class_InputPane, "InputPane", base, {});
  register_methods(base, kTextBasePaneMethods);
  register_methods(text, kTextPaneMethods);
  register_methods(input, kInputPaneMethods);
  textport_pane_register();
}
