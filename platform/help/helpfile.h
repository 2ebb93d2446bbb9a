// Help files: Windows ANSI text, CR LF or LF. The first line is
// "ZUBHELP 1"; "@topic ID TITLE" starts a topic (the first is the
// contents), followed by "@key WORD" and "@context NUMBER" (decimal or
// 0x...) lines and the body's lines as they are, a body line starting with
// '@' written "@@".
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace plat {

struct HelpTopic {
  std::string id, title;
  std::string body;  // lines ended by CR LF, trailing empty lines dropped
};

struct HelpKeyword {
  std::string word;         // as first spelt
  std::vector<int> topics;  // indexes into HelpFile::topics, in file order
};

struct HelpFile {
  std::vector<HelpTopic> topics;
  std::map<uint32_t, int> contexts;   // context number -> topic
  std::vector<HelpKeyword> keywords;  // sorted by their ansi_upper spelling
};

// Answers false with `error` naming the line ("line 3: ...") on bad input.
bool helpfile_parse(std::string_view bytes, HelpFile* file, std::string* error);

// The keywords whose ansi_upper spelling starts with the key's (all of them
// for an empty key), as indexes into file.keywords.
std::vector<int> helpfile_keywords_from(const HelpFile& file, std::string_view key);

// The topics those keywords lead to, each once, in file order.
std::vector<int> helpfile_topics_of(const HelpFile& file, const std::vector<int>& keywords);

// Reads a number of a request or of an @context line: decimal or 0x hex,
// fitting 32 bits.
bool helpfile_number(std::string_view text, uint32_t* value);

}  // namespace plat
