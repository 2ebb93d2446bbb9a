/*
 * Reads Zub text by recursive descent. A Reader takes bytes from a ReadSource, the port or a
 * String, looks up each one's class in interp.char_classes and branches on it, coming back to
 * read_expr for every nested expression. It looks one character ahead and puts back at most one
 * before reading again. Atoms are gathered in the shared interp.token_buffer, so a token is parsed
 * before the next is read. The entry points skip leading blanks themselves, which lets them tell
 * an input with no expression from one that breaks off inside an expression.
 */
#include "core/reader.h"

#include <charconv>
#include <cstring>
#include <string>

#include "core/charclass.h"
#include "core/errors.h"
#include "core/eval.h"
#include "core/memory.h"
#include "core/portfns.h"
#include "core/strings.h"
#include "core/symbols.h"

namespace {

// Lies outside the byte range. reader_class would turn it into byte 255, so callers test for the
// end before they ask for a class.
constexpr int kEnd = -1;

// The classes with a role; every other number reads as class 0.
constexpr uint32_t kKnownClasses = (1u << kChAtom) | (1u << kChBlank) | (1u << kChConstituent) |
                                   (1u << kChComment) | (1u << kChEndOfLine) | (1u << kChString) |
                                   (1u << kChMacro) | (1u << kChQuote) | (1u << kChOpen) | (1u << kChClose) |
                                   (1u << kChComma) | (1u << kChValof) | (1u << kChKeyword) |
                                   (1u << kChBackquote) | (1u << kChDispatch) | (1u << kChAtom2);

// set-char! can store any 16-bit number, so k < 32 is tested before the shift, which is undefined
// from 32 up. A class of 40, for example, reads as kChAtom.
int reader_class(int c) {
  uint16_t k = interp.char_classes[static_cast<unsigned char>(c)];
  return k < 32 && ((kKnownClasses >> k) & 1u) ? static_cast<int>(k) : static_cast<int>(kChAtom);
}

[[noreturn]] void reader_error(ErrorIndex index, Value value) {
  error_signal(interp.sym.read, ErrorMessage[index], value);
}

// Where the characters come from. The end is never put back.
class ReadSource {
 public:
  explicit ReadSource(bool from_string) : from_string(from_string) {}
  virtual ~ReadSource() = default;
  virtual int getc() = 0;  // a byte 0 to 254, or kEnd
  virtual void ungetc(int c) = 0;
  const bool from_string;
};

class PortSource final : public ReadSource {
 public:
  PortSource() : ReadSource(false) {}
  int getc() override {
    // The port reports its end as 0xFF, so a real byte 255 in the text ends the input as well.
    int c = input_getc();
    return c == 0xFF ? kEnd : c;
  }
  void ungetc(int c) override { input_ungetc(c); }
};

// A String and an offset: the byte is fetched from the body afresh each
// time, since the body moves whenever something allocates.
class StringSource final : public ReadSource {
 public:
  explicit StringSource(Value s) : ReadSource(true), string_(s) {}
  // Looks without advancing. Past the body's capacity it answers 0, so a text that fills its last
  // slot needs no closing zero byte.
  int byte() const {
    size_t capacity = static_cast<size_t>(body_slot_count(string_)) * 4;
    return offset_ < capacity ? body_bytes(string_)[offset_] : 0;
  }
  int getc() override {
    int b = byte();
    if (b == 0 || b == 0xFF) return kEnd;
    ++offset_;
    return b;
  }
  // Only steps back, ignoring the character, so it suits just the byte last read. getc does not
  // advance at the end; an ungetc after kEnd would bring back the byte before it.
  void ungetc(int) override {
    if (offset_ > 0) --offset_;
  }

