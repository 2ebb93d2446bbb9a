// The text of an edit control, apart from any window, so that the control,
// the editor and tests share one set of rules: a byte buffer in the Windows
// code page, the index of line starts, the selection, one level of undo and
// the modified flag. Positions are byte offsets (32-bit), a CR LF pair
// counting two.
//
// A line ends at CR LF, or at a lone LF (files from elsewhere keep theirs
// byte for byte); a lone CR is an ordinary character. No position lies
// between the CR and the LF of a pair: such a position moves before the CR.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace plat {

// The most text an edit control holds, unless a test lowers it.
constexpr uint32_t kEditCapacity = 4u << 20;
uint32_t edit_capacity();
// For tests only: a smaller capacity for the models made from then on
// (0 restores kEditCapacity).
void edit_set_capacity_for_tests(uint32_t bytes);

// Letters and digits of the code page (accented ones included) and '_'.
bool edit_is_word_byte(uint8_t b);

class EditModel {
 public:
  EditModel();

  // ---- Text.
  const std::string& text() const { return text_; }
  uint32_t length() const { return static_cast<uint32_t>(text_.size()); }
  // Replaces everything: selection at 0, no undo, not modified. Refused
  // (false, nothing changed) when the text exceeds the limit.
  bool set_text(std::string_view text);

  // ---- Lines (there is always at least one).
  uint32_t line_count() const { return static_cast<uint32_t>(starts_.size()); }
  uint32_t line_from_pos(uint32_t pos) const;  // pos clamped to the text
  uint32_t line_start(uint32_t line) const;    // the text's length past the last line
  // Where the line's text ends, before its break.
  uint32_t line_end(uint32_t line) const;
  uint32_t line_length(uint32_t line) const { return line_end(line) - line_start(line); }
  std::string_view line_text(uint32_t line) const;

  // ---- Selection: the anchor stays, the caret moves.
  uint32_t anchor() const { return anchor_; }
  uint32_t caret() const { return caret_; }
  uint32_t sel_start() const { return anchor_ < caret_ ? anchor_ : caret_; }
  uint32_t sel_end() const { return anchor_ < caret_ ? caret_ : anchor_; }
  bool has_selection() const { return anchor_ != caret_; }
  std::string_view selected() const;
  // Both are clamped to the text and moved off the middle of a CR LF. Ends
  // a run of typing.
  void set_selection(uint32_t anchor, uint32_t caret);
  // A valid position at or before pos.
  uint32_t valid_pos(uint32_t pos) const;

  // ---- Navigation, stepping over whole line breaks.
  uint32_t next_pos(uint32_t pos) const;
  uint32_t prev_pos(uint32_t pos) const;
  // The start of the next word, or of the word before (line ends stop both).
  uint32_t word_right(uint32_t pos) const;
  uint32_t word_left(uint32_t pos) const;
  // The word around pos: [*start, *end); the character at pos alone when it
  // is no word character, nothing at a line end.
  void word_at(uint32_t pos, uint32_t* start, uint32_t* end) const;

  // ---- Changes.
  enum class Kind { other, typing };
  // Replaces the selection by `text`, as much of it as the limit leaves
  // room for; the caret ends after it. `typing` joins a run of typing into
  // one undo step. Answers false when some of the text did not fit.
  bool replace_selection(std::string_view text, Kind kind = Kind::other);
  // Removes the selection, or else the character (or line break) before or
  // after the caret. Answers whether anything went.
  bool delete_back(Kind kind = Kind::other);
  bool delete_forward(Kind kind = Kind::other);

  // ---- Undo: the last change, or the last run of typing; undoing an undo
  // redoes. The restored text is selected.
  bool can_undo() const { return undo_.valid; }
  bool undo();
  void empty_undo() { undo_ = Undo{}; }

  bool modified() const { return modified_; }
  void set_modified(bool m) { modified_ = m; }

  // At most this many bytes (0: the capacity; never above it).
  uint32_t limit() const { return limit_; }
  void set_limit(uint32_t bytes);

  // Changed lines since the caller last asked: the first line whose text
  // changed, and whether lines were added or removed. Cleared by the call.
  struct Damage {
    bool any = false;
    uint32_t first_line = 0;
    bool lines_moved = false;
  };
  Damage take_damage();

 private:
  struct Undo {
    bool valid = false;
    uint32_t pos = 0;
    std::string removed, inserted;
    bool typing = false;  // still open for more typing
  };

  // The one primitive change: [pos, pos + del) becomes ins.
  void splice(uint32_t pos, uint32_t del, std::string_view ins);
  void note_undo(uint32_t pos, std::string_view removed, std::string_view inserted, Kind kind);
  bool delete_range(uint32_t from, uint32_t to, Kind kind);

  std::string text_;
  std::vector<uint32_t> starts_{0};  // the first byte of each line
  uint32_t anchor_ = 0, caret_ = 0;
  Undo undo_;
  bool modified_ = false;
  uint32_t limit_;
  Damage damage_;
};

}  // namespace plat
