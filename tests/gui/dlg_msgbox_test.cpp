// Message boxes: buttons and keys for each style, modality, the beep, long
// texts, and how each icon looks.
#include <algorithm>
#include <string>

#include "dlg_fixture.h"

namespace wintest {

using dlg_msgbox = DlgTest;

struct Button {
  int id;
  std::string text;
  bool operator==(const Button&) const = default;
};

std::ostream& operator<<(std::ostream& os, const Button& b) { return os << b.id << " " << b.text; }

// The box's buttons, left to right.
static std::vector<Button> buttons_of(Hwnd box) {
  std::vector<Hwnd> kids = window_children(box);
  // Sorting by the left edge makes the result depend on the layout alone, whatever order
  // window_children returns.
  std::sort(kids.begin(), kids.end(), [](Hwnd a, Hwnd b) {
    return window_get_rect(a).left < window_get_rect(b).left;
  });
  std::vector<Button> out;
  for (Hwnd k : kids) out.push_back({window_get_id(k), window_get_text(k)});
  return out;
}

// Runs the box twice per style: once answered with Enter, to read its buttons and find the
// default, and once with Escape first.
TEST_F(dlg_msgbox, EachStyleHasItsButtonsDefaultAndEscape) {
  struct Case {
    unsigned style;
    std::vector<Button> buttons;
    int enter;   // the default button's answer
    int escape;  // 0: Escape does nothing
  } cases[] = {
      {MB_OK, {{IDOK, "OK"}}, IDOK, IDOK},
      {MB_OKCANCEL, {{IDOK, "OK"}, {IDCANCEL, "Cancel"}}, IDOK, IDCANCEL},
      {MB_OKCANCEL | MB_DEFBUTTON2, {{IDOK, "OK"}, {IDCANCEL, "Cancel"}}, IDCANCEL, IDCANCEL},
      {MB_ABORTRETRYIGNORE | MB_DEFBUTTON3,
       {{IDABORT, "&Abort"}, {IDRETRY, "&Retry"}, {IDIGNORE, "&Ignore"}},
       IDIGNORE,
       0},
      {MB_YESNOCANCEL, {{IDYES, "&Yes"}, {IDNO, "&No"}, {IDCANCEL, "Cancel"}}, IDYES, IDCANCEL},
      {MB_YESNO | MB_DEFBUTTON2, {{IDYES, "&Yes"}, {IDNO, "&No"}}, IDNO, 0},
      {MB_RETRYCANCEL, {{IDRETRY, "&Retry"}, {IDCANCEL, "Cancel"}}, IDRETRY, IDCANCEL},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "style 0x" << std::hex << c.style);
    std::vector<Button> seen;
    std::optional<MessageBoxInfo> info;
    // message_box returns after the box is answered, so the responder has to be installed before
    // the call. It fills seen and info while the box still exists; the checks read these copies
    // afterwards.
    headless_set_modal_responder([&](Hwnd box) {
      seen = buttons_of(box);
      info = message_box_info(box);
      headless_key_press(VK_RETURN);
    });
    EXPECT_EQ(message_box(0, "Text", "Caption", c.style), c.enter);
    EXPECT_EQ(seen, c.buttons);
    ASSERT_TRUE(info.has_value());
    EXPECT_EQ(info->caption, "Caption");
    EXPECT_EQ(info->text, "Text");
    EXPECT_EQ(info->style, c.style);
    // Escape, then Enter for the boxes Escape leaves open.
    headless_set_modal_responder([&](Hwnd) {
      // For MB_OKCANCEL, Escape already answers IDCANCEL and the Enter is left over. For MB_YESNO
      // with the second button as default, Escape is ignored and Enter answers IDNO, which keeps
      // the call from waiting for ever.
      headless_key_press(VK_ESCAPE);
      headless_key_press(VK_RETURN);
    });
    EXPECT_EQ(message_box(0, "Text", "Caption", c.style), c.escape ? c.escape : c.enter);
    EXPECT_EQ(window_find(DIALOG_CLASS, ""), 0u);
    headless_pump();  // what a box left unanswered in the queue
  }
}

TEST_F(dlg_msgbox, TabMnemonicsAndPostedAnswers) {
  struct Case {
    const char* name;
    unsigned style;
    std::function<void(Hwnd)> answer;
    int expected;
  } cases[] = {
      {"Tab moves the default", MB_YESNOCANCEL,
       [](Hwnd) {
         headless_key_press(VK_TAB);
         headless_key_press(VK_RETURN);
       },
       IDNO},
      {"Shift+Tab goes round", MB_YESNOCANCEL,
       [](Hwnd) {
         // Going back from the first button wraps to the last, so Enter answers IDCANCEL.
         headless_key_press(VK_TAB, HEADLESS_SHIFT);
         headless_key_press(VK_RETURN);
       },
       IDCANCEL},
      {"Alt+letter", MB_YESNOCANCEL, [](Hwnd) { headless_key_press('N', HEADLESS_ALT); }, IDNO},
      {"plain letter", MB_ABORTRETRYIGNORE, [](Hwnd) { headless_type("r"); }, IDRETRY},
      {"posted answer", MB_YESNO, [](Hwnd b) { msg_post(b, WM_COMMAND, IDNO, 0); }, IDNO},
      {"an id the box lacks is ignored", MB_YESNO,
       [](Hwnd b) {
         // A Yes/No box has neither of the first two ids, so it must stay open through both.
         // Posted messages keep their order: IDYES comes third, and a result of IDOK or IDCANCEL
         // would show that an absent button had ended the box.
         msg_post(b, WM_COMMAND, IDOK, 0);
         msg_post(b, WM_COMMAND, IDCANCEL, 0);
         msg_post(b, WM_COMMAND, IDYES, 0);
       },
       IDYES},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    headless_set_modal_responder(c.answer);
    EXPECT_EQ(message_box(0, "Which?", "Question", c.style | MB_ICONQUESTION), c.expected);
  }
}

