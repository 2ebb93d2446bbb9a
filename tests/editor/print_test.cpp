// Printing: layout and pagination, the PostScript (read back by
// Ghostscript), the printer command and the file route through the
// dialogs, print setup, and the preview over the frame.
#include <unistd.h>

#include <cstdio>

#include "editor/print/print.h"
#include "platform/gdi.h"
#include "platform/process.h"
#include "tests/editor/editor_fixture.h"

namespace edtest {
namespace {

using ed::PageLayout;
using ed::PrintRange;
using ed::PrintRangeKind;

// The page and row numbers expected below for A4 rest on 81 columns and 61 lines, the layout of
// the default setup.
PageLayout a4() { return ed::print_layout({}); }

std::vector<std::string> rows_of(std::string_view text, int tab_width = 8, const PrintRange& range = {}) {
  std::vector<std::string> rows;
  for (const auto& page : ed::print_paginate(text, a4(), tab_width, range))
    rows.insert(rows.end(), page.lines.begin(), page.lines.end());
  return rows;
}

// The last line ends in CR LF too, which adds no blank row, so 5 * 61 lines fill exactly five A4
// pages.
std::string numbered_lines(int n) {
  std::string text;
  for (int i = 1; i <= n; ++i) text += "line " + std::to_string(i) + "\r\n";
  return text;
}

int count_of(const std::string& text, const std::string& what) {
  int n = 0;
  for (size_t p = text.find(what); p != std::string::npos; p = text.find(what, p + 1)) ++n;
  return n;
}

// What Ghostscript's text device reads off the pages (UTF-8).
std::string ghostscript_text(const std::string& postscript) {
  std::string gs = plat::process_find("gs");
  // The callers look for document text in the result, so a machine without Ghostscript fails these
  // tests with this marker in the message; they are not skipped.
  if (gs.empty()) return "(no gs)";
  plat::ProcessOptions options;
  options.output = plat::ProcessOutput::kCapture;
  pid_t pid = plat::process_spawn(
      {gs, "-q", "-dSAFER", "-dBATCH", "-dNOPAUSE", "-sDEVICE=txtwrite", "-sOutputFile=-", "-"}, postscript, options);
  plat::ProcessStatus status;
  if (pid < 0 || !plat::process_wait(pid, 60000, &status)) return "(gs failed)";
  return status.out;
}

// Landscape swaps width and height, and the columns and lines follow from the result. All eight
// counts agree with an allowance of 108 points in each direction and a cell of 6 by 12: (595 -
// 108) / 6 = 81.2 gives 81 columns, and (842 - 108) / 12 = 61.2 gives 61 lines.
TEST(PrintLayout, PaperAndOrientationGiveColumnsAndLines) {
  struct Row {
    ed::PaperSize paper;
    ed::Orientation orientation;
    int width, height, columns, lines;
  } rows[] = {{ed::PaperSize::kA4, ed::Orientation::kPortrait, 595, 842, 81, 61},
              {ed::PaperSize::kA4, ed::Orientation::kLandscape, 842, 595, 122, 40},
              {ed::PaperSize::kLetter, ed::Orientation::kPortrait, 612, 792, 84, 57},
              {ed::PaperSize::kLetter, ed::Orientation::kLandscape, 792, 612, 114, 42}};
  for (const Row& r : rows) {
    PageLayout l = ed::print_layout({r.paper, r.orientation});
    EXPECT_EQ(l.width, r.width);
    EXPECT_EQ(l.height, r.height);
    EXPECT_EQ(l.columns, r.columns);
    EXPECT_EQ(l.lines, r.lines);
  }
  EXPECT_EQ(ed::print_layout({}).columns, 81);  // A4 portrait unless set
}

TEST(PrintPaginate, RowsFromLineEndsTabsWrapAndBlanks) {
  // 81 characters just fill an A4 row; the 82nd starts a new one, which then holds the single b.
  std::string c81(81, 'a'), c82(82, 'b');
  struct Row {
    // A line end closes a row and does not open another: a text of one line with its CR LF is one
    // row, and a second CR LF adds one blank row.
    std::string text;
    // A tab fills with spaces up to the next multiple of this. After "ab" that is column 8 or 4,
    // six or two spaces; after "abcde" it is 8 for both widths. After 80 characters the stop is
    // 88, past the edge at 81, so one space fits and the X begins the next row.
    int tab_width;
    // Bytes with no printable character in Windows-1252 come out as one space each, so the seven
    // at the start of the last case give seven spaces, while 0x80, 0xE9 and 0x92 pass unchanged.
    std::vector<std::string> rows;
  } cases[] = {
      {"a\r\nb\nc", 8, {"a", "b", "c"}},   // CR LF, lone LF, no final line end
      {"a\r\n", 8, {"a"}},
      {"a\r\n\r\n", 8, {"a", ""}},
      {"a\rb", 8, {"a b"}},                // a lone CR is a control byte
      {c81 + "\r\n" + c82, 8, {c81, std::string(81, 'b'), "b"}},
      {"ab\tX", 8, {"ab      X"}},
      {"ab\tX", 4, {"ab  X"}},
      {"abcde\tX", 8, {"abcde   X"}},
      {"abcde\tX", 4, {"abcde   X"}},
      {std::string(80, 'c') + "\tX", 8, {std::string(80, 'c') + " ", "X"}},  // the stop past the edge ends the row
      {"\x01\x81\x8D\x8F\x90\x9D\x7F|\x80\xE9\x92", 8, {"       |\x80\xE9\x92"}},
  };
  for (const Row& r : cases) EXPECT_EQ(rows_of(r.text, r.tab_width), r.rows) << r.text;
}

TEST(PrintPaginate, PagesRangesAndTheSelection) {
  // An empty text still makes one page, without rows, so there is a sheet to print.
  auto empty = ed::print_paginate("", a4(), 8);
  ASSERT_EQ(empty.size(), 1u);
  EXPECT_TRUE(empty[0].lines.empty());

  std::string five = numbered_lines(5 * 61);
  EXPECT_EQ(ed::print_page_count(five, a4(), 8), 5);
  auto middle = ed::print_paginate(five, a4(), 8, {PrintRangeKind::kPages, 0, 0, 2, 3});
  ASSERT_EQ(middle.size(), 2u);
  EXPECT_EQ(middle[0].number, 2);
  EXPECT_EQ(middle[0].lines.front(), "line 62");
  EXPECT_EQ(middle[1].lines.back(), "line 183");
  auto clamped = ed::print_paginate(five, a4(), 8, {PrintRangeKind::kPages, 0, 0, 0, 99});
  EXPECT_EQ(clamped.size(), 5u);

  std::string text = "line1\r\nline2\r\nline3";
  // Offsets count CR and LF, and the end is exclusive: line2 begins at 7, so 9 is its n, and 16
  // lies after the "li" of line3, which begins at 14.
  PrintRange sel{PrintRangeKind::kSelection, 9, 16, 1, 1};  // "ne2\r\nli"
  EXPECT_EQ(rows_of(text, 8, sel), (std::vector<std::string>{"ne2", "li"}));
  PrintRange backwards{PrintRangeKind::kSelection, 16, 9, 1, 1};
  EXPECT_EQ(rows_of(text, 8, backwards), rows_of(text, 8, sel));
}

TEST(PrintPostScript, EscapesAndReadsBackThroughGhostscript) {
  // Parentheses and backslashes get a backslash, since they have a meaning inside a PostScript
  // string. Bytes above ASCII become three octal digits: 0xE9 is 351, 0x80 is 200 and 0x92 is 222.
  EXPECT_EQ(ed::print_ps_escape("caf\xE9 (x) \\ \x80 \x92ok"), "caf\\351 \\(x\\) \\\\ \\200 \\222ok");
  std::string text = "caf\xE9 (x) \x80 \x92ok";
  auto pages = ed::print_paginate(text, a4(), 8);
  std::string ps = ed::print_postscript(pages, a4(), "caf\xE9.zub", 1);
  EXPECT_EQ(ps.rfind("%!PS-Adobe-3.0\n", 0), 0u);
  // In the title comment the 0xE9 is replaced by a question mark, unlike in the page text, where
  // it is escaped.
  EXPECT_NE(ps.find("%%Title: caf?.zub\n"), std::string::npos);
  EXPECT_NE(ps.find("%%BoundingBox: 0 0 595 842\n"), std::string::npos);
  EXPECT_NE(ps.find("%%Orientation: Portrait\n"), std::string::npos);
  EXPECT_NE(ps.find("/PageSize [595 842]"), std::string::npos);
  EXPECT_NE(ps.find("(caf\\351 \\(x\\) \\200 \\222ok) show\n"), std::string::npos);
  EXPECT_EQ(ps.substr(ps.size() - 6), "%%EOF\n");
  EXPECT_NE(ghostscript_text(ps).find("café (x) € ’ok"), std::string::npos) << ghostscript_text(ps);
}

TEST(PrintPostScript, PagesCountedAndCopiesRepeated) {
  std::string text = numbered_lines(70);
  auto pages = ed::print_paginate(text, a4(), 8);
  std::string one = ed::print_postscript(pages, a4(), "t", 1);
  EXPECT_NE(one.find("%%Pages: 2\n"), std::string::npos);
  EXPECT_EQ(count_of(one, "\n%%Page: "), 2);
  EXPECT_EQ(count_of(one, ") show\n"), 70);
  std::string two = ed::print_postscript(pages, a4(), "t", 2);
  // Copies are written out as further pages, and the numbering runs on: the second copy's pages
  // are 3 and 4.
  EXPECT_NE(two.find("%%Pages: 4\n"), std::string::npos);
  EXPECT_NE(two.find("%%Page: 4 4\n"), std::string::npos);
  EXPECT_EQ(count_of(two, "showpage\n"), 4);
  std::string read = ghostscript_text(two);
  EXPECT_EQ(count_of(read, "line 70"), 2) << read;
  EXPECT_EQ(count_of(read, "line 1\n") + count_of(read, "line 1\r\n"), 2) << read;
  // Landscape pages lie across.
  PageLayout wide = ed::print_layout({ed::PaperSize::kLetter, ed::Orientation::kLandscape});
  std::string ps = ed::print_postscript(ed::print_paginate(text, wide, 8), wide, "t", 1);
  EXPECT_NE(ps.find("%%BoundingBox: 0 0 792 612\n%%Orientation: Landscape\n"), std::string::npos);
  EXPECT_NE(ps.find("%%Pages: 2\n"), std::string::npos);
}

// The editor with a directory of fake printer commands first on PATH.
class PrintTest : public EditorTest {
 protected:
  void SetUp() override {
    EditorTest::SetUp();
    // The setup lasts for the process, not for one editor, so it is reset both before and after
    // each test.
    ed::print_setup() = {};
    old_path_ = getenv("PATH") ? getenv("PATH") : "";
    bin_ = Path("bin");
    std::filesystem::create_directories(bin_);
    // bin_ comes first, so a fake is found before a real command of the same name. The environment
    // belongs to the whole process, hence the saved old_path_.
    setenv("PATH", (bin_ + ":" + old_path_).c_str(), 1);
    // Any lp or lpr the machine has stays out of reach of these tests.
    empty_ = Path("empty");
    std::filesystem::create_directories(empty_);
    // Commands run in the test's directory (an earlier test may have left
    // the process in one that is gone).
    std::error_code ec;
    // With the error code this does not throw; a directory that is gone leaves old_cwd_ empty, and
    // TearDown then goes to the root.
    old_cwd_ = std::filesystem::current_path(ec);
    std::filesystem::current_path(dir_);
  }
  void TearDown() override {
    std::error_code ec;
    std::filesystem::current_path(old_cwd_.empty() ? "/" : old_cwd_, ec);
    if (ec) std::filesystem::current_path("/");
    setenv("PATH", old_path_.c_str(), 1);
    ed::print_setup() = {};
    EditorTest::TearDown();
  }
  void OnlyFakesOnPath() { setenv("PATH", (bin_ + ":" + empty_).c_str(), 1); }
  // A command that records its arguments and input, says `err` on its
  // standard error and exits with `status`.
  void Fake(const std::string& name, int status = 0, const std::string& err = "") {
    // $0 comes first in argv, so a test can tell which command ran and from where. cat is given by
    // its full path because OnlyFakesOnPath leaves no system directory on PATH; printf and echo
    // are built into the shell. The paths and err stand in single quotes and so must not contain
    // one.
    std::string script = "#!/bin/sh\nprintf '%s\\n' \"$0\" \"$@\" > '" + Path("argv") + "'\n/bin/cat > '" +
                         Path("stdin") + "'\n";
    if (!err.empty()) script += "echo '" + err + "' >&2\n";
    script += "exit " + std::to_string(status) + "\n";
    write_file(bin_ + "/" + name, script);
    chmod((bin_ + "/" + name).c_str(), 0755);
  }
  // Built with the editor's own functions, so a match shows that the job arrived whole, not that
  // the layout is right. It assumes A4 portrait, whatever print_setup holds.
  std::string Expected(const std::string& text, const std::string& title, int copies = 1) {
    return ed::print_postscript(ed::print_paginate(text, a4(), 8), a4(), title, copies);
  }
  // The dialog runs inside RouteCommand, so its reply has to be queued before this is called.
  void Print() {
    app_->RouteCommand(ed::ID_FILE_PRINT);
    Pump();
  }
  // OK is posted, not sent, so the dialog takes it from its own loop after fill has returned and
  // sees the values fill entered.
  static Reply Items(std::function<void(plat::Hwnd)> fill) {
    return [fill](plat::Hwnd dlg) {
      fill(dlg);
      plat::msg_post(dlg, plat::WM_COMMAND, plat::IDOK, 0);
    };
  }

