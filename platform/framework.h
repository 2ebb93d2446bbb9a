// The application and window framework: C++ objects standing for windows,
// dialogs and controls, each bound to its window, with response tables that
// route messages, commands and control notifications to member functions.
// Programs derive from these classes and override their virtual operations.
//
// Ownership: an object with a parent is owned by it (deleted with it, or
// earlier through CloseWindow, ShutDownWindow or delete, which unlink it);
// the application owns its MainWindow. Dialogs are the exception: a modal
// one belongs to whoever runs it (ExecDialog deletes the one it ran), a
// modeless one to its window, and a parent going away only lets go of them.
// Deleting an object destroys its window. A window destroyed by other means
// leaves its object with HWindow reading 0, never a stale handle.
//
// Every handler may throw: dispatching holds no state that an exception
// could leave behind, and the application's loops let it through.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "platform/controls.h"
#include "platform/dialogs.h"
#include "platform/window.h"

namespace plat {

class TWindowsObject;
class TWindow;
class TDialog;
class TApplication;
class TGroupBox;

// ---- A message as the framework hands it to a handler; the handler sets
// Result, which the window procedure answers.
struct TMessage {
  Hwnd Receiver = 0;
  uint32_t Message = 0;
  plat::WParam WParam = 0;
  plat::LParam LParam = 0;
  LResult Result = 0;

  uint16_t LP_Lo() const { return lparam_lo(LParam); }
  uint16_t LP_Hi() const { return lparam_hi(LParam); }
  void SetLP(uint16_t lo, uint16_t hi) { LParam = make_lparam(lo, hi); }
};

// ---- Response tables: rows naming a handler by message number, by the id
// of a menu or accelerator command, by the id of a child that notifies its
// parent, or by a notification code (looked up on the notifying child's own
// object). A class's table falls back to its base class's.
enum class RowKind : uint8_t { Message, Command, Child, Notify };
using RowHandler = void (*)(TWindowsObject&, TMessage&);

struct ResponseRow {
  RowKind kind;
  uint32_t key;
  RowHandler handler;
};

struct ResponseTable {
  const ResponseTable* base;
  std::span<const ResponseRow> rows;
  // The first row of that kind and key here or in a base table.
  const ResponseRow* find(RowKind kind, uint32_t key) const;
};

namespace fw {
template <typename C>
struct member_class;
template <typename C>
struct member_class<void (C::*)(TMessage&)> {
  using type = C;
};
template <auto F>
void call_member(TWindowsObject& o, TMessage& m) {
  using C = typename member_class<decltype(F)>::type;
  (static_cast<C&>(o).*F)(m);
}
}  // namespace fw

// Rows, e.g. OnMessage<&MyWindow::WMChar>(WM_CHAR).
template <auto F>
constexpr ResponseRow OnMessage(uint32_t msg) {
  return {RowKind::Message, msg, &fw::call_member<F>};
}
template <auto F>
constexpr ResponseRow OnCommand(uint16_t id) {
  return {RowKind::Command, id, &fw::call_member<F>};
}
template <auto F>
constexpr ResponseRow OnChild(uint16_t id) {
  return {RowKind::Child, id, &fw::call_member<F>};
}
template <auto F>
constexpr ResponseRow OnNotify(uint16_t code) {
  return {RowKind::Notify, code, &fw::call_member<F>};
}

// The window of an object. It reads as 0 once the window is gone, however
// it went (destroyed with its parent, or by an error cut short).
class BoundWindow {
 public:
  explicit BoundWindow(const TWindowsObject* owner) : owner_(owner) {}
  BoundWindow(const BoundWindow&) = delete;
  BoundWindow& operator=(const BoundWindow&) = delete;
  operator Hwnd() const;  // NOLINT: reads as the handle

