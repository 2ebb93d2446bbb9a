// The editor's document framework: command tables and their route, the
// application with its message loop and recent files, document templates,
// documents, views (the edit view among them), frames with their child area,
// the tool and status bars and modal dialogs. Everything sits on the
// platform layer's raw windows; each object is found from its window through
// one table.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/dialogs.h"
#include "platform/edit.h"
#include "platform/window.h"

namespace ed {

using plat::Hwnd;
using plat::LParam;
using plat::LResult;
using plat::WParam;

class CDocument;
class CView;
class CMDIChildWnd;
class CMDIFrameWnd;
class CDocTemplate;
class CWinApp;
class CDialog;
struct CPrintInfo;
LResult wnd_proc(Hwnd, uint32_t, WParam, LParam);
LResult wnd_subclass_proc(Hwnd, uint32_t, WParam, LParam);
LResult dialog_proc(Hwnd, uint32_t, WParam, LParam);

// ---- Texts: the program's rows first, then the framework's own.
struct StringRow {
  uint16_t id;
  const char* text;
};
void string_set_program_table(const StringRow* rows, size_t count);
// Empty when no table has the row.
std::string string_load(uint16_t id);
bool string_exists(uint16_t id);
// The framework's own rows (61440 on), for tests.
const std::vector<StringRow>& string_framework_table();

// ---- The framework's command numbers.
enum : uint16_t {
  ID_FILE_NEW = 57600,
  ID_FILE_OPEN = 57601,
  ID_FILE_CLOSE = 57602,
  ID_FILE_SAVE = 57603,
  ID_FILE_SAVE_AS = 57604,
  ID_FILE_PRINT_SETUP = 57606,
  ID_FILE_PRINT = 57607,
  ID_FILE_PRINT_PREVIEW = 57608,
  ID_FILE_MRU_FILE1 = 57616,
  ID_EDIT_CLEAR = 57632,
  ID_EDIT_COPY = 57634,
  ID_EDIT_CUT = 57635,
  ID_EDIT_FIND = 57636,
  ID_EDIT_PASTE = 57637,
  ID_EDIT_REPEAT = 57640,
  ID_EDIT_REPLACE = 57641,
  ID_EDIT_SELECT_ALL = 57642,
  ID_EDIT_UNDO = 57643,
  ID_WINDOW_NEW = 57648,
  ID_WINDOW_ARRANGE = 57649,
  ID_WINDOW_CASCADE = 57650,
  ID_WINDOW_TILE_HORZ = 57651,
  ID_APP_ABOUT = 57664,
  ID_APP_EXIT = 57665,
  ID_HELP_INDEX = 57666,
  ID_HELP_USING = 57667,
  ID_CONTEXT_HELP = 57668,
  ID_HELP = 57669,
  ID_DEFAULT_HELP = 57670,
  ID_VIEW_TOOLBAR = 59392,
  ID_VIEW_STATUS_BAR = 59393,
  AFX_IDS_IDLEMESSAGE = 57345,
  AFX_IDS_HELPMODEMESSAGE = 57346,
  AFX_IDS_SCFIRST = 61184,
  AFX_IDS_MDICHILD = 61215,  // the window list's prompt
  AFX_IDW_TOOLBAR = 0xE800,
  AFX_IDW_STATUS_BAR = 0xE801,
  AFX_IDW_PANE_FIRST = 0xE900,
};

// The framework's own texts.
enum : uint16_t {
  AFX_IDS_SAVEFILE = 61445,
  AFX_IDS_OPENFILE = 61446,
  AFX_IDP_ASK_TO_SAVE = 61707,
  AFX_IDP_FAILED_TO_OPEN_DOC = 61700,
  AFX_IDP_FILE_TOO_LARGE = 61701,
  AFX_IDP_FAILED_TO_SAVE_DOC = 61702,
  AFX_IDP_ASK_TO_REPLACE = 61712,
  AFX_IDP_FILE_NOT_REGULAR = 61713,
  AFX_IDP_ALREADY_OPEN = 61714,
  AFX_IDP_SEARCH_MISS = 61715,
};

// ---- Command tables. A row per command the object answers, and optionally
// a row that decides its menu item's state.
struct CCmdUI {
  uint16_t id = 0;
  bool enabled = false;
  int check = -1;  // -1: left as it is
  bool has_text = false;
  std::string text;
  void Enable(bool on = true) { enabled = on; }
  void SetCheck(bool on) { check = on ? 1 : 0; }
  void SetText(std::string t) { has_text = true, text = std::move(t); }
};

class CCmdTarget {
 public:
  virtual ~CCmdTarget() = default;
  // This object's rows only: true when one took the command.
  bool OnCmdMsg(uint16_t id);
  // true when a row of this object decided the state (an update row, or a
  // command row alone, which enables).
  bool OnUpdateCmdUI(CCmdUI& ui);
  bool HasCommand(uint16_t id) const;

