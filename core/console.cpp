#include "core/console.h"

void ConsoleInput::set_text(std::string_view text) {
  text_.assign(text);
  read_from(0);
}

void ConsoleInput::read_from(int pos) {
  read_pos_ = pos;
  limited_ = false;
}

void ConsoleInput::read_range(int pos, int last) {
  read_pos_ = pos;
  read_end_ = last;
  limited_ = true;
}

int ConsoleInput::peekc() const {
  // Unsigned, as the window compares it: a negative position is past the end.
  if (static_cast<uint32_t>(read_pos_) >= text_.size()) return kEnd;
  if (limited_ && read_pos_ > read_end_) return kEnd;
  return static_cast<unsigned char>(text_[static_cast<size_t>(read_pos_)]);
}

int ConsoleInput::getc() {
  for (;;) {
    int c = peekc();
    if (c == kEnd) return kEnd;  // a byte 0xFF in the text is the end too
    ++read_pos_;
    if (c != '\n') return c;
  }
}

void ConsoleInput::ungetc() {
  if (read_pos_ > 0 && static_cast<size_t>(read_pos_) <= text_.size()) --read_pos_;
}
