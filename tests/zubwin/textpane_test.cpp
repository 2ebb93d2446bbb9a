// Text panes, for what Zub code cannot see: which message a replay hands
// the control, the search boxes and dialogs, the parenthesis flash, the
// clipboard commands, ids, failed creations, pixels and what a disposed
// window leaves.
#include <algorithm>
#include <string>
#include <vector>

#include "core/gc.h"
#include "core/symbols.h"
#include "core/zone.h"
#include "gui/native_objects.h"
#include "gui/textpanes/editctl.h"
#include "gui/textpanes/textpane.h"
#include "gui/windows/window.h"
#include "platform/clipboard.h"
#include "platform/dialogs.h"
#include "platform/edit.h"
#include "platform/gdi.h"
#include "platform/pause.h"
#include "platform/resources.h"
#include "zubwin_fixture.h"

namespace {

using namespace plat;

std::vector<int> gdi_counts() {
  std::vector<int> counts;
  for (int k = GDI_KIND_BITMAP; k < GDI_KIND_COUNT; ++k) counts.push_back(gdi_live_count(k));
  return counts;
}

struct Box {
  std::string caption, text;
  unsigned style;
  bool operator==(const Box&) const = default;
};

class TextPaneTest : public ZubWinTest {
 protected:
  std::vector<Box> boxes;   // the message boxes shown, in order
  std::vector<int> answers;  // what answers each one (IDOK when none is left)

  void SetUp() override {
    ZubWinTest::SetUp();
    headless_clear_records();
    headless_set_modal_responder([this](Hwnd d) { respond(d); });
    evaluate(
        "(define w (send Window 'make-instance 'left 10 'top 10 'width 400 'height 300 'name \"panes\"))"
        "(define p (send TextPane 'make-instance 'left 10 'top 20 'width 200 'height 100 'partOf w))"
        "(send p 'draw)");
  }
  void TearDown() override {
    msg_set_trace(nullptr);
    headless_set_pause_hook(nullptr);
    evaluate("(do () ((null? *windows*)) (send (car *windows*) 'dispose))");
    ZubWinTest::TearDown();
  }

  // Message boxes are recorded and answered; a search dialog gets `typed`
  // into its fields and is answered OK.
  std::string typed_search, typed_replace;
  unsigned typed_flags = 0;  // 1 replace all, 2 prompt
  std::vector<bool> replace_dialogs;  // whether each dialog was the replace form
  void respond(Hwnd d) {
    if (auto info = message_box_info(d)) {
      boxes.push_back({info->caption, info->text, info->style});
      int answer = IDOK;
      if (!answers.empty()) {
        answer = answers.front();
        answers.erase(answers.begin());
      }
      msg_post(d, WM_COMMAND, static_cast<WParam>(answer), 0);
      return;
    }
    bool replace = dialog_item(d, TSearchDialog::ID_REPLACETEXT) != 0;
    replace_dialogs.push_back(replace);
    dialog_set_item_text(d, TSearchDialog::ID_SEARCHTEXT, typed_search);
    if (replace) {
      dialog_set_item_text(d, TSearchDialog::ID_REPLACETEXT, typed_replace);
      dialog_check_button(d, TSearchDialog::ID_REPLACEALL, typed_flags & 1);
      dialog_check_button(d, TSearchDialog::ID_PROMPTONREPLACE, (typed_flags & 2) ? 1 : 0);
    }
    msg_post(d, WM_COMMAND, IDOK, 0);
  }