 private:
  friend class TWindowsObject;
  friend LResult framework_proc(Hwnd, uint32_t, WParam, LParam);
  friend LResult framework_dlg_proc(Hwnd, uint32_t, WParam, LParam);
  const TWindowsObject* owner_;
  Hwnd h_ = 0;
};

// The framework object bound to a window (through its user data), nullptr
// when it has none.
TWindowsObject* object_from_hwnd(Hwnd h);

// Transfer directions.
enum : int { TF_GETDATA = 0, TF_SETDATA = 1, TF_SIZEDATA = 2 };

// ---- A module: a program or a resource library, with its resources.
class TModule {
 public:
  TModule(const std::string& name, uint32_t instance);
  virtual ~TModule() = default;
  TModule(const TModule&) = delete;
  TModule& operator=(const TModule&) = delete;

  // Makes the object's window; on failure deletes the object and answers
  // nullptr. An object shut down while it is being made (by the handler of
  // a creation message) is a failure too.
  TWindowsObject* MakeWindow(TWindowsObject* object);
  // Runs the dialog modally, deletes it and answers its result (-1 when it
  // could not be made).
  int ExecDialog(TDialog* dialog);

  std::string Name;
  uint32_t hInstance;
};

// ---- The base of windows and dialogs.
class TWindowsObject {
 public:
  // Joins the parent's child list; module nullptr: the parent's, else the
  // application's.
  explicit TWindowsObject(TWindowsObject* parent, TModule* module = nullptr);
  virtual ~TWindowsObject();
  TWindowsObject(const TWindowsObject&) = delete;
  TWindowsObject& operator=(const TWindowsObject&) = delete;

  BoundWindow HWindow{this};
  TWindowsObject* Parent = nullptr;
  std::string Title;
  // The transfer buffer: its layout is the concatenation of what each
  // child taking part in transfers carries, in child order.
  void* TransferBuffer = nullptr;
  size_t TransferBufferSize = 0;

  TModule* GetModule() const;
  TApplication* GetApplication() const;
  const std::vector<TWindowsObject*>& Children() const { return children_; }
  TWindowsObject* ChildWithId(int id) const;

  // Makes the window (MakeWindow calls it); false on failure.
  virtual bool Create() = 0;
  // Runs once the window exists (for a dialog, at WM_INITDIALOG): makes the
  // windows of the children that have none, dialogs apart, and fills them
  // from the transfer buffer. A child that cannot be made fails the
  // creation.
  virtual void SetupWindow();
  bool CreateChildren();

  void Show(int show_command);
  void SetCaption(const std::string& text);
  // CanClose, then ShutDownWindow.
  virtual void CloseWindow();
  // Destroys the window and deletes the object once the current dispatch
  // is over.
  virtual void ShutDownWindow();
  // True when every child agrees.
  virtual bool CanClose();

  // Takes part in TransferData; controls answer the size they carry.
  void EnableTransfer() { transfer_ = true; }
  void DisableTransfer() { transfer_ = false; }
  bool WantsTransfer() const { return transfer_; }
  virtual size_t Transfer(void* data, int direction);
  // Moves the transfer buffer to (TF_SETDATA) or from (TF_GETDATA) the
  // children; refused when the buffer is smaller than they need.
  virtual void TransferData(int direction);

  // The window's own procedure (the one the framework replaced, or the
  // default one), for what no row takes; a saved message given to it is
  // replayed on the window.
  virtual void DefWndProc(TMessage& msg);
  // A menu or accelerator command nobody's table took.
  virtual void DefCommandProc(TMessage& msg);
  // A child's notification that no child-id row of this object took.
  virtual void DefChildProc(TMessage& msg);
  // A notification of this object's window that no row of its own took:
  // handed on to the parent's child-id row, else its DefChildProc.
  virtual void DefNotificationProc(TMessage& msg);

  virtual void WMActivate(TMessage& msg);
  virtual void WMClose(TMessage& msg);  // CloseWindow
  virtual void WMDestroy(TMessage& msg);  // the main window's ends the message loop

