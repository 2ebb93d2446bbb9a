// The console's input: the Input window's text with its read position and
// an optional last readable position. The evaluation commands point it at
// the text they hand to the interpreter; the input console port reads it.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

class ConsoleInput {
 public:
  static constexpr int kEnd = 0xFF;  // answered at the end, as the byte 0xFF is

  // The text as the edit control holds it (lines end with CR LF); reading
  // starts over at 0 with no limit.
  void set_text(std::string_view text);
  const std::string& text() const { return text_; }

  // Reading from pos to the end of the text, or to last (inclusive).
  void read_from(int pos);
  void read_range(int pos, int last);

  // The byte at the read position, or kEnd.
  int peekc() const;
  // The byte at the read position, which then advances; a LF is skipped,
  // so each line end arrives as CR. kEnd leaves the position where it is.
  int getc();
  // Steps the read position back by one, when it is within the text.
  void ungetc();

  int read_pos() const { return read_pos_; }
  int read_end() const { return read_end_; }
  bool limited() const { return limited_; }

 private:
  std::string text_;
  int32_t read_pos_ = 0;
  int32_t read_end_ = 0;
  bool limited_ = false;
};