 protected:
  void OnCommand(uint16_t id, std::function<void()> handler);
  void OnUpdate(uint16_t id, std::function<void(CCmdUI&)> handler);

 private:
  struct CmdRow {
    uint16_t id;
    std::function<void()> handler;
  };
  struct UpdateRow {
    uint16_t id;
    std::function<void(CCmdUI&)> handler;
  };
  std::vector<CmdRow> commands_;
  std::vector<UpdateRow> updates_;
};

// ---- Windows bound to objects.
class CWnd : public CCmdTarget {
 public:
  ~CWnd() override;
  Hwnd m_hWnd = 0;
  static CWnd* FromHandle(Hwnd h);
  // The message being handled goes on to the window's earlier procedure.
  virtual LResult WindowProc(uint32_t msg, WParam wp, LParam lp);
  LResult Default();
  // A window of the framework's class bound to this object from its first
  // message on.
  bool CreateWnd(const std::string& title, uint32_t style, plat::Rect r, Hwnd parent,
                 uint32_t menu_or_id);
  // A document window of a multiple-document client, bound the same way.
  bool CreateMDIChild(Hwnd client, const std::string& title, const char* class_name);
  // Binds the object to a window of another class, replacing its procedure.
  void SubclassWindow(Hwnd h);
  // After the window's last message; frames and views delete themselves.
  virtual void PostNcDestroy() {}

 private:
  friend LResult wnd_proc(Hwnd, uint32_t, WParam, LParam);
  friend LResult wnd_subclass_proc(Hwnd, uint32_t, WParam, LParam);
  LResult Dispatch(uint32_t msg, WParam wp, LParam lp);
  // Runs `make` with this object bound to the new window's first message.
  bool CreateBound(const std::function<Hwnd()>& make);
  plat::WndProc old_proc_ = plat::window_def_proc;
  bool created_ = false;  // its window was made: PostNcDestroy will run
  struct Current {
    uint32_t msg;
    WParam wp;
    LParam lp;
  } current_{};
};
const char* wnd_class_name();
// The same procedure in a class whose windows show `icon` when minimised.
const char* wnd_class_with_icon(uint32_t icon);
// Deletes a window's object once no message is being handled, so that the
// handlers still on the stack never see it gone.
void wnd_delete_later(CWnd* w);

// ---- Modal dialogs from the module's templates.
class CDialog {
 public:
  CDialog(int template_id, Hwnd owner);
  virtual ~CDialog() = default;
  // IDOK, IDCANCEL, or -1 when the dialog could not be made.
  int DoModal();
  Hwnd m_hWnd = 0;

 protected:
  virtual bool OnInitDialog() { return true; }
  virtual void OnOK() { EndDialog(plat::IDOK); }
  virtual void OnCancel() { EndDialog(plat::IDCANCEL); }
  // What the dialog answers beyond OK and Cancel; nonzero when handled.
  virtual LResult OnMessage(uint32_t, WParam, LParam) { return 0; }
  void EndDialog(int result);

