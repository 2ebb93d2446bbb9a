// Keys typed ahead: keyboard input goes to the window that has the focus
// when the message is taken, so a key that moves the focus sends the keys
// after it to the new place, as a user typing fast expects.
#include "win_fixture.h"

namespace wintest {

using win_typeahead = WinTest;

TEST_F(win_typeahead, KeysFollowTheFocusTheKeysBeforeMoved) {
  Hwnd t = top();
  Hwnd a = child(t, {10, 10, 60, 30}, 1);
  Hwnd b = child(t, {10, 40, 60, 60}, 2);
  window_set_focus(a);
  std::vector<std::pair<Hwnd, uint32_t>> got;
  for (Hwnd h : {a, b})
    hooks()[h] = [&](Hwnd w, uint32_t msg, WParam wp, LParam, LResult*) {
      if (msg == WM_KEYDOWN || msg == WM_CHAR) got.push_back({w, msg == WM_CHAR ? wp : msg});
      if (msg == WM_KEYDOWN && wp == VK_TAB) window_set_focus(w == a ? b : a);
      if (msg == WM_KEYDOWN && wp == VK_RETURN) {
        window_set_focus(a);
        window_destroy(w);
      }
      return false;
    };
  // All of it injected before anything is taken.
  headless_key_press(VK_TAB);
  headless_type("x");
  headless_key_press(VK_RETURN);  // b goes, the focus back to a
  headless_type("y");
  headless_pump();
  using P = std::pair<Hwnd, uint32_t>;
  // A key's character goes where its key went (and goes with that window).
  EXPECT_EQ(got, (std::vector<P>{{a, WM_KEYDOWN}, {a, '\t'}, {b, WM_KEYDOWN}, {b, 'x'},
                                 {b, WM_KEYDOWN}, {a, WM_KEYDOWN}, {a, 'y'}}));
  EXPECT_FALSE(window_is(b));
}

}  // namespace wintest
