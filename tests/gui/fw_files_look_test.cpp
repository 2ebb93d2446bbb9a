// The standard dialogs and a file window as they look: snapshots to look
// at, checked at pixels that tell the parts apart (the selected row of the
// file list, the filled editor, the check box's mark).
#include <cstring>

#include "fw_files_fixture.h"

namespace wintest {
namespace {

constexpr uint32_t kWhitePx = 0x00FFFFFF;
constexpr uint32_t kHighlightPx = 0x00000080;

class fw_files_look : public FilesTest {
 protected:
  // Pixels of `colour` inside the item's rectangle of the dialog.
  static int count_in(Hwnd d, int id, uint32_t colour) {
    Surface s = headless_capture(d, true);
    Hwnd item = dialog_item(d, id);
    Rect r = window_get_rect(item);
    Point o = window_screen_to_client(d, Point{r.left, r.top});
    int n = 0;
    for (int y = o.y; y < o.y + r.height(); ++y)
      for (int x = o.x; x < o.x + r.width(); ++x) n += s.at(x, y) == colour;
    return n;
  }
};

TEST_F(fw_files_look, FileOpenOnAScratchDirectory) {
  for (const char* f : {"init.zub", "exemple.zub", "graphes.zub", "lisezmoi.txt"}) put(f, "x");
  std::filesystem::create_directory(path("env"));
  std::filesystem::create_directory(path("lib"));
  std::string p = dir + "/*.zub";
  steps = {[&](Hwnd d) {
    Hwnd files = dialog_item(d, TFileDialog::ID_FLIST);
    msg_send(files, LB_SETCURSEL, 1);
    window_set_focus(files);
    headless_pump();
    ASSERT_TRUE(headless_snapshot(d, ::testing::TempDir() + "fw_file_open.png"));
    EXPECT_GT(count_in(d, TFileDialog::ID_FLIST, kHighlightPx), 100);
    EXPECT_EQ(count_in(d, TFileDialog::ID_DLIST, kHighlightPx), 0);
    msg_post(d, WM_COMMAND, IDCANCEL, 0);
  }};
  EXPECT_EQ(exec(new TFileDialog(nullptr, SD_FILEOPEN, p)), IDCANCEL);
}

TEST_F(fw_files_look, SearchAndReplace) {
  TSearchStruct rec;
  std::strcpy(rec.SearchText, "define");
  std::strcpy(rec.ReplaceText, "defun");
  rec.CaseSensitive = 1;
  for (int form : {SD_SEARCH, SD_REPLACE}) {
    steps = {[&](Hwnd d) {
      headless_pump();
      std::string name = form == SD_SEARCH ? "fw_search.png" : "fw_replace.png";
      ASSERT_TRUE(headless_snapshot(d, ::testing::TempDir() + name));
      // The search text is selected in its focused field; the box is checked.
      EXPECT_GT(count_in(d, TSearchDialog::ID_SEARCHTEXT, kHighlightPx), 50);
      EXPECT_GT(count_in(d, TSearchDialog::ID_CASESENSITIVE, 0x000000), 20);
      msg_post(d, WM_COMMAND, IDCANCEL, 0);
    }};
    EXPECT_EQ(exec(new TSearchDialog(nullptr, form, rec)), IDCANCEL);
  }
}

TEST_F(fw_files_look, AFileWindowWithText) {
  put("exemple.zub", "; Un exemple\r\n(define (carre x)\r\n  (* x x))\r\n\r\n(carre 12)\r\n");
  auto* w = new TFileWindow(nullptr, "Input", path("exemple.zub"));
  w->Attr.Style |= WS_VISIBLE;
  w->Attr.X = 40, w->Attr.Y = 30, w->Attr.W = 360, w->Attr.H = 200;
  ASSERT_TRUE(w->Create());
  w->Editor->SetSelection(15, 31);
  headless_pump();
  ASSERT_TRUE(headless_snapshot(w->HWindow, ::testing::TempDir() + "fw_file_window.png"));
  Surface s = headless_capture(w->HWindow, true);
  Rect c = window_get_client_rect(w->HWindow);
  EXPECT_EQ(s.at(c.width() / 2 - 40, c.height() - 30), kWhitePx);  // the editor fills the window
  int highlight = 0;
  for (int y = 0; y < c.height(); ++y)
    for (int x = 0; x < c.width(); ++x) highlight += s.at(x, y) == kHighlightPx;
  EXPECT_GT(highlight, 200);  // the selection
  delete w;
}

}  // namespace
}  // namespace wintest