 private:
  Value string_;
  size_t offset_ = 0;
};

// The number scan: an optional '-', digits, optionally '.' and digits, then
// optionally 'e', a sign and digits. Columns: digit, '-', '+', '.', 'e', other.
enum ScanState : int8_t { kScStart, kScMinus, kScInt, kScDot, kScFrac, kScE, kScESign, kScExp, kScName = -1 };
// "12." goes from kScInt straight to kScFrac and is a float without further digits. "." stops in
// kScDot and stays a name, which read_list needs for dotted pairs. "-", "+5" and "1e" are names
// too.
constexpr ScanState kScan[8][6] = {
    /* start */ {kScInt, kScMinus, kScName, kScDot, kScName, kScName},
    /* -     */ {kScInt, kScName, kScName, kScDot, kScName, kScName},
    /* 12    */ {kScInt, kScName, kScName, kScFrac, kScE, kScName},
    /* .     */ {kScFrac, kScName, kScName, kScName, kScName, kScName},
    /* 1.5   */ {kScFrac, kScName, kScName, kScName, kScE, kScName},
    /* 1e    */ {kScExp, kScESign, kScESign, kScName, kScName, kScName},
    /* 1e-   */ {kScExp, kScName, kScName, kScName, kScName, kScName},
    /* 1e5   */ {kScExp, kScName, kScName, kScName, kScName, kScName},
};
enum ScanResult : int8_t { kIsName, kIsInteger, kIsFloat };
constexpr ScanResult kScanEnd[8] = {kIsName, kIsName, kIsInteger, kIsName, kIsFloat, kIsName, kIsName, kIsFloat};

int scan_column(char c) {
  if (c >= '0' && c <= '9') return 0;
  switch (c) {
    case '-': return 1;
    case '+': return 2;
    case '.': return 3;
    case 'e': return 4;
    default: return 5;
  }
}

ScanResult scan_number(const char* text, int n) {
  int state = kScStart;
  for (int i = 0; i < n; ++i) {
    state = kScan[state][scan_column(text[i])];
    // kScName is -1 and has no row in the table, so the scan must stop before it is used as an
    // index.
    if (state == kScName) return kIsName;
  }
  return kScanEnd[state];
}

// Decimal text to a number, whatever the locale.
Value number_from_token(const char* text, int n, ScanResult kind) {
  if (kind == kIsInteger) {
    // "2147483647" is an integer; "2147483648" fails the range test and is parsed again below as a
    // float. Digits too many for a long long take the same way through ec.
    long long v = 0;
    auto [end, ec] = std::from_chars(text, text + n, v);
    if (ec == std::errc() && end == text + n && v >= INT32_MIN && v <= INT32_MAX) return integer_from_long(v);
    // Beyond 32 bits: the float of the decimal value.
  }
  double d = 0;
  auto [end, ec] = std::from_chars(text, text + n, d);
  if (ec == std::errc::result_out_of_range) {
    // from_chars leaves d unset when out of range, so the exponent's sign picks the result:
    // "1e-400" gives 0.0, "1e400" infinity, "-1e400" minus infinity. strstr relies on the zero
    // byte read_atom puts after the token.
    bool tiny = std::memchr(text, 'e', n) && std::strstr(text, "e-");
    d = tiny ? 0.0 : __builtin_huge_val();
    if (text[0] == '-') d = -d;
  }
  return float_new(d);
}

class Reader {
 public:
  explicit Reader(ReadSource& in) : in_(in) {}

  // Skips blanks and comments; answers the first other character, or kEnd
  // (an error with the message when one is given).
  int skip_blanks(int message) {
    bool comment = false;
    for (;;) {
      int c = in_.getc();
      if (c == kEnd) {
        if (message < 0) return kEnd;
        reader_error(static_cast<ErrorIndex>(message), nil);
      }
      int k = reader_class(c);
      if (comment) {
        if (k == kChEndOfLine) comment = false;
      } else if (k == kChComment) {
        comment = true;
      } else if (k != kChBlank && k != kChEndOfLine) {
        return c;
      }
    }
  }

  Value read_expr() {
    // Nesting in the text is nesting on the C++ stack: "((a))" enters here three times. The check
    // stands here because each level passes through.
    eval_stack_check(nil);
    int c = skip_blanks(kErrEofInRead);
    switch (reader_class(c)) {
      case kChString: return read_string();
      case kChMacro: return read_macro(c);
      case kChQuote: return list2(interp.sym.quote, read_expr());
      case kChOpen: return read_list(')');
      case kChClose: reader_error(kErrBadCloseParen, nil);
      case kChComma: return read_comma();
      case kChValof: return list2(interp.sym.valof, read_expr());
      case kChKeyword: return read_atom(c, true);
      case kChBackquote: {
        Value x = read_expr();
        // A pair, not a list as for quote: with x as the expression, the quote character gives
        // (quote x) but the backquote gives (+internal-backquote . x). read_comma builds the same
        // shape.
        return cons(interp.sym_backquote, x);
      }
      case kChDispatch: return in_.from_string ? dispatch_string() : dispatch_port();
      default: return read_atom(c, false);
    }
  }

  // A list, built front to back without recursion on its length.
  Value read_list(int close) {
    ListBuilder items;
    for (;;) {
      int c = skip_blanks(kErrEofInList);
      if (closes(c, close)) return items.head;
      in_.ungetc(c);
      Value x = read_expr();
      // The dot arrives as an ordinary atom. In "(a . b)" the b becomes the tail, and the closing
      // character must follow: "(a . b c)" is an error.
      if (x == interp.sym.dot) {
        Value y = read_expr();
        if (!closes(skip_blanks(kErrEofInList), close)) reader_error(kErrMissingCloseParen, nil);
        return items.finish(y);
      }
      items.add(x);
    }
  }

