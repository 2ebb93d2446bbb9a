// ScrollBar: the native bar, its steps reported to the component, and the
// saved press that doClick replays.
#include "gui/controls/scrollbar.h"
#include "gui/controls/controls.h"

#include <new>

#include "core/classes.h"
#include "core/errors.h"
#include "core/gc.h"
#include "core/memory.h"
#include "core/register.h"
#include "gui/components/components.h"
#include "gui/event_scope.h"
#include "gui/gui_state.h"
#include "gui/gui_state_internal.h"
#include "gui/native_objects.h"
#include "gui/controls/control_id.h"
#include "gui/windows/velmorawin.h"
#include "gui/windows/window.h"
#include "platform/controls.h"
#include "platform/window.h"
#include "platform/window/styles.h"

using namespace plat;

namespace {

enum class Step { LineUp, LineDown, PageUp, PageDown, ThumbPosition };

class ScrollBarCtl : public TScrollBar, public ControlLink {
 public:
  // The direction is fixed here from the size: a bar wider than high is horizontal, while equal
  // sides give a vertical one. scrollbar_resize compares the new size with this choice.
  ScrollBarCtl(TWindowsObject* parent, int x, int y, int w, int h, int16_t min, int16_t max, int16_t pos)
      : TScrollBar(parent, control_id_next(), x, y, w, h, h < w),
        initMax(max), initMin(min), initPos(pos), horizontal(h < w) {
    Attr.Style &= ~WS_TABSTOP;
  }

  // Applied once the window exists; scrollbar_set_control_max later reads initMin as the lower
  // bound and keeps initMax current.
  int16_t initMax, initMin, initPos;
  TMessage lastMessage;
  bool horizontal;
  int tracking = 0;      // replays under way: the native loop runs inside them
  bool closing = false;  // replaced while tracking: closed once the loop ends

  void SetupWindow() override {
    // The range comes before the position, since a position outside the current range would be
    // clipped to it.
    SetRange(initMin, initMax);
    scroll_set_pos(HWindow, SB_CTL, initPos, true);
    TControl::SetupWindow();
  }

  // The press goes to the component, which replays it.
  void WMLButtonDown(TMessage& msg) override { press(msg); }
  void WMLButtonDblClk(TMessage& msg) { press(msg); }

  void SBLineUp(TMessage& m) override { step(m, Step::LineUp); }
  void SBLineDown(TMessage& m) override { step(m, Step::LineDown); }
  void SBPageUp(TMessage& m) override { step(m, Step::PageUp); }
  void SBPageDown(TMessage& m) override { step(m, Step::PageDown); }
  void SBThumbPosition(TMessage& m) override { step(m, Step::ThumbPosition); }

  void replay(Value x, Value y);
  // Closes the native bar now, or hides it until the tracking ends.
  void close();

  static const ResponseTable kResponses;
  const ResponseTable& Responses() const override { return kResponses; }

 private:
  void press(TMessage& msg) {
    // A bar waiting to be closed no longer speaks for the component, which by then may have a new
    // bar.
    if (closing) return;
    lastMessage = msg;
    control_send_mouse_click(*this, msg, zub());
  }

  // The qualified names matter: a plain SBLineUp(m) would be a virtual call that leads back into
  // step without end.
  void base_step(TMessage& m, Step s) {
    switch (s) {
      case Step::LineUp: TScrollBar::SBLineUp(m); break;
      case Step::LineDown: TScrollBar::SBLineDown(m); break;
      case Step::PageUp: TScrollBar::SBPageUp(m); break;
      case Step::PageDown: TScrollBar::SBPageDown(m); break;
      case Step::ThumbPosition: TScrollBar::SBThumbPosition(m); break;
    }
  }