  // The parent's side of a child's notification: its child-id row, else
  // DefChildProc.
  void DispatchChild(TMessage& msg);
  // Where a message to the window goes: a message row, else the routing of
  // commands, notifications and owner drawing, else DefWndProc.
  void Dispatch(TMessage& msg);

  static const ResponseTable kResponses;
  virtual const ResponseTable& Responses() const { return kResponses; }

 protected:
  // Binds the object to a window of a framework class (its procedure is
  // the framework's) or subclasses a window of another class.
  void Attach(Hwnd h);
  void Detach();
  // Whoever is being created: the framework's window procedure binds the
  // first window it sees to it.
  class Creating {
   public:
    explicit Creating(TWindowsObject* o);
    ~Creating();
    Creating(const Creating&) = delete;
    Creating& operator=(const Creating&) = delete;
  };
  // Runs SetupWindow on a new window, destroying it when that fails or
  // throws.
  bool Setup();
  WndProc DefaultProc = window_def_proc;
  bool doomed_ = false;  // its deletion is queued
  bool making_ = false;  // MakeWindow is making it, and deletes it if it is shut down meanwhile
  bool setup_failed_ = false;

 private:
  friend class TApplication;
  friend class TModule;
  friend LResult framework_proc(Hwnd, uint32_t, WParam, LParam);
  friend LResult framework_dlg_proc(Hwnd, uint32_t, WParam, LParam);
  void RouteCommand(TMessage& msg);
  bool RouteNotification(TMessage& msg, Hwnd from);
  void RouteDrawItem(TMessage& msg);
  void Unlink();
  std::vector<TWindowsObject*> children_;
  TModule* module_ = nullptr;
  bool transfer_ = false;
  bool subclassed_ = false;
};

// ---- A window of the framework's own class (or of a class it names).
struct TWindowAttr {
  uint32_t Style = WS_OVERLAPPEDWINDOW;
  uint32_t ExStyle = 0;
  int X = CW_USEDEFAULT, Y = 0, W = CW_USEDEFAULT, H = 0;
  uint32_t Menu = 0;  // a menu handle, the window's once it is made
  int Id = 0;         // a child's id
  void* Param = nullptr;  // the creation data
};

class TWindow : public TWindowsObject {
 public:
  TWindow(TWindowsObject* parent, const std::string& title, TModule* module = nullptr);
  ~TWindow() override;

  TWindowAttr Attr;
  // Loads the menu from the module; it replaces any earlier one.
  bool AssignMenu(const ResKey& name);

  bool Create() override;
  // The class the window is made of; registered on first use from
  // GetWindowClass when it is not registered yet.
  virtual std::string GetClassName() const { return "TWindow"; }
  virtual void GetWindowClass(WndClass& wc);
  // Paints the update region (WMPaint brackets it with paint_begin/end).
  virtual void Paint(uint32_t dc, const PaintStruct& ps);

  virtual void WMPaint(TMessage& msg);
  virtual void WMMove(TMessage& msg);  // records the frame's position in Attr.X/Y
  virtual void WMSize(TMessage& msg);
  virtual void WMLButtonDown(TMessage& msg);

  static const ResponseTable kResponses;
  const ResponseTable& Responses() const override { return kResponses; }

 private:
  bool menu_given_ = false;  // Attr.Menu went to the window, which destroys it
};

// ---- Dialogs from the module's templates.
class TDialog : public TWindowsObject {
 public:
  TDialog(TWindowsObject* parent, const ResKey& resource, TModule* module = nullptr);
  ~TDialog() override;

  ResKey Resource;
  bool IsModal = false;

