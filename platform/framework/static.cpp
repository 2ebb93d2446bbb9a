// The static text control's object.
#include <cstring>

#include "platform/framework/internal.h"

namespace plat {

// A label: no tab stop, and no part in transfers unless asked.
TStatic::TStatic(TWindowsObject* parent, int id, const std::string& text, int x, int y, int w, int h,
                 size_t text_len, TModule* module)
    : TControl(parent, id, text, x, y, w, h, module), TextLen(text_len) {
  Attr.Style = WS_CHILD | WS_VISIBLE | SS_LEFT;
}

void TStatic::SetText(const std::string& text) {
  Title = text;
  if (Hwnd h = HWindow) window_set_text(h, text);
}

std::string TStatic::GetText() const {
  Hwnd h = HWindow;
  return h ? window_get_text(h) : Title;
}

// The text as a NUL-terminated field of TextLen bytes, cut to fit.
size_t TStatic::Transfer(void* data, int direction) {
  if (TextLen == 0) return 0;
  auto* field = static_cast<char*>(data);
  if (direction == TF_GETDATA) {
    std::string s = GetText();
    size_t n = std::min(s.size(), TextLen - 1);
    std::memcpy(field, s.data(), n);
    field[n] = '\0';
  } else if (direction == TF_SETDATA) {
    SetText(std::string(field, strnlen(field, TextLen)));
  }
  return TextLen;
}

}  // namespace plat