 private:
  friend LResult dialog_proc(Hwnd, uint32_t, WParam, LParam);
  int template_id_;
  Hwnd owner_;
};
// The background and text colours every dialog of the program answers
// WM_CTLCOLOR with, unless it answers first.
void dialog_colors_set(plat::ColorRef background, plat::ColorRef text);

// A message box owned by the main window, with the program's title.
int afx_message_box(const std::string& text, unsigned style);

// ---- Bars.
class CControlBar : public CWnd {
 public:
  virtual int Height() const = 0;
  bool Visible() const;
};

class CStatusBar : public CControlBar {
 public:
  bool Create(Hwnd parent, uint32_t style, uint16_t id);
  bool SetIndicators(const uint16_t* ids, int count);
  void SetPaneText(int index, const std::string& text);
  std::string GetPaneText(int index) const;
  int PaneCount() const { return static_cast<int>(panes_.size()); }
  int Height() const override;
  LResult WindowProc(uint32_t msg, WParam wp, LParam lp) override;

 private:
  void Paint();
  plat::Rect PaneRect(int index) const;
  struct Pane {
    uint16_t id;
    std::string text;
    int width;
  };
  std::vector<Pane> panes_;
};

class CToolBar : public CControlBar {
 public:
  static constexpr int kButtonWidth = 24, kButtonHeight = 22, kFaceWidth = 16, kFaceHeight = 15;
  static constexpr int kSeparator = 8;
  ~CToolBar() override;
  bool Create(Hwnd parent, uint32_t style, uint16_t id);
  bool LoadBitmap(int resource);
  // 0 in the list is a separator.
  bool SetButtons(const uint16_t* ids, int count);
  int Height() const override { return kButtonHeight + 6; }
  plat::Rect ButtonRect(int index) const;  // client coordinates
  int ButtonCount() const { return static_cast<int>(buttons_.size()); }
  uint16_t ButtonId(int index) const { return buttons_[index].id; }
  bool IsEnabled(int index) const { return buttons_[index].enabled; }
  void SetEnabled(int index, bool on);
  LResult WindowProc(uint32_t msg, WParam wp, LParam lp) override;

 private:
  void Paint();
  int HitTest(plat::Point p) const;
  struct Button {
    uint16_t id;
    int face;
    bool enabled = true;
  };
  std::vector<Button> buttons_;
  uint32_t bitmap_ = 0;
  int pressed_ = -1;
  bool inside_ = false;
};

// ---- Frames.
class CFrameWnd : public CWnd {
 public:
  // The active view of this frame (a child frame's own), nullptr when none.
  virtual CView* GetActiveView() const { return active_view_; }
  void SetActiveView(CView* v) { active_view_ = v; }

 protected:
  CView* active_view_ = nullptr;
};

// Where the child frames live: the layer's multiple-document client, behind
// this interface so that documents and views never see it.
class ChildArea {
 public:
  virtual ~ChildArea() = default;
  virtual Hwnd Create(Hwnd frame) = 0;
  virtual Hwnd Window() const = 0;
  // Makes the child's window, bound to it, with that title.
  virtual bool CreateChild(CMDIChildWnd* child, const std::string& title) = 0;
  virtual void Activate(CMDIChildWnd* child) = 0;
  virtual void Remove(CMDIChildWnd* child) = 0;
  virtual CMDIChildWnd* Active() const = 0;
  // Least recently active first.
  virtual const std::vector<CMDIChildWnd*>& Children() const = 0;
  virtual void Resize() = 0;
  // The frame's menu bar and the popup that lists the children (0: none).
  virtual void SetMenus(uint32_t frame_menu, uint32_t window_popup) = 0;
  // A command of the window list.
  virtual bool IsListCommand(uint16_t id) const = 0;
};
std::unique_ptr<ChildArea> child_area_create_mdi();

class CMDIChildWnd : public CFrameWnd {
 public:
  bool Create(CMDIFrameWnd* main, CDocument* doc);
  CDocument* GetDocument() const { return doc_; }
  // Document title, with ":n" when the document has more than one view.
  void UpdateTitle();
  // Closes this frame; the last view of a document asks the save prompt
  // first and closes the document. False when the user cancelled.
  bool CloseFrame();
  LResult WindowProc(uint32_t msg, WParam wp, LParam lp) override;
  void PostNcDestroy() override;