  // Modal: answers what the dialog ended with, -1 when it could not be made.
  virtual int Execute();
  // Modeless; the application hands it its keyboard messages.
  bool Create() override;
  void SetupWindow() override;
  // Ends the dialog: a modal one's loop with `result`, a modeless one is
  // shut down.
  virtual void CloseWindow(int result);
  void CloseWindow() override { CloseWindow(IDCANCEL); }
  virtual void Ok(TMessage& msg);      // CanClose, transfer out, end with IDOK
  virtual void Cancel(TMessage& msg);  // end with IDCANCEL
  LResult SendDlgItemMsg(int id, uint32_t msg, WParam wp = 0, LParam lp = 0);

  void WMClose(TMessage& msg) override;  // the dialog's own Cancel
  virtual void WMInitDialog(TMessage& msg);
  void WMNCDestroy(TMessage& msg);

  static const ResponseTable kResponses;
  const ResponseTable& Responses() const override { return kResponses; }

 private:
  bool modeless_ = false;  // made by Create: it goes with its window
};

// ---- The application.
class TApplication : public TModule {
 public:
  TApplication(const std::string& name, uint32_t instance, uint32_t prev_instance,
               const std::string& cmd_line, int cmd_show);
  ~TApplication() override;

  // InitApplication for the first instance, InitInstance, then the message
  // loop, each while Status is 0.
  virtual void Run();
  virtual void InitApplication() {}
  // InitMainWindow, MakeWindow(MainWindow), Show(nCmdShow).
  virtual void InitInstance();
  // Makes the MainWindow object (a plain window titled with the name).
  virtual void InitMainWindow();
  // Takes messages until WM_QUIT and answers its word parameter; IdleAction
  // runs whenever the queue is empty.
  virtual int MessageLoop();
  virtual void IdleAction() {}
  // The keyboard of modeless dialogs, then the accelerators.
  virtual bool ProcessAppMsg(Msg& msg);
  virtual bool ProcessDlgMsg(Msg& msg);
  virtual bool ProcessMDIAccels(Msg& msg);
  virtual bool ProcessAccels(Msg& msg);
  // The main window's CanClose.
  virtual bool CanClose();

  // The modeless dialogs that ProcessDlgMsg serves.
  void AddModeless(TDialog* dialog);
  void RemoveModeless(TDialog* dialog);

  int Status = 0;
  TWindowsObject* MainWindow = nullptr;
  uint32_t HAccTable = 0;
  uint32_t hPrevInstance;
  std::string lpCmdLine;
  int nCmdShow;

  // Status when the main window could not be made.
  static constexpr int kNoMainWindow = -1;

 private:
  std::vector<TDialog*> modeless_;
};

// The running application (the last one constructed), nullptr when none.
TApplication* framework_application();

// ---- Controls: windows of the system's control classes.
class TControl : public TWindow {
 public:
  TControl(TWindowsObject* parent, int id, const std::string& title, int x, int y, int w, int h,
           TModule* module = nullptr);

  // Owner drawing: WM_DRAWITEM to the parent comes here, by action.
  virtual void ODADrawEntire(DrawItemStruct& item);
  virtual void ODAFocus(DrawItemStruct& item);
  virtual void ODASelect(DrawItemStruct& item);
  void DrawItem(DrawItemStruct& item);
  // The control's own procedure paints it.
  void WMPaint(TMessage& msg) override;
};

class TButton : public TControl {
 public:
  TButton(TWindowsObject* parent, int id, const std::string& text, int x, int y, int w, int h,
          bool is_default, TModule* module = nullptr);
  std::string GetClassName() const override { return "BUTTON"; }
};

enum : uint16_t { BF_UNCHECKED = 0, BF_CHECKED = 1, BF_GRAYED = 2 };

class TCheckBox : public TButton {
 public:
  TCheckBox(TWindowsObject* parent, int id, const std::string& text, int x, int y, int w, int h,
            TGroupBox* group, TModule* module = nullptr);

  TGroupBox* Group;
  void Check() { SetCheck(BF_CHECKED); }
  void Uncheck() { SetCheck(BF_UNCHECKED); }
  void Toggle();
  uint16_t GetCheck() const;
  void SetCheck(uint16_t state);
  // Tells the group, then hands the notification on.
  virtual void BNClicked(TMessage& msg);
  size_t Transfer(void* data, int direction) override;  // a 16-bit check state

