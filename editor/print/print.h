// Printing for the edit view: the page layout, the pagination shared by
// print and preview, the PostScript the printer command receives, the
// Print and Print Setup dialogs, sending (to lp/lpr or a file) and the
// preview over the main frame.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "editor/framework/framework.h"

namespace ed {

// ---- The page: paper and orientation, kept for the session.
enum class PaperSize { kA4, kLetter };
enum class Orientation { kPortrait, kLandscape };

struct PrintSetup {
  PaperSize paper = PaperSize::kA4;
  Orientation orientation = Orientation::kPortrait;
};
PrintSetup& print_setup();

// Everything in points. Text is Courier 10 pt: 6 pt a character, 12 a line.
constexpr int kPrintMargin = 54;
constexpr int kPrintFontSize = 10;
constexpr int kPrintCharWidth = 6;
constexpr int kPrintLineHeight = 12;

struct PageLayout {
  int width = 0, height = 0;  // the page as it lies (landscape: the long side across)
  int columns = 0, lines = 0;
  bool landscape = false;
};
PageLayout print_layout(const PrintSetup& setup);

// ---- Pagination.
enum class PrintRangeKind { kAll, kSelection, kPages };
struct PrintRange {
  PrintRangeKind kind = PrintRangeKind::kAll;
  uint32_t sel_start = 0, sel_end = 0;  // kSelection: bytes of the text
  int from = 1, to = 1;                 // kPages: clamped to the pages there are
};

struct PrintPage {
  int number = 0;  // in the whole text (or the selection), from 1
  std::vector<std::string> lines;  // printable bytes only, at most `columns` each
};

// The pages of `text`: lines end at CR LF or a lone LF; a TAB goes to the
// next multiple of `tab_width`; a longer line wraps; other control bytes
// and the code page's unassigned bytes become spaces. An empty text is one
// empty page.
std::vector<PrintPage> print_paginate(std::string_view text, const PageLayout& layout, int tab_width,
                                      const PrintRange& range = {});
// How many pages the whole text makes.
int print_page_count(std::string_view text, const PageLayout& layout, int tab_width);

// ---- PostScript (DSC 3.0), the pages repeated `copies` times.
std::string print_postscript(const std::vector<PrintPage>& pages, const PageLayout& layout,
                             std::string_view title, int copies);
// A byte string as a PostScript string literal body: ( ) \ escaped,
// anything outside 0x20-0x7E as \ooo.
std::string print_ps_escape(std::string_view bytes);

// ---- Where a job goes.
constexpr int kPrintTimeoutMs = 30000;

struct PrintCommand {
  std::string path;  // empty: no printer command
  std::string title_option;  // how it is told the job's name
};
// The first of lp, lpr in an absolute PATH directory.
PrintCommand print_find_command();
std::vector<std::string> print_command_argv(const PrintCommand& cmd, const std::string& title);
// Runs the command with the PostScript on its standard input. False with
// the first line of its standard error when it fails, is killed by a
// signal or outlives the timeout (it is killed then).
bool print_send(const PrintCommand& cmd, const std::string& title, std::string_view postscript,
                std::string* error, int timeout_ms = kPrintTimeoutMs);

// ---- The state of one print job or preview.
struct CPrintInfo {
  bool m_bPreview = false;
  bool has_selection = false;  // the view had one when printing started
  PrintRange range;
  int m_nCopies = 1;
  bool print_to_file = false;
  PrintCommand command;
  int max_page = 1;
  PageLayout layout;
  std::vector<PrintPage> pages;  // filled by OnBeginPrinting
  int m_nCurPage = 1;            // preview: index into pages, from 1
};

// ---- Dialogs (the program's module holds their templates).
enum : uint16_t {
  IDD_PRINT = 200,
  IDD_PRINT_SETUP = 201,
  IDC_PRINT_PRINTER = 1001,
  IDC_PRINT_ALL = 1002,
  IDC_PRINT_SELECTION = 1003,
  IDC_PRINT_PAGES = 1004,
  IDC_PRINT_FROM = 1005,
  IDC_PRINT_TO = 1006,
  IDC_PRINT_COPIES = 1007,
  IDC_PRINT_TO_FILE = 1008,
  IDC_PRINT_FROM_LABEL = 1009,
  IDC_PRINT_TO_LABEL = 1010,
  IDC_SETUP_PORTRAIT = 1020,
  IDC_SETUP_LANDSCAPE = 1021,
  IDC_SETUP_A4 = 1022,
  IDC_SETUP_LETTER = 1023,
};
constexpr int kPrintMaxCopies = 99;
void print_add_resources();

class CPrintDialog : public CDialog {
 public:
  CPrintDialog(CPrintInfo* info, Hwnd owner);

 protected:
  bool OnInitDialog() override;
  void OnOK() override;

 private:
  void Refuse(int item);
  CPrintInfo* info_;
};

class CPrintSetupDialog : public CDialog {
 public:
  CPrintSetupDialog(PrintSetup* setup, Hwnd owner);

 protected:
  bool OnInitDialog() override;
  void OnOK() override;

 private:
  PrintSetup* setup_;
};

// ---- Sending a finished job: to the command, else to a file the user
// names. False when nothing was printed (a box said why, or the user
// cancelled).
bool print_deliver(const CPrintInfo& info, const std::string& title);

// ---- The preview over the main frame: the tool bar and the child area
// give way to it, the status bar shows the page, the route holds the
// preview alone so every other command is off; Escape or Close puts the
// frame back as it was.
class CPreviewView : public CWnd {
 public:
  enum : uint16_t {
    ID_PREVIEW_CLOSE = 0xE300,
    ID_PREVIEW_NEXT = 0xE301,
    ID_PREVIEW_PREV = 0xE302,
    ID_PREVIEW_PRINT = 0xE303,
  };
  static constexpr int kButtonBarHeight = 30;
  // The one running, nullptr when none.
  static CPreviewView* Current();
  static bool Start(CView* view, CPrintInfo info);
  void Close();
  // The page shown (from 1) and how many there are.
  int Page() const { return info_.m_nCurPage; }
  int PageCount() const { return static_cast<int>(info_.pages.size()); }
  void ShowPage(int page);
  // Where the page is drawn (client coordinates), and a row's band on it.
  plat::Rect PageRect() const;
  plat::Rect RowBand(int row) const;
  Hwnd Button(uint16_t id) const;
  LResult WindowProc(uint32_t msg, WParam wp, LParam lp) override;
  void PostNcDestroy() override;

 private:
  CPreviewView(CView* view, CPrintInfo info);
  ~CPreviewView() override;
  bool Create(CMDIFrameWnd* frame);
  void Paint();
  void PaintPage(uint32_t dc, plat::Rect page);
  void OnCommand(uint16_t id);
  void OnKey(WParam vk);
  void OnPrint();
  double Scale() const;
  CView* view_;
  CPrintInfo info_;
  CMDIFrameWnd* frame_ = nullptr;
  Hwnd area_ = 0, toolbar_ = 0, focus_ = 0;
  bool toolbar_was_visible_ = false;
  std::string pane_before_;
  uint32_t button_font_ = 0;
};

}  // namespace ed