 private:
  ReadSource& in_;

  static Value list2(Value a, Value b) { return cons(a, cons(b, nil)); }

  // The string reader ends a list at any closing character.
  bool closes(int c, int close) const {
    return in_.from_string ? reader_class(c) == kChClose : c == close;
  }

  // The character itself names the variable that holds the function. It is called with no
  // arguments, and its result stands as the expression read.
  Value read_macro(int c) {
    char name[2] = {static_cast<char>(c), '\0'};
    Value sym = symbol_intern(name);
    Value fn = symbol_value(sym);
    if (fn == interp.unbound_marker) reader_error(kErrUnboundVariable, sym);
    return apply(fn, nil);
  }

  Value read_comma() {
    int c = in_.getc();
    Value sym = interp.sym_comma;
    // The dot is taken before any number scan, so ",.5" reads as (+internal-comma-dot . 5).
    if (c == '.') {
      sym = interp.sym_comma_dot;
    } else if (c == '@') {
      sym = interp.sym_comma_atsign;
    } else if (c != kEnd) {
      in_.ungetc(c);
    }
    Value x = read_expr();
    return cons(sym, x);
  }

  Value read_atom(int first, bool keyword) {
    char* token = interp.token_buffer;
    int n = 0;
    token[n++] = static_cast<char>(first);
    for (;;) {
      int c = in_.getc();
      if (c == kEnd) break;
      int k = reader_class(c);
      // The blank or line end after an atom is consumed, while any other delimiter is put back, so
      // the ')' of "(a)" still reaches read_list. A read-line after reading an atom at the end of
      // a line therefore starts on the next line.
      if (k == kChBlank || k == kChEndOfLine) break;
      if (k != kChConstituent) {
        in_.ungetc(c);
        break;
      }
      // Tested before the store, so n is at most kReaderMaxToken afterwards and the zero byte
      // needs one more place in the buffer.
      if (n >= kReaderMaxToken) reader_error(kErrSymbolTooLong, nil);
      token[n++] = static_cast<char>(c);
    }
    token[n] = '\0';
    return parse_atom(n, keyword);
  }

  static Value parse_atom(int n, bool keyword) {
    const char* token = interp.token_buffer;
    ScanResult kind = scan_number(token, n);
    if (kind != kIsName) return number_from_token(token, n, kind);
    return keyword ? symbol_intern_keyword(token) : symbol_intern(token);
  }

  // After the opening delimiter; the end of the input ends the string.
  Value read_string() {
    // The size is tested before the character is looked at. A port string of 1022 bytes can still
    // meet its closing quote; at 1023 even the quote raises the error.
    const size_t limit = in_.from_string ? kReaderStringString + 1 : kReaderPortString + 1;
    std::string text;
    bool escape = false;
    for (;;) {
      int c = in_.getc();
      if (c == kEnd) break;
      if (text.size() >= limit) reader_error(kErrStringTooLong, nil);
      if (escape) {
        escape = false;
        // Only the string delimiter and the backslash lose their backslash. An escaped n stays as
        // two characters, backslash and n.
        if (reader_class(c) != kChString && c != '\\') text += '\\';
        text += static_cast<char>(c);
      } else if (c == '\\') {
        escape = true;
      } else if (reader_class(c) == kChString) {
        break;
      } else {
        text += static_cast<char>(c);
      }
    }
    return string_from_bytes(text);
  }

  Value collection(ReaderCollection which, Value list) {
    auto make = interp.hooks.reader_collections[which];
    if (!make) reader_error(kErrBadSharp, interp.sym_sharp);
    return make(list);
  }

  // #t and #f must not run into a constituent.
  Value read_truth(Value sym) {
    int g = in_.getc();
    if (g == kEnd) return sym;
    int k = reader_class(g);
    if (k == kChConstituent) {
      in_.ungetc(g);
      error_signal(interp.sym.read, ErrorMessage[kErrNotSymbol], interp.sym_sharp);
    }
    if (k != kChBlank && k != kChEndOfLine) in_.ungetc(g);
    return sym;
  }

  // #\c, #\space, #\newline.
  Value read_character() {
    // The first character is taken whatever its class, so a parenthesis or a blank can be named.
    // The second decides: "#\a)" answers 97 and puts ')' back, while "#\space" is read on as an
    // atom and answers 32.
    int e = in_.getc();
    int f = e == kEnd ? kEnd : in_.getc();
    if (f == kEnd || reader_class(f) != kChConstituent) {
      if (f != kEnd && reader_class(f) != kChBlank && reader_class(f) != kChEndOfLine) in_.ungetc(f);
      return make_small(e == kEnd ? 255 : e);
    }
    in_.ungetc(f);
    Value name = read_atom(e, false);
    if (name == interp.sym.space) return make_small(32);
    if (name == interp.sym.newline) return make_small(10);
    reader_error(kErrBadSharp, name);
  }