  Value global(const char* name) { return symbol_value(symbol_find(name)); }
  EditCtl* ctl(const char* name = "p") { return textpane_control(global(name)); }
  TextPaneCtl* search_ctl() { return dynamic_cast<TextPaneCtl*>(ctl()); }
  Hwnd h(const char* name = "p") { return ctl(name)->HWindow; }
  std::string text(const char* name = "p") { return std::string(edit_text(h(name))); }
  std::pair<uint32_t, uint32_t> selection(const char* name = "p") {
    uint32_t s = 0, e = 0;
    edit_get_sel(h(name), &s, &e);
    return {s, e};
  }
  void set_text(const std::string& t, uint32_t caret = 0) {
    edit_set_text(h(), t);
    edit_set_sel(h(), caret, caret);
  }
  void set_record(const std::string& find, const std::string& with, bool all, bool prompt) {
    TSearchStruct& r = search_ctl()->searchRecord;
    r = TSearchStruct{};
    find.copy(r.SearchText, 80);
    with.copy(r.ReplaceText, 80);
    r.ReplaceAll = all;
    r.PromptOnReplace = prompt;
    search_ctl()->isReplaceOp = !with.empty() || all || prompt;
  }
  Point screen(int x, int y) { return window_client_to_screen(h(), {x, y}); }
};

// A replay hands the control the kind of message saved: a press saved
// after a character is replayed as a press (the caret moves, nothing is
// typed), a key with nothing saved is a character typed once, a double
// click stays one (the word is selected).
TEST_F(TextPaneTest, ReplaysHandTheControlTheKindSaved) {
  std::vector<uint32_t> to_control;
  msg_set_trace([&](const TraceRecord& t) {
    if (textpane_control(global("p")) && t.hwnd == h()) to_control.push_back(t.message);
  });
  EXPECT_EQ(evaluate("(send p 'keyDown 65 0)"), "#<a TextPane : p>\n");
  EXPECT_EQ(text(), "A");
  window_set_focus(h());
  headless_type("bc");
  headless_pump();
  EXPECT_EQ(text(), "Abc");
  EXPECT_EQ(ctl()->lastMessage.Message, WM_CHAR);
  headless_click(screen(2, 2));
  headless_pump();
  EXPECT_EQ(text(), "Abc");
  EXPECT_EQ(selection(), std::make_pair(0u, 0u));
  EXPECT_EQ(window_get_capture(), 0u);

  set_text("hello world", 11);
  headless_clock_advance(2000);  // no double click with the press before
  headless_double_click(screen(4, 4));
  headless_pump();
  EXPECT_EQ(ctl()->lastMessage.Message, WM_LBUTTONDBLCLK);
  EXPECT_EQ(selection(), std::make_pair(0u, 5u));
  EXPECT_NE(std::find(to_control.begin(), to_control.end(), WM_LBUTTONDBLCLK), to_control.end());
  EXPECT_EQ(window_get_capture(), 0u);
}

// Zub's doClick replays at a point of the window's client area, whatever
// was saved: after a character, a press there.
TEST_F(TextPaneTest, DoClickFromZubReplaysAPressAtTheWindowPoint) {
  set_text("abcdef", 6);
  evaluate("(send p 'keyDown 120 0)");
  EXPECT_EQ(text(), "abcdefx");
  evaluate("(send p 'doClick 12 22)");
  headless_mouse_up(screen(2, 2));
  headless_pump();
  EXPECT_EQ(selection(), std::make_pair(0u, 0u));
  EXPECT_EQ(text(), "abcdefx");
}

TEST_F(TextPaneTest, AMissShowsTheSearchTextCutTo60) {
  set_text("abc");
  set_record("zz", "", false, false);
  textpane_find_next(search_ctl());
  set_record(std::string(80, 'q'), "", false, false);
  textpane_find_next(search_ctl());
  set_record("", "", false, false);
  textpane_find_next(search_ctl());
  EXPECT_EQ(boxes, (std::vector<Box>{{"Find error", "\"zz\" not found.", 0x30},
                                     {"Find error", "\"" + std::string(60, 'q') + "\" not found.", 0x30},
                                     {"Find error", "\"\" not found.", 0x30}}));
  EXPECT_EQ(text(), "abc");
}

// Each search starts at the selection's end: find next goes on, and a
// replacement holding the search text is not searched again.
TEST_F(TextPaneTest, SearchesStartAtTheSelectionsEnd) {
  set_text("ab ab");
  set_record("AB", "", false, false);
  textpane_find_next(search_ctl());
  EXPECT_EQ(selection(), std::make_pair(0u, 2u));
  textpane_find_next(search_ctl());
  EXPECT_EQ(selection(), std::make_pair(3u, 5u));
  EXPECT_TRUE(boxes.empty());
  search_ctl()->searchRecord.CaseSensitive = 1;
  textpane_find_next(search_ctl());
  EXPECT_EQ(boxes.size(), 1u);

  struct Case {
    std::string before, find, with, after;
  } cases[] = {{"a-a-a", "a", "b", "b-b-b"}, {"aaa", "a", "aa", "aaaaaa"}, {"xax", "a", "", "xx"}};
  for (const Case& c : cases) {
    boxes.clear();
    set_text(c.before);
    set_record(c.find, c.with, true, false);
    textpane_do_search(search_ctl());
    EXPECT_EQ(text(), c.after) << c.before;
    EXPECT_TRUE(boxes.empty()) << c.before;  // a replace-all that replaced ends silently
  }
}

TEST_F(TextPaneTest, PromptedReplaceAsksEachTimeUntilCancel) {
  set_text("a a a a");
  set_record("a", "b", true, true);
  answers = {IDYES, IDNO, IDYES, IDCANCEL};
  textpane_do_search(search_ctl());
  EXPECT_EQ(text(), "b a b a");
  ASSERT_EQ(boxes.size(), 4u);
  for (const Box& b : boxes) EXPECT_EQ(b, (Box{"Search/Replace", "Replace this occurrence?", 0x23}));
  // Asked and answered No to the last: the miss is told.
  boxes.clear();
  set_text("a", 0);
  answers = {IDNO};
  textpane_do_search(search_ctl());
  EXPECT_EQ(boxes.size(), 2u);
  EXPECT_EQ(boxes.back().caption, "Find error");
}

// 22 and 24 run the two dialogs on the pane's record; 23 repeats.
TEST_F(TextPaneTest, TheFindAndReplaceCommandsRunTheirDialogs) {
  set_text("one two one");
  typed_search = "one";
  EXPECT_EQ(evaluate("(send p 'doCommand 22)"), "#<a TextPane : p>\n");
  EXPECT_EQ(selection(), std::make_pair(0u, 3u));
  EXPECT_EQ(evaluate("(send p 'doCommand 23)"), "#<a TextPane : p>\n");
  EXPECT_EQ(selection(), std::make_pair(8u, 11u));
  set_text("one two one");
  typed_replace = "1";
  typed_flags = 1;
  evaluate("(send p 'doCommand 24)");
  EXPECT_EQ(text(), "1 two 1");
  EXPECT_EQ(replace_dialogs, (std::vector<bool>{false, true}));
  EXPECT_TRUE(boxes.empty());
  EXPECT_EQ(std::string(search_ctl()->searchRecord.ReplaceText), "1");
}

TEST_F(TextPaneTest, TheFlashSelectsTheMatchForAMomentOrBeeps) {
  std::vector<std::pair<uint32_t, uint32_t>> during;
  std::vector<uint32_t> pauses;
  headless_set_pause_hook([&](uint32_t ms) {
    pauses.push_back(ms);
    during.push_back(selection());
  });
  set_text("(a (b) c)", 9);
  evaluate("(send p 'matchParenthesis)");
  EXPECT_EQ(during, (std::vector<std::pair<uint32_t, uint32_t>>{{0, 1}}));
  EXPECT_EQ(pauses, (std::vector<uint32_t>{kParenFlashMs}));
  EXPECT_EQ(selection(), std::make_pair(9u, 9u));
  set_text("(a (b) c)", 6);
  evaluate("(send p 'matchParenthesis)");
  EXPECT_EQ(during.back(), std::make_pair(3u, 4u));
  EXPECT_TRUE(headless_beeps().empty());
  for (uint32_t caret : {4u, 0u}) {
    set_text("a b)", caret);
    evaluate("(send p 'matchParenthesis)");
  }
  EXPECT_EQ(headless_beeps(), (std::vector<unsigned>{0x40, 0x40}));
  EXPECT_EQ(during.size(), 2u);
}

std::optional<std::string> clipboard_text() {
  clipboard_open(0);
  std::optional<std::string> t = clipboard_get_text();
  clipboard_close();
  return t;
}

TEST_F(TextPaneTest, CutCopyAndPasteGoThroughTheClipboard) {
  set_text("abc");
  edit_set_sel(h(), 0, 2);
  evaluate("(send p 'doCommand 19)");
  EXPECT_EQ(clipboard_text(), std::optional<std::string>("ab"));
  edit_set_sel(h(), 3, 3);
  evaluate("(send p 'doCommand 20)");
  EXPECT_EQ(text(), "abcab");
  edit_set_sel(h(), 0, 1);
  evaluate("(send p 'doCommand 18)");
  EXPECT_EQ(text(), "bcab");
  EXPECT_EQ(clipboard_text(), std::optional<std::string>("a"));
}

// The edit controls count on with every other control, from 100 on; an
// InputPane has Object's, Image's and TextBasePane's 16 slots.
TEST_F(TextPaneTest, ControlsTakeTheNextIdsAndFlags) {
  uint16_t first = window_get_id(h());
  evaluate("(define i (send InputPane 'make-instance 'left 10 'top 150 'width 120 'height 20 'partOf w))"
           "(define q (send TextPane 'make-instance 'left 220 'top 20 'width 100 'height 60 'partOf w))");
  EXPECT_GE(first, 100);
  EXPECT_EQ(window_get_id(h("i")), first + 1);
  EXPECT_EQ(window_get_id(h("q")), first + 2);
  EXPECT_EQ(body_slot_count(global("i")), 16);
  EXPECT_EQ(body_slot_count(global("q")), 18);
  uint32_t style = static_cast<uint32_t>(window_get_long(h(), GWL_STYLE));
  EXPECT_TRUE(style & ES_NOHIDESEL);
  EXPECT_TRUE(style & ES_MULTILINE);
  EXPECT_FALSE(window_get_long(h("i"), GWL_STYLE) & ES_MULTILINE);
}

// Each failure of init leaves no control and no entry behind.
TEST_F(TextPaneTest, AFailedInitLeavesNothing) {
  int windows = window_live_count(), objects = native_object_live();
  headless_fail_next_create();
  EXPECT_EQ(evaluate("(send TextPane 'make-instance 'name 'x 'left 1 'top 1 'width 50 'height 50 'partOf w)"),
            "ERROR : textpane_init : impossible d'afficher le composant : #<a TextPane : x>\n**ABORT**\n");
  EXPECT_EQ(window_live_count(), windows);
  EXPECT_EQ(native_object_live(), objects);
  native_objects_set_capacity_for_test(objects);
  EXPECT_EQ(evaluate("(send InputPane 'make-instance 'name 'y 'left 1 'top 1 'width 50 'height 20 'partOf w)"),
            "ERROR : inputpane_init : plus d'espace memoire pour creer le composant : #<a InputPane : y>\n"
            "**ABORT**\n");
  native_objects_set_capacity_for_test(kNativeObjectCapacity);
  EXPECT_EQ(window_live_count(), windows);
  EXPECT_EQ(native_object_live(), objects);
}

// A pane held only by its control outlives a collection that moves every
// body, and an error in its keyDown leaves the flag and the next key.
TEST_F(TextPaneTest, APaneHeldByItsControlSurvivesCollectionsAndErrors) {
  evaluate("(define K (send TextPane 'subclass 'K nil))"
           "(send K 'add-method 'keyDown (lambda (self c m) (if (= c 33) (car 1) (keyDown $super c m))))"
           "(send K 'make-instance 'name 'k 'left 220 'top 20 'width 100 'height 60 'partOf w)"
           "(setval w 'images nil) (set! K nil)");
  Hwnd kh = 0;
  for (Hwnd c : window_children(window_hwnd(global("w"))))
    if (c != h()) kh = c;
  ASSERT_NE(kh, 0u);
  interp.gc_modes |= kGcMoveAll | kGcVerify;
  gc_full();
  gc_full();
  interp.gc_modes &= ~(kGcMoveAll | kGcVerify);
  window_set_focus(kh);
  headless_type("!");
  EXPECT_FALSE(toplevel_catch([] { headless_pump(); }));
  EXPECT_EQ(interp.in_event_callback, 0);
  headless_type("ok");
  headless_pump();
  EXPECT_EQ(edit_text(kh), "ok");
}

// A window with panes, written as a PNG: the text in the system's fixed font.
TEST_F(TextPaneTest, APaneShowsItsTextInTheWindow) {
  evaluate("(define i (send InputPane 'make-instance 'left 10 'top 150 'width 200 'height 20 'partOf w))"
           "(define lf (list->string (list 10)))"
           "(send (send p 'port) 'puts (string-append \"(define (f x)\" lf \"  (* x x))\"))"
           "(send (send i 'port) 'puts \"input\")");
  headless_pump();
  Hwnd top = window_hwnd(global("w"));
  headless_snapshot(top, test_directory() + "/textpane.png");
  Surface s = headless_capture(top, true);
  auto dark_in = [&](Rect r) {
    int n = 0;
    for (int y = r.top; y < r.bottom; ++y)
      for (int x = r.left; x < r.right; ++x) n += (s.at(x, y) & 0xFFFFFF) == 0;
    return n;
  };
  EXPECT_GT(dark_in({14, 24, 200, 40}), 20);   // the first line's characters
  EXPECT_EQ(dark_in({130, 24, 185, 95}), 0);  // right of the short lines, inside the border
  EXPECT_EQ(s.at(5, 5) & 0xFFFFFF, 0xFFFFFFu);  // the window's client outside the pane
  EXPECT_GT(dark_in({14, 153, 200, 168}), 10);
}

TEST_F(TextPaneTest, ADisposedWindowLeavesNothing) {
  evaluate("(do () ((null? *windows*)) (send (car *windows*) 'dispose))");
  int windows = window_live_count(), objects = native_object_live();
  std::vector<int> gdi = gdi_counts();
  evaluate("(define v (send Window 'make-instance 'left 10 'top 10 'width 300 'height 200))"
           "(define a (send TextPane 'make-instance 'left 10 'top 20 'width 200 'height 100 'partOf v))"
           "(define b (send InputPane 'make-instance 'left 10 'top 150 'width 120 'height 20 'partOf v))"
           "(send (send a 'port) 'puts \"text\") (send a 'draw) (send b 'draw)");
  headless_pump();
  EXPECT_EQ(native_object_live(), objects + 3);
  evaluate("(send v 'dispose)");
  headless_pump();
  EXPECT_EQ(window_live_count(), windows);
  EXPECT_EQ(native_object_live(), objects);
  EXPECT_EQ(gdi_counts(), gdi);
  EXPECT_EQ(evaluate("(send (send a 'port) 'getc)"), "-1\n");
}

}  // namespace

