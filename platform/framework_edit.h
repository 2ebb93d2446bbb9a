// The framework's text classes and standard dialogs: the edit control's
// object, a window whose client area is one editor, the same window bound
// to a file, and the file, input and search dialogs. The dialogs' templates
// come from the framework's own resource module unless the program's module
// has its own under the same number.
#pragma once

#include <cstdint>
#include <string>

#include "platform/framework.h"

namespace plat {

// ---- Commands the edit and file windows answer.
enum : uint16_t {
  CM_EDITCUT = 24320,
  CM_EDITCOPY = 24321,
  CM_EDITPASTE = 24322,
  CM_EDITDELETE = 24323,
  CM_EDITCLEAR = 24324,
  CM_EDITUNDO = 24325,
  CM_EDITFIND = 24326,
  CM_EDITREPLACE = 24327,
  CM_EDITFINDNEXT = 24328,
  CM_FILENEW = 24329,
  CM_FILEOPEN = 24330,
  CM_FILESAVE = 24333,
  CM_FILESAVEAS = 24334,
  CM_EXIT = 24340,
};

// ---- The standard dialogs' template numbers.
enum : int {
  SD_FILEOPEN = 32512,
  SD_FILESAVE = 32513,
  SD_INPUTDIALOG = 32514,
  SD_SEARCH = 32528,
  SD_REPLACE = 32529,
};

// ---- The edit control's object. Positions are 32-bit byte offsets, a
// CR LF line break counting two.
class TEdit : public TStatic {
 public:
  // text_len: the most the field holds plus its NUL, also its size in a
  // transfer (0: no limit but the control's capacity, no transfer). A
  // multi-line field scrolls both ways and has both bars.
  TEdit(TWindowsObject* parent, int id, const std::string& text, int x, int y, int w, int h,
        size_t text_len, bool multi_line, TModule* module = nullptr);
  std::string GetClassName() const override { return "EDIT"; }
  void SetupWindow() override;

  void Cut();
  void Copy();
  void Paste();
  void Undo();
  bool CanUndo() const;
  void Clear();            // the whole text
  void DeleteSelection();  // the selection only
  void ClearModify();
  bool IsModified() const;

  bool GetSelection(int& start, int& end) const;
  bool SetSelection(int start, int end);
  // Replaces the selection (up to a NUL in `text`).
  void Insert(const std::string& text);
  // Looks forward from `start` (-1: the end of the selection) for `text`;
  // a hit is selected and its position answered, else -1. An empty text
  // is never found.
  int Search(int start, const std::string& text, bool case_sensitive);

  int GetNumLines() const;
  // pos -1: the selection's start; -1 when there is no control.
  int GetLineFromPos(int pos) const;
  // line -1: the caret's line; -1 past the last line.
  int GetLineIndex(int line) const;
  // line -1: the unselected rest of the selected lines.
  int GetLineLength(int line) const;
  // The line without its break; false past the last line.
  bool GetLine(std::string& out, int line) const;
  // The whole text byte for byte (NUL included), or [start, end) of it.
  std::string GetText() const;
  std::string GetSubText(int start, int end) const;
  // Refused (false, text unchanged) past the field's limit.
  bool SetText(const std::string& text);
  int GetTextLen() const;

  void CMEditCut(TMessage&) { Cut(); }
  void CMEditCopy(TMessage&) { Copy(); }
  void CMEditPaste(TMessage&) { Paste(); }
  void CMEditDelete(TMessage&) { DeleteSelection(); }
  void CMEditClear(TMessage&) { Clear(); }
  void CMEditUndo(TMessage&) { Undo(); }

  static const ResponseTable kResponses;
  const ResponseTable& Responses() const override { return kResponses; }

  bool MultiLine;
};

// ---- What the search dialog edits, laid out byte for byte.
#pragma pack(push, 1)
struct TSearchStruct {
  char SearchText[81] = {};
  uint16_t CaseSensitive = 0;
  char ReplaceText[81] = {};
  uint16_t ReplaceAll = 0;
  uint16_t PromptOnReplace = 0;
};
#pragma pack(pop)
static_assert(sizeof(TSearchStruct) == 168);

// ---- A window whose client area is one multi-line editor, which follows
// its size and takes the focus with it; it finds and replaces text.
class TEditWindow : public TWindow {
 public:
  TEditWindow(TWindowsObject* parent, const std::string& title, TModule* module = nullptr);

  void SetupWindow() override;

  TEdit* Editor;
  TSearchStruct SearchStruct;
  bool IsReplaceOp = false;

  // Searches with SearchStruct: a find selects the next hit; a replace
  // replaces it (asking first when PromptOnReplace) and goes on while
  // ReplaceAll. A miss is told in a box unless a replace-all replaced
  // without asking.
  void DoSearch();

