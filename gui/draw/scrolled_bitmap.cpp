// ScrolledBitmap: an image of maxWidth by maxHeight shown from (xPosition,
// yPosition) in a viewport of the component's size, with a scroll bar under
// it when the image is wider and one at its right when it is taller. The
// positions are not clamped: past the image the viewport shows white.
#include "core/classes.h"
#include "core/errors.h"
#include "core/gc.h"
#include "core/memory.h"
#include "core/register.h"
#include "core/symbols.h"
#include "gui/components/components.h"
#include "gui/controls/scrollbar.h"
#include "gui/draw/bitmap_module.h"
#include "gui/draw/draw.h"
#include "gui/gui_state.h"

using namespace plat;

namespace {

// Shows part of a larger off-screen image, whose surface is made at init along with the scroll
// bars it needs. Position changes, whether from the methods or from the bars, go through
// scrolled_bitmap_move, which stores the position and copies the visible part to the window. A bar
// has the bitmap as its parent, which is how the scroll procedures find their way back. Those
// procedures are kept in the bitmap module, so registration has to run before the first init.
int16_t max_width(Value b) { return image_geom(b, kScrolledMaxWidth); }
int16_t max_height(Value b) { return image_geom(b, kScrolledMaxHeight); }

Value scrolled_bitmap_clear(Value b) {
  bitmap_set_pen(b, make_small(0), make_small(1));
  bitmap_set_brush_color(b, make_small(15));
  // The painted area is the full image and not just the viewport, so what is scrolled out of sight
  // is cleared too. The position is left as it was.
  bitmap_paint_all(bitmap_surface_of(b), max_width(b), max_height(b));
  return scrolled_bitmap_draw(b);
}

Value scrolled_bitmap_get_largeur(Value b) { return image_slot(b, kScrolledMaxWidth); }
Value scrolled_bitmap_get_hauteur(Value b) { return image_slot(b, kScrolledMaxHeight); }
Value scrolled_bitmap_get_x_pos(Value b) { return image_slot(b, kScrolledXPosition); }
Value scrolled_bitmap_get_y_pos(Value b) { return image_slot(b, kScrolledYPosition); }

// Every move stores the new position (16-bit) and shows it at once.
Value scrolled_bitmap_move(Value b, int slot, int to) {
  image_geom_set(b, slot, to);
  return scrolled_bitmap_draw(b);
}

// The slot is a template argument so that each instance is a plain function of bitmap and number,
// which a method row can hold.
template <int Slot>
Value scrolled_bitmap_set(Value b, Value n) {
  return scrolled_bitmap_move(b, Slot, geom_s16(n));
}

template <int Slot, int Step>
Value scrolled_bitmap_step(Value b) {
  // From 10 a step of 2 gives 12; from 0 a step of -2 gives -2, which is kept.
  return scrolled_bitmap_move(b, Slot, image_geom(b, Slot) + Step);
}

template <int Slot, int Sign>
Value scrolled_bitmap_add(Value b, Value n) {
  // The sum is worked out as an int and narrowed only when stored. At position 30, subtracting 50
  // leaves -20.
  return scrolled_bitmap_move(b, Slot, image_geom(b, Slot) + Sign * geom_s16(n));
}

// The kSubr number counts the receiver, so a setter with one argument is kSubr2. The outer
// parentheses round the templates keep the preprocessor from splitting a row at the comma inside
// the angle brackets.
constexpr NativeRow kScrolledBitmapMethods[] = {
    NATIVE_ROW("init", kSubr1, scrolled_bitmap_init),
    NATIVE_ROW("draw", kSubr1, scrolled_bitmap_draw),
    NATIVE_ROW("clear", kSubr1, scrolled_bitmap_clear),
    NATIVE_ROW("dispose", kSubr1, bitmap_dispose),
    NATIVE_ROW("getLargeur", kSubr1, scrolled_bitmap_get_largeur),
    NATIVE_ROW("getHauteur", kSubr1, scrolled_bitmap_get_hauteur),
    NATIVE_ROW("getXPos", kSubr1, scrolled_bitmap_get_x_pos),
    NATIVE_ROW("getYPos", kSubr1, scrolled_bitmap_get_y_pos),
    NATIVE_ROW("setXPos", kSubr2, (scrolled_bitmap_set<kScrolledXPosition>)),
    NATIVE_ROW("setYPos", kSubr2, (scrolled_bitmap_set<kScrolledYPosition>)),
    NATIVE_ROW("incXPos", kSubr1, (scrolled_bitmap_step<kScrolledXPosition, 2>)),
    NATIVE_ROW("incYPos", kSubr1, (scrolled_bitmap_step<kScrolledYPosition, 2>)),
    NATIVE_ROW("decXPos", kSubr1, (scrolled_bitmap_step<kScrolledXPosition, -2>)),
    NATIVE_ROW("decYPos", kSubr1, (scrolled_bitmap_step<kScrolledYPosition, -2>)),
    NATIVE_ROW("addXPos", kSubr2, (scrolled_bitmap_add<kScrolledXPosition, 1>)),
    NATIVE_ROW("addYPos", kSubr2, (scrolled_bitmap_add<kScrolledYPosition, 1>)),
    NATIVE_ROW("subXPos", kSubr2, (scrolled_bitmap_add<kScrolledXPosition, -1>)),
    NATIVE_ROW("subYPos", kSubr2, (scrolled_bitmap_add<kScrolledYPosition, -1>)),
};

// The scroll bars' actions, called with (window, bar, value): the bar's
// bitmap moves to the bar's value.
template <int Slot>
Value scrolled_bitmap_scroll_proc(const char* who, Value bar) {
  Value b = image_slot(bar, kImagePartOf);
  // The parent must be a ScrolledBitmap that still has its surface; otherwise the error is raised
  // in the procedure's name, with the bar as the culprit.
  if (!isa(b, scrolled_bitmap_class()) || !bitmap_surface_find(b))
    error_signal(who, ErrorMessage[kErrBadDrawWindow], bar);
  // The position is read from the bar's own slot; the value passed to the action is not used.
  return scrolled_bitmap_move(b, Slot, image_geom(bar, kScrollBarValue));
}

Value scrolled_bitmap_vscroll(Value, Value bar, Value) {
  return scrolled_bitmap_scroll_proc<kScrolledYPosition>("**VscrollProc**", bar);
}
Value scrolled_bitmap_hscroll(Value, Value bar, Value) {
  return scrolled_bitmap_scroll_proc<kScrolledXPosition>("**HscrollProc**", bar);
}

// Makes one bar, one pixel away from the viewport and 15 thick. For a bitmap at (10, 20) sized 100
// by 50, the horizontal bar is at (10, 71), 100 by 15, and the vertical one at (111, 20), 15 by
// 50.
void scrolled_bitmap_bar(Value b, bool horizontal, int max) {
  Value bar = instance_make(scrollbar_class(), nil);
  int16_t l = image_geom(b, kImageLeft), t = image_geom(b, kImageTop);
  int16_t w = image_geom(b, kImageWidth), h = image_geom(b, kImageHeight);
  const struct {
    int slot, value;
  } kPlace[] = {
      {kImageLeft, horizontal ? l : l + w + 1}, {kImageTop, horizontal ? t + h + 1 : t},
      {kImageWidth, horizontal ? w : 15},       {kImageHeight, horizontal ? 15 : h},
      {kScrollBarIncr, 5},                      {kScrollBarPageIncr, 20},
      {kScrollBarMin, 0},                       {kScrollBarMax, max},
      {kScrollBarValue, image_geom(b, horizontal ? kScrolledXPosition : kScrolledYPosition)},
  };
  for (const auto& p : kPlace) image_geom_set(bar, p.slot, p.value);
  image_slot_set(bar, kImagePartOf, b);
  BitmapModule& m = bitmap_module();
  image_slot_set(bar, kControlAction, horizontal ? m.proc_hscroll : m.proc_vscroll);
  // A generated symbol gives each bar a name of its own, so the two bars of one bitmap do not
  // share one.
  image_slot_set(bar, kImageName, symbol_gensym());
  scrollbar_init(bar);
}

// The order matters: registration takes the vertical procedure from index 0 and the horizontal one
// from index 1.
constexpr NativeRow kScrollProcs[] = {
    NATIVE_ROW("**VscrollProc**", kSubr3, scrolled_bitmap_vscroll),
    NATIVE_ROW("**HscrollProc**", kSubr3, scrolled_bitmap_hscroll),
};

}  // namespace