TEST_F(dlg_msgbox, ModalityDecidesWhatIsDisabled) {
  Hwnd a = top({100, 100, 300, 200});
  Hwnd b = top({400, 100, 600, 200});
  struct Case {
    const char* name;
    Hwnd owner;
    unsigned style;
    std::vector<Hwnd> disabled;
  } cases[] = {
      {"task modal, no owner", 0, MB_TASKMODAL, {a, b}},
      {"system modal", a, MB_SYSTEMMODAL, {a, b}},
      {"application modal with an owner", a, MB_APPLMODAL, {a}},
      {"application modal, no owner", 0, MB_APPLMODAL, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<Hwnd> during;
    headless_set_modal_responder([&](Hwnd box) {
      // Sampled from inside the responder, because the disabling lasts just as long as the box.
      during = disabled_tops();
      msg_post(box, WM_COMMAND, IDOK, 0);
    });
    EXPECT_EQ(message_box(c.owner, "Modal", nullptr, c.style | MB_OK), IDOK);
    std::sort(during.begin(), during.end());
    std::vector<Hwnd> expected = c.disabled;
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(during, expected);
    EXPECT_TRUE(disabled_tops().empty());
  }
}

TEST_F(dlg_msgbox, OwnerIsReactivatedWithItsFocus) {
  Hwnd owner = top();
  Hwnd edit = child(owner, {10, 10, 60, 30});
  // Focus goes to a child rather than the owner, so the last checks can tell restoring the old
  // focus from merely activating the owner.
  window_set_focus(edit);
  headless_set_modal_responder([&](Hwnd box) {
    EXPECT_EQ(window_get_active(), box);
    headless_key_press(VK_RETURN);
  });
  EXPECT_EQ(message_box(owner, "Done.", "Note", MB_OK), IDOK);
  EXPECT_EQ(window_get_active(), owner);
  EXPECT_EQ(window_get_focus(), edit);
  // The responder is still installed, so a box opened here would answer IDOK; 0 shows that the bad
  // owner made the call fail instead.
  EXPECT_EQ(message_box(0x7777, "no such owner", nullptr, MB_OK), 0);
}

TEST_F(dlg_msgbox, BeepsWithItsIconAndCaptionDefaultsToError) {
  for (unsigned icon : {0u, unsigned{MB_ICONHAND}, unsigned{MB_ICONQUESTION},
                        unsigned{MB_ICONEXCLAMATION}, unsigned{MB_ICONASTERISK}}) {
    SCOPED_TRACE(icon);
    // Without this the beeps would pile up from icon to icon, and the second pass would find two
    // entries.
    headless_clear_records();
    std::string caption;
    headless_set_modal_responder([&](Hwnd box) {
      caption = window_get_text(box);
      msg_post(box, WM_COMMAND, IDOK, 0);
    });
    message_box(0, "Beep", nullptr, MB_TASKMODAL | MB_OK | icon);
    // The braces build a list of one element, so a box without an icon must beep once with 0, and
    // a second beep fails the test.
    EXPECT_EQ(headless_beeps(), std::vector<unsigned>{icon});
    EXPECT_EQ(caption, "Error");
  }
}

TEST_F(dlg_msgbox, LongTextsWrapAndTheBoxStaysOnTheScreen) {
  std::string words;
  while (words.size() < 2000) words += "word" + std::to_string(words.size() % 97) + " ";
  // Words are added whole: the first is "word0 ", 6 bytes, the next "word6 ". The last can
  // overshoot, so the text is cut to exactly 2000 bytes.
  words.resize(2000);
  std::string tall;
  // At 16 pixels a line, 200 lines need 3200 pixels, far over the 768 of the screen.
  for (int i = 0; i < 200; ++i) tall += "line " + std::to_string(i) + "\n";
  Rect screen{0, 0, 1024, 768};
  struct Case {
    const char* name;
    std::string text;
    bool clipped;  // taller than the screen
  } cases[] = {{"2000 bytes", words, false}, {"200 lines", tall, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Rect frame, client;
    headless_set_modal_responder([&](Hwnd box) {
      frame = window_get_rect(box);
      client = window_get_client_rect(box);
      msg_post(box, WM_COMMAND, IDOK, 0);
    });
    message_box(0, c.text, "Long", MB_OK | MB_ICONEXCLAMATION);
    EXPECT_EQ(rect_intersect(frame, screen), frame) << "inside the screen";
    EXPECT_LT(frame.width(), screen.width() * 3 / 4) << "the lines were wrapped";
    EXPECT_GT(client.height(), 10 * 16) << "into many lines of the 16-pixel system font";
    if (c.clipped) {
      EXPECT_EQ(frame.height(), screen.height());
    }
  }
}

// The colour of an icon's face appears left of the text, and nowhere else.
TEST_F(dlg_msgbox, EachIconIsDrawnAtTheLeft) {
  struct Case {
    const char* name;
    unsigned icon;
    ColorRef face;
  } cases[] = {
      {"hand", MB_ICONHAND, rgb(255, 0, 0)},
      {"question", MB_ICONQUESTION, rgb(0, 0, 128)},
      {"exclamation", MB_ICONEXCLAMATION, rgb(255, 255, 0)},
      {"asterisk", MB_ICONASTERISK, rgb(0, 0, 255)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Surface shot;
    headless_set_modal_responder([&](Hwnd box) {
      headless_pump();
      shot = headless_capture(box, true);
      headless_snapshot(box, testing::TempDir() + "dlg_msgbox_" + c.name + ".png");
      msg_post(box, WM_COMMAND, IDCANCEL, 0);
    });
    message_box(0, "Something happened.\nWhat now?", "Icons", MB_OKCANCEL | c.icon);
    ASSERT_GT(shot.width, 0);
    // Pixels that match the face colour exactly, split at x = 60: column 59 counts as left, column
    // 60 as right.
    int left = 0, right = 0;
    for (int y = 0; y < shot.height; ++y)
      for (int x = 0; x < shot.width; ++x)
        if (color_from_pixel(shot.row(y)[x]) == c.face) ++(x < 60 ? left : right);
    EXPECT_GT(left, 20);
    EXPECT_EQ(right, 0);
  }
}

}  // namespace wintest

namespace wintest {

TEST_F(dlg_msgbox, TheOwnerChoosesTheBoxColours) {
  ColorRef grey = rgb(192, 192, 192);
  uint32_t brush = gdi_brush_create_solid(grey);
  Hwnd owner = top();
  std::vector<uint16_t> asked;
  // The hook answers WM_CTLCOLOR with the grey brush and true; for other messages it returns false
  // and leaves them to the window's usual handling.
  hooks()[owner] = [&](Hwnd, uint32_t msg, WParam wp, LParam lp, LResult* r) {
    if (msg != WM_CTLCOLOR) return false;
    asked.push_back(lparam_hi(lp));
    gdi_set_text_color(static_cast<uint32_t>(wp), rgb(0, 0, 0));
    *r = brush;
    return true;
  };
  Surface shot;
  headless_set_modal_responder([&](Hwnd box) {
    headless_pump();
    shot = headless_capture(box, true);
    headless_snapshot(box, testing::TempDir() + "dlg_msgbox_grey.png");
    msg_post(box, WM_COMMAND, IDOK, 0);
  });
  message_box(owner, "Grey, as the editor wants it.", "Colours", MB_OK | MB_ICONASTERISK);
  ASSERT_GT(shot.width, 0);
  // Samples near the top right corner, in row 1 and two columns back from the width, to miss icon
  // and text: the pixel there comes from the background brush.
  EXPECT_EQ(color_from_pixel(shot.row(1)[shot.width - 2]), grey);
  EXPECT_NE(std::find(asked.begin(), asked.end(), CTLCOLOR_MSGBOX), asked.end());
  // The test owns the brush and deletes it after the box, which painted with it, has closed.
  gdi_object_delete(brush);
}

}  // namespace wintest

namespace wintest {

// Opened from inside a press that holds the capture, the box still gets
// its clicks; the window that held it is told.
TEST_F(dlg_msgbox, AClickOnAButtonAnswersEvenWhenTheCaptureWasHeld) {
  Hwnd owner = top();
  bool cancelled = false;
  // Returns false even for WM_CANCELMODE: the hook just notes the message and leaves its handling
  // as it was.
  hooks()[owner] = [&](Hwnd, uint32_t msg, WParam, LParam, LResult*) {
    if (msg == WM_CANCELMODE) cancelled = true;
    return false;
  };
  window_set_capture(owner);
  headless_set_modal_responder([&](Hwnd box) {
    Hwnd no = window_child_by_id(box, IDNO);
    // The point is 5 pixels into the No button, turned into screen coordinates. Were the capture
    // still with the owner, the click would go there and the box would stay unanswered.
    headless_click(window_client_to_screen(no, {5, 5}));
  });
  EXPECT_EQ(message_box(owner, "Click?", "Mouse", MB_YESNO), IDNO);
  EXPECT_TRUE(cancelled);
  EXPECT_EQ(window_get_capture(), 0u);
}

}  // namespace wintest
