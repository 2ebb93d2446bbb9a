// The "EDIT" class: the model of edit_model.h shown in a window. Changes
// repaint only the lines they touched; the caret is kept in view by
// scrolling whole lines down and thirds of the width across; the window's
// own bars, when it was made with them, follow the text (shown disabled
// while there is nothing to scroll).
#include <algorithm>
#include <map>
#include <memory>

#include "platform/ansi.h"
#include "platform/clipboard.h"
#include "platform/controls/edit_model.h"
#include "platform/controls/internal.h"
#include "platform/controls/style.h"
#include "platform/edit.h"

namespace plat {
namespace ctl {
namespace {

constexpr uint16_t kDragTimer = 0xFFF1;  // repeats the drag while the mouse is past an edge
constexpr uint32_t kDragInterval = 50;
// Longer ranges are scaled down to this by set_bar and back up by from_bar.
constexpr int kBarScale = 32767;  // bar positions are signed words
constexpr int kDefaultTabUnits = 32;  // dialog units: 8 average widths

// One control's state, owned by the map below from WM_CREATE to WM_NCDESTROY. A handler of the
// parent may destroy the window during a notification, so a pointer to this must be fetched again
// after one.
struct Edit {
  EditModel m;
  uint32_t top = 0;  // first line shown
  int xoff = 0;      // pixels scrolled across
  int line_h = 16, avg_w = 8;
  // Indexed by the byte taken as unsigned; filled by measure_font.
  int widths[256] = {};
  std::vector<int> tabs;  // stops in pixels; empty: every 8 average widths
  // The stops as the program gave them, kept so that a new font can turn them into pixels again.
  std::vector<int> tab_units;
  bool vbar = false, hbar = false;
  // -1 when no vertical move is under way; otherwise pixels from the line's start.
  int goal_x = -1;  // the column Up and Down keep
  bool tracking = false;
  // widest and widest_line hold good just while widest_dirty is false. Changes are followed when
  // there is a horizontal bar.
  int widest = 0;
  uint32_t widest_line = 0;
  bool widest_dirty = true;
  // Per bar: largest position, position, disabled. The -1s match no real state, so the first
  // set_bar gets through.
  int bar_state[2][3] = {{-1, -1, -1}, {-1, -1, -1}};  // what the bars were last told
};

std::map<Hwnd, std::unique_ptr<Edit>>& edits() {
  static std::map<Hwnd, std::unique_ptr<Edit>> m;
  return m;
}

Edit* edit(Hwnd h) {
  auto it = edits().find(h);
  return it == edits().end() ? nullptr : it->second.get();
}

bool multiline(Hwnd h) { return (control_style(h) & ES_MULTILINE) != 0; }
bool readonly(Hwnd h) { return (control_style(h) & ES_READONLY) != 0; }
// Both are needed: the state is dropped at WM_NCDESTROY and may be gone while the window still
// counts as one.
bool alive(Hwnd h) { return window_is(h) && edit(h); }

// Positions and lines travel as 16-bit words; -1 means "the current one".
bool is_minus_one(WParam wp) { return wp == 0xFFFF || wp == 0xFFFFFFFF; }

// ---- Layout.

Rect format_rect(Hwnd h) {
  // A client area of 100 by 20 gives 1,0 to 99,20 for many lines and 2,1 to 98,19 for one. The
  // maxima keep a tiny window from giving an inverted rectangle.
  Rect c = window_get_client_rect(h);
  if (multiline(h)) return Rect{1, 0, std::max(1, c.right - 1), c.bottom};
  return Rect{2, 1, std::max(2, c.right - 2), std::max(1, c.bottom - 1)};
}

uint32_t visible_lines(Hwnd h, const Edit& e) {
  if (!multiline(h)) return 1;
  // Counts whole lines: a height of 50 with lines of 16 gives 3. At least 1, so paging and
  // scrolling have something to work with even in a flat window.
  return static_cast<uint32_t>(std::max(1, format_rect(h).height() / e.line_h));
}

// The highest value top may take: 10 lines with 3 visible give 7. The comparison comes first
// because the unsigned subtraction would wrap when the text is shorter than the view.
uint32_t max_top(Hwnd h, const Edit& e) {
  uint32_t vis = visible_lines(h, e);
  return e.m.line_count() > vis ? e.m.line_count() - vis : 0;
}

void measure_font(Hwnd h, Edit& e) {
  ControlDc dc(h);
  TextMetrics tm;
  // If no metrics can be had, the previous ones stay, and line_h and avg_w remain at least 1, as
  // the divisions by them need.
  if (dc.dc() && gdi_text_metrics(dc.dc(), &tm) && tm.height > 0) {
    e.line_h = tm.height;
    e.avg_w = std::max(1, tm.ave_char_width);
    gdi_char_widths(dc.dc(), 0, 255, e.widths);
  }
  e.tabs.clear();
  // Four units make one average width: 32 units at 8 pixels are 64 pixels.
  for (int u : e.tab_units) e.tabs.push_back(u * e.avg_w / 4);
  e.widest_dirty = true;
}

// The answer is greater than x, so a tab moves on even from a stop. A single stop repeats as an
// interval: with 20, x = 25 gives (25 / 20 + 1) * 20 = 40. Past the last of several stops, or with
// none, the default step applies: at 8 pixels a width, 70 goes to 128.
int next_tab(const Edit& e, int x) {
  for (int stop : e.tabs)
    if (stop > x) return stop;
  int step = (e.tabs.size() == 1 ? e.tabs[0] : kDefaultTabUnits * e.avg_w / 4);
  step = std::max(1, step);
  return (x / step + 1) * step;
}

int advance(const Edit& e, int x, char c) {
  return c == '\t' ? next_tab(e, x) : x + e.widths[static_cast<uint8_t>(c)];
}

// Pixels from the line's start to pos.
int x_of(const Edit& e, uint32_t pos) {
  uint32_t line = e.m.line_from_pos(pos);
  std::string_view t = e.m.line_text(line);
  // A position inside the line break counts as the end of the line's text.
  size_t n = std::min<size_t>(pos - e.m.line_start(line), t.size());
  int x = 0;
  for (size_t i = 0; i < n; ++i) x = advance(e, x, t[i]);
  return x;
}

int line_width(const Edit& e, uint32_t line) {
  int x = 0;
  for (char c : e.m.line_text(line)) x = advance(e, x, c);
  return x;
}

// The position on a line nearest to x pixels from its start.
uint32_t pos_at_x(const Edit& e, uint32_t line, int x) {
  std::string_view t = e.m.line_text(line);
  int cur = 0;
  for (size_t i = 0; i < t.size(); ++i) {
    int next = advance(e, cur, t[i]);
    // The middle of a character decides. One that spans 10 to 18 has its middle at 14: x = 13
    // gives the position before it, x = 14 goes on to the next.
    if (x < (cur + next + 1) / 2) return e.m.line_start(line) + static_cast<uint32_t>(i);
    cur = next;
  }
  return e.m.line_end(line);
}

uint32_t pos_at_point(Hwnd h, const Edit& e, Point p) {
  Rect r = format_rect(h);
  // Above the text the row is set to -1 outright, because -3 / 16 rounds to 0 and would name the
  // first visible line.
  int64_t row = p.y >= r.top ? (p.y - r.top) / e.line_h : -1;
  int64_t line = std::clamp<int64_t>(static_cast<int64_t>(e.top) + row, 0, e.m.line_count() - 1);
  return pos_at_x(e, static_cast<uint32_t>(line), p.x - r.left + e.xoff);
}

// ---- The widest line, for the horizontal bar; kept up as lines change.

void widest_rescan(Edit& e) {
  e.widest = 0;
  e.widest_line = 0;
  for (uint32_t i = 0; i < e.m.line_count(); ++i) {
    int w = line_width(e, i);
    if (w > e.widest) e.widest = w, e.widest_line = i;
  }
  e.widest_dirty = false;
}

// The lines a change touched are measured again; when the widest line
// itself shrank or moved, the next question rescans.
void widest_follow(Edit& e, const EditModel::Damage& d, int64_t lines_added) {
  // Once dirty, hscroll_max measures every line anyway, so nothing needs following.
  if (e.widest_dirty || !d.any) return;
  // The widest line was edited in place. If it kept or gained width it is still the widest; if it
  // shrank, another line may now be, which needs a full scan.
  if (e.widest_line == d.first_line && !d.lines_moved) {
    int w = line_width(e, d.first_line);
    if (w >= e.widest) e.widest = w;
    else e.widest_dirty = true;
    return;
  }
  // Lines were added or removed at or above the widest one, so its index may no longer name it.
  if (e.widest_line >= d.first_line && d.lines_moved) {
    e.widest_dirty = true;
    return;
  }
  uint32_t last = d.first_line + static_cast<uint32_t>(std::max<int64_t>(0, lines_added));
  for (uint32_t i = d.first_line; i <= last && i < e.m.line_count(); ++i) {
    int w = line_width(e, i);
    if (w > e.widest) e.widest = w, e.widest_line = i;
  }
}

// ---- Bars.

void set_bar(Hwnd h, Edit& e, int bar, int max, int pos) {
  int range = std::max(0, max);
  // A range of 65534 at position 32767 is shown as 32767 * 32767 / 65534 = 16383. The product is
  // taken in 64 bits because it can outgrow an int.
  int shown = range > kBarScale ? static_cast<int>(int64_t{pos} * kBarScale / range) : pos;
  int most = std::min(range, kBarScale);
  int want[3] = {most, shown, range == 0};
  // Typing asks for the bars at each change; telling them just what differs spares needless
  // drawing.
  if (std::equal(want, want + 3, e.bar_state[bar])) return;
  std::copy(want, want + 3, e.bar_state[bar]);
  scroll_set_state_shown(h, bar, 0, most, shown, range == 0);
}

// From a bar position back to lines or pixels.
int from_bar(int max, int shown) {
  // Rounds down, so a scaled position may come back slightly lower, but the end of the bar gives
  // exactly max.
  return max > kBarScale ? static_cast<int>(int64_t{shown} * max / kBarScale) : shown;
}

int hscroll_max(Hwnd h, Edit& e) {
  if (e.widest_dirty) widest_rescan(e);
  // One average width beyond the widest line leaves room for the caret after its last character.
  return std::max(0, e.widest + e.avg_w - format_rect(h).width());
}

void update_bars(Hwnd h) {
  Edit* e = edit(h);
  if (!e) return;
  if (e->vbar) set_bar(h, *e, SB_VERT, static_cast<int>(max_top(h, *e)), static_cast<int>(e->top));
  // Setting the first bar may run window messages, so the state is looked up again before the
  // second.
  if ((e = edit(h)) && e->hbar) set_bar(h, *e, SB_HORZ, hscroll_max(h, *e), e->xoff);
}

// ---- Drawing.

void invalidate_lines(Hwnd h, const Edit& e, uint32_t first, uint32_t last) {
  // last may be UINT32_MAX for "to the bottom", which is why the rows are worked out in 64 bits
  // and then cut to the client area.
  if (last < e.top) return;
  Rect c = window_get_client_rect(h), f = format_rect(h);
  uint32_t from = std::max(first, e.top);
  int64_t y0 = f.top + static_cast<int64_t>(from - e.top) * e.line_h;
  int64_t y1 = f.top + (static_cast<int64_t>(last) - e.top + 1) * e.line_h;
  if (y0 >= c.bottom) return;
  Rect r{0, static_cast<int>(y0), c.right, static_cast<int>(std::min<int64_t>(y1, c.bottom))};
  if (last == UINT32_MAX || !multiline(h)) r.bottom = c.bottom;
  // A single line has a margin above and below the text, and it is repainted too.
  if (!multiline(h)) r.top = 0;
  window_invalidate(h, &r, false);
}

bool selection_shown(Hwnd h, const Edit& e) {
  // Without the focus the selection is hidden unless ES_NOHIDESEL asks for it, so on_focus must
  // repaint these lines.
  return e.m.has_selection() && (window_get_focus() == h || (control_style(h) & ES_NOHIDESEL));
}

// One line: runs of bytes between tabs and selection edges, each drawn at
// its own place; the highlight fills behind the selected ones.
void paint_line(uint32_t dc, const Edit& e, uint32_t line, int left, int y, int right, uint32_t s0,
                uint32_t s1, ColorRef text, ColorRef sel_text) {
  std::string_view t = e.m.line_text(line);
  uint32_t base = e.m.line_start(line);
  // An empty range, such as the 0,0 passed when the selection is hidden, selects nothing.
  auto in_sel = [&](size_t i) { return base + i >= s0 && base + i < s1; };
  auto fill = [&](int x0, int x1) {
    gdi_fill_rect(dc, Rect{left + x0, y, left + x1, y + e.line_h}, style_sys_brush(COLOR_HIGHLIGHT));
  };
  int x = 0;
  size_t i = 0;
  // The walk starts at the line's first byte even when scrolled across, because tab stops depend
  // on the x reached so far; it ends at the right edge.
  while (i < t.size() && left + x < right) {
    bool sel = in_sel(i);
    if (t[i] == '\t') {
      int next = next_tab(e, x);
      if (sel) fill(x, next);
      x = next;
      ++i;
      continue;
    }
    size_t j = i;
    int x_end = x;
    while (j < t.size() && t[j] != '\t' && in_sel(j) == sel && left + x_end < right)
      x_end += e.widths[static_cast<uint8_t>(t[j++])];
    // Runs wholly left of the window are measured but not drawn.
    if (left + x_end > 0) {
      if (sel) fill(x, x_end);
      gdi_set_text_color(dc, sel ? sel_text : text);
      gdi_text_out(dc, left + x, y, t.data() + i, static_cast<int>(j - i));
    }
    x = x_end;
    i = j;
  }
}

void paint(Hwnd h, uint32_t dc, Rect area) {
  Edit* e = edit(h);
  if (!e) return;
  FontScope font(dc, h);
  uint32_t brush = control_color(h, dc, CTLCOLOR_EDIT);
  // Asking for the colour sent the parent a message, after which the control may be gone.
  if (!(e = edit(h))) return;
  // A disabled control is gray whatever the parent chose; otherwise the colour the parent set on
  // the dc is read back.
  ColorRef text = control_disabled(h) ? gdi_sys_color(COLOR_GRAYTEXT) : gdi_get_text_color(dc);
  Rect c = window_get_client_rect(h), f = format_rect(h);
  // The background is filled before the clip shrinks to the text area, so the margins are covered
  // as well.
  gdi_fill_rect(dc, rect_intersect(area, c), brush);
  gdi_dc_intersect_clip(dc, f);
  gdi_set_bk_mode(dc, TRANSPARENT);
  bool sel = selection_shown(h, *e);
  uint32_t s0 = sel ? e->m.sel_start() : 0, s1 = sel ? e->m.sel_end() : 0;
  ColorRef sel_text = gdi_sys_color(COLOR_HIGHLIGHTTEXT);
  for (uint32_t line = e->top; line < e->m.line_count(); ++line) {
    int y = f.top + static_cast<int>(line - e->top) * e->line_h;
    if (y >= area.bottom || y >= f.bottom) break;
    if (y + e->line_h <= area.top) continue;
    paint_line(dc, *e, line, f.left - e->xoff, y, f.right, s0, s1, text, sel_text);
  }
}

void place_caret(Hwnd h) {
  Edit* e = edit(h);
  if (!e || caret_owner() != h) return;
  Rect f = format_rect(h);
  uint32_t line = e->m.line_from_pos(e->m.caret());
  int64_t row = static_cast<int64_t>(line) - e->top;
  // A caret above the view is parked just outside the window. Far below it, the row is capped at
  // 10000 to keep the product within an int.
  int y = row < 0 ? -e->line_h - 1 : f.top + static_cast<int>(std::min<int64_t>(row, 10000)) * e->line_h;
  caret_set_pos(f.left + x_of(*e, e->m.caret()) - e->xoff, y);
}

// ---- Scrolling.

void set_view(Hwnd h, uint32_t top, int xoff) {
  Edit* e = edit(h);
  // Callers may pass a top past the end. xoff is held at 0 from below but has no upper limit here,
  // as the caret may need a view beyond the widest line.
  top = std::min(top, max_top(h, *e));
  xoff = std::max(0, xoff);
  if (top == e->top && xoff == e->xoff) return;
  e->top = top;
  e->xoff = xoff;
  window_invalidate(h, nullptr, false);
  update_bars(h);
  place_caret(h);
}

void scroll_to_caret(Hwnd h) {
  Edit* e = edit(h);
  uint32_t line = e->m.line_from_pos(e->m.caret());
  uint32_t vis = visible_lines(h, *e), top = e->top;
  if (line < top) top = line;
  else if (line >= top + vis) top = line - vis + 1;
  int width = format_rect(h).width(), cx = x_of(*e, e->m.caret()), xoff = e->xoff;
  // Going across, a third of the width is added so that typing at the edge does not scroll with
  // each character: at width 300 and caret x 300, xoff goes from 0 to 100.
  if (cx < xoff) xoff = std::max(0, cx - width / 3);
  else if (cx >= xoff + width) xoff = cx - width + width / 3;
  set_view(h, top, xoff);
}

// ---- Changes: shown, then told to the parent.

void selection_moved(Hwnd h, uint32_t old0, uint32_t old1, bool scroll) {
  Edit* e = edit(h);
  if (scroll) scroll_to_caret(h);
  if (!(e = edit(h))) return;
  // The old and new selections are repainted as one span of lines, which covers both what lost the
  // highlight and what gained it.
  uint32_t a = std::min(old0, e->m.sel_start()), b = std::max(old1, e->m.sel_end());
  if (old0 != e->m.sel_start() || old1 != e->m.sel_end())
    invalidate_lines(h, *e, e->m.line_from_pos(a), e->m.line_from_pos(b));
  place_caret(h);
}

// The new selection is on the screen when this returns, so a program may
// show it for a moment (a matching parenthesis) without going back to the
// message loop.
void select(Hwnd h, uint32_t anchor, uint32_t caret, bool scroll = true) {
  Edit* e = edit(h);
  uint32_t s0 = e->m.sel_start(), s1 = e->m.sel_end();
  e->m.set_selection(anchor, caret);
  selection_moved(h, s0, s1, scroll);
  if (alive(h)) window_update(h);
}

// Shows what a model change touched. EN_UPDATE goes out before anything is drawn and EN_CHANGE
// once the new text is on the screen. Either handler may destroy the control, so each is followed
// by a check. fits false adds EN_MAXTEXT, even when nothing changed.
void changed(Hwnd h, bool fits, uint32_t lines_before) {
  Edit* e = edit(h);
  EditModel::Damage d = e->m.take_damage();
  if (d.any) {
    // Negative when the change removed lines.
    int64_t added = static_cast<int64_t>(e->m.line_count()) - lines_before;
    if (e->hbar) widest_follow(*e, d, added);
    e->goal_x = -1;
    control_notify(h, EN_UPDATE);
    if (!alive(h)) return;
    e = edit(h);
    invalidate_lines(h, *e, d.first_line, d.lines_moved ? UINT32_MAX : d.first_line);
    // After a deletion the view may lie past the end of the text and is pulled back.
    if (e->top > max_top(h, *e)) set_view(h, max_top(h, *e), e->xoff);
    update_bars(h);
    if (!alive(h)) return;
    scroll_to_caret(h);
    place_caret(h);
    window_update(h);
    if (!alive(h)) return;
    control_notify(h, EN_CHANGE);
    if (!alive(h)) return;
  }
  if (!fits) control_notify(h, EN_MAXTEXT);
}

// Runs a change of the model and shows it.
template <class F>
bool change(Hwnd h, F&& f) {
  Edit* e = edit(h);
  // Counted before f runs, since changed compares it with the count afterwards. f answers whether
  // the whole change went in; false makes changed send EN_MAXTEXT.
  uint32_t lines = e->m.line_count();
  bool fits = f(e->m);
  changed(h, fits, lines);
  return fits;
}

std::string cased(Hwnd h, std::string s) {
  uint32_t style = control_style(h);
  for (char& c : s) {
    uint8_t b = static_cast<uint8_t>(c);
    if (style & ES_UPPERCASE) c = static_cast<char>(ansi_upper(b));
    else if (style & ES_LOWERCASE) c = static_cast<char>(ansi_lower(b));
  }
  return s;
}

// x is where the text starts on its line, which matters because tab widths depend on it.
int text_width(const Edit& e, std::string_view t, int x = 0) {
  for (char c : t) x = advance(e, x, c);
  return x;
}

// What of `text` a control that does not scroll can show: a single line
// without ES_AUTOHSCROLL takes what fits its width, many lines without
// ES_AUTOVSCROLL only the lines that fit its height. One line takes no
// line break at all.
std::string_view what_fits(Hwnd h, const Edit& e, std::string_view text) {
  uint32_t style = control_style(h);
  const EditModel& m = e.m;
  if (!multiline(h)) {
    text = text.substr(0, text.find_first_of("\r\n"));
    if (style & ES_AUTOHSCROLL) return text;
    std::string_view all = m.text();
    // The selection is about to be replaced, so just the text on either side takes room. With a
    // width of 100, a tail of 20 and a head of 50, room is 80, and characters of 8 reach 58, 66,
    // 74, 82: three fit.
    int room = format_rect(h).width() - text_width(e, all.substr(m.sel_end()));
    int x = text_width(e, all.substr(0, m.sel_start()));
    size_t n = 0;
    while (n < text.size() && (x = advance(e, x, text[n])) <= room) ++n;
    return text.substr(0, n);
  }
  if (style & ES_AUTOVSCROLL) return text;
  uint32_t kept = m.line_count() - (m.line_from_pos(m.sel_end()) - m.line_from_pos(m.sel_start()));
  uint32_t vis = visible_lines(h, e);
  int64_t more = int64_t{vis} - kept;  // line breaks that may still come
  for (size_t i = 0; i < text.size(); ++i) {
    // more is counted down at line breaks alone, because the test before it ends the condition for
    // other bytes.
    if (text[i] != '\n' || more-- > 0) continue;
    // The cut falls before the CR of a CR LF pair, so no lone CR is left behind.
    return text.substr(0, (i > 0 && text[i - 1] == '\r') ? i - 1 : i);
  }
  return text;
}

void insert(Hwnd h, std::string_view text, EditModel::Kind kind) {
  std::string_view piece = what_fits(h, *edit(h), text);
  // False when the model refused some of it or what_fits had already shortened it, so in both
  // cases the parent hears EN_MAXTEXT.
  change(h, [&](EditModel& m) { return m.replace_selection(piece, kind) && piece.size() == text.size(); });
}

// ---- The clipboard.

bool copy(Hwnd h) {
  Edit* e = edit(h);
  // Without a selection the clipboard is left as it was.
  if (!e->m.has_selection() || !clipboard_open(h)) return false;
  clipboard_empty();
  clipboard_set_text(e->m.selected());
  clipboard_close();
  return true;
}

void clear(Hwnd h) {
  if (readonly(h) || !edit(h)->m.has_selection()) return;
  change(h, [](EditModel& m) { return m.delete_back(); });
}

void cut(Hwnd h) {
  if (readonly(h)) return;
  // If the clipboard could not be opened the text stays, so a failed cut loses nothing.
  if (copy(h) && alive(h)) clear(h);
}

// Text from elsewhere may end its lines with LF alone.
std::string with_crlf(std::string_view s) {
  std::string out;
  out.reserve(s.size());
  for (size_t i = 0; i < s.size(); ++i) {
    // "a\nb\r\n" becomes "a\r\nb\r\n": a LF that already has its CR is left alone.
    if (s[i] == '\n' && (i == 0 || s[i - 1] != '\r')) out += '\r';
    out += s[i];
  }
  return out;
}

void paste(Hwnd h) {
  if (readonly(h) || !clipboard_open(h)) return;
  std::optional<std::string> text = clipboard_get_text();
  // Closed before inserting, since the insertion runs the parent's handlers, which may want the
  // clipboard themselves.
  clipboard_close();
  if (text && alive(h)) insert(h, cased(h, with_crlf(*text)), EditModel::Kind::other);
}

void undo(Hwnd h) {
  if (readonly(h)) return;
  change(h, [](EditModel& m) {
    m.undo();
    return true;
  });
}

// ---- Keys.

uint32_t line_move(Edit& e, int64_t lines) {
  uint32_t pos = e.m.caret();
  if (e.goal_x < 0) e.goal_x = x_of(e, pos);
  int64_t line = std::clamp<int64_t>(int64_t{e.m.line_from_pos(pos)} + lines, 0, e.m.line_count() - 1);
  return pos_at_x(e, static_cast<uint32_t>(line), e.goal_x);
}

// Where a navigation key takes the caret; false for other keys.
bool key_target(Hwnd h, Edit& e, WParam vk, bool ctrl, uint32_t* to) {
  EditModel& m = e.m;
  uint32_t c = m.caret();
  bool multi = multiline(h);
  // One line less than the view, so a page keeps a line of the last one in sight.
  int64_t page = std::max<int64_t>(1, int64_t{visible_lines(h, e)} - 1);
  switch (vk) {
    case VK_LEFT: *to = ctrl ? m.word_left(c) : m.prev_pos(c); return true;
    case VK_RIGHT: *to = ctrl ? m.word_right(c) : m.next_pos(c); return true;
    // With a single line, Up and Down act as Left and Right.
    case VK_UP: *to = multi ? line_move(e, -1) : m.prev_pos(c); return true;
    case VK_DOWN: *to = multi ? line_move(e, 1) : m.next_pos(c); return true;
    case VK_PRIOR: *to = multi ? line_move(e, -page) : c; return true;
    case VK_NEXT: *to = multi ? line_move(e, page) : c; return true;
    case VK_HOME: *to = ctrl ? 0 : m.line_start(m.line_from_pos(c)); return true;
    case VK_END: *to = ctrl ? m.length() : m.line_end(m.line_from_pos(c)); return true;
    default: return false;
  }
}

LResult on_key(Hwnd h, WParam vk, LParam lp) {
  Edit* e = edit(h);
  bool shift = key_state(VK_SHIFT) < 0, ctrl = key_state(VK_CONTROL) < 0;
  uint32_t to = 0;
  if (key_target(h, *e, vk, ctrl, &to)) {
    bool vertical = vk == VK_UP || vk == VK_DOWN || vk == VK_PRIOR || vk == VK_NEXT;
    // key_target may just have set the column; it is saved here and put back after the selection.
    // A horizontal key clears it.
    int goal = e->goal_x;
    uint32_t top = e->top;
    if (vk == VK_PRIOR || vk == VK_NEXT) {
      int64_t page = std::max<int64_t>(1, int64_t{visible_lines(h, *e)} - 1);
      // The view moves by the same page as the caret, so the caret stays on its row where the text
      // allows; set_view limits the lower end.
      int64_t t = std::max<int64_t>(0, int64_t{top} + (vk == VK_PRIOR ? -page : page));
      set_view(h, static_cast<uint32_t>(t), e->xoff);
    }
    // With Shift the anchor stays and the selection stretches; without it both ends go to the new
    // place.
    select(h, shift ? e->m.anchor() : to, to);
    if ((e = edit(h))) e->goal_x = vertical ? goal : -1;
    return 0;
  }
  switch (vk) {
    case VK_DELETE:
      if (shift) cut(h);
      else if (!readonly(h)) change(h, [](EditModel& m) { return m.delete_forward(EditModel::Kind::typing); });
      return 0;
    case VK_INSERT:
      if (ctrl) copy(h);
      else if (shift) paste(h);
      return 0;
    default:
      return window_def_proc(h, WM_KEYDOWN, vk, lp);
  }
}

LResult on_char(Hwnd h, WParam wp) {
  uint8_t ch = static_cast<uint8_t>(wp);
  if (readonly(h)) return 0;
  bool multi = multiline(h);
  using K = EditModel::Kind;
  if (ch == '\b') {
    change(h, [](EditModel& m) { return m.delete_back(K::typing); });
    return 0;
  }
  if (ch == '\r' || ch == '\n') {
    // Both CR and LF from the keyboard become a CR LF pair, the line end the text uses.
    if (multi) insert(h, "\r\n", K::typing);
    return 0;
  }
  if (ch == '\t') {
    if (multi) insert(h, "\t", K::typing);
    return 0;
  }
  // Control combinations arrive as codes below 0x20 and must not enter the text.
  if (ch < 0x20 || ch == 0x7F) return 0;
  insert(h, cased(h, std::string(1, static_cast<char>(ch))), K::typing);
  return 0;
}

// ---- Mouse.

LResult on_press(Hwnd h, WParam wp, LParam lp) {
  if (window_get_focus() != h) window_set_focus(h);
  if (!alive(h)) return 0;
  Edit* e = edit(h);
  uint32_t pos = pos_at_point(h, *e, Point{lparam_x(lp), lparam_y(lp)});
  // A Shift click extends the selection from its old anchor.
  select(h, (wp & MK_SHIFT) ? e->m.anchor() : pos, pos);
  if (!alive(h)) return 0;
  // A press replayed after its button went up places the caret, no more.
  if (key_async_state(VK_LBUTTON) >= 0) return 0;
  edit(h)->tracking = true;
  window_set_capture(h);
  return 0;
}

// Past an edge the view moves a line (or a third of the width) a step.
void drag_to(Hwnd h, Point p) {
  Edit* e = edit(h);
  Rect f = format_rect(h);
  bool past = p.y < f.top || p.y >= f.bottom || p.x < f.left || p.x >= f.right;
  // One line per call: the mouse moves and the timer set below supply the steps.
  if (p.y < f.top && e->top > 0) set_view(h, e->top - 1, e->xoff);
  else if (p.y >= f.bottom) set_view(h, e->top + 1, e->xoff);
  if (!alive(h)) return;
  int rows = static_cast<int>(visible_lines(h, *e));
  // Held to the visible rows so that the selection does not scroll down a second time. x is left
  // as it is, so a drag past the side makes scroll_to_caret shift the view across.
  p.y = std::clamp(p.y, f.top, f.top + rows * e->line_h - 1);
  select(h, e->m.anchor(), pos_at_point(h, *e, p));
  if (!alive(h)) return;
  // Mouse moves stop when the pointer rests, so while it is past an edge the timer repeats the
  // drag with the current cursor position.
  if (past) timer_set(h, kDragTimer, kDragInterval);
  else timer_kill(h, kDragTimer);
}

LResult on_drag(Hwnd h, LParam lp) {
  Edit* e = edit(h);
  if (e->tracking) drag_to(h, Point{lparam_x(lp), lparam_y(lp)});
  return 0;
}

LResult on_release(Hwnd h) {
  Edit* e = edit(h);
  // WM_CANCELMODE comes here too, possibly with no drag under way.
  if (!e->tracking) return 0;
  e->tracking = false;
  timer_kill(h, kDragTimer);
  if (window_get_capture() == h) window_release_capture();
  return 0;
}

LResult on_double_click(Hwnd h, LParam lp) {
  if (window_get_focus() != h) window_set_focus(h);
  if (!alive(h)) return 0;
  Edit* e = edit(h);
  uint32_t s = 0, t = 0;
  e->m.word_at(pos_at_point(h, *e, Point{lparam_x(lp), lparam_y(lp)}), &s, &t);
  select(h, s, t);
  return 0;
}

// ---- Bars.

LResult on_scroll(Hwnd h, bool vertical, WParam wp, LParam lp) {
  // The parent is told before the view moves.
  control_notify(h, vertical ? EN_VSCROLL : EN_HSCROLL);
  if (!alive(h)) return 0;
  Edit* e = edit(h);
  int64_t page = vertical ? std::max<int64_t>(1, int64_t{visible_lines(h, *e)} - 1)
                          : std::max(1, format_rect(h).width() - e->avg_w);
  int64_t step = vertical ? 1 : e->avg_w;
  int64_t most = vertical ? max_top(h, *e) : hscroll_max(h, *e);
  int64_t at = vertical ? int64_t{e->top} : e->xoff;
  switch (wp & 0xFFFF) {
    case SB_LINEUP: at -= step; break;
    case SB_LINEDOWN: at += step; break;
    case SB_PAGEUP: at -= page; break;
    case SB_PAGEDOWN: at += page; break;
    case SB_THUMBTRACK:
    // The thumb's position is in the bar's scale and is turned back into lines or pixels.
    case SB_THUMBPOSITION: at = from_bar(static_cast<int>(most), static_cast<int16_t>(lparam_lo(lp))); break;
    case SB_TOP: at = 0; break;
    case SB_BOTTOM: at = most; break;
    default: return 0;
  }
  // Following the caret may have taken xoff beyond most. Counting the present xoff in the limit
  // keeps a scroll to the right from jumping back to the left.
  at = std::clamp<int64_t>(at, 0, std::max<int64_t>(0, vertical ? most : std::max<int64_t>(most, e->xoff)));
  if (vertical) set_view(h, static_cast<uint32_t>(at), e->xoff);
  else set_view(h, e->top, static_cast<int>(at));
  return 0;
}

LResult line_scroll(Hwnd h, LParam lp) {
  if (!multiline(h)) return 0;
  Edit* e = edit(h);
  // Both words are signed: the low one counts lines, the high one average widths, and negative
  // values go up or left.
  int64_t top = std::max<int64_t>(0, int64_t{e->top} + static_cast<int16_t>(lparam_lo(lp)));
  int xoff = e->xoff + static_cast<int16_t>(lparam_hi(lp)) * e->avg_w;
  set_view(h, static_cast<uint32_t>(std::min<int64_t>(top, UINT32_MAX)), xoff);
  return 1;
}

// ---- Focus.

LResult on_focus(Hwnd h, bool gained) {
  Edit* e = edit(h);
  if (gained) {
    caret_create(h, 0, system_metric(SM_CXBORDER), e->line_h);
    place_caret(h);
    caret_show(h);
  } else if (caret_owner() == h) {
    caret_destroy();
  }
  // The highlight comes and goes with the focus, so its lines are painted again; with ES_NOHIDESEL
  // nothing changes.
  if (e->m.has_selection() && !(control_style(h) & ES_NOHIDESEL))
    invalidate_lines(h, *e, e->m.line_from_pos(e->m.sel_start()), e->m.line_from_pos(e->m.sel_end()));
  control_notify(h, gained ? EN_SETFOCUS : EN_KILLFOCUS);
  return 0;
}

void refont(Hwnd h) {
  Edit* e = edit(h);
  measure_font(h, *e);
  if (caret_owner() == h) {
    // The caret's height is fixed when it is created, so a new font needs a new caret.
    caret_destroy();
    caret_create(h, 0, system_metric(SM_CXBORDER), e->line_h);
    caret_show(h);
  }
  // Spoils the remembered states, so update_bars tells both bars again even if their numbers come
  // out the same.
  e->bar_state[0][0] = e->bar_state[1][0] = -1;
  set_view(h, std::min(e->top, max_top(h, *e)), e->xoff);
  update_bars(h);
  if (alive(h)) place_caret(h);
}

// ---- Messages.

LResult get_line(const Edit& e, WParam line, LParam lp) {
  auto* buf = reinterpret_cast<uint8_t*>(lp);
  if (!buf || line >= e.m.line_count()) return 0;
  // The buffer's first two bytes give its size, low byte first, and must be read before the text
  // overwrites them: 0x50, 0x00 allows 80 bytes. No NUL is added; the answer is the count.
  size_t room = buf[0] | (buf[1] << 8);
  std::string_view t = e.m.line_text(static_cast<uint32_t>(line));
  size_t n = std::min(room, t.size());
  std::copy_n(t.data(), n, buf);
  return static_cast<LResult>(n);
}

LResult line_length(const Edit& e, WParam wp) {
  const EditModel& m = e.m;
  if (!is_minus_one(wp)) return m.line_length(m.line_from_pos(static_cast<uint32_t>(wp)));
  if (!m.has_selection()) return m.line_length(m.line_from_pos(m.caret()));
  uint32_t first = m.line_from_pos(m.sel_start()), last = m.line_from_pos(m.sel_end());
  // For "the current one" with a selection, counts the unselected bytes on the lines it touches.
  // In "hello world" with 2 to 5 selected, that is 2 + 6 = 8. The min covers a selection that ends
  // inside the line break.
  return (m.sel_start() - m.line_start(first)) + (m.line_end(last) - std::min(m.sel_end(), m.line_end(last)));
}

void set_tabs(Hwnd h, WParam count, LParam lp) {
  Edit* e = edit(h);
  e->tab_units.clear();
  const int* stops = reinterpret_cast<const int*>(lp);
  if (count == 1 && stops) e->tab_units.push_back(stops[0]);
  // No stops brings back the default; a single one, taken above, becomes a repeating interval.
  for (WParam i = 0; count > 1 && stops && i < count; ++i) e->tab_units.push_back(stops[i]);
  measure_font(h, *e);
  window_invalidate(h, nullptr, false);
  update_bars(h);
  place_caret(h);
}

bool set_text(Hwnd h, std::string_view text) {
  Edit* e = edit(h);
  uint32_t lines = e->m.line_count();
  // A refused text leaves the view and the selection's display untouched.
  if (!e->m.set_text(text)) return false;
  e->top = 0;
  e->xoff = 0;
  e->widest_dirty = true;
  window_invalidate(h, nullptr, false);
  // true keeps EN_MAXTEXT from being sent.
  changed(h, true, lines);
  return true;
}

LResult get_text(const Edit& e, WParam size, LParam lp) {
  char* buf = reinterpret_cast<char*>(lp);
  if (!buf || size == 0) return 0;
  // size counts the NUL: with 5, "hello" is copied as "hell" and the answer is 4.
  size_t n = std::min<size_t>(size - 1, e.m.length());
  std::copy_n(e.m.text().data(), n, buf);
  buf[n] = '\0';
  return static_cast<LResult>(n);
}

LResult set_sel_message(Hwnd h, WParam wp, LParam lp) {
  Edit* e = edit(h);
  uint32_t start = lparam_lo(lp), end = lparam_hi(lp);
  // A start of 0xFFFF drops the selection. An end of 0xFFFF means the end of the text, so 0 and
  // 0xFFFF select everything. A wp of 0 lets the view follow.
  if (start == 0xFFFF) start = end = e->m.caret();  // no selection, the caret stays
  else if (end == 0xFFFF) end = e->m.length();
  select(h, start, end, wp == 0);
  return 1;
}

LResult edit_message(Hwnd h, uint32_t msg, WParam wp, LParam lp) {
  Edit* e = edit(h);
  EditModel& m = e->m;
  switch (msg) {
    case EM_GETSEL: return make_lparam(static_cast<uint16_t>(m.sel_start()), static_cast<uint16_t>(m.sel_end()));
    case EM_SETSEL: return set_sel_message(h, wp, lp);
    case EM_GETRECT:
      if (Rect* r = reinterpret_cast<Rect*>(lp)) *r = format_rect(h);
      return 0;
    case EM_LINESCROLL: return line_scroll(h, lp);
    case EM_GETMODIFY: return m.modified();
    case EM_SETMODIFY: m.set_modified(wp != 0); return 0;
    case EM_GETLINECOUNT: return m.line_count();
    case EM_LINEINDEX: {
      uint32_t line = is_minus_one(wp) ? m.line_from_pos(m.caret()) : static_cast<uint32_t>(wp);
      return line < m.line_count() ? LResult{m.line_start(line)} : -1;
    }
    case EM_GETHANDLE: return static_cast<LResult>(h);
    case EM_LINELENGTH: return line_length(*e, wp);
    case EM_REPLACESEL:
      insert(h, lp ? reinterpret_cast<const char*>(lp) : "", EditModel::Kind::other);
      return 0;
    case EM_GETLINE: return get_line(*e, wp, lp);
    case EM_LIMITTEXT: m.set_limit(static_cast<uint32_t>(wp)); return 0;
    case EM_CANUNDO: return m.can_undo();
    case EM_UNDO: {
      // Asked before the undo, which can change what can_undo answers.
      bool could = m.can_undo() && !readonly(h);
      undo(h);
      return could;
    }
    case EM_LINEFROMCHAR:
      return m.line_from_pos(is_minus_one(wp) ? m.sel_start() : static_cast<uint32_t>(wp));
    case EM_SETTABSTOPS: set_tabs(h, wp, lp); return 1;
    case EM_EMPTYUNDOBUFFER: m.empty_undo(); return 0;
    // With a single line the answer is the first visible position instead of a line number.
    case EM_GETFIRSTVISIBLELINE: return multiline(h) ? LResult{e->top} : LResult{pos_at_x(*e, 0, e->xoff)};
    case EM_SETREADONLY: {
      uint32_t style = control_style(h);
      window_set_long(h, GWL_STYLE, static_cast<LParam>(wp ? style | ES_READONLY : style & ~ES_READONLY));
      return 1;
    }
    default: return 0;
  }
}

// In a dialog, a multi-line control takes every key but Escape, and Enter
// only with ES_WANTRETURN (else Enter is the default button's).
LResult dialog_code(Hwnd h, const Msg* m) {
  LResult code = DLGC_HASSETSEL | DLGC_WANTCHARS | DLGC_WANTARROWS;
  if (!multiline(h)) return code;
  // Without a message the question is a general one, and many lines claim all keys.
  bool key = m && m->message == WM_KEYDOWN;
  if (key && m->wparam == VK_ESCAPE) return code;
  if (key && m->wparam == VK_RETURN && !(control_style(h) & ES_WANTRETURN)) return code;
  return code | DLGC_WANTALLKEYS;
}

LResult on_create(Hwnd h, LParam lp) {
  auto e = std::make_unique<Edit>();
  uint32_t style = control_style(h);
  e->vbar = (style & WS_VSCROLL) != 0;
  e->hbar = (style & WS_HSCROLL) != 0;
  const auto* cs = reinterpret_cast<const CreateStruct*>(lp);
  if (cs && cs->name) e->m.set_text(cs->name);
  // The initial text goes straight into the model. Its damage is discarded so that the first real
  // edit does not report it, and the parent hears no change.
  e->m.take_damage();
  // Stored before the bars are updated, because update_bars finds the state through the handle.
  edits()[h] = std::move(e);
  measure_font(h, *edit(h));
  update_bars(h);
  return 0;
}

LResult text_message(Hwnd h, uint32_t msg, WParam wp, LParam lp, bool* handled) {
  Edit* e = edit(h);
  *handled = true;
  switch (msg) {
    case WM_SETTEXT: return set_text(h, lp ? reinterpret_cast<const char*>(lp) : "");
    case WM_GETTEXT: return get_text(*e, wp, lp);
    case WM_GETTEXTLENGTH: return e->m.length();
    case WM_CUT: cut(h); return 0;
    case WM_COPY: copy(h); return 0;
    case WM_PASTE: paste(h); return 0;
    case WM_CLEAR: clear(h); return 0;
    case WM_UNDO: return edit_message(h, EM_UNDO, 0, 0);
    default: *handled = false; return 0;
  }
}

LResult edit_proc(Hwnd h, uint32_t msg, WParam wp, LParam lp) {
  LResult r = 0;
  if (control_common_message(h, msg, wp, lp, &r)) {
    // WM_SETFONT may come before WM_CREATE has made the state; on_create then measures the font
    // itself.
    if (msg == WM_SETFONT && edit(h)) refont(h);
    return r;
  }
  if (msg == WM_CREATE) return on_create(h, lp);
  if (msg == WM_NCDESTROY) {
    if (caret_owner() == h) caret_destroy();
    edits().erase(h);
    return window_def_proc(h, msg, wp, lp);
  }
  // Messages before WM_CREATE and after WM_NCDESTROY find no state and take the default path.
  if (!edit(h)) return window_def_proc(h, msg, wp, lp);
  // Takes the whole span of message numbers; one in it that edit_message does not know answers 0.
  if (msg >= EM_GETSEL && msg <= EM_SETREADONLY) return edit_message(h, msg, wp, lp);
  bool handled = false;
  r = text_message(h, msg, wp, lp, &handled);
  if (handled) return r;
  switch (msg) {
    case WM_ERASEBKGND: return 1;
    case WM_PAINT: {
      PaintScope ps(h);
      if (ps.dc()) paint(h, ps.dc(), ps.info().paint);
      return 0;
    }
    case WM_SIZE:
      // A taller window lowers the largest top, so the view is limited again before the bars are
      // updated.
      set_view(h, edit(h)->top, edit(h)->xoff);
      if (alive(h)) update_bars(h);
      if (alive(h)) window_invalidate(h, nullptr, false);
      return 0;
    case WM_GETDLGCODE: return dialog_code(h, reinterpret_cast<const Msg*>(lp));
    case WM_SETFOCUS: return on_focus(h, true);
    case WM_KILLFOCUS: return on_focus(h, false);
    case WM_KEYDOWN: return on_key(h, wp, lp);
    case WM_CHAR: return on_char(h, wp);
    case WM_SYSKEYDOWN:
      if (wp == VK_BACK) {  // Alt+Backspace
        undo(h);
        return 0;
      }
      return window_def_proc(h, msg, wp, lp);
    case WM_SYSCHAR:
      // The key's work was done at WM_SYSKEYDOWN; its character is swallowed here so the default
      // procedure does not act on it.
      return wp == VK_BACK ? 0 : window_def_proc(h, msg, wp, lp);
    case WM_LBUTTONDOWN: return on_press(h, wp, lp);
    case WM_LBUTTONDBLCLK: return on_double_click(h, lp);
    case WM_MOUSEMOVE: return on_drag(h, lp);
    case WM_LBUTTONUP:
    case WM_CANCELMODE: return on_release(h);
    case WM_TIMER:
      // A timer message still queued after the release finds tracking false and does nothing.
      if (wp == kDragTimer && edit(h)->tracking) drag_to(h, window_screen_to_client(h, cursor_pos()));
      return 0;
    case WM_VSCROLL: return on_scroll(h, true, wp, lp);
    case WM_HSCROLL: return on_scroll(h, false, wp, lp);
    default: return window_def_proc(h, msg, wp, lp);
  }
}

}  // namespace

void edit_register() {
  edits().clear();  // the windows of a previous run are gone
  WndClass wc;
  wc.class_name = "EDIT";
  // Without this style the window would not get WM_LBUTTONDBLCLK, which selects a word.
  wc.style = CS_DBLCLKS;
  wc.proc = edit_proc;
  // No room beyond the common bytes, as the state is in the map.
  wc.window_extra = kCommonExtra;
  wc.cursor = cursor_load(0, IDC_IBEAM);
  wclass_register(wc);
}

}  // namespace ctl

using ctl::edit;

// Gives full 32-bit positions, where EM_GETSEL packs them into words. Either pointer may be null;
// false means h is not an edit control.
bool edit_get_sel(Hwnd h, uint32_t* start, uint32_t* end) {
  ctl::Edit* e = window_is(h) ? edit(h) : nullptr;
  if (!e) return false;
  if (start) *start = e->m.sel_start();
  if (end) *end = e->m.sel_end();
  return true;
}

bool edit_set_sel(Hwnd h, uint32_t start, uint32_t end, bool scroll) {
  ctl::Edit* e = window_is(h) ? edit(h) : nullptr;
  if (!e) return false;
  // kEditToEnd is resolved against the present length before the model sees it.
  ctl::select(h, start, end == kEditToEnd ? e->m.length() : end, scroll);
  return true;
}

int32_t edit_line_from_char(Hwnd h, uint32_t pos) {
  ctl::Edit* e = window_is(h) ? edit(h) : nullptr;
  return e ? static_cast<int32_t>(e->m.line_from_pos(pos)) : -1;
}

int32_t edit_line_index(Hwnd h, uint32_t line) {
  ctl::Edit* e = window_is(h) ? edit(h) : nullptr;
  if (!e || line >= e->m.line_count()) return -1;
  return static_cast<int32_t>(e->m.line_start(line));
}

// A view of the model's own text, not a copy, so it must not be kept across a change or the
// window's end.
std::string_view edit_text(Hwnd h) {
  ctl::Edit* e = window_is(h) ? edit(h) : nullptr;
  return e ? std::string_view(e->m.text()) : std::string_view();
}

uint32_t edit_text_length(Hwnd h) {
  ctl::Edit* e = window_is(h) ? edit(h) : nullptr;
  return e ? e->m.length() : 0;
}

bool edit_set_text(Hwnd h, std::string_view text) {
  ctl::Edit* e = window_is(h) ? edit(h) : nullptr;
  return e && ctl::set_text(h, text);
}

}  // namespace plat