 private:
  void OnMDIActivate(bool active);
  CMDIFrameWnd* main_ = nullptr;
  CDocument* doc_ = nullptr;
};

class CMDIFrameWnd : public CFrameWnd {
 public:
  CMDIFrameWnd();
  ~CMDIFrameWnd() override;
  // The top-level window from resource `id`: its menu, accelerators and title.
  bool LoadFrame(int id, uint32_t style);
  CView* GetActiveView() const override;
  CMDIChildWnd* MDIGetActive() const;
  ChildArea& Area() { return *area_; }
  uint32_t Accelerators() const { return accel_; }
  // Menu `document_menu` while a view is active, else the frame's own.
  void UpdateFrameMenu();
  // A window standing over the child area and the tool bar's place (the
  // print preview), kept there by the layout; 0: none.
  void SetPreviewWindow(Hwnd h) { preview_ = h; }
  void UpdateFrameTitle();
  void RecalcLayout();
  void ActivateChild(CMDIChildWnd* child);
  // The client made it the active child: its view, the menu and caption follow.
  void ChildActivated(CMDIChildWnd* child);
  void ChildClosed(CMDIChildWnd* child);
  // The status bar's pane 0: a text, or the idle text.
  void SetMessageText(const std::string& text);
  void SetIdleMessage();
  // The prompt row of a command (its text before the first LF).
  static std::string Prompt(uint16_t id);
  int document_menu = 3;
  // Files dropped on the frame: each opened (an open one activated).
  void OnDropFiles(uint32_t drop);
  // Help (framework/help.cpp). F1: the highlighted menu command's context
  // while a menu is open, else the active window's (its resource number).
  void OnHelp();
  // Shift+F1: the next click on a command asks for its help instead of
  // running it, elsewhere for that window's; Escape leaves.
  void OnContextHelp();
  bool InHelpMode() const { return help_mode_; }
  LResult WindowProc(uint32_t msg, WParam wp, LParam lp) override;
  void PostNcDestroy() override;

 protected:
  // After the frame's own creation; -1 fails it.
  virtual int OnCreate() { return 0; }
  virtual CStatusBar* StatusBar() { return nullptr; }
  virtual CToolBar* ToolBar() { return nullptr; }

 private:
  void OnMenuSelect(uint16_t item, uint16_t flags, uint32_t menu);
  void OnInitMenuPopup(uint32_t popup, bool system);
  void ToggleBar(CControlBar* bar);
  void InitHelp();
  bool HelpFilter(const plat::Msg& m, int code);
  bool ContextHelpClick(const plat::Msg& m);
  int HelpContextAt(plat::Point screen) const;
  std::unique_ptr<ChildArea> area_;
  uint16_t menu_item_ = 0;  // the highlighted menu command, 0 when none
  bool help_mode_ = false;
  uint32_t accel_ = 0;
  int resource_ = 0;
  int menu_shown_ = 0;
  Hwnd preview_ = 0;
};

// ---- Documents and views.
class CView : public CWnd {
 public:
  CDocument* GetDocument() const { return doc_; }
  CMDIChildWnd* GetParentFrame() const { return frame_; }
  virtual bool CreateView(CMDIChildWnd* frame, CDocument* doc) = 0;
  virtual void OnDraw(uint32_t /*dc*/) {}
  // Fills its frame's client area.
  virtual void Fit();
  void PostNcDestroy() override;
  // Printing: the Print dialog (none for a preview; false stops), the
  // pages, the end of the job.
  virtual bool OnPreparePrinting(CPrintInfo*) { return false; }
  virtual void OnBeginPrinting(CPrintInfo*) {}
  virtual void OnEndPrinting(CPrintInfo*) {}
  void OnFilePrint();
  void OnFilePrintPreview();