  Value dispatch_port() {
    int d = in_.getc();
    switch (d) {
      case '(': {
        // Put back so that read_expr reads the list by the class of '('. The other brackets call
        // read_list directly, since each needs its own closing character.
        in_.ungetc(d);
        Value list = read_expr();
        return collection(kReaderVector, list);
      }
      case '[': {
        Value list = read_list(']');
        return collection(kReaderBag, list);
      }
      case '{': {
        Value list = read_list('}');
        return collection(kReaderSet, list);
      }
      case '\\': return read_character();
      case 'f': return read_truth(interp.sym_false);
      case 't': return read_truth(interp.sym_true);
      default:
        if (d != kEnd) in_.ungetc(d);
        reader_error(kErrBadSharp, interp.sym_sharp);
    }
  }

  // Fewer forms than from a port: bags, sets and characters are refused here with kErrBadSharp.
  Value dispatch_string() {
    int d = in_.getc();
    switch (d) {
      case '(': {
        in_.ungetc(d);
        Value list = read_expr();
        return collection(kReaderVector, list);
      }
      case 'f': return read_truth(interp.sym_false);
      case 't': return read_truth(interp.sym_true);
      default:
        if (d != kEnd) in_.ungetc(d);
        reader_error(kErrBadSharp, interp.sym_sharp);
    }
  }
};

}  // namespace

void reader_init() {
  const struct {
    Value* where;
    const char* name;
  } symbols[] = {
      {&interp.sym_backquote, "+internal-backquote"}, {&interp.sym_comma, "+internal-comma"},
      {&interp.sym_comma_atsign, "+internal-comma-atsign"}, {&interp.sym_comma_dot, "+internal-comma-dot"},
      {&interp.sym_false, "#f"}, {&interp.sym_sharp, "#"},
  };
  for (const auto& s : symbols) symbol_intern_root(s.where, s.name);
  // Keeps the bytes of a multi-byte UTF-8 character together in one token.
  for (int c = 128; c < 256; ++c) interp.char_classes[c] = kChConstituent;
}

Value reader_read() {
  PortSource in;
  Reader reader(in);
  int c = reader.skip_blanks(-1);
  if (c == kEnd) return interp.eof_marker;
  in.ungetc(c);
  return reader.read_expr();
}

Value reader_read_from_string(Value s) {
  if (string_length(s) == 0) return nil;
  StringSource in(s);
  Reader reader(in);
  int c = reader.skip_blanks(-1);
  if (c == kEnd) {
    // getc stopped without advancing, so byte() still sees what ended the text: 255 answers
    // eof_marker, while a text of blanks alone is an error.
    if (in.byte() == 0xFF) return interp.eof_marker;
    reader_error(kErrEofInRead, nil);
  }
  in.ungetc(c);
  return reader.read_expr();
}

Value reader_builtin_read() { return reader_read(); }

Value reader_builtin_read_char() {
  int c = input_getc();
  return c == 0xFF ? interp.eof_marker : make_small(c);
}

// A last line without a line end is answered too; a line longer than the
// buffer is answered in pieces.
Value reader_builtin_read_line() {
  char line[kReaderLineLength + 1];
  int n = 0;
  bool ended = false;
  // A line of exactly 1023 bytes leaves its line end unread, so the next call answers an empty
  // string.
  while (n < kReaderLineLength) {
    int c = input_getc();
    if (c == 0xFF) {
      ended = true;
      break;
    }
    if (reader_class(c) == kChEndOfLine) break;
    line[n++] = static_cast<char>(c);
  }
  if (ended && n == 0) return interp.eof_marker;
  return string_from_bytes(std::string_view(line, static_cast<size_t>(n)));
}

Value reader_builtin_string_to_expr(Value s) {
  if (!is_string(s)) error_signal("string->expr", kErrNotString, s);
  return reader_read_from_string(s);
}

Value reader_builtin_set_char(Value c, Value k, Value) {
  if (!is_small(c) || small(c) < 0 || small(c) > 255) error_signal(interp.sym.read, ErrorMessage[kErrNotChar], c);
  if (!is_small(k)) error_signal(interp.sym.read, ErrorMessage[kErrNotChar], k);
  // Takes effect from the next character classified, even in the middle of an expression, since
  // reader_class looks in the table each time.
  interp.char_classes[small(c)] = static_cast<uint16_t>(small(k));
  return c;
}

Value reader_builtin_current_directory() { return string_from_cstr(""); }
