// The Input window: what its evaluation commands read, the expression
// before the caret, the menus' states, the abort, the editor's command
// message, and evaluations that other commands meet halfway.
#include <algorithm>
#include <filesystem>
#include <optional>
#include <vector>

#include "platform/gdi.h"
#include "tests/zubw/input_fixture.h"

namespace zubwtest {
namespace {

TEST(FindOpenParen, MatchesBackwardsWithoutLookingAtStringsOrComments) {
  struct Case {
    const char* text;
    int32_t pos;
    int32_t want;
  } cases[] = {
      {"(a (b) c)", 8, 0},  {"(a (b) c)", 5, 3},   {"(a (b) c", 5, 3}, {")", 0, -1},
      {"a b)", 3, -1},      {"((x)", 3, 1},        {"\"(\" )", 4, 1},  {"; (\r\n)", 5, 2},
      {"(\r\n(\r\n))", 7, 0},
  };
  for (const Case& c : cases) EXPECT_EQ(ide_find_open_paren(c.text, c.pos), c.want) << c.text << " @" << c.pos;
}

// The reader gets a copy taken when the command starts: what the editor
// does afterwards moves nothing it reads. Line ends reach it as CR only.
TEST_F(InputTest, TheHeldTextIsACopyReadWithAndWithoutALimit) {
  set_text("a\r\nb");
  inputwin_hold_text(w());
  EXPECT_EQ(w()->textLength, 4u);
  ASSERT_NE(w()->textPtr, nullptr);
  set_text("zzzz");
  ConsoleInput& in = w()->input;
  EXPECT_EQ(in.text(), "a\r\nb");

  in.read_from(0);
  std::vector<int> got;
  for (int i = 0; i < 5; ++i) got.push_back(in.getc());
  EXPECT_EQ(got, (std::vector<int>{'a', '\r', 'b', ConsoleInput::kEnd, ConsoleInput::kEnd}));
  EXPECT_EQ(w()->readPos(), 4);
  in.ungetc();
  EXPECT_EQ(in.peekc(), 'b');

  struct Limit {
    int last;
    std::vector<int> want;
  } limits[] = {
      {0, {'a', ConsoleInput::kEnd}},
      {1, {'a', '\r', ConsoleInput::kEnd}},
      {2, {'a', '\r', ConsoleInput::kEnd}},  // the LF alone is skipped, not delivered
      {3, {'a', '\r', 'b', ConsoleInput::kEnd}},
  };
  for (const Limit& l : limits) {
    in.read_range(0, l.last);
    std::vector<int> seen;
    for (size_t i = 0; i < l.want.size(); ++i) seen.push_back(in.getc());
    EXPECT_EQ(seen, l.want) << "limit " << l.last;
    EXPECT_EQ(w()->readEnd(), l.last);
  }
}

// Evaluer Expression: the expression before the caret is selected,
// evaluated alone and the caret put after it; blanks only or a ')' without
// its '(' beep and evaluate nothing.
TEST_F(InputTest, EvaluateExpressionTakesWhatIsBeforeTheCaret) {
  struct Case {
    const char* text;
    uint32_t caret;
    const char* output;  // nullptr: a beep and nothing evaluated
    uint32_t caret_after;
  } cases[] = {
      {"(+ 1 2)\r\n", 9, "3\n", 7},
      {"(list 'bar 'foo", 15, "foo\n", 15},
      {"'p 'q", 2, "p\n", 2},
      {"(list 1\r\n 2)", 12, "(1 2)\n", 12},
      // A letter right after a ')': the atom runs back to the last blank.
      {"x 'a)b", 6, "a\nERROR : read : parenthese fermante invalide : ()\n**ABORT**\n", 0},
      {"  \r\n\t", 5, nullptr, 0},
      {"", 0, nullptr, 0},
      {"a b)", 4, nullptr, 0},
  };
  for (const Case& c : cases) {
    set_text(c.text, c.caret, c.caret);
    clear_output();
    headless_clear_records();
    bool finished = command(CM_IDE_EVALEXPRESSION);
    if (!c.output) {
      EXPECT_EQ(headless_beeps(), std::vector<unsigned>{MB_ICONASTERISK}) << c.text;
      EXPECT_EQ(output(), "") << c.text;
      EXPECT_EQ(selection(), std::make_pair(c.caret, c.caret)) << c.text;
      continue;
    }
    EXPECT_EQ(output(), c.output) << c.text;
    if (finished) {
      EXPECT_EQ(selection(), std::make_pair(c.caret_after, c.caret_after)) << c.text;
    }
    EXPECT_EQ(w()->evaluating, 0) << c.text;
  }
}

TEST_F(InputTest, EvaluateSelectionReadsTheSelectionOnly) {
  struct Case {
    uint32_t start, end;
    const char* output;
  } cases[] = {
      {0, 0, ""},
      {3, 3, ""},
      {0, 1, "1\n"},
      {0, 2, "12\n"},
      {3, 13, "a\n(b c)\n"},
  };
  for (const Case& c : cases) {
    set_text("12 'a\r\n'(b c) 'd", c.start, c.end);
    clear_output();
    EXPECT_TRUE(command(CM_IDE_EVALSELECTION));
    EXPECT_EQ(output(), c.output) << c.start << ".." << c.end;
  }
  set_text("'x 'y");
  clear_output();
  EXPECT_TRUE(command(CM_IDE_EVALBUFFER));
  EXPECT_EQ(output(), "eval buffer..\nx\ny\n");
}

TEST_F(InputTest, AnEvaluationGreysTheMenusAndCloseUntilItEnds) {
  uint32_t bar = menu();
  uint32_t control = menu_get_sub_menu(bar, 3);
  uint32_t sys = window_get_system_menu(input(), false);
  auto check = [&](bool on, const char* when) {
    for (int pos = 0; pos < 3; ++pos) EXPECT_EQ(greyed(bar, pos, MF_BYPOSITION), !on) << when << " popup " << pos;
    for (unsigned id : {24350u, 24351u, 24354u}) EXPECT_EQ(greyed(control, id, MF_BYCOMMAND), !on) << when << id;
    for (unsigned id : {24352u, 24355u, 24356u, 24360u}) EXPECT_FALSE(greyed(bar, id, MF_BYCOMMAND)) << when << id;
    EXPECT_FALSE(greyed(bar, 3, MF_BYPOSITION));
    EXPECT_FALSE(greyed(bar, 4, MF_BYPOSITION));
    EXPECT_EQ(greyed(sys, SC_CLOSE, MF_BYCOMMAND), !on) << when;
    EXPECT_EQ(w()->evaluating, on ? 0 : 1) << when;
  };
  ide_menus_disable(w());
  check(false, "disabled");
  ide_menus_enable(w());
  check(true, "enabled");

  // The same while a command runs, and the window manager's close refused.
  set_text("(repeat 300 (+ 1 1)) 'done");
  bool probed = false;
  app_->on_pump = [&] {
    if (probed) return;
    probed = true;
    check(false, "running");
    headless_wm_close(input());
  };
  EXPECT_TRUE(command(CM_IDE_EVALBUFFER));
  EXPECT_TRUE(probed);
  check(true, "after");
  headless_pump();
  EXPECT_TRUE(input());

  // Before its window exists the window has nothing to enable.
  InputWindow* unmade = inputwin_create(nullptr, "x");
  unmade->evaluating = 1;
  ide_menus_enable(unmade);
  EXPECT_EQ(unmade->evaluating, 1);
  delete unmade;
}

TEST_F(InputTest, PopupStatesFollowTheSelectionTheClipboardAndUndo) {
  uint32_t edit = menu_get_sub_menu(menu(), 1), control = menu_get_sub_menu(menu(), 3);
  auto popup = [&](uint32_t m, int pos) { msg_send(input(), WM_INITMENUPOPUP, m, make_lparam(static_cast<uint16_t>(pos), 0)); };

  set_text("abc", 1, 1);
  put_clipboard("");
  popup(edit, 1);
  for (unsigned id : {24320u, 24321u, 24323u, 24322u, 24325u}) EXPECT_TRUE(greyed(edit, id, MF_BYCOMMAND)) << id;
  popup(control, 3);
  EXPECT_TRUE(greyed(control, 24351, MF_BYCOMMAND));

  set_text("abc", 0, 2);
  put_clipboard("xyz");
  popup(edit, 1);
  for (unsigned id : {24320u, 24321u, 24323u, 24322u}) EXPECT_FALSE(greyed(edit, id, MF_BYCOMMAND)) << id;
  EXPECT_TRUE(greyed(edit, 24325, MF_BYCOMMAND));
  popup(control, 3);
  EXPECT_FALSE(greyed(control, 24351, MF_BYCOMMAND));

  window_set_focus(editor());
  headless_type("d");
  headless_pump();
  popup(edit, 1);
  EXPECT_FALSE(greyed(edit, 24325, MF_BYCOMMAND));

  // While an evaluation holds the menus the selection leaves 24351 greyed,
  // and a greyed accelerator does nothing.
  ide_menus_disable(w());
  set_text("abc", 0, 2);
  popup(control, 3);
  EXPECT_TRUE(greyed(control, 24351, MF_BYCOMMAND));
  ide_menus_enable(w());
}

// Ctrl+G during an evaluation re-enables the menus at once; the evaluation
// stops at its next look at the request with "**ABORT**". Keys other than
// accelerators are lost, and greyed accelerators (Ctrl+X) do nothing.
TEST_F(InputTest, AbortReenablesTheMenusAtOnceAndTheAbortFollows) {
  set_text("'before (while t (+ 1 1))", 0, 7);
  window_set_focus(editor());
  headless_key_press('X', HEADLESS_CONTROL);
  headless_key_press('Q');
  headless_key_press('G', HEADLESS_CONTROL);
  std::optional<bool> enabled_at_abort;
  app_->on_pump = [&] {
    EXPECT_EQ(cursor_get(), cursor_load(0, IDC_WAIT));
    if (interp.abort_requested && !enabled_at_abort)
      enabled_at_abort = !greyed(menu(), 24350, MF_BYCOMMAND) && !greyed(menu(), 0, MF_BYPOSITION) &&
                         w()->evaluating == 0;
    if (app_->pumps > 100000) interp.abort_requested = 1;  // never hang
  };
  uint32_t cursor = cursor_get();
  EXPECT_FALSE(command(CM_IDE_EVALBUFFER));
  EXPECT_EQ(cursor_get(), cursor) << "the wait cursor goes on the way out too";
  ASSERT_TRUE(enabled_at_abort.has_value());
  EXPECT_TRUE(*enabled_at_abort);
  EXPECT_LT(app_->pumps, 100);
  EXPECT_EQ(output(), "eval buffer..\nbefore\n**ABORT**\n");
  EXPECT_EQ(text(), "'before (while t (+ 1 1))");
  EXPECT_FALSE(greyed(menu(), 24350, MF_BYCOMMAND));
  EXPECT_EQ(w()->evalDepth, 0);
  EXPECT_EQ(w()->textPtr, nullptr);
}

// While one evaluation runs the commands that would start another are
// refused with a beep; Inspecteur and the collector run nested, and the
// outer evaluation reads on from its own copy, whatever the editor holds.
TEST_F(InputTest, CommandsDuringAnEvaluationLeaveItsReadingAlone) {
  set_text("(repeat 300 (+ 1 1)) 'after");
  bool probed = false;
  app_->on_pump = [&] {
    if (probed) return;
    probed = true;
    headless_clear_records();
    set_text("'inner 'two", 0, 11);
    for (uint16_t id : {CM_IDE_EVALBUFFER, CM_IDE_EVALSELECTION, CM_IDE_LOADFILE, CM_IDE_EVALEXPRESSION})
      msg_send(input(), WM_COMMAND, id, 0);
    EXPECT_EQ(headless_beeps(), std::vector<unsigned>(4, 0u));
    msg_send(input(), WM_COMMAND, CM_IDE_GC, 0);
    msg_send(input(), WM_COMMAND, CM_IDE_INSPECT, 0);
    EXPECT_EQ(w()->evalDepth, 1);
    EXPECT_EQ(w()->evaluating, 1);
  };
  EXPECT_TRUE(command(CM_IDE_EVALBUFFER));
  EXPECT_TRUE(probed);
  std::string out = output();
  EXPECT_EQ(out.substr(0, 14), "eval buffer..\n");
  EXPECT_NE(out.find("[starting GC]"), std::string::npos);
  EXPECT_EQ(out.substr(out.size() - 20), "\ninner\ntwo\n#t\nafter\n");
  EXPECT_EQ(w()->evaluating, 0);
}

// Inspecteur hands each value to the inspector function when there is one.
TEST_F(InputTest, InspectorGetsEachValue) {
  set_text("(define **loadInspectFn* (lambda (v) (print (list 'seen v))))", 0, 61);
  EXPECT_TRUE(command(CM_IDE_EVALSELECTION));
  set_text("'a (+ 1 2)", 0, 10);
  clear_output();
  EXPECT_TRUE(command(CM_IDE_INSPECT));
  EXPECT_EQ(output(), "a\n(seen a)\n3\n(seen 3)\n");
}

TEST_F(InputTest, EditorCommands) {
  std::vector<MessageBoxInfo> boxes;
  std::vector<bool> input_enabled;
  int answer = IDOK;
  headless_set_modal_responder([&](Hwnd box) {
    if (std::optional<MessageBoxInfo> info = message_box_info(box)) boxes.push_back(*info);
    input_enabled.push_back(window_is_enabled(input()));
    msg_post(box, WM_COMMAND, answer, 0);
  });

  for (uint16_t id : {24351, 24353, 999}) {
    boxes.clear();
    set_text("'keep");
    clear_output();
    EXPECT_TRUE(editor_command(id));
    ASSERT_EQ(boxes.size(), 1u) << id;
    EXPECT_EQ(boxes[0].caption, "INTERFACE ERREUR");
    EXPECT_EQ(boxes[0].text, "message non interpr\xE9t\xE9 !...");
    EXPECT_EQ(boxes[0].style & 0x0F, static_cast<unsigned>(MB_OK));
    EXPECT_FALSE(input_enabled.back()) << "owned by the Input window";
    EXPECT_EQ(text(), "'keep");
    EXPECT_EQ(output(), "");
  }

  // Unmodified: replaced silently and evaluated.
  boxes.clear();
  set_text("'old");
  put_clipboard("(+ 40 2)");
  clear_output();
  EXPECT_TRUE(editor_command(24350));
  EXPECT_TRUE(boxes.empty());
  EXPECT_EQ(text(), "(+ 40 2)");
  EXPECT_EQ(output(), "eval buffer..\n42\n");
  EXPECT_FALSE(w()->Editor->IsModified());

  // Modified, and the user cancels the offer to save: the clipboard text
  // joins the text at the caret, the whole is evaluated and still counts
  // as modified.
  set_text("'a  'c", 3, 3);
  msg_send(editor(), EM_SETMODIFY, 1);
  put_clipboard("'b");
  answer = IDCANCEL;
  clear_output();
  EXPECT_TRUE(editor_command(24350));
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(text(), "'a 'b 'c");
  EXPECT_EQ(output(), "eval buffer..\na\nb\nc\n");
  EXPECT_TRUE(w()->Editor->IsModified());

  // The others are the window's own commands.
  boxes.clear();
  set_text("'u 'v", 5, 5);
  clear_output();
  EXPECT_TRUE(editor_command(24354));
  EXPECT_EQ(output(), "v\n");
  clear_output();
  EXPECT_TRUE(editor_command(24356));
  EXPECT_EQ(output().substr(0, 9), "doublets:");
  EXPECT_TRUE(editor_command(24355));
  EXPECT_TRUE(editor_command(24352));
  EXPECT_EQ(interp.abort_requested, 1);
  interp.abort_requested = 0;
  EXPECT_TRUE(boxes.empty());
}

// The editor's message reaches the window through a modal loop that an
// evaluation runs: it waits and comes again once the evaluation is over.
TEST_F(InputTest, AnEditorCommandDuringAnEvaluationWaitsForItsEnd) {
  set_text("(repeat 300 (+ 1 1)) 'first");
  put_clipboard("'deferred");
  std::vector<std::string> seen_in_loop;
  headless_set_modal_responder([&](Hwnd dialog) {
    msg_post(input(), MSG_EDITOR_COMMAND, 24350, 0);
    msg_post(dialog, WM_COMMAND, IDCANCEL, 0);
  });
  bool opened = false;
  app_->on_pump = [&] {
    if (opened) return;
    opened = true;
    msg_send(input(), WM_COMMAND, CM_EDITFIND, 0);  // a modal dialog nested in the evaluation
    seen_in_loop.push_back(output());
    EXPECT_EQ(w()->deferredCommands, std::vector<uint16_t>{24350});
  };
  EXPECT_TRUE(command(CM_IDE_EVALBUFFER));
  ASSERT_TRUE(opened);
  EXPECT_EQ(seen_in_loop, std::vector<std::string>{"eval buffer..\n"});
  EXPECT_EQ(output(), "eval buffer..\n#t\nfirst\n");
  EXPECT_TRUE(w()->deferredCommands.empty());
  app_->on_pump = nullptr;
  toplevel_catch([] { headless_pump(); });
  EXPECT_EQ(output(), "eval buffer..\n#t\nfirst\neval buffer..\ndeferred\n");
  EXPECT_EQ(text(), "'deferred");
}

// A ')' typed after an opening one selects it for a moment, then the caret
// comes back; one without a '(' beeps.
TEST_F(InputTest, TheParenthesisFlash) {
  window_set_focus(editor());
  set_text("(a (b) c", 8, 8);
  std::vector<std::pair<uint32_t, uint32_t>> selections;
  msg_set_trace([&](const TraceRecord& r) {
    if (r.message == WM_PAINT && r.hwnd == editor()) selections.push_back(selection());
  });
  headless_clear_records();
  headless_type(")");
  headless_pump();
  msg_set_trace(nullptr);
  EXPECT_EQ(text(), "(a (b) c)");
  EXPECT_NE(std::find(selections.begin(), selections.end(), std::make_pair(0u, 1u)), selections.end());
  EXPECT_EQ(selection(), std::make_pair(9u, 9u));
  EXPECT_TRUE(headless_beeps().empty());

  set_text("x", 1, 1);
  headless_type(")");
  headless_pump();
  EXPECT_EQ(headless_beeps(), std::vector<unsigned>{MB_ICONASTERISK});
  EXPECT_EQ(selection(), std::make_pair(2u, 2u));
}

TEST_F(InputTest, ConsoleReadsAfterTheWindowIsGoneAnswerTheEnd) {
  set_text("abc");
  inputwin_hold_text(w());
  EXPECT_EQ(app_->host.console_input().peekc(), 'a');
  EXPECT_EQ(shell_close_main_window(), 1);
  headless_pump();
  EXPECT_FALSE(app_->MainWindow && app_->MainWindow->HWindow);
  EXPECT_EQ(app_->host.console_input().getc(), ConsoleInput::kEnd);
  app_->host.menus_restore();  // nothing left to enable
}

// Charger: the file chosen in the open dialog is loaded without its values
// printed; Cancel loads nothing. Ouvrir puts a file's text in the window.
TEST_F(InputTest, LoadAndOpenThroughTheFileDialog) {
  std::ofstream(test_directory() + "/charge.zub", std::ios::binary) << "(define charge 'oui)\r\n'cache\r\n";
  std::string typed = "charge.zub";
  int ended = IDOK;
  headless_set_modal_responder([&](Hwnd d) {
    dialog_set_item_text(d, TFileDialog::ID_FNAME, typed);
    msg_post(d, WM_COMMAND, ended, 0);
  });
  EXPECT_TRUE(command(CM_IDE_LOADFILE));
  std::string path = test_directory() + "/charge.zub";
  EXPECT_EQ(output(), ">> chargement de " + path + "\n<< " + path + " charge\n");
  set_text("charge", 6, 6);
  clear_output();
  EXPECT_TRUE(command(CM_IDE_EVALEXPRESSION));
  EXPECT_EQ(output(), "oui\n");

  ended = IDCANCEL;
  clear_output();
  EXPECT_TRUE(command(CM_IDE_LOADFILE));
  EXPECT_EQ(output(), "");

  ended = IDOK;
  EXPECT_TRUE(command(CM_FILEOPEN));
  EXPECT_EQ(text(), "(define charge 'oui)\r\n'cache\r\n");
  EXPECT_EQ(w()->FileName, path);
}

// quit during an evaluation shuts the Input window under the command; the
// command's way out finds the window gone and leaves it alone.
TEST_F(InputTest, QuitDuringAnEvaluationEndsTheProgram) {
  set_text("'avant (quit) 'jamais");
  Hwnd h = input();
  try {
    command(CM_IDE_EVALBUFFER);
    ADD_FAILURE() << "quit did not end the program";
  } catch (const ProgramExit& e) {
    EXPECT_EQ(e.status, 0);
  }
  EXPECT_FALSE(window_is(h));
  EXPECT_EQ(output(), "eval buffer..\navant\n");
}

TEST_F(InputTest, TheEditorGetsTheFixedFontAndTheOutputWindowShowsWithTheInput) {
  EXPECT_NE(w()->textHandle, 0u);
  EXPECT_EQ(static_cast<uint32_t>(msg_send(editor(), WM_GETFONT)), gdi_stock_object(SYSTEM_FIXED_FONT));
  window_show(app_->outputWindow->HWindow, SW_HIDE);
  msg_send(input(), WM_ACTIVATE, WA_ACTIVE, 0);
  EXPECT_TRUE(window_is_visible(app_->outputWindow->HWindow));
  EXPECT_EQ(window_get_focus(), editor());
  EXPECT_EQ(inputwin_flash_delay(inputwin_win_flags()), kFlashDelayMs);
}

}  // namespace
}  // namespace zubwtest

