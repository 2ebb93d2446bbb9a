// The edit model on its own: line breaks (CR LF, and a lone LF kept as it
// is), the line index, motion by characters and words, undo with typing
// runs, the limit.
#include "platform/controls/edit_model.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using namespace plat;

EditModel with(const std::string& text, uint32_t anchor, uint32_t caret) {
  EditModel m;
  EXPECT_TRUE(m.set_text(text));
  m.set_selection(anchor, caret);
  return m;
}

TEST(edit_model, ChangesAcrossLineBreaksTakeTheWholeBreak) {
  using K = EditModel::Kind;
  struct Row {
    const char* name;
    std::string text;
    uint32_t anchor, caret;
    enum { back, forward, type_x, enter } op;
    std::string want;
    uint32_t want_caret;
  } rows[] = {
      {"Backspace after CR LF", "ab\r\ncd", 4, 4, Row::back, "abcd", 2},
      {"Delete before CR LF", "ab\r\ncd", 2, 2, Row::forward, "abcd", 2},
      {"Backspace after a lone LF", "ab\ncd", 3, 3, Row::back, "abcd", 2},
      {"Delete before a lone LF", "ab\ncd", 2, 2, Row::forward, "abcd", 2},
      {"Backspace after a lone CR takes only it", "ab\rcd", 3, 3, Row::back, "abcd", 2},
      {"Backspace at the start", "ab", 0, 0, Row::back, "ab", 0},
      {"Delete at the end", "ab", 2, 2, Row::forward, "ab", 2},
      {"Delete takes the selection", "abcdef", 1, 4, Row::forward, "aef", 1},
      {"typing replaces the selection", "abcdef", 4, 1, Row::type_x, "axef", 2},
      {"a caret between CR and LF moves before the CR", "ab\r\ncd", 3, 3, Row::type_x, "abx\r\ncd", 3},
      {"Enter inserts CR LF", "ab", 1, 1, Row::enter, "a\r\nb", 3},
      {"Backspace after the CR of CR CR LF keeps one CR", "a\r\r\nb", 2, 2, Row::back, "a\r\nb", 1},
  };
  for (const Row& r : rows) {
    EditModel m = with(r.text, r.anchor, r.caret);
    switch (r.op) {
      case Row::back: m.delete_back(K::typing); break;
      case Row::forward: m.delete_forward(K::typing); break;
      case Row::type_x: m.replace_selection("x", K::typing); break;
      case Row::enter: m.replace_selection("\r\n", K::typing); break;
    }
    EXPECT_EQ(m.text(), r.want) << r.name;
    EXPECT_EQ(m.caret(), r.want_caret) << r.name;
    EXPECT_FALSE(m.has_selection()) << r.name;
  }
}

TEST(edit_model, LineQueriesOnCrLfAndLoneLf) {
  struct Row {
    std::string text;
    std::vector<uint32_t> starts, lengths;
    std::vector<std::pair<uint32_t, uint32_t>> pos_line;
  } rows[] = {
      {"ab\r\ncd\r\n", {0, 4, 8}, {2, 2, 0}, {{0, 0}, {2, 0}, {3, 0}, {4, 1}, {6, 1}, {7, 1}, {8, 2}, {99, 2}}},
      {"ab\ncd\r\n\nx", {0, 3, 7, 8}, {2, 2, 0, 1}, {{2, 0}, {3, 1}, {6, 1}, {7, 2}, {8, 3}, {9, 3}}},
      {"", {0}, {0}, {{0, 0}, {5, 0}}},
      {"\r\r\n", {0, 3}, {1, 0}, {{1, 0}, {3, 1}}},
  };
  for (const Row& r : rows) {
    EditModel m = with(r.text, 0, 0);
    ASSERT_EQ(m.line_count(), r.starts.size()) << r.text;
    for (uint32_t i = 0; i < r.starts.size(); ++i) {
      EXPECT_EQ(m.line_start(i), r.starts[i]) << r.text << " line " << i;
      EXPECT_EQ(m.line_length(i), r.lengths[i]) << r.text << " line " << i;
    }
    for (auto [pos, line] : r.pos_line) EXPECT_EQ(m.line_from_pos(pos), line) << r.text << " pos " << pos;
  }
}

// The index kept up change by change answers what a fresh scan does.
TEST(edit_model, TheLineIndexFollowsEveryKindOfChange) {
  EditModel m;
  const char* pieces[] = {"ab\r\n", "c\nd", "\r\n\r\n", "x", "\n", "yy\rz"};
  uint32_t seed = 7;
  for (int step = 0; step < 400; ++step) {
    seed = seed * 1103515245 + 12345;
    uint32_t a = (seed >> 8) % (m.length() + 1), c = (seed >> 16) % (m.length() + 1);
    m.set_selection(a, (seed & 3) ? a : c);
    if (seed & 0x40) m.delete_back();
    else m.replace_selection(pieces[(seed >> 4) % 6]);
    if (step % 50 == 49) m.undo();
    EditModel fresh = with(m.text(), 0, 0);
    ASSERT_EQ(m.line_count(), fresh.line_count()) << step;
    for (uint32_t i = 0; i < m.line_count(); ++i) ASSERT_EQ(m.line_start(i), fresh.line_start(i)) << step;
  }
}