  // Lets the native bar move first, then copies the new position into the component's slots and
  // calls its action. Without a component the bar still moves, but nothing is reported.
  void step(TMessage& m, Step s) {
    if (closing) return;
    Value c = zub();
    if (is_nil(c)) {
      base_step(m, s);
      return;
    }
    // Copied from the slots at each step, so a change to incr or pageIncr takes effect on the next
    // one.
    LineMagnitude = image_geom(c, kScrollBarIncr);
    PageMagnitude = image_geom(c, kScrollBarPageIncr);
    base_step(m, s);
    int p = GetPosition();
    // Must precede the write to the value slot, which still holds the old position here. From 10,
    // a page step of 10 gives delta 10 and value 20; dragging the thumb from 20 to 5 gives delta
    // -15.
    image_slot_set(c, kScrollBarDelta, make_small(static_cast<int16_t>(p - image_geom(c, kScrollBarValue))));
    image_slot_set(c, kScrollBarValue, make_small(static_cast<int16_t>(p)));
    Value action = image_slot(c, kControlAction);
    if (is_nil(action)) return;
    EventCallbackScope scope;
    Value r = control_call_action(c, action, make_small(static_cast<int16_t>(p)));
    // Left in the GUI state for scrollbar_do_click, because the native loop between them carries
    // no result back. A later step overwrites an earlier one. The bar itself is not touched after
    // the action, which may have closed it.
    gui_state().scroll_action_result = r;
  }
};

constexpr ResponseRow kScrollBarCtlRows[] = {
    OnMessage<&ScrollBarCtl::WMLButtonDblClk>(WM_LBUTTONDBLCLK),
};

const ResponseTable ScrollBarCtl::kResponses{&TScrollBar::kResponses, kScrollBarCtlRows};

// A bar whose window went with its parent during the replay is gone by the
// time the replay ends; its entry tells.
void ScrollBarCtl::replay(Value x, Value y) {
  // Counts the replay for as long as it runs and finishes a postponed close on the way out, also
  // when an exception ends it. The entry id is copied at the start because the bar may no longer
  // exist to be asked at the end.
  struct Tracking {
    ScrollBarCtl* bar;
    uint32_t entry;
    Tracking(ScrollBarCtl* b) : bar(b), entry(b->zubObject) { ++b->tracking; }
    ~Tracking() {
      // Checks that the entry still leads to this very bar before anything in the bar is read.
      if (!entry || native_object_get(entry, kNativeControl) != static_cast<TControl*>(bar)) return;
      // Only the outermost of nested replays brings the count to 0, so the bar is not closed under
      // a loop that is still running.
      if (--bar->tracking == 0 && bar->closing) {
        bar->closing = false;
        bar->close();
      }
    }
  } scope(this);
  control_replay_mouse(*this, lastMessage, x, y);
}

void ScrollBarCtl::close() {
  if (tracking > 0) {
    closing = true;
    // The entry stays in place here, since the Tracking destructor needs it to see that the bar is
    // still alive. Releasing the capture lets the native tracking loop end.
    Show(SW_HIDE);
    if (window_get_capture() == HWindow) window_release_capture();
    return;
  }
  // The entry goes before the window closes, so no late step or press finds the component.
  unlink();
  CloseWindow();
}

// Serves both init and resize. It reads min, max and value from the slots, so they must be filled
// in beforehand.
void scrollbar_make(Value c) {
  VelmoraWindow* parent = control_parent(c);
  auto* n = new (std::nothrow)
      ScrollBarCtl(parent, image_geom(c, kImageLeft), image_geom(c, kImageTop), image_geom(c, kImageWidth),
                   image_geom(c, kImageHeight), image_geom(c, kScrollBarMin), image_geom(c, kScrollBarMax),
                   image_geom(c, kScrollBarValue));
  control_make(c, "scrollbar_init", n, n);
}

constexpr struct {
  int slot;
  int value;
} kScrollBarDefaults[] = {
    {kScrollBarMin, 1}, {kScrollBarMax, 100}, {kScrollBarIncr, 1}, {kScrollBarPageIncr, 10}, {kScrollBarValue, 1},
};

}  // namespace

Value scrollbar_class() { return gui_state().class_ScrollBar; }

