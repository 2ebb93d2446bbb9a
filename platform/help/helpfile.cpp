// The help file parser: one pass over the lines, directives recognised by
// their leading '@'.
#include "platform/help/helpfile.h"

#include <algorithm>
#include <charconv>
#include <set>

#include "platform/ansi.h"

namespace plat {
namespace {

// Parses a help file in one pass into topics, keywords and context numbers, and answers lookups on
// them. helpfile_parse hands each line after the first to Parser::line, which passes it to
// directive or body; keys, contexts and text attach to the topic added last, so a @topic must come
// before them. A failing step records a message with the current line number and returns false,
// which ends the parse. helpfile_finish then trims the bodies and sorts the keywords, and the
// lookups return indexes into the finished vectors.
std::string helpfile_upper(std::string_view s) {
  std::string u(s);
  for (char& c : u) c = static_cast<char>(ansi_upper(static_cast<uint8_t>(c)));
  return u;
}

// The next line without its end; false at the end of the text.
bool helpfile_next_line(std::string_view* rest, std::string_view* line) {
  if (rest->empty()) return false;
  // Without a newline the whole rest is the line and rest becomes empty, so the next call answers
  // false. A newline at the very end adds no empty line.
  size_t nl = rest->find('\n');
  *line = rest->substr(0, nl);
  *rest = nl == std::string_view::npos ? std::string_view{} : rest->substr(nl + 1);
  if (!line->empty() && line->back() == '\r') line->remove_suffix(1);
  return true;
}

std::string_view helpfile_trim(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.remove_suffix(1);
  return s;
}

// The state of one parse. The indexes in words hold only while file->keywords is in order of
// arrival, so sorting must wait until the last line is done.
struct Parser {
  HelpFile* file;
  std::string* error;
  int line_no = 1;
  std::map<std::string, int> words;  // upper-case spelling -> keyword

  bool fail(const std::string& why) {
    *error = "line " + std::to_string(line_no) + ": " + why;
    return false;
  }

  bool topic(std::string_view arg) {
    size_t sp = arg.find_first_of(" \t");
    std::string id(arg.substr(0, sp));
    if (id.empty()) return fail("@topic without a name");
    std::string title(sp == std::string_view::npos ? std::string_view{} : helpfile_trim(arg.substr(sp)));
    file->topics.push_back({id, title, {}});
    return true;
  }

  bool key(std::string_view word) {
    if (word.empty()) return fail("@key without a word");
    int topic = int(file->topics.size()) - 1;
    // Spellings that differ only in case share a keyword: after "@key Font", "@key FONT" finds the
    // same index and adds just its topic. For a new word the size before push_back is its index.
    auto [it, added] = words.emplace(helpfile_upper(word), int(file->keywords.size()));
    if (added) file->keywords.push_back({std::string(word), {}});
    std::vector<int>& topics = file->keywords[it->second].topics;
    // Topics come in file order, so a look at the last index is enough to drop a key repeated
    // within one topic.
    if (topics.empty() || topics.back() != topic) topics.push_back(topic);
    return true;
  }

  bool context(std::string_view text) {
    uint32_t n;
    if (!helpfile_number(text, &n)) return fail("bad context number \"" + std::string(text) + "\"");
    // emplace keeps the first entry, and numbers are compared by value, so "16" and "0x10" clash
    // even within one topic.
    if (!file->contexts.emplace(n, int(file->topics.size()) - 1).second)
      return fail("context " + std::to_string(n) + " given twice");
    return true;
  }

  bool directive(std::string_view line) {
    size_t sp = line.find_first_of(" \t");
    std::string_view name = line.substr(0, sp);
    std::string_view arg = sp == std::string_view::npos ? std::string_view{} : helpfile_trim(line.substr(sp));
    if (name == "@topic") return topic(arg);
    if (file->topics.empty()) return fail("text before the first @topic");
    if (name == "@key") return key(arg);
    if (name == "@context") return context(arg);
    return fail("unknown directive " + std::string(name));
  }

  bool body(std::string_view line) {
    // Empty lines before the first topic are skipped, but a line of blanks counts as text and
    // fails.
    if (file->topics.empty()) return line.empty() || fail("text before the first @topic");
    file->topics.back().body.append(line).append("\r\n");
    return true;
  }

  bool line(std::string_view l) {
    // Tested before the single '@', so "@@key" becomes the body text "@key" and not a directive.
    if (l.starts_with("@@")) return body(l.substr(1));
    if (l.starts_with("@")) return directive(l);
    return body(l);
  }
};

void helpfile_finish(HelpFile* file) {
  for (HelpTopic& t : file->topics)
    while (t.body.ends_with("\r\n\r\n") || t.body == "\r\n") t.body.resize(t.body.size() - 2);
  // Only keywords move here; topics keep their places, so the topic indexes stored in keywords and
  // contexts remain right.
  std::stable_sort(file->keywords.begin(), file->keywords.end(), [](const HelpKeyword& a, const HelpKeyword& b) {
    return helpfile_upper(a.word) < helpfile_upper(b.word);
  });
}

}  // namespace

bool helpfile_number(std::string_view text, uint32_t* value) {
  int base = 10;
  if (text.starts_with("0x") || text.starts_with("0X")) text.remove_prefix(2), base = 16;
  if (text.empty()) return false;
  // from_chars stops at the first character that is no digit, so the end test refuses "12x";
  // 4294967296 is refused through ec as out of range.
  auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), *value, base);
  return ec == std::errc{} && end == text.data() + text.size();
}

bool helpfile_parse(std::string_view bytes, HelpFile* file, std::string* error) {
  *file = HelpFile{};
  Parser p{file, error, 1, {}};
  std::string_view line;
  if (!helpfile_next_line(&bytes, &line) || helpfile_trim(line) != "ZUBHELP 1")
    return p.fail("not a help file (the first line is not \"ZUBHELP 1\")");
  while (helpfile_next_line(&bytes, &line)) {
    ++p.line_no;
    if (!p.line(line)) return false;
  }
  if (file->topics.empty()) return p.fail("no topic");
  helpfile_finish(file);
  return true;
}

std::vector<int> helpfile_keywords_from(const HelpFile& file, std::string_view key) {
  std::string k = helpfile_upper(key);
  std::vector<int> found;
  for (size_t i = 0; i < file.keywords.size(); ++i)
    if (helpfile_upper(file.keywords[i].word).starts_with(k)) found.push_back(int(i));
  return found;
}

std::vector<int> helpfile_topics_of(const HelpFile& file, const std::vector<int>& keywords) {
  // The set drops a topic reached through two keywords and orders the indexes, which is file
  // order.
  std::set<int> topics;
  for (int k : keywords) topics.insert(file.keywords[size_t(k)].topics.begin(), file.keywords[size_t(k)].topics.end());
  return {topics.begin(), topics.end()};
}

}  // namespace plat