 protected:
  CDocument* doc_ = nullptr;
  CMDIChildWnd* frame_ = nullptr;
};

struct FindState {
  std::string text, replacement;
  bool match_case = false;
  bool found_once = false;  // a search ran, so Repeat is on
};

class CEditView : public CView {
 public:
  static constexpr uint32_t kStyle = plat::ES_MULTILINE | plat::ES_AUTOHSCROLL | plat::ES_AUTOVSCROLL |
                                     plat::ES_NOHIDESEL | plat::WS_HSCROLL | plat::WS_VSCROLL;
  CEditView();
  bool CreateView(CMDIChildWnd* frame, CDocument* doc) override;
  // The control's text, valid until the control next changes.
  std::string_view LockBuffer() const;
  void UnlockBuffer() const {}
  void SetText(std::string_view bytes);
  // Replaces old bytes [from, from + removed) by `inserted`, moving the
  // selection with the text and keeping the scroll.
  void ApplyChange(uint32_t from, uint32_t removed, std::string_view inserted);
  void SerializeRaw(std::string* out) const;  // the whole text
  // Tab stops every `width` average characters (all views of the session).
  static void SetTabWidth(int width);
  static int TabWidth();
  void ApplyTabWidth();
  LResult WindowProc(uint32_t msg, WParam wp, LParam lp) override;
  bool OnPreparePrinting(CPrintInfo* info) override;
  void OnBeginPrinting(CPrintInfo* info) override;
  void OnEndPrinting(CPrintInfo* info) override;

 protected:
  uint32_t SelStart() const;
  uint32_t SelEnd() const;
  bool HasSelection() const { return SelStart() != SelEnd(); }
  void ReplaceSel(std::string_view text);
  void OnFind(bool replace);
  bool FindNext(bool quiet);
  static FindState& Find();
};

class CDocument : public CCmdTarget {
 public:
  CDocument();
  ~CDocument() override;
  const std::string& GetTitle() const { return title_; }
  void SetTitle(const std::string& t);
  const std::string& GetPathName() const { return path_; }
  void SetPathName(const std::string& path, bool add_to_recent = true);
  bool IsModified() const { return modified_; }
  void SetModifiedFlag(bool on = true) { modified_ = on; }
  const std::vector<CView*>& Views() const { return views_; }
  void AddView(CView* v);
  void RemoveView(CView* v);
  CDocTemplate* GetDocTemplate() const { return template_; }

  virtual bool OnNewDocument();
  virtual bool OnOpenDocument(const std::string& path);
  virtual bool OnSaveDocument(const std::string& path);
  // Closes every view and deletes the document.
  virtual void OnCloseDocument();
  // Asks about unsaved changes: Yes saves, No goes on, Cancel answers false.
  virtual bool SaveModified();
  // Save (path empty: ask for one); false when it did not happen.
  bool DoSave(const std::string& path);
  bool DoFileSave();
  void UpdateFrameCounts();
  // A view's text changed: the document is modified and its other views
  // take the same change, each keeping its own selection and scroll.
  void OnViewChanged(CView* from);
  // The text all views show (what the last change left).
  const std::string& Text() const { return shared_; }
  // Loads a text into every view.
  void SetText(std::string_view text);

 private:
  friend class CDocTemplate;
  std::string shared_;
  bool syncing_ = false;
  std::string title_, path_;
  bool modified_ = false;
  std::vector<CView*> views_;
  CDocTemplate* template_ = nullptr;
};

class CDocTemplate {
 public:
  using DocFactory = std::function<CDocument*()>;
  using ViewFactory = std::function<CView*()>;
  // `strings`: LF-separated window title, document name, new-file name,
  // filter name, filter extension, file type, type name.
  CDocTemplate(int resource, DocFactory doc, ViewFactory view);
  ~CDocTemplate();
  std::string GetDocString(int index) const;
  CDocument* OpenDocumentFile(const std::string& path);  // empty: a new one
  // Another view and child frame on the document.
  CMDIChildWnd* CreateNewFrame(CDocument* doc);
  const std::vector<CDocument*>& Documents() const { return docs_; }
  void RemoveDocument(CDocument* doc);
  int resource() const { return resource_; }