Value scrollbar_init(Value c) {
  control_init(c);
  // Called only for its error: a dead window stops init before the slots below are changed.
  control_parent(c);
  // Only nil slots take a default, so an explicit 0 for min or value is kept.
  for (const auto& d : kScrollBarDefaults)
    if (is_nil(image_slot(c, d.slot))) image_slot_set(c, d.slot, make_small(d.value));
  image_slot_set(c, kScrollBarDelta, make_small(0));
  scrollbar_make(c);
  window_add_control(image_slot(c, kControlWindow), image_slot(c, kImageName), c);
  return c;
}

// Runs the saved press through the native bar and returns what the last action call gave, or the
// component when that is nil or no action ran.
Value scrollbar_do_click(Value c, Value x, Value y) {
  GuiState& g = gui_state();
  // Cleared first, so a result left by an earlier click is not returned for this one.
  g.scroll_action_result = nil;
  if (auto* n = control_native_as<ScrollBarCtl>(c)) n->replay(x, y);
  return is_nil(g.scroll_action_result) ? c : g.scroll_action_result;
}

// The max slot changes even without a native bar; with one, the range and, when needed, the
// position and value slot follow.
Value scrollbar_set_control_max(Value c, Value n) {
  if (!is_small(n)) error_signal("SetControlMax", kErrNotInteger, n);
  image_slot_set(c, kScrollBarMax, n);
  auto* b = control_native_as<ScrollBarCtl>(c);
  if (!b) return n;
  int16_t max = geom_s16(n);
  // Below the minimum: an empty range, the thumb gone, the position min.
  if (max < b->initMin) {
    image_slot_set(c, kScrollBarValue, make_small(b->initMin));
    b->initMax = max;
    b->SetRange(b->initMin, max);
    scroll_set_pos(b->HWindow, SB_CTL, b->initMin, true);
    return n;
  }
  // The thumb is pulled back before the range shrinks: at position 80, a new maximum of 50 stores
  // 50 in the value slot, moves the thumb there, then sets the range.
  if (b->GetPosition() > max) {
    image_slot_set(c, kScrollBarValue, n);
    b->SetPosition(max);
  }
  b->initMax = max;
  b->SetRange(b->initMin, max);
  return n;
}

// A bar that keeps its direction is simply moved. The direction is set when the native bar is
// created, so a 200 by 20 bar that becomes 10 by 20 has to be replaced by a vertical one.
Value scrollbar_resize(Value c, Value dw, Value dh) {
  image_resize(c, dw, dh);
  auto* b = control_native_as<ScrollBarCtl>(c);
  if (!b) return c;
  int w = image_geom(c, kImageWidth), h = image_geom(c, kImageHeight);
  if ((h < w) == b->horizontal) {
    window_move(b->HWindow, image_geom(c, kImageLeft), image_geom(c, kImageTop), w, h, false);
    window_invalidate(b->HWindow, nullptr, true);
    return c;
  }
  // During a replay this only hides the old bar, which closes when its loop ends. scrollbar_make
  // then points windowRef at the new one, whose position comes from the value slot.
  b->close();
  scrollbar_make(c);
  return c;
}

namespace {

constexpr NativeRow kScrollBarMethods[] = {
    NATIVE_ROW("init", kSubr1, scrollbar_init),
    NATIVE_ROW("doClick", kSubr3, scrollbar_do_click),
    NATIVE_ROW("setControlMax", kSubr2, scrollbar_set_control_max),
    NATIVE_ROW("resize", kSubr3, scrollbar_resize),
};

}  // namespace

void scrollbar_register() {
  GuiState& g = gui_state();
  // The result is held in the GUI state, outside any component, so it is registered as a root to
  // keep the collector from freeing it between the action and the end of doClick.
  gc_root_add(&g.scroll_action_result);
  Value cls = component_class(&g.class_ScrollBar, "ScrollBar", g.class_Control,
                              {"min", "max", "incr", "pageIncr", "value", "delta"});
  register_methods(cls, kScrollBarMethods);
}