namespace zubwtest {
namespace {

// Pictures go where the tests started, before the fixture moved.
const std::string kPictures = std::filesystem::current_path();

// Ctrl+E through the main loop evaluates the text; pictures of both windows
// afterwards, and of the Input window with its menus greyed meanwhile, are
// kept for a look.
TEST_F(InputTest, SnapshotsAfterCtrlE) {
  window_set_focus(editor());
  set_text("(define carre (lambda (x) (* x x)))\r\n(repeat 100 (carre 3))\r\n(carre 12)\r\n", 0, 0);
  std::optional<Surface> busy;
  app_->on_pump = [&] {
    if (busy) return;
    headless_snapshot(input(), kPictures + "/zubw_input_busy.png");
    busy = headless_capture(input());
  };
  headless_key_press('E', HEADLESS_CONTROL);
  EXPECT_EQ(shell_message_loop(app_.get()), 0);
  ASSERT_TRUE(busy);
  headless_pump();
  ASSERT_TRUE(headless_snapshot(input(), kPictures + "/zubw_input.png"));
  ASSERT_TRUE(headless_snapshot(app_->outputWindow->HWindow, kPictures + "/zubw_output_eval.png"));
  EXPECT_EQ(output(), "eval buffer..\ncarre\n#t\n144\n");

  OutputWindow* o = app_->outputWindow;
  Surface s = headless_capture(o->HWindow, true);
  auto inked = [&](int cx, int cy) {
    uint32_t ground = s.at(s.width - 1, s.height - 1);
    for (int y = cy * o->charHeight; y < (cy + 1) * o->charHeight; ++y)
      for (int x = cx * o->charWidth; x < (cx + 1) * o->charWidth; ++x)
        if (s.at(x, y) != ground) return true;
    return false;
  };
  EXPECT_TRUE(inked(0, 3) && inked(2, 3));  // 144
  EXPECT_FALSE(inked(3, 3));

  // The bar showed Fichier greyed during the evaluation, Controler not.
  Surface idle = headless_capture(input());
  Rect frame = window_get_rect(input());
  int client_top = window_client_to_screen(input(), {0, 0}).y - frame.top;
  auto differing = [&](int x0, int x1) {
    int n = 0;
    for (int y = client_top - system_metric(SM_CYMENU); y < client_top; ++y)
      for (int x = x0; x < x1; ++x) n += busy->at(x, y) != idle.at(x, y);
    return n;
  };
  EXPECT_GT(differing(8, 60), 0);
  EXPECT_EQ(differing(178, 236), 0);
}

}  // namespace
}  // namespace zubwtest