// The context keeps its default pen and brush until a setPen or
// setBrushColor. The bars are the bitmap's parts, in its parent's space,
// filed only in the window's controls.
Value scrolled_bitmap_init(Value b) {
  bitmap_common_start(b);
  // Run for its effect on the drawing state: the next line takes the window handle from there.
  draw_find_window(b);
  bitmap_surface_make(b, draw_state().hwnd, max_width(b), max_height(b));
  int16_t w = image_geom(b, kImageWidth), h = image_geom(b, kImageHeight);
  // The bar's maximum is the hidden width. An image 300 wide in a viewport of 100 scrolls to 200,
  // where its right edge meets the viewport's; equal widths get no bar.
  if (max_width(b) > w) scrolled_bitmap_bar(b, true, max_width(b) - w);
  if (max_height(b) > h) scrolled_bitmap_bar(b, false, max_height(b) - h);
  return b;
}

Value scrolled_bitmap_draw(Value b) {
  bitmap_copy_to_window(b, image_geom(b, kScrolledXPosition), image_geom(b, kScrolledYPosition), true);
  return b;
}

Value scrolled_bitmap_class() { return bitmap_module().class_ScrolledBitmap; }

void scrolled_bitmap_register(Value bitmap) {
  BitmapModule& m = bitmap_module();
  // The two fields become roots before they are filled, so a collection during the second
  // registration cannot take the first procedure.
  gc_root_add(&m.proc_vscroll);
  gc_root_add(&m.proc_hscroll);
  m.proc_vscroll = register_builtin(kScrollProcs[0]);
  m.proc_hscroll = register_builtin(kScrollProcs[1]);
  Value cls = component_class(&m.class_ScrolledBitmap, "ScrolledBitmap", bitmap,
                              {"maxWidth", "maxHeight", "xPosition", "yPosition"});
  register_methods(cls, kScrolledBitmapMethods);
}
