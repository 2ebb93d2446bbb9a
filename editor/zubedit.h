// zubedit: the source editor's application, main frame, document, view and
// dialogs, and its resources.
#pragma once

#include <string>
#include <string_view>

#include "editor/framework/framework.h"

namespace ed {

// ---- Command numbers of the program.
enum : uint16_t {
  ID_INSERT_PARENS = 32771,
  ID_SELECT_ALL_COPY = 32773,
  ID_TABULATIONS = 32774,
  ID_SAVE_KEY = 32777,  // Ctrl+S's first entry, which nothing answers
  ID_EVAL_BUFFER = 24350,
  ID_EVAL_SELECTION = 24351,
  ID_EVAL_ABORT = 24352,
  ID_EVAL_EXPRESSION = 24354,
  ID_EVAL_GC = 24355,
  ID_EVAL_ROOM = 24356,
  ID_INSERT_PAREN_BLOCK = 57857,
  IDD_ABOUTBOX = 100,
  IDD_TABULATIONS = 102,
  IDC_TAB_WIDTH = 1000,
  IDR_MAINFRAME = 2,
  IDR_SOURCETYPE = 3,
};

// Puts the program's menus, accelerators, dialogs, pictures and strings in
// the current module.
void zubedit_add_resources();
const std::vector<StringRow>& zubedit_strings();

class CZubEditDoc : public CDocument {
 public:
  bool OnNewDocument() override { return CDocument::OnNewDocument(); }
};

class CZubEditView : public CEditView {
 public:
  CZubEditView();
  // The '(' that a ')' just before `position` closes, -1 when none.
  static int FindOpenParen(int position, std::string_view text);
  static void PostEditorCommand(uint16_t command);
  LResult WindowProc(uint32_t msg, WParam wp, LParam lp) override;
  // Printing is the edit view's own.
  bool OnPreparePrinting(CPrintInfo* info) override;
  void OnBeginPrinting(CPrintInfo* info) override;
  void OnEndPrinting(CPrintInfo* info) override;

  void OnKeyUp(WParam wp, LParam lp);
  void OnRButtonDown(WParam wp, LParam lp);
  void OnInsertParenBlock();
  void OnInsertParens();
  void OnSelectAllCopy();
  void OnTabulations();
  void OnEvalAbort();
  void OnEvalBuffer();
  void OnEvalSelection();
  void OnEvalGC();
  void OnEvalRoom();
  void OnEvalExpression();

 private:
  // WM_COPY, answering whether the clipboard took the text.
  bool CopyToClipboard();
};

class CMainFrame : public CMDIFrameWnd {
 public:
  CStatusBar statusBar;
  CToolBar toolBar;
  void RefreshIndicators();
  void RefreshToolBar();

 protected:
  int OnCreate() override;
  CStatusBar* StatusBar() override { return &statusBar; }
  CToolBar* ToolBar() override { return &toolBar; }
};

class CAboutDlg : public CDialog {
 public:
  explicit CAboutDlg(Hwnd owner) : CDialog(IDD_ABOUTBOX, owner) {}
};

class CTabDlg : public CDialog {
 public:
  explicit CTabDlg(Hwnd owner) : CDialog(IDD_TABULATIONS, owner) {}
  int width = 8;

 protected:
  bool OnInitDialog() override;
  void OnOK() override;
};

class CZubEditApp : public CWinApp {
 public:
  CZubEditApp();
  bool InitInstance() override;
  void OnIdle() override;
  void OnAppAbout();
  // The source type and the editor registered with the desktop (editor/shell.h).
  virtual void RegisterShellFileTypes();
  virtual void DragAcceptFiles();
  CMainFrame* MainFrame() const { return static_cast<CMainFrame*>(m_pMainWnd); }
};

}  // namespace ed
