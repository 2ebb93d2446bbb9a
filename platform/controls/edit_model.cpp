// The edit model. The line index changes with each splice: the starts of
// the lines after the change shift, those inside it go and the new text's
// come in, so typing at the end of a long text touches only its last lines.
#include "platform/controls/edit_model.h"

#include <algorithm>

#include "platform/ansi.h"

namespace plat {
namespace {

// Read when a model is constructed and again in set_limit, so a new value leaves the limit of an
// existing model alone until its set_limit is called.
uint32_t g_capacity = kEditCapacity;

// What the word motions step over: blanks, word characters, other signs.
enum class Klass { blank, word, other };

Klass klass(char c) {
  uint8_t b = static_cast<uint8_t>(c);
  if (b == ' ' || b == '\t') return Klass::blank;
  return edit_is_word_byte(b) ? Klass::word : Klass::other;
}

uint32_t size32(std::string_view s) { return static_cast<uint32_t>(s.size()); }

}  // namespace

uint32_t edit_capacity() { return g_capacity; }

void edit_set_capacity_for_tests(uint32_t bytes) { g_capacity = bytes ? bytes : kEditCapacity; }

bool edit_is_word_byte(uint8_t b) {
  if ((b >= '0' && b <= '9') || b == '_') return true;
  // A byte that either case mapping changes is taken as a letter, which brings in accented letters
  // without a table here.
  if (ansi_upper(b) != b || ansi_lower(b) != b) return true;
  // Letters without a case partner: sharp s, the ordinals, micro, florin.
  return b == 0xDF || b == 0xAA || b == 0xBA || b == 0xB5 || b == 0x83;
}

EditModel::EditModel() : limit_(edit_capacity()) {}

// ---- Lines.

uint32_t EditModel::line_from_pos(uint32_t pos) const {
  pos = std::min(pos, length());
  auto it = std::upper_bound(starts_.begin(), starts_.end(), pos);
  return static_cast<uint32_t>(it - starts_.begin()) - 1;
}

uint32_t EditModel::line_start(uint32_t line) const {
  // A line past the last starts and ends at length(), so line_text gives an empty view for it.
  return line < line_count() ? starts_[line] : length();
}

uint32_t EditModel::line_end(uint32_t line) const {
  if (line >= line_count()) return length();
  if (line + 1 == line_count()) return length();
  uint32_t lf = starts_[line + 1] - 1;
  // The break is left out whether it is LF or CR LF: in "ab\r\ncd" lf is 3 and the end is 2. The
  // first test keeps an empty line from looking at a byte of the line before.
  return (lf > starts_[line] && text_[lf - 1] == '\r') ? lf - 1 : lf;
}

std::string_view EditModel::line_text(uint32_t line) const {
  uint32_t s = line_start(line);
  return std::string_view(text_).substr(s, line_end(line) - s);
}

// ---- Selection and motion.

uint32_t EditModel::valid_pos(uint32_t pos) const {
  pos = std::min(pos, length());
  // A position between CR and LF moves back before the pair, so neither a caret nor a selection
  // end can split it.
  if (pos > 0 && pos < length() && text_[pos] == '\n' && text_[pos - 1] == '\r') return pos - 1;
  return pos;
}

std::string_view EditModel::selected() const {
  return std::string_view(text_).substr(sel_start(), sel_end() - sel_start());
}

void EditModel::set_selection(uint32_t anchor, uint32_t caret) {
  anchor_ = valid_pos(anchor);
  caret_ = valid_pos(caret);
  // Ends the typing run, so the next keystroke gets its own undo record even if the caret comes
  // back to the same place.
  undo_.typing = false;
}

uint32_t EditModel::next_pos(uint32_t pos) const {
  if (pos >= length()) return length();
  if (text_[pos] == '\r' && pos + 1 < length() && text_[pos + 1] == '\n') return pos + 2;
  return pos + 1;
}

uint32_t EditModel::prev_pos(uint32_t pos) const {
  pos = std::min(pos, length());
  if (pos == 0) return 0;
  if (text_[pos - 1] == '\n' && pos >= 2 && text_[pos - 2] == '\r') return pos - 2;
  return pos - 1;
}

uint32_t EditModel::word_right(uint32_t pos) const {
  pos = valid_pos(pos);
  uint32_t end = line_end(line_from_pos(pos));
  if (pos >= end) return next_pos(pos);  // over the line break
  Klass k = klass(text_[pos]);
  // From a blank only the blanks are skipped; otherwise the run of one class goes first, then the
  // blanks after it. In "foo  bar" position 0 leads to 5. The end of the line stops both loops.
  if (k != Klass::blank)
    while (pos < end && klass(text_[pos]) == k) ++pos;
  while (pos < end && klass(text_[pos]) == Klass::blank) ++pos;
  return pos;
}

uint32_t EditModel::word_left(uint32_t pos) const {
  pos = valid_pos(pos);
  uint32_t start = line_start(line_from_pos(pos));
  if (pos == start) return prev_pos(pos);  // to the end of the line before
  while (pos > start && klass(text_[pos - 1]) == Klass::blank) --pos;
  // Only blanks lay between pos and the line start, so the motion stops here and leaves the line
  // break for the next call.
  if (pos == start) return pos;
  Klass k = klass(text_[pos - 1]);
  while (pos > start && klass(text_[pos - 1]) == k) --pos;
  return pos;
}

void EditModel::word_at(uint32_t pos, uint32_t* start, uint32_t* end) const {
  pos = valid_pos(pos);
  uint32_t line = line_from_pos(pos);
  uint32_t ls = line_start(line), le = line_end(line);
  auto word = [&](uint32_t i) { return edit_is_word_byte(static_cast<uint8_t>(text_[i])); };
  uint32_t at = pos;
  // The range test comes first because at may equal length(), where there is no character to
  // classify.
  bool blank = at >= le || klass(text_[at]) == Klass::blank;
  // In "foo bar" position 3 is the blank, so at becomes 2 and the result is 0 to 3.
  if (blank && at > ls && word(at - 1)) at = at - 1;  // just after a word
  if (at >= le) {
    *start = *end = pos;
    return;
  }
  // A blank or sign with no word to take is returned as a single byte, not as a run.
  if (!word(at)) {
    *start = at;
    *end = at + 1;
    return;
  }
  uint32_t s = at, e = at;
  while (s > ls && word(s - 1)) --s;
  while (e < le && word(e)) ++e;
  *start = s;
  *end = e;
}

// ---- Changes.

void EditModel::splice(uint32_t pos, uint32_t del, std::string_view ins) {
  // Looked up before the index changes, since the damage must name the line where the change
  // begins.
  uint32_t line = line_from_pos(pos);
  // Starts in (pos, pos + del] came from line feeds that go.
  auto first = std::upper_bound(starts_.begin(), starts_.end(), pos);
  // With starts 0, 3, 6, deleting 2 bytes at 2 drops the start 3 and moves 6 to 4.
  auto last = std::upper_bound(first, starts_.end(), pos + del);
  bool moved = first != last;
  // Signed and wider than the positions, because a deletion longer than the insertion makes it
  // negative.
  int64_t delta = static_cast<int64_t>(ins.size()) - del;
  for (auto it = last; it != starts_.end(); ++it) *it = static_cast<uint32_t>(*it + delta);
  std::vector<uint32_t> fresh;
  for (size_t i = 0; i < ins.size(); ++i)
    if (ins[i] == '\n') fresh.push_back(pos + static_cast<uint32_t>(i) + 1);
  moved = moved || !fresh.empty();
  auto at = starts_.erase(first, last);
  // The new starts all lie above pos and at most at the end of the inserted text, so putting them
  // where the old ones were keeps the index sorted for the binary searches.
  starts_.insert(at, fresh.begin(), fresh.end());
  text_.replace(pos, del, ins);

  // Until take_damage is called, several splices add up to the lowest line touched.
  if (!damage_.any || line < damage_.first_line) damage_.first_line = line;
  damage_.any = true;
  damage_.lines_moved = damage_.lines_moved || moved;
}

void EditModel::note_undo(uint32_t pos, std::string_view removed, std::string_view inserted, Kind kind) {
  // Only an open typing run can grow; whatever doesn't adjoin its end falls through and replaces
  // the record.
  if (kind == Kind::typing && undo_.valid && undo_.typing) {
    uint32_t end = undo_.pos + size32(undo_.inserted);
    if (removed.empty() && pos == end) {  // more typing
      undo_.inserted += inserted;
      return;
    }
    if (inserted.empty() && pos + removed.size() == end) {  // Backspace
      size_t n = removed.size();
      if (n <= undo_.inserted.size()) {
        undo_.inserted.resize(undo_.inserted.size() - n);
      } else {
        // The deletion reaches back past the run into older text. With "ab" inserted at 5,
        // removing 3 bytes up to 7 leaves before at 1: that byte goes in front of removed, pos
        // becomes 4 and inserted is empty.
        size_t before = n - undo_.inserted.size();
        undo_.removed.insert(0, removed.substr(0, before));
        undo_.pos -= static_cast<uint32_t>(before);
        undo_.inserted.clear();
      }
      return;
    }
    if (inserted.empty() && pos == end) {  // Delete
      // These bytes followed the run, so they go after what it had already removed.
      undo_.removed += removed;
      return;
    }
  }
  undo_ = Undo{true, pos, std::string(removed), std::string(inserted), kind == Kind::typing};
}

bool EditModel::replace_selection(std::string_view ins, Kind kind) {
  uint32_t s = sel_start(), e = sel_end();
  uint32_t kept = length() - (e - s);
  // Selected bytes count as free: with limit 10, length 8 and 3 selected, room is 5. A limit
  // lowered below the kept text gives 0 instead of wrapping.
  uint32_t room = limit_ > kept ? limit_ - kept : 0;
  bool fits = ins.size() <= room;
  std::string_view piece = ins.substr(0, std::min<size_t>(ins.size(), room));
  // A cut never splits a line break.
  if (!fits && !piece.empty() && piece.back() == '\r' && ins[piece.size()] == '\n') piece.remove_suffix(1);
  // With nothing to insert or remove, the undo record and the modified flag stay as they were. A
  // selection is still deleted even if no new text fits.
  if (piece.empty() && s == e) return fits;
  std::string removed = text_.substr(s, e - s);
  note_undo(s, removed, piece, kind);
  splice(s, e - s, piece);
  anchor_ = caret_ = s + size32(piece);
  modified_ = true;
  return fits;
}

bool EditModel::delete_range(uint32_t from, uint32_t to, Kind kind) {
  // Also catches Backspace at the start and Delete at the end, where both positions are equal.
  if (from >= to) return false;
  std::string removed = text_.substr(from, to - from);
  note_undo(from, removed, {}, kind);
  splice(from, to - from, {});
  anchor_ = caret_ = from;
  modified_ = true;
  return true;
}

bool EditModel::delete_back(Kind kind) {
  if (has_selection()) return delete_range(sel_start(), sel_end(), kind);
  return delete_range(prev_pos(caret_), caret_, kind);
}

bool EditModel::delete_forward(Kind kind) {
  if (has_selection()) return delete_range(sel_start(), sel_end(), kind);
  return delete_range(caret_, next_pos(caret_), kind);
}

bool EditModel::undo() {
  if (!undo_.valid) return false;
  uint32_t pos = undo_.pos;
  std::string back = undo_.removed, gone = undo_.inserted;
  splice(pos, size32(gone), back);
  // The record is stored with its two texts swapped, so a second undo brings the change back. With
  // typing off, later keystrokes can't merge into it.
  undo_ = Undo{true, pos, gone, back, false};
  // The restored text ends up selected.
  anchor_ = pos;
  caret_ = pos + size32(back);
  modified_ = true;
  return true;
}

bool EditModel::set_text(std::string_view text) {
  // Text that is too long is refused whole, before anything changes, unlike replace_selection,
  // which inserts what fits.
  if (text.size() > limit_) return false;
  text_.assign(text);
  starts_.assign(1, 0);
  for (size_t i = 0; i < text_.size(); ++i)
    if (text_[i] == '\n') starts_.push_back(static_cast<uint32_t>(i) + 1);
  anchor_ = caret_ = 0;
  undo_ = Undo{};
  modified_ = false;
  damage_ = Damage{true, 0, true};
  return true;
}

void EditModel::set_limit(uint32_t bytes) {
  // Zero means the full capacity. Text already longer than the new limit is not cut.
  limit_ = (bytes == 0 || bytes > edit_capacity()) ? edit_capacity() : bytes;
}

EditModel::Damage EditModel::take_damage() {
  Damage d = damage_;
  damage_ = Damage{};
  return d;
}

}  // namespace plat
