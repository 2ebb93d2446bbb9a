// The list box control's object: its lines through the list box messages.
#include <cstring>

#include "platform/framework/internal.h"

namespace plat {

namespace {

// Works the list through list box messages and hands back the control's answers, so negative error
// codes reach the caller. Indexes go out as 16-bit words, which makes -1 into 65535. Transfer uses
// the same methods to copy the lines and the selection to or from the caller's TListBoxData.
WParam index_param(int index) { return static_cast<uint16_t>(static_cast<int16_t>(index)); }

LParam text_param(const std::string& s) { return reinterpret_cast<LParam>(s.c_str()); }

}  // namespace

TListBox::TListBox(TWindowsObject* parent, int id, int x, int y, int w, int h, TModule* module)
    : TControl(parent, id, "", x, y, w, h, module) {
  Attr.Style |= LBS_STANDARD;
  EnableTransfer();
}

// LBS_STANDARD includes sorting, so the line goes to its sorted place, and the result tells where;
// InsertString puts it at the index given.
int TListBox::AddString(const std::string& s) {
  return static_cast<int>(msg_send(HWindow, LB_ADDSTRING, 0, text_param(s)));
}

int TListBox::InsertString(const std::string& s, int index) {
  return static_cast<int>(msg_send(HWindow, LB_INSERTSTRING, index_param(index), text_param(s)));
}

int TListBox::DeleteString(int index) {
  return static_cast<int>(msg_send(HWindow, LB_DELETESTRING, index_param(index)));
}

void TListBox::ClearList() { msg_send(HWindow, LB_RESETCONTENT); }

int TListBox::GetCount() const { return static_cast<int>(msg_send(HWindow, LB_GETCOUNT)); }

int TListBox::GetSelIndex() const { return static_cast<int>(msg_send(HWindow, LB_GETCURSEL)); }

int TListBox::SetSelIndex(int index) {
  return static_cast<int>(msg_send(HWindow, LB_SETCURSEL, index_param(index)));
}

int TListBox::GetStringLen(int index) const {
  return static_cast<int>(msg_send(HWindow, LB_GETTEXTLEN, index_param(index)));
}

int TListBox::GetString(std::string& out, int index) const {
  // Cleared first, so out is empty whenever a negative code is returned.
  out.clear();
  int len = GetStringLen(index);
  if (len < 0) return len;
  // Room for the terminator the control writes, cut off again once the copied length is known.
  std::string buf(static_cast<size_t>(len) + 1, '\0');
  int got = static_cast<int>(msg_send(HWindow, LB_GETTEXT, index_param(index),
                                      reinterpret_cast<LParam>(buf.data())));
  if (got < 0) return got;
  buf.resize(static_cast<size_t>(got));
  out = std::move(buf);
  return got;
}

int TListBox::FindString(const std::string& s, int start) const {
  return static_cast<int>(msg_send(HWindow, LB_FINDSTRING, index_param(start), text_param(s)));
}

// The buffer holds a pointer to the data, which the caller owns.
size_t TListBox::Transfer(void* data, int direction) {
  TListBoxData* d = nullptr;
  // A size query comes with null data, so nothing is read then. The copy by bytes is needed
  // because the slot in the transfer buffer may not be aligned for a pointer.
  if (direction != TF_SIZEDATA) std::memcpy(&d, data, sizeof d);
  if (d && direction == TF_GETDATA) {
    d->Strings.clear();
    for (int i = 0, n = GetCount(); i < n; ++i) {
      std::string s;
      GetString(s, i);
      d->Strings.push_back(std::move(s));
    }
    d->SelIndex = GetSelIndex();
  } else if (d && direction == TF_SETDATA) {
    ClearList();
    for (const std::string& s : d->Strings) AddString(s);
    // Comes after the lines, as the index refers to the filled list; -1 selects nothing.
    SetSelIndex(d->SelIndex);
  }
  // The size of the pointer, not of the data, even when the pointer is null: TransferData steps to
  // the next control's slot by it.
  return sizeof d;
}

}  // namespace plat