namespace {

// A handler that disposes its own pane or the whole window runs inside the
// control's own message: the control goes at once, its object after the
// dispatch, and nothing touches it meanwhile.
TEST_F(TextPaneTest, HandlersMayDisposeTheirOwnPaneOrWindow) {
  int objects = native_object_live();
  evaluate("(define D (send TextPane 'subclass 'D nil))"
           "(send D 'add-method 'doClick (lambda (self x y) (send self 'dispose) (doClick $super x y)))"
           "(send D 'add-method 'keyDown (lambda (self c m) (send w 'dispose) (keyDown $super c m)))"
           "(define d (send D 'make-instance 'left 220 'top 20 'width 100 'height 60 'partOf w))");
  EXPECT_EQ(native_object_live(), objects + 1);
  Hwnd dh = h("d");
  headless_click(window_client_to_screen(dh, {5, 5}));
  headless_pump();
  EXPECT_EQ(textpane_control(global("d")), nullptr);
  EXPECT_EQ(native_object_live(), objects);
  EXPECT_EQ(window_get_capture(), 0u);
  evaluate("(define e (send D 'make-instance 'left 220 'top 20 'width 100 'height 60 'partOf w))");
  window_set_focus(h("e"));
  headless_type("x");
  headless_pump();
  EXPECT_EQ(evaluate("*windows*"), "()\n");
  EXPECT_EQ(native_object_live(), objects - 2);  // the window, p and e are gone
  EXPECT_EQ(interp.in_event_callback, 0);
}

}  // namespace