 private:
  int resource_;
  DocFactory make_doc_;
  ViewFactory make_view_;
  std::vector<std::string> fields_;
  std::vector<CDocument*> docs_;
  int untitled_ = 0;
};

// ---- Recent files and the profile.
class Profile {
 public:
  // The file under $XDG_CONFIG_HOME (else $HOME/.config); empty: memory only.
  static std::string DefaultPath(const std::string& folder, const std::string& file);
  explicit Profile(std::string path);
  std::string Get(const std::string& section, const std::string& key) const;
  // Rewrites the file; false (kept in memory) when it cannot.
  bool Set(const std::string& section, const std::string& key, const std::string& value);
  bool Remove(const std::string& section, const std::string& key);
  const std::string& path() const { return path_; }

 private:
  bool Save();
  struct Line {
    std::string section, key, text;  // key empty: a line kept as it is
  };
  std::string path_;
  std::vector<Line> lines_;
  bool warned_ = false;  // one line on standard error per run
};

class CRecentFileList {
 public:
  static constexpr int kSize = 4;
  CRecentFileList(Profile* profile);
  void ReadList();
  void Add(const std::string& path);
  void Remove(int index);
  const std::vector<std::string>& Paths() const { return paths_; }
  // Puts the entries in place of the first-entry item of a menu.
  void UpdateMenu(uint32_t menu) const;

 private:
  void WriteList();
  Profile* profile_;
  std::vector<std::string> paths_;
};

// ---- File transfer.
enum class FileError { none, not_regular, too_large, system };
// A regular file's bytes; at most `limit`.
FileError file_read_regular(const std::string& path, size_t limit, std::string* out,
                            std::string* reason);
// A temporary file beside the target (a link's target), flushed, given the
// target's mode, renamed over it.
bool file_write_atomic(const std::string& path, std::string_view bytes, std::string* reason);

// ---- The application.
class CWinApp : public CCmdTarget {
 public:
  CWinApp();
  ~CWinApp() override;
  static CWinApp* Current();
  // The program's help file: zubedit.hlp beside it.
  std::string HelpFilePath() const { return m_exeDir + "/zubedit.hlp"; }

  virtual bool InitInstance() { return true; }
  // InitInstance, then the loop; the exit status.
  int Run(int argc, char** argv);
  // One message: accelerators, translate, dispatch. False when none waits
  // (or a WM_QUIT came).
  bool PumpMessage();
  // Idle work: the tool bar's states and the indicators.
  virtual void OnIdle();
  bool QuitPosted() const { return quit_; }
  // Destroys the frame and the documents while the window system is up
  // (the program's object outlives main).
  void Shutdown();

  void AddDocTemplate(CDocTemplate* t);
  CDocTemplate* DocTemplate() const;
  CDocument* OpenDocumentFile(const std::string& path);
  void OnFileNew();
  void OnFileOpen();
  void OnAppExit();
  void OnFilePrintSetup();
  // Asks each document's save prompt; false when one was cancelled.
  bool SaveAllModified();
  void LoadStdProfileSettings();
  void SetDialogBkColor(plat::ColorRef background, plat::ColorRef text);
  CRecentFileList* RecentFiles() { return recent_.get(); }
  void AddToRecentFileList(const std::string& path);

  // The route: active view, its document, the child frame, the main frame,
  // the application.
  std::vector<CCmdTarget*> Route() const;
  bool RouteCommand(uint16_t id);
  void UpdateCommand(CCmdUI& ui) const;
  // While set, the route is that object alone (the print preview), so
  // every other command is off.
  void SetRouteOverride(CCmdTarget* only) { route_override_ = only; }

  CMDIFrameWnd* m_pMainWnd = nullptr;
  std::string m_lpCmdLine;
  std::string m_exeDir;
  int m_nCmdShow = plat::SW_SHOWNORMAL;

 private:
  void OpenRecent(int index);
  std::vector<std::unique_ptr<CDocTemplate>> templates_;
  std::unique_ptr<Profile> profile_;
  std::unique_ptr<CRecentFileList> recent_;
  CCmdTarget* route_override_ = nullptr;
  bool quit_ = false;
};

}  // namespace ed
