// StringImage: a text in a chosen font, centred on its box's middle line,
// aligned left, centred or right, optionally framed.
#include <algorithm>
#include <cstring>

#include "core/errors.h"
#include "core/memory.h"
#include "core/strings.h"
#include "gui/components/image.h"
#include "gui/draw/draw_module.h"
#include "gui/gui_state.h"

using namespace plat;

namespace {

// Gives v back so that the check can wrap a value where it is used, as the title read in
// stringimage_draw does. Anything but a string is signalled against c.
Value string_checked(Value c, Value v) {
  if (!is_string(v)) error_signal(c, ErrorMessage[kErrNotString], v);
  return v;
}

// fontType's bits: 1 bold, 2 italic, 4 underline; past 7 the description
// keeps what the last text image set.
void logfont_apply_type(LogFont* lf, Value type) {
  // The unsigned cast sends negative types past 7 too: -1 becomes 65535 and changes nothing. A
  // type that is no small integer reads as 0, so nil gives normal weight, upright and not
  // underlined. Type 5 is 4 + 1: bold and underlined.
  unsigned t = static_cast<uint16_t>(geom_s16(type));
  if (t > 7) return;
  lf->weight = (t & 1) ? FW_BOLD : FW_NORMAL;
  lf->italic = (t & 2) ? 1 : 0;
  lf->underline = (t & 4) ? 1 : 0;
}

}  // namespace

// Without a font name nothing is selected: the image's size and type are wiped and no_font tells
// the drawing state so. With one, the shared font description is filled in from the image's slots
// and a font made from it is selected in scope.
void stringimage_select_font(Value image, DrawScope& scope) {
  DrawState& st = draw_state();
  Value name = image_slot(image, kStringImageFontName);
  if (is_nil(name)) {
    image_slot_set(image, kStringImageFontSize, nil);
    image_slot_set(image, kStringImageFontType, nil);
    st.no_font = true;
    return;
  }
  string_checked(image, name);
  st.no_font = false;
  // A reference to the shared description, not a copy: fields not written below carry over from
  // one text image to the next.
  LogFont& lf = st.logfont;
  logfont_apply_type(&lf, image_slot(image, kStringImageFontType));
  lf.height = image_geom(image, kStringImageFontSize);
  // The face name has room for 31 characters: a longer one is cut.
  std::memset(lf.face_name, 0, sizeof lf.face_name);
  // At most size - 1 bytes are copied over the cleared array, so the last byte stays zero and ends
  // even a cut name.
  std::strncpy(lf.face_name, string_chars(name), sizeof lf.face_name - 1);
  scope.select_font(GdiObject(gdi_font_create(lf)));
}

void stringimage_delete_font(DrawScope& scope) { scope.delete_font(); }

namespace {

Value stringimage_init(Value c) {
  string_checked(c, image_slot(c, kStringImageTitle));
  return draw_init(c);
}

Value stringimage_draw(Value c) {
  // Checked before image_draw, so a bad title is signalled before this draw has touched the
  // screen.
  string_checked(c, image_slot(c, kStringImageTitle));
  image_draw(c);
  image_absolute_rect(c);
  DrawScope scope = draw_begin(c);
  stringimage_select_font(c, scope);
  uint32_t dc = scope.dc();
  // Also a reference: moving r.top below changes the rectangle in the shared drawing state.
  Rect& r = draw_state().rect;
  // Drawn before r.top moves, so the frame follows the whole box and not just the text's part of
  // it.
  if (!is_nil(image_slot(c, kStringImageFramed))) gdi_rectangle(dc, r);
  // The sends above run Zub code: the title is taken only now.
  const char* text = string_chars(string_checked(c, image_slot(c, kStringImageTitle)));
  int length = static_cast<int>(std::strlen(text));
  unsigned h = static_cast<uint16_t>(gdi_text_extent(dc, text, length).cy);
  // Only the top moves. With top 10, bottom 50 and a text 16 high it becomes 60 / 2 - 8 = 22. This
  // step does the vertical centring, since DT_VCENTER acts only together with DT_SINGLELINE.
  r.top = static_cast<int16_t>((r.top + r.bottom) / 2 - static_cast<int>(h / 2));
  // aligned -1, 0 and 1 give left, centre and right; the rest reach other
  // flags of the format, as programs may rely on.
  unsigned format = static_cast<uint16_t>(image_geom(c, kStringImageAligned) + 1) | DT_WORDBREAK | DT_VCENTER;
  gdi_draw_text(dc, text, length, &r, format);
  return c;
}

Value stringimage_get_font_name(Value c) { return image_slot(c, kStringImageFontName); }
Value stringimage_get_font_size(Value c) { return image_slot(c, kStringImageFontSize); }
Value stringimage_get_font_type(Value c) { return image_slot(c, kStringImageFontType); }
Value stringimage_get_s_aligned(Value c) { return image_slot(c, kStringImageAligned); }

// The setters end here: the slot is written first, then the window is invalidated so that a later
// paint shows the new value. Font name, size and type are stored as given and looked at only when
// the font is next selected.
Value stringimage_set(Value c, int slot, Value v) {
  image_slot_set(c, slot, v);
  image_invalidate_window(c);
  return c;
}
Value stringimage_set_font_name(Value c, Value v) { return stringimage_set(c, kStringImageFontName, v); }
Value stringimage_set_font_size(Value c, Value v) { return stringimage_set(c, kStringImageFontSize, v); }
Value stringimage_set_font_type(Value c, Value v) { return stringimage_set(c, kStringImageFontType, v); }
// The value is reduced to 16 bits before it is stored, so anything but a small integer becomes 0,
// centred, and getSAligned answers that 0.
Value stringimage_set_s_aligned(Value c, Value n) {
  return stringimage_set(c, kStringImageAligned, make_small(geom_s16(n)));
}
Value stringimage_set_title(Value c, Value s) { return stringimage_set(c, kStringImageTitle, string_checked(c, s)); }
// Drawing only tests this slot against nil, so the 1 is just a mark.
Value stringimage_frame(Value c) { return stringimage_set(c, kStringImageFramed, make_small(1)); }
Value stringimage_unframe(Value c) { return stringimage_set(c, kStringImageFramed, nil); }

constexpr NativeRow kStringImageMethods[] = {
    NATIVE_ROW("init", kSubr1, stringimage_init),
    NATIVE_ROW("draw", kSubr1, stringimage_draw),
    NATIVE_ROW("getFontName", kSubr1, stringimage_get_font_name),
    NATIVE_ROW("getFontSize", kSubr1, stringimage_get_font_size),
    NATIVE_ROW("getFontType", kSubr1, stringimage_get_font_type),
    NATIVE_ROW("getSAligned", kSubr1, stringimage_get_s_aligned),
    NATIVE_ROW("setFontName", kSubr2, stringimage_set_font_name),
    NATIVE_ROW("setFontSize", kSubr2, stringimage_set_font_size),
    NATIVE_ROW("setFontType", kSubr2, stringimage_set_font_type),
    NATIVE_ROW("setSAligned", kSubr2, stringimage_set_s_aligned),
    NATIVE_ROW("setTitle", kSubr2, stringimage_set_title),
    NATIVE_ROW("frame", kSubr1, stringimage_frame),
    NATIVE_ROW("unframe", kSubr1, stringimage_unframe),
};

}  // namespace

std::span<const NativeRow> stringimage_methods() { return kStringImageMethods; }