  void WMSize(TMessage& msg) override;
  void WMSetFocus(TMessage& msg);
  void CMEditFind(TMessage& msg);
  void CMEditReplace(TMessage& msg);
  void CMEditFindNext(TMessage& msg);

  static const ResponseTable kResponses;
  const ResponseTable& Responses() const override { return kResponses; }
};

// ---- An edit window bound to a file, read and written byte for byte.
class TFileWindow : public TEditWindow {
 public:
  TFileWindow(TWindowsObject* parent, const std::string& title, const std::string& file_name,
              TModule* module = nullptr);
  void SetupWindow() override;

  std::string FileName;  // empty: none yet
  bool IsNewFile() const { return FileName.empty(); }

  // When the text is modified, asks whether to save it: Yes saves (and
  // answers whether that worked), No answers true, Cancel false.
  virtual bool CanClear();
  bool CanClose() override;
  void NewFile();
  void Open();
  bool Save();
  bool SaveAs();
  // Loads the file into the editor and makes it the window's; false (with
  // a box, nothing changed) when it cannot be read or is too large.
  bool ReplaceWith(const std::string& path);
  // Writes the text to a temporary file beside the target, then renames it
  // over the target (a link's target), keeping the target's mode; false
  // (with a box) on failure, the old file untouched.
  bool Write(const std::string& path);

  void CMFileNew(TMessage&) { NewFile(); }
  void CMFileOpen(TMessage&) { Open(); }
  void CMFileSave(TMessage&) { Save(); }
  void CMFileSaveAs(TMessage&) { SaveAs(); }
  void CMExit(TMessage&);

  static const ResponseTable kResponses;
  const ResponseTable& Responses() const override { return kResponses; }

 private:
  bool Read(const std::string& path, std::string& text);
  void SetFileName(const std::string& path);
};

// ---- The file dialog, open (SD_FILEOPEN) or save (SD_FILESAVE) form. It
// starts in the process's current directory (or the one `path` names) and
// keeps its own, never changing the process's. On OK `path` holds the
// chosen file's absolute path.
class TFileDialog : public TDialog {
 public:
  TFileDialog(TWindowsObject* parent, int resource, std::string& path, TModule* module = nullptr);
  void SetupWindow() override;
  void Ok(TMessage& msg) override;

  std::string& FilePath;
  // Save form: ask before replacing a file; added to a name typed without
  // an extension (without its dot, e.g. "zub").
  bool PromptOverwrite = false;
  std::string DefaultExt;

  // Item ids of the templates.
  enum : uint16_t { ID_FNAME = 100, ID_FPATH = 101, ID_FLIST = 102, ID_DLIST = 103 };

  // The directory shown and the file pattern (patterns separated by ';').
  const std::string& Directory() const { return dir_; }
  const std::string& Pattern() const { return pattern_; }

  void FileList(TMessage& msg);
  void DirList(TMessage& msg);

  static const ResponseTable kResponses;
  const ResponseTable& Responses() const override { return kResponses; }

 private:
  bool IsOpen() const;
  void Refresh();
  void EnterDirectory(const std::string& dir);
  // What the name field asks for: a directory, a pattern or a file; true
  // when the dialog may end.
  bool Take(const std::string& typed);
  bool Accept(const std::string& dir, std::string name);
  std::string dir_, pattern_ = "*.*";
};

// Whether `name` matches one of the ';'-separated patterns (* and ?,
// letters in either case; "*.*" and "*" take every name).
bool filedialog_match(const std::string& patterns, const std::string& name);

// ---- One line of text asked for, at most `limit` characters.
class TInputDialog : public TDialog {
 public:
  TInputDialog(TWindowsObject* parent, const std::string& caption, const std::string& prompt,
               std::string& buffer, size_t limit, TModule* module = nullptr);
  void SetupWindow() override;
  void TransferData(int direction) override;

  std::string Prompt;
  std::string& Buffer;
  size_t Limit;

  enum : uint16_t { ID_PROMPT = 100, ID_INPUT = 101 };
};

// ---- The search (SD_SEARCH) or replace (SD_REPLACE) dialog on a record,
// moved into the dialog at start and out of it on OK.
class TSearchDialog : public TDialog {
 public:
  TSearchDialog(TWindowsObject* parent, int resource, TSearchStruct& record, TModule* module = nullptr);
  void TransferData(int direction) override;

  TSearchStruct& Record;

  enum : uint16_t {
    ID_SEARCHTEXT = 4089,
    ID_CASESENSITIVE = 4088,
    ID_REPLACETEXT = 4087,
    ID_REPLACEALL = 4086,
    ID_PROMPTONREPLACE = 4085,
  };
};

}  // namespace plat