  static const ResponseTable kResponses;
  const ResponseTable& Responses() const override { return kResponses; }
};

class TRadioButton : public TCheckBox {
 public:
  TRadioButton(TWindowsObject* parent, int id, const std::string& text, int x, int y, int w, int h,
               TGroupBox* group, TModule* module = nullptr);
};

class TGroupBox : public TControl {
 public:
  TGroupBox(TWindowsObject* parent, int id, const std::string& text, int x, int y, int w, int h,
            TModule* module = nullptr);
  std::string GetClassName() const override { return "BUTTON"; }
  // A check box or radio button of the group was clicked.
  virtual void SelectionChanged(int control_id);
};

// What a scroll bar carries in a transfer.
struct TScrollBarData {
  int LowValue = 0, HighValue = 0, Position = 0;
};

class TScrollBar : public TControl {
 public:
  // h (or w for a vertical bar) 0: the system's bar thickness.
  TScrollBar(TWindowsObject* parent, int id, int x, int y, int w, int h, bool horizontal,
             TModule* module = nullptr);
  std::string GetClassName() const override { return "SCROLLBAR"; }
  void SetupWindow() override;  // the range 0..100

  int LineMagnitude = 1;
  int PageMagnitude = 10;

  void SetRange(int min, int max);
  void GetRange(int& min, int& max) const;
  int GetPosition() const;
  // Clamped to the range.
  void SetPosition(int pos);
  // Moves by delta (clamped); answers how far it moved.
  int DeltaPos(int delta);

  virtual void SBLineUp(TMessage& msg);
  virtual void SBLineDown(TMessage& msg);
  virtual void SBPageUp(TMessage& msg);
  virtual void SBPageDown(TMessage& msg);
  virtual void SBThumbPosition(TMessage& msg);
  virtual void SBThumbTrack(TMessage& msg);
  virtual void SBTop(TMessage& msg);
  virtual void SBBottom(TMessage& msg);
  size_t Transfer(void* data, int direction) override;  // a TScrollBarData

  static const ResponseTable kResponses;
  const ResponseTable& Responses() const override { return kResponses; }
};

// What a list box carries in a transfer: a pointer to one of these.
struct TListBoxData {
  std::vector<std::string> Strings;
  int SelIndex = -1;
};

class TListBox : public TControl {
 public:
  TListBox(TWindowsObject* parent, int id, int x, int y, int w, int h, TModule* module = nullptr);
  std::string GetClassName() const override { return "LISTBOX"; }

  // Each answers what the list box answers: an index, a count or LB_ERR.
  int AddString(const std::string& s);
  int InsertString(const std::string& s, int index);
  int DeleteString(int index);
  void ClearList();
  int GetCount() const;
  int GetSelIndex() const;
  int SetSelIndex(int index);
  int GetString(std::string& out, int index) const;  // the length
  int GetStringLen(int index) const;
  // The first line at or after `start` + 1 beginning with s (-1: from the top).
  int FindString(const std::string& s, int start = -1) const;
  size_t Transfer(void* data, int direction) override;  // a TListBoxData*
};

class TStatic : public TControl {
 public:
  // text_len: the size of its text in a transfer, NUL included.
  TStatic(TWindowsObject* parent, int id, const std::string& text, int x, int y, int w, int h,
          size_t text_len, TModule* module = nullptr);
  std::string GetClassName() const override { return "STATIC"; }

  size_t TextLen;
  void SetText(const std::string& text);
  std::string GetText() const;
  void Clear() { SetText(""); }
  size_t Transfer(void* data, int direction) override;  // char[TextLen]
};

}  // namespace plat

#include "platform/framework_edit.h"  // the edit classes and the standard dialogs