TEST(edit_model, MotionStepsOverBreaksAndByWords) {
  EditModel m = with("ab\r\ncd\nef", 0, 0);
  EXPECT_EQ(m.next_pos(2), 4u);
  EXPECT_EQ(m.prev_pos(4), 2u);
  EXPECT_EQ(m.next_pos(6), 7u);  // a lone LF is one step
  EXPECT_EQ(m.prev_pos(7), 6u);
  EXPECT_EQ(m.valid_pos(3), 2u);

  EditModel w = with("foo  bar.baz\r\n  caf\xE9_1 x", 0, 0);
  struct Row {
    uint32_t from, right, left;
  } rows[] = {
      {0, 5, 0},     // over "foo" and its blanks
      {5, 8, 0},     // "bar" stops at the dot
      {8, 9, 5},     // the dot alone
      {12, 14, 9},   // at the line end: over the break, or back to "baz"
      {14, 16, 12},  // blanks at the start of a line
      {16, 23, 14},  // an accented word with '_' and a digit is one word
  };
  for (const Row& r : rows) {
    EXPECT_EQ(w.word_right(r.from), r.right) << r.from;
    EXPECT_EQ(w.word_left(r.from), r.left) << r.from;
  }
  uint32_t s = 0, e = 0;
  w.word_at(18, &s, &e);
  EXPECT_EQ(w.text().substr(s, e - s), "caf\xE9_1");
  w.word_at(22, &s, &e);  // just after a word
  EXPECT_EQ(w.text().substr(s, e - s), "caf\xE9_1");
  w.word_at(8, &s, &e);
  EXPECT_EQ(w.text().substr(s, e - s), ".");
  w.word_at(12, &s, &e);  // past the line's end
  EXPECT_EQ(w.text().substr(s, e - s), "baz");
  EditModel empty_line = with("a\r\n\r\nb", 0, 0);
  empty_line.word_at(3, &s, &e);
  EXPECT_EQ(s, 3u);
  EXPECT_EQ(e, 3u);
}

TEST(edit_model, UndoTakesARunOfTypingAndUndoOfUndoRedoes) {
  using K = EditModel::Kind;
  EditModel m = with("one", 3, 3);
  for (char c : std::string(" two")) m.replace_selection(std::string(1, c), K::typing);
  m.delete_back(K::typing);  // Backspace inside the run
  m.replace_selection("o", K::typing);
  EXPECT_EQ(m.text(), "one two");
  EXPECT_TRUE(m.modified());
  ASSERT_TRUE(m.undo());
  EXPECT_EQ(m.text(), "one");
  EXPECT_EQ(m.caret(), 3u);
  ASSERT_TRUE(m.undo());  // redo: the text comes back selected
  EXPECT_EQ(m.text(), "one two");
  EXPECT_EQ(m.selected(), " two");

  // Moving the caret ends the run.
  m.set_selection(7, 7);
  m.replace_selection("!", K::typing);
  m.set_selection(0, 0);
  m.replace_selection(">", K::typing);
  m.undo();
  EXPECT_EQ(m.text(), "one two!");

  // Backspace past the start of a run takes what it removed back too.
  EditModel b = with("abc", 3, 3);
  b.replace_selection("d", K::typing);
  b.delete_back(K::typing);
  b.delete_back(K::typing);
  EXPECT_EQ(b.text(), "ab");
  b.undo();
  EXPECT_EQ(b.text(), "abc");

  // A change that is not typing is a step of its own; set_text forgets.
  EditModel p = with("xy", 1, 1);
  p.replace_selection("a", K::typing);
  p.replace_selection("PASTE");
  p.undo();
  EXPECT_EQ(p.text(), "xay");
  p.set_text("new");
  EXPECT_FALSE(p.can_undo());
  EXPECT_FALSE(p.modified());
}

TEST(edit_model, TheLimitTakesWhatFitsAndNeverSplitsABreak) {
  EditModel m;
  m.set_limit(6);
  EXPECT_FALSE(m.set_text("1234567"));
  EXPECT_TRUE(m.set_text("1234"));
  m.set_selection(4, 4);
  EXPECT_FALSE(m.replace_selection("5\r\n"));
  EXPECT_EQ(m.text(), "12345");  // the CR alone would have split the pair
  EXPECT_FALSE(m.replace_selection("ab"));
  EXPECT_EQ(m.text(), "12345a");
  EXPECT_FALSE(m.replace_selection("z"));
  EXPECT_EQ(m.text(), "12345a");
  m.set_selection(0, 6);
  EXPECT_TRUE(m.replace_selection("abcdef"));  // the selection's room counts
  EXPECT_EQ(m.text(), "abcdef");
  m.set_limit(0);
  EXPECT_EQ(m.limit(), edit_capacity());
  edit_set_capacity_for_tests(100);
  m.set_limit(1000);
  EXPECT_EQ(m.limit(), 100u);
  edit_set_capacity_for_tests(0);
  EXPECT_EQ(edit_capacity(), kEditCapacity);
}

}  // namespace
