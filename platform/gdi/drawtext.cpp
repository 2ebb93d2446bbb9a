// Formatted text: lines broken at line ends and, with word breaking, at
// spaces; aligned in a rectangle; '&' marking the mnemonic to underline;
// tabs expanded; measured instead of drawn with the calculate flag.
#include <cstring>
#include <string>
#include <vector>

#include "platform/gdi/fonts.h"
#include "platform/gdi/raster.h"

namespace plat {
namespace gdi {
namespace {

struct Line {
  std::string text;
  int mnemonic = -1;  // index in text of the underlined character
};

struct Layout {
  RealFont* font = nullptr;
  bool expand_tabs = false;
  int tab_px = 0;
};

// The pen position after one character, tabs moving to the next stop.
int advance_x(const Layout& l, int x, char ch) {
  if (ch == '\t' && l.expand_tabs && l.tab_px > 0) return (x / l.tab_px + 1) * l.tab_px;
  return x + l.font->glyph(static_cast<unsigned char>(ch)).advance;
}

// Width of the first n characters of a line.
int line_width(const Layout& l, const std::string& s, size_t n) {
  int x = 0;
  for (size_t i = 0; i < n && i < s.size() && x < kCoordLimit; ++i) x = advance_x(l, x, s[i]);
  return std::min(x, kCoordLimit);
}

// Strips the '&' marks: "&&" stands for '&', "&x" underlines x.
Line strip_prefixes(const std::string& s, bool prefixes) {
  Line out;
  if (!prefixes) {
    out.text = s;
    return out;
  }
  for (size_t i = 0; i < s.size(); ++i) {
    if (s[i] == '&' && i + 1 < s.size()) {
      ++i;
      if (s[i] != '&') out.mnemonic = static_cast<int>(out.text.size());
    } else if (s[i] == '&') {
      continue;
    }
    out.text += s[i];
  }
  return out;
}

// Greedy word breaking: a line ends at the last space that keeps it inside
// the width; a word wider than the line stays whole.
void wrap(const Layout& l, const Line& para, int max_w, std::vector<Line>* out) {
  const std::string& s = para.text;
  size_t start = 0;
  while (true) {
    size_t end = s.size(), brk = std::string::npos;
    int x = 0;
    for (size_t i = start; i < s.size(); ++i) {
      if (s[i] == ' ' && i > start) brk = i;
      x = std::min(advance_x(l, x, s[i]), kCoordLimit);
      if (x > max_w && brk != std::string::npos) {
        end = brk;
        break;
      }
    }
    Line line{s.substr(start, end - start), -1};
    while (!line.text.empty() && line.text.back() == ' ') line.text.pop_back();
    if (para.mnemonic >= static_cast<int>(start) && para.mnemonic < static_cast<int>(end))
      line.mnemonic = para.mnemonic - static_cast<int>(start);
    out->push_back(line);
    if (end >= s.size()) return;
    start = end;
    while (start < s.size() && s[start] == ' ') ++start;
    if (start >= s.size()) return;
  }
}

std::vector<Line> layout_lines(const Layout& l, const char* text, int len, unsigned fmt, int max_w) {
  std::vector<Line> lines;
  std::string all(text, static_cast<size_t>(len));
  std::vector<std::string> paras;
  if (fmt & DT_SINGLELINE) {
    paras.push_back(all);
  } else {
    size_t i = 0, start = 0;
    for (; i < all.size(); ++i) {
      if (all[i] != '\r' && all[i] != '\n') continue;
      paras.push_back(all.substr(start, i - start));
      if (all[i] == '\r' && i + 1 < all.size() && all[i + 1] == '\n') ++i;
      start = i + 1;
    }
    paras.push_back(all.substr(start));
  }
  for (const std::string& p : paras) {
    Line para = strip_prefixes(p, !(fmt & DT_NOPREFIX));
    if ((fmt & DT_WORDBREAK) && !(fmt & DT_SINGLELINE)) wrap(l, para, max_w, &lines);
    else lines.push_back(para);
  }
  return lines;
}

void draw_line(const Ctx& c, const Layout& l, const Line& line, int x, int top, Rect clip) {
  RealFont& f = *l.font;
  const std::string& s = line.text;
  size_t run = 0;
  for (size_t i = 0; i <= s.size(); ++i) {
    bool tab = i < s.size() && s[i] == '\t' && l.expand_tabs;
    if (i < s.size() && !tab) continue;
    int rx = x + line_width(l, s, run);
    text_run(c, f, rx, top, s.data() + run, static_cast<int>(i - run), clip);
    run = i + 1;
  }
  if (line.mnemonic < 0) return;
  Ctx u = c;
  u.clip = rect_intersect(c.clip, clip);
  int ux = x + line_width(l, s, static_cast<size_t>(line.mnemonic));
  int uw = f.glyph(static_cast<unsigned char>(s[line.mnemonic])).advance;
  int uy = top + f.ascent + f.underline_pos;
  ctx_touch(u, {ux, uy, ux + uw, uy + 1});
  span(u, top + f.ascent + f.underline_pos, ux, ux + uw, c.text_pixel, R2_COPYPEN);
}

}  // namespace
}  // namespace gdi

using namespace gdi;

int gdi_draw_text(uint32_t dc, const char* text, int len, Rect* r, unsigned fmt) {
  Ctx c;
  if (!ctx_resolve(dc, &c) || !r || !text) return 0;
  if (len < 0) len = static_cast<int>(std::strlen(text));
  *r = rect_clamp(*r);
  if (trace_hook) {
    GdiTrace t = trace_record(GdiTraceKind::kDrawText, dc, *c.dc);
    t.text.assign(text, static_cast<size_t>(len));
    t.rect = *r;
    t.format = fmt;
    trace_hook(t);
  }
  Layout l;
  l.font = dc_real_font(*c.dc);
  int tab_chars = 8;
  if (fmt & DT_TABSTOP) {  // the tab size takes the high byte
    tab_chars = (fmt >> 8) & 0xFF;
    fmt &= 0xFF;
  }
  l.expand_tabs = (fmt & DT_EXPANDTABS) != 0;
  l.tab_px = tab_chars * l.font->ave_width;
  std::vector<Line> lines = layout_lines(l, text, len, fmt, r->width());
  int line_h = l.font->height;
  int total = coord_clamp(int64_t{line_h} * static_cast<int64_t>(lines.size()));
  int max_w = 0;
  for (const Line& line : lines) max_w = std::max(max_w, line_width(l, line.text, line.text.size()));
  if (fmt & DT_CALCRECT) {
    bool keep_width = (fmt & DT_WORDBREAK) && lines.size() > 1;
    r->right = keep_width ? std::max(r->right, r->left + max_w) : r->left + max_w;
    r->bottom = r->top + total;
    return total;
  }
  int top = r->top;
  if (fmt & DT_SINGLELINE) {
    if (fmt & DT_VCENTER) top = r->top + (r->height() - line_h) / 2;
    else if (fmt & DT_BOTTOM) top = r->bottom - line_h;
  }
  Rect clip = (fmt & DT_NOCLIP) ? c.clip : rect_offset(*r, c.ox, c.oy);
  for (const Line& line : lines) {
    int w = line_width(l, line.text, line.text.size());
    int x = r->left;
    if (fmt & DT_CENTER) x = r->left + (r->width() - w) / 2;
    else if (fmt & DT_RIGHT) x = r->right - w;
    draw_line(c, l, line, x, top, clip);
    top += line_h;
    if (top > c.clip.bottom - c.oy) break;  // the lines below are out of sight
  }
  return total;
}

}  // namespace plat