  std::string old_path_, old_cwd_, bin_, empty_;
};

TEST_F(PrintTest, FakeLpGetsTheArgvAndThePostScript) {
  Fake("lp");
  Fake("lpr");
  OnlyFakesOnPath();
  ASSERT_TRUE(Start());
  std::string text = "(define x 1)\r\ncaf\xE9\r\n";
  Doc()->SetText(text);
  std::string printer;
  replies_.push_back(Items([&](plat::Hwnd dlg) {
    printer = plat::dialog_get_item_text(dlg, ed::IDC_PRINT_PRINTER);
    EXPECT_FALSE(plat::window_is_enabled(plat::dialog_item(dlg, ed::IDC_PRINT_SELECTION)));
    EXPECT_TRUE(plat::window_is_enabled(plat::dialog_item(dlg, ed::IDC_PRINT_TO_FILE)));
    EXPECT_EQ(plat::dialog_get_item_text(dlg, ed::IDC_PRINT_COPIES), "1");
    plat::window_update(dlg);
    EXPECT_TRUE(plat::headless_snapshot(dlg, "/tmp/zubedit-print-dialog.png"));
  }));
  Key('P', plat::HEADLESS_CONTROL);
  ASSERT_EQ(dialogs_, std::vector<std::string>{"Print"});
  EXPECT_EQ(printer, bin_ + "/lp");
  EXPECT_EQ(read_file(Path("argv")), bin_ + "/lp\n-t\nsource1\n");
  EXPECT_EQ(read_file(Path("stdin")), Expected(text, "source1"));
  EXPECT_TRUE(boxes_.empty());

  // lpr when there is no lp; two copies; a title with shell characters
  // stays one argument.
  std::filesystem::remove(bin_ + "/lp");
  Doc()->SetTitle("a b;$(x)");
  replies_.push_back(Items([](plat::Hwnd dlg) { plat::dialog_set_item_int(dlg, ed::IDC_PRINT_COPIES, 2); }));
  Print();
  EXPECT_EQ(read_file(Path("argv")), bin_ + "/lpr\n-J\na b;$(x)\n");
  // The two copies are in the PostScript itself; the argument list above has no option for them.
  EXPECT_EQ(read_file(Path("stdin")), Expected(text, "a b;$(x)", 2));
}

TEST_F(PrintTest, AFailingCommandShowsItsFirstErrorLine) {
  Fake("lp", 1, "lp: no default destination");
  OnlyFakesOnPath();
  ASSERT_TRUE(Start());
  Doc()->SetText("x");
  replies_.push_back(Answer(plat::IDOK));
  Print();
  ASSERT_EQ(boxes_.size(), 1u);
  EXPECT_EQ(boxes_[0], "Printing failed: lp: no default destination");

  // One that never ends is killed at the timeout.
  write_file(bin_ + "/lp", "#!/bin/sh\nexec sleep 30\n");
  std::string error;
  ed::PrintCommand cmd = ed::print_find_command();
  EXPECT_FALSE(ed::print_send(cmd, "t", "%!PS\n", &error, 200));
  EXPECT_FALSE(error.empty());
}

TEST_F(PrintTest, WithoutACommandTheJobGoesToAFile) {
  // An lp in a relative PATH entry does not count.
  std::filesystem::create_directories(Path("rel"));
  write_file(Path("rel/lp"), "#!/bin/sh\ntouch '" + Path("ran") + "'\n");
  chmod(Path("rel/lp").c_str(), 0755);
  // This PATH holds a relative entry and an empty one, which by convention means the current
  // directory. SetUp made dir_ current, so a search that accepted relative entries would find
  // rel/lp.
  setenv("PATH", ("rel::" + empty_).c_str(), 1);
  ASSERT_TRUE(Start());
  std::string text = "hello\r\n";
  Doc()->SetText(text);
  replies_.push_back(Items([](plat::Hwnd dlg) {
    EXPECT_EQ(plat::dialog_get_item_text(dlg, ed::IDC_PRINT_PRINTER), "None");
    EXPECT_TRUE(plat::dialog_is_button_checked(dlg, ed::IDC_PRINT_TO_FILE));
    // With no command the file is the one way left: its box is checked and cannot be changed.
    EXPECT_FALSE(plat::window_is_enabled(plat::dialog_item(dlg, ed::IDC_PRINT_TO_FILE)));
  }));
  replies_.push_back(TypeName(Path("out")));
  Print();
  ASSERT_EQ(dialogs_.size(), 2u);
  EXPECT_EQ(read_file(Path("out.ps")), Expected(text, "source1"));
  EXPECT_FALSE(std::filesystem::exists(Path("ran")));
  EXPECT_TRUE(boxes_.empty());
  // Over an existing file only once the user agrees.
  Doc()->SetText("again");
  // Answered in this order: the Print dialog, the file dialog, the question about overwriting.
  replies_ = {Answer(plat::IDOK), TypeName(Path("out")), Answer(plat::IDYES)};
  Print();
  ASSERT_EQ(boxes_.size(), 1u);
  EXPECT_NE(boxes_[0].find("already exists"), std::string::npos);
  EXPECT_EQ(read_file(Path("out.ps")), Expected("again", "source1"));
}

TEST_F(PrintTest, DialogRefusesBadRangesAndCopiesAndPrintsTheRangeAsked) {
  Fake("lp");
  OnlyFakesOnPath();
  ASSERT_TRUE(Start());
  std::string text = numbered_lines(3 * 61);
  Doc()->SetText(text);
  // From > To: a beep, the dialog stays; then Cancel.
  replies_.push_back([](plat::Hwnd dlg) {
    plat::dialog_check_radio(dlg, ed::IDC_PRINT_ALL, ed::IDC_PRINT_PAGES, ed::IDC_PRINT_PAGES);
    plat::dialog_set_item_int(dlg, ed::IDC_PRINT_FROM, 3);
    plat::dialog_set_item_int(dlg, ed::IDC_PRINT_TO, 2);
    plat::msg_post(dlg, plat::WM_COMMAND, plat::IDOK, 0);
    // Cancel is queued behind OK. It reaches the dialog because OK was refused and left it open;
    // without it the dialog would stay up.
    plat::msg_post(dlg, plat::WM_COMMAND, plat::IDCANCEL, 0);
  });
  plat::headless_clear_records();
  Print();
  EXPECT_EQ(plat::headless_beeps().size(), 1u);
  EXPECT_FALSE(std::filesystem::exists(Path("argv")));

  // Pages 2 to 99 of 3 are clamped to 2-3; the selection range prints it alone.
  replies_.push_back(Items([](plat::Hwnd dlg) {
    plat::dialog_check_radio(dlg, ed::IDC_PRINT_ALL, ed::IDC_PRINT_PAGES, ed::IDC_PRINT_PAGES);
    plat::dialog_set_item_int(dlg, ed::IDC_PRINT_FROM, 2);
    plat::dialog_set_item_int(dlg, ed::IDC_PRINT_TO, 99);
  }));
  Print();
  std::string ps = read_file(Path("stdin"));
  EXPECT_NE(ps.find("%%Pages: 2\n"), std::string::npos);
  EXPECT_NE(ps.find("(line 62) show"), std::string::npos);
  EXPECT_EQ(ps.find("(line 61) show"), std::string::npos);

  plat::edit_set_sel(Edit(), 0, 6);  // "line 1"
  replies_.push_back(Items([](plat::Hwnd dlg) {
    EXPECT_TRUE(plat::window_is_enabled(plat::dialog_item(dlg, ed::IDC_PRINT_SELECTION)));
    plat::dialog_check_radio(dlg, ed::IDC_PRINT_ALL, ed::IDC_PRINT_PAGES, ed::IDC_PRINT_SELECTION);
  }));
  Print();
  ps = read_file(Path("stdin"));
  EXPECT_NE(ps.find("%%Pages: 1\n"), std::string::npos);
  EXPECT_EQ(count_of(ps, ") show\n"), 1);

  // Copies out of 1-99: a beep, nothing printed.
  std::filesystem::remove(Path("argv"));
  plat::headless_clear_records();
  replies_.push_back([](plat::Hwnd dlg) {
    plat::dialog_set_item_int(dlg, ed::IDC_PRINT_COPIES, 100);
    plat::msg_post(dlg, plat::WM_COMMAND, plat::IDOK, 0);
    plat::msg_post(dlg, plat::WM_COMMAND, plat::IDCANCEL, 0);
  });
  Print();
  EXPECT_EQ(plat::headless_beeps().size(), 1u);
  EXPECT_FALSE(std::filesystem::exists(Path("argv")));
}

TEST_F(PrintTest, PrintSetupChangesThePageForTheSession) {
  Fake("lp");
  OnlyFakesOnPath();
  ASSERT_TRUE(Start());
  replies_.push_back(Items([](plat::Hwnd dlg) {
    EXPECT_TRUE(plat::dialog_is_button_checked(dlg, ed::IDC_SETUP_PORTRAIT));
    EXPECT_TRUE(plat::dialog_is_button_checked(dlg, ed::IDC_SETUP_A4));
    plat::dialog_check_radio(dlg, ed::IDC_SETUP_PORTRAIT, ed::IDC_SETUP_LANDSCAPE, ed::IDC_SETUP_LANDSCAPE);
    plat::dialog_check_radio(dlg, ed::IDC_SETUP_A4, ed::IDC_SETUP_LETTER, ed::IDC_SETUP_LETTER);
    plat::window_update(dlg);
    EXPECT_TRUE(plat::headless_snapshot(dlg, "/tmp/zubedit-print-setup.png"));
  }));
  app_->RouteCommand(ed::ID_FILE_PRINT_SETUP);
  Pump();
  EXPECT_EQ(dialogs_, std::vector<std::string>{"Print Setup"});
  EXPECT_EQ(ed::print_layout(ed::print_setup()).columns, 114);
  replies_.push_back(Answer(plat::IDOK));
  Doc()->SetText(std::string(120, 'x'));
  Print();
  std::string ps = read_file(Path("stdin"));
  EXPECT_NE(ps.find("/PageSize [792 612]"), std::string::npos);
  EXPECT_NE(ps.find("(" + std::string(114, 'x') + ") show"), std::string::npos);
  // Cancel keeps what was set.
  app_->RouteCommand(ed::ID_FILE_PRINT_SETUP);
  Pump();
  EXPECT_EQ(ed::print_setup().paper, ed::PaperSize::kLetter);
}

// Non-white pixels of a surface inside a rectangle.
int ink(const plat::Surface& s, plat::Rect r) {
  int n = 0;
  // The rectangle is cut to the surface, so a band that lies partly or wholly outside counts what
  // is there, down to 0. The mask drops the top byte, which is no part of the colour.
  for (int y = std::max(0, r.top); y < std::min(s.height, r.bottom); ++y)
    for (int x = std::max(0, r.left); x < std::min(s.width, r.right); ++x) n += (s.at(x, y) & 0xFFFFFF) != 0xFFFFFF;
  return n;
}

TEST_F(PrintTest, PreviewShowsPagesAndEscapeRestoresTheFrame) {
  ASSERT_TRUE(Start());
  Doc()->SetText(numbered_lines(70));
  Pump();
  // Kept to compare pixel by pixel at the end, which is why the frame is later resized back to
  // these dimensions.
  plat::Surface before = plat::headless_capture(FrameWnd());
  app_->RouteCommand(ed::ID_FILE_PRINT_PREVIEW);
  Pump();
  ed::CPreviewView* preview = ed::CPreviewView::Current();
  ASSERT_NE(preview, nullptr);
  EXPECT_EQ(preview->PageCount(), 2);
  EXPECT_EQ(Frame()->statusBar.GetPaneText(0), "Page 1");
  EXPECT_FALSE(plat::window_is_visible(Frame()->toolBar.m_hWnd));
  EXPECT_FALSE(plat::window_is_visible(Frame()->Area().Window()));
  EXPECT_FALSE(plat::window_is_enabled(preview->Button(ed::CPreviewView::ID_PREVIEW_PREV)));
  // Every command is off meanwhile, and does nothing.
  for (uint16_t id : {ed::ID_FILE_SAVE, ed::ID_FILE_PRINT, ed::ID_FILE_NEW, ed::ID_EDIT_SELECT_ALL}) {
    ed::CCmdUI ui;
    ui.id = id;
    app_->UpdateCommand(ui);
    EXPECT_FALSE(ui.enabled) << id;
  }
  // Goes to the router without asking for the command's state first, so the router itself must
  // refuse it.
  app_->RouteCommand(ed::ID_FILE_NEW);
  EXPECT_EQ(app_->DocTemplate()->Documents().size(), 1u);

  Key(plat::VK_NEXT);
  EXPECT_EQ(preview->Page(), 2);
  EXPECT_EQ(Frame()->statusBar.GetPaneText(0), "Page 2");
  ASSERT_TRUE(plat::headless_snapshot(preview->m_hWnd, "/tmp/zubedit-preview.png", true));
  plat::Surface page = plat::headless_capture(preview->m_hWnd, true);
  EXPECT_GT(ink(page, preview->RowBand(8)), 0);
  EXPECT_EQ(ink(page, preview->RowBand(9)), 0);
  EXPECT_EQ(ink(page, preview->RowBand(20)), 0);
  // The border and the shadow.
  plat::Rect r = preview->PageRect();
  uint32_t background = plat::pixel_from_color(plat::gdi_sys_color(plat::COLOR_BTNSHADOW));
  EXPECT_EQ(page.at(r.left, r.top + 10) & 0xFFFFFF, 0u);
  EXPECT_EQ(page.at(r.left + 1, r.top + 10) & 0xFFFFFF, 0xFFFFFFu);
  // The shadow begins lower than the page's top edge: one pixel right of the page is still
  // background at 1 down and black at 20 down. Six pixels out, it is background again.
  EXPECT_EQ(page.at(r.right + 1, r.top + 1) & 0xFFFFFF, background);
  EXPECT_EQ(page.at(r.right + 1, r.top + 20) & 0xFFFFFF, 0u);
  EXPECT_EQ(page.at(r.right + 6, r.top + 20) & 0xFFFFFF, background);

  plat::headless_wm_resize(FrameWnd(), 1000, 740);
  Pump();
  ASSERT_TRUE(plat::headless_snapshot(FrameWnd(), "/tmp/zubedit-preview-big.png"));
  // It follows the frame's client area.
  EXPECT_EQ(plat::window_get_rect(preview->m_hWnd).width(), plat::window_get_client_rect(FrameWnd()).width());
  plat::headless_wm_resize(FrameWnd(), before.width, before.height);
  Pump();
  Key(plat::VK_HOME);
  EXPECT_EQ(preview->Page(), 1);
  EXPECT_GT(ink(plat::headless_capture(preview->m_hWnd, true), preview->RowBand(60)), 0);
  Key(plat::VK_END);
  EXPECT_EQ(preview->Page(), 2);
  Key(plat::VK_PRIOR);
  EXPECT_EQ(preview->Page(), 1);

  Key(plat::VK_ESCAPE);
  EXPECT_EQ(ed::CPreviewView::Current(), nullptr);
  plat::Surface after = plat::headless_capture(FrameWnd());
  // The sizes are checked first, because equal pixels mean the same picture only at the same
  // width.
  ASSERT_EQ(after.width, before.width);
  ASSERT_EQ(after.height, before.height);
  EXPECT_TRUE(after.pixels == before.pixels);
  EXPECT_EQ(plat::window_get_focus(), Edit());
  ed::CCmdUI ui;
  ui.id = ed::ID_FILE_SAVE;
  app_->UpdateCommand(ui);
  EXPECT_TRUE(ui.enabled);
}

TEST_F(PrintTest, PreviewButtonsCloseAndPrint) {
  Fake("lp");
  OnlyFakesOnPath();
  ASSERT_TRUE(Start());
  Doc()->SetText("abc\r\n");
  Pump();
  plat::Surface before = plat::headless_capture(FrameWnd());
  app_->RouteCommand(ed::ID_FILE_PRINT_PREVIEW);
  Pump();
  ASSERT_NE(ed::CPreviewView::Current(), nullptr);
  ASSERT_TRUE(plat::headless_snapshot(FrameWnd(), "/tmp/zubedit-preview-frame.png"));
  auto click = [&](uint16_t id) {
    // Asks for the current preview on each click, since the first one is gone by the time the
    // second is opened.
    plat::Hwnd b = ed::CPreviewView::Current()->Button(id);
    plat::Rect r = plat::window_get_rect(b);
    plat::headless_click({(r.left + r.right) / 2, (r.top + r.bottom) / 2});
    Pump();
  };
  click(ed::CPreviewView::ID_PREVIEW_CLOSE);
  EXPECT_EQ(ed::CPreviewView::Current(), nullptr);
  EXPECT_TRUE(plat::headless_capture(FrameWnd()).pixels == before.pixels);

  app_->RouteCommand(ed::ID_FILE_PRINT_PREVIEW);
  Pump();
  // Queued before the click, because that click both closes the preview and opens the Print
  // dialog.
  replies_.push_back(Answer(plat::IDOK));
  click(ed::CPreviewView::ID_PREVIEW_PRINT);
  EXPECT_EQ(ed::CPreviewView::Current(), nullptr);
  EXPECT_EQ(dialogs_, std::vector<std::string>{"Print"});
  EXPECT_EQ(read_file(Path("stdin")), Expected("abc\r\n", "source1"));
}

}  // namespace
}  // namespace edtest