namespace {

void all_ids(Hwnd parent, std::vector<int>& ids) {
  for (Hwnd c : window_children(parent)) {
    ids.push_back(window_get_id(c));
    all_ids(c, ids);
  }
}

// One counter numbers every control from 100 on, panes last here; a window
// with one of each, disposed, leaves no window, object or entry.
TEST_F(ZubWinTest, EveryControlAndPaneTakesTheNextIdAndLeavesNothing) {
  int windows = window_live_count(), objects = native_object_live(), modules = res_module_live_count();
  std::vector<int> gdi = gdi_counts();
  std::string made = evaluate("(define w (send Window 'make-instance 'left 10 'top 10 'width 420 'height 320))"
           "(send Button 'make-instance 'name 'b 'partOf w 'left 10 'top 10 'width 80 'height 24)"
           "(send CheckBox 'make-instance 'name 'c 'partOf w 'left 10 'top 40 'width 100 'height 20)"
           "(send RadioButtonList 'make-instance 'name 'r 'partOf w 'left 150 'top 10 'width 140 'height 120 'items '(a b c))"
           "(send ScrollBar 'make-instance 'name 's 'partOf w 'left 10 'top 200 'width 200 'height 16)"
           "(send ListSelector 'make-instance 'name 'l 'partOf w 'left 300 'top 150 'width 100 'height 100 'items '(a))"
           "(define p (send TextPane 'make-instance 'left 10 'top 230 'width 200 'height 40 'partOf w))"
           "(define i (send InputPane 'make-instance 'left 220 'top 230 'width 100 'height 20 'partOf w))");
  EXPECT_EQ(made.find("ERROR"), std::string::npos) << made;
  std::vector<int> ids;
  all_ids(window_hwnd(symbol_value(symbol_find("w"))), ids);
  std::sort(ids.begin(), ids.end());
  EXPECT_EQ(ids, (std::vector<int>{100, 101, 102, 103, 104, 105, 106, 107, 108, 109}));
  EXPECT_EQ(window_get_id(textpane_control(symbol_value(symbol_find("p")))->HWindow), 108);
  EXPECT_EQ(window_get_id(textpane_control(symbol_value(symbol_find("i")))->HWindow), 109);
  headless_pump();
  evaluate("(send w 'dispose)");
  headless_pump();
  EXPECT_EQ(window_live_count(), windows);
  EXPECT_EQ(native_object_live(), objects);
  EXPECT_EQ(res_module_live_count(), modules);
  EXPECT_EQ(gdi_counts(), gdi);
}

}  // namespace

namespace {

// update repaints the control without erasing it and places it again; the
// paints that follow leave nothing to paint.
TEST_F(TextPaneTest, UpdateLeavesNothingToPaintAfterThePumps) {
  set_text("abc");
  headless_pump();
  std::vector<Hwnd> painted;
  msg_set_trace([&](const TraceRecord& t) {
    if (t.message == WM_PAINT) painted.push_back(t.hwnd);
  });
  EXPECT_EQ(evaluate("(send p 'update)"), "#<a TextPane : p>\n");
  headless_pump();
  EXPECT_NE(std::find(painted.begin(), painted.end(), h()), painted.end());
  painted.clear();
  headless_pump();
  EXPECT_TRUE(painted.empty());
  Rect r{};
  EXPECT_FALSE(window_get_update_rect(h(), &r));
  EXPECT_FALSE(window_get_update_rect(window_hwnd(global("w")), &r));
}

}  // namespace
