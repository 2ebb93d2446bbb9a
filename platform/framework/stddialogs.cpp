// The standard dialogs' templates, kept in a resource module of the
// framework's own that is searched after the program's, so a program can
// replace any of them with a template of the same number.
#include "platform/framework/stddialogs.h"

#include <memory>

#include "platform/edit.h"
#include "platform/framework_edit.h"

namespace plat::fw {
namespace {

// Builds the standard dialogs' templates in code and decides, for each dialog, which module
// supplies them. The small helpers make single controls, frame gathers them into a template, and
// library_handle registers the set under one module name. standard_dialog_module reaches that set
// only after the program's module has been searched without a match. exec_dialog stands apart: it
// runs a finished dialog and takes ownership of it.
constexpr const char* kModuleName = "FRAMEWORK";

DialogItemTemplate item(const char* cls, const char* text, uint16_t id, uint32_t style, int x, int y,
                        int cx, int cy) {
  return DialogItemTemplate{cls, text, id, style | WS_CHILD | WS_VISIBLE, x, y, cx, cy};
}

// A label has no tab stop. Its & letter leads to the next control that can take the focus, so each
// label must stand just before its field in the item list.
DialogItemTemplate label(const char* text, uint16_t id, int x, int y, int cx) {
  return item("STATIC", text, id, SS_LEFT, x, y, cx, 8);
}

DialogItemTemplate field(uint16_t id, int x, int y, int cx) {
  // WS_GROUP on each control makes it a group of its own, so arrow keys do not carry the focus to
  // a neighbour.
  return item("EDIT", "", id, ES_LEFT | ES_AUTOHSCROLL | WS_BORDER | WS_TABSTOP | WS_GROUP, x, y, cx, 12);
}

DialogItemTemplate check(const char* text, uint16_t id, int x, int y, int cx) {
  return item("BUTTON", text, id, BS_AUTOCHECKBOX | WS_TABSTOP | WS_GROUP, x, y, cx, 12);
}

DialogItemTemplate ok_button(int x, int y) {
  return item("BUTTON", "&OK", IDOK, BS_DEFPUSHBUTTON | WS_TABSTOP | WS_GROUP, x, y, 40, 14);
}

DialogItemTemplate cancel_button(int x, int y) {
  return item("BUTTON", "&Cancel", IDCANCEL, BS_PUSHBUTTON | WS_TABSTOP | WS_GROUP, x, y, 40, 14);
}

DialogTemplate frame(const char* caption, int cx, int cy, std::vector<DialogItemTemplate> items) {
  DialogTemplate t;
  // DS_SETFONT is what makes the face and size set below count.
  t.style = WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | DS_SETFONT;
  t.x = 20;
  t.y = 20;
  t.cx = cx;
  t.cy = cy;
  t.caption = caption;
  t.font_face = "MS Sans Serif";
  t.font_size = 8;
  t.items = std::move(items);
  return t;
}

DialogTemplate file_template(const char* caption) {
  using D = TFileDialog;
  // There is no LBS_SORT, so entries keep the order in which they are added.
  constexpr uint32_t kList = LBS_NOTIFY | WS_BORDER | WS_VSCROLL | WS_TABSTOP | WS_GROUP;
  // Labels no code needs to find share the id 0xFFFF. The path line has SS_NOPREFIX, so an & in a
  // directory name is shown as it is.
  return frame(caption, 190, 134,
               {label("File&name:", 0xFFFF, 6, 8, 36), field(D::ID_FNAME, 44, 6, 94),
                label("Directory:", 0xFFFF, 6, 22, 36),
                item("STATIC", "", D::ID_FPATH, SS_LEFT | SS_NOPREFIX, 44, 22, 94, 8),
                label("&Files:", 0xFFFF, 6, 34, 64), item("LISTBOX", "", D::ID_FLIST, kList, 6, 44, 64, 84),
                label("&Directories:", 0xFFFF, 76, 34, 64),
                item("LISTBOX", "", D::ID_DLIST, kList, 76, 44, 62, 84), ok_button(144, 6),
                cancel_button(144, 24)});
}

DialogTemplate input_template() {
  using D = TInputDialog;
  // Caption and prompt are blank because they differ with each question and have to be set on the
  // running dialog.
  return frame("", 184, 54,
               {item("STATIC", "", D::ID_PROMPT, SS_LEFT | SS_NOPREFIX, 6, 6, 172, 8),
                field(D::ID_INPUT, 6, 16, 172), ok_button(44, 34), cancel_button(100, 34)});
}

DialogTemplate search_template() {
  using D = TSearchDialog;
  return frame("Search", 194, 60,
               {label("Search &for:", 205, 6, 8, 50), field(D::ID_SEARCHTEXT, 58, 6, 130),
                check("Case &Sensitive", D::ID_CASESENSITIVE, 58, 22, 80), ok_button(98, 40),
                cancel_button(148, 40)});
}

DialogTemplate replace_template() {
  using D = TSearchDialog;
  // The shared controls have the same ids as in the search form, which lets TSearchDialog work
  // with either template.
  return frame("Replace", 194, 96,
               {label("Search &for:", 205, 6, 8, 50), field(D::ID_SEARCHTEXT, 58, 6, 130),
                label("Replace &with:", 206, 6, 24, 50), field(D::ID_REPLACETEXT, 58, 22, 130),
                check("Case &Sensitive", D::ID_CASESENSITIVE, 58, 38, 80),
                check("&All Occurrences", D::ID_REPLACEALL, 58, 50, 80),
                check("&Prompt On Replace", D::ID_PROMPTONREPLACE, 58, 62, 80), ok_button(98, 78),
                cancel_button(148, 78)});
}

uint32_t library_handle() {
  // Finding the module by name first keeps a later call from creating it and adding the templates
  // twice.
  if (uint32_t h = res_module_find(kModuleName)) return h;
  uint32_t h = res_module_create(kModuleName);
  res_add_dialog(h, SD_FILEOPEN, file_template("File Open"));
  res_add_dialog(h, SD_FILESAVE, file_template("File Save As"));
  res_add_dialog(h, SD_INPUTDIALOG, input_template());
  res_add_dialog(h, SD_SEARCH, search_template());
  res_add_dialog(h, SD_REPLACE, replace_template());
  return h;
}

}  // namespace

TModule* standard_dialog_module(TWindowsObject* parent, TModule* module, int resource) {
  // An explicit module wins, then the parent's, then the application.
  TModule* own = module ? module : parent ? parent->GetModule() : framework_application();
  uint32_t handle = own && own->hInstance ? own->hInstance : res_module_current();
  // Answers the argument and not `own`: a null stays null, and the dialog picks its module by its
  // usual rule.
  if (res_find_dialog(handle, resource)) return module;
  // Static, since the caller keeps the pointer after this returns; all standard dialogs that fall
  // back share this one object.
  static TModule library(kModuleName, 0);
  // Looked up on each call, so the object carries the handle now registered under the name.
  library.hInstance = library_handle();
  return &library;
}

// The dialog must come from new, and the caller must not touch it afterwards, whichever branch
// runs.
int exec_dialog(TWindowsObject* owner, TDialog* dialog) {
  if (TModule* m = owner ? owner->GetModule() : nullptr) return m->ExecDialog(dialog);
  // Deletes the dialog once Execute has given its result, or if it throws.
  std::unique_ptr<TDialog> owned(dialog);
  return dialog->Execute();
}

}  // namespace plat::fw
