// The program generator. Arguments cover every kind of value the interpreter
// has, with the ends of each range; statements cover definitions of globals
// (builtin names included), become, the slot primitives, foreign receivers
// of looked-up methods, non-local exits, deep recursion, bounded loops,
// hand-made code vectors and file operations. File names never hold a
// directory separator or a drive, so a program stays in its directory.
#include <random>
#include <sstream>

#include "tests/fuzz/programs/catalogue.h"
#include "tests/fuzz/programs/program.h"

namespace {

// The prelude defines v0 to v7 and variable() draws from the same range, so later requests name
// only variables the prelude has a definition for.
constexpr int kVariables = 8;

// Entries of these tables are pasted into the program as source text, so each must be one complete
// expression. These integers also serve as slot indices and as the depth given to the recursive
// function deep.
const char* const kIntegers[] = {"0", "1", "-1", "2", "7", "100", "255", "256", "-256", "32767", "-32767",
                                 "-32768", "32768", "-32769", "65535", "65536", "2147483647", "-2147483648",
                                 "4294967296", "99999999999999999999"};
// As doubles, 1e309 overflows and 1e-320 is subnormal. The parenthesised entries are calls, so
// their values come from the interpreter's arithmetic at run time and not from its reader.
const char* const kFloats[] = {"0.0", "-0.0", "1.5", "-2.25", "1e308", "1e309", "-1e309", "1e-320",
                               "(/ 1.0 0.0)", "(- (exp 1000) (exp 1000))", "(sqrt -1.0)", "(log 0.0)",
                               "(* 1e308 1e308)", "(pow 10.0 400)", "32767.5", "-32768.9", "1e10"};
const char* const kStrings[] = {"\"\"", "\"abc\"", "\"\xe9t\xe9\xff\x80\x90\"", "(make-string 32766 65)",
                                "(make-string 32767 66)", "(make-string 2047 233)", "(make-string 2048 200)",
                                "(make-string 0 65)", "\"lib\"", "\"data.txt\"", "\"abcdefgh\"", "\"(a b\""};
const char* const kSymbols[] = {"'foo", "'car", "'Object", "':key", "'if", "'**PortList**", "'name", "'x",
                                "':", "'lambda", "'self", "'quote", "'nil", "'t"};
// Two entries build cycles while they run: one points the third cell's cdr back to the first cell,
// the other makes a list its own first element. Code that walks such a value without a bound does
// not end.
const char* const kLists[] = {"'(1 2 3)", "'(a . b)", "'(1 (2 (3)) . 4)", "(list 1 2 3)", "'((a . 1) (b . 2))",
                              "(let ((l (list 1 2 3))) (set-cdr! (cddr l) l) l)", "(let ((l (list 1))) (set-car! l l) l)",
                              "'(lambda (x) x)", "'(x . x)", "(list nil nil)"};
const char* const kCollections[] = {"(vector 1 2 3)", "#(a b c)", "(vector)", "(make-array 3 4)", "(make-array 2)",
                                    "(make-array 2 3 4)", "(make-array 256 256)", "(send Dictionary 'make-instance)",
                                    "(let ((d (send Dictionary 'make-instance))) (atput d 'a 1) (atput d 'b 2) d)",
                                    "#[1 2 3]", "#{a b}", "#[]", "(make-instance Bag)", "(make-instance Set)",
                                    "(let ((v (vector 1 2))) (vector v v))"};
// The last entry throws to 'k, the tag that the *catch in statement() uses, so a procedure called
// inside that form can leave through it.
const char* const kProcedures[] = {"(lambda (x) x)", "(lambda args args)", "(lambda (x y) (cons y x))",
                                   "(lambda () (car nil))", "(mlambda (x) x)", "car", "if", "quote", "define",
                                   "(lookup String 'length)", "(lookup Object 'getvar)", "(lambda (x) (*throw 'k x))"};
const char* const kPorts[] = {"StandardOutput", "StandardInput", "StandardError", "InputPort", "OutputPort",
                              "ErrorPort", "(make-instance File 'name \"data.txt\")",
                              "(make-instance File 'name \"nope\")", "(make-instance File)"};
// P0 and p0 exist because the prelude defines them before anything else.
const char* const kOthers[] = {"nil", "()", "#t", "(make-external 5)", "(make-external 0)", "(make-external -1)",
                               "(the-environment)", "p0", "P0", "(send P0 'make-instance)", "Class", "Object",
                               "(gensym)", "**PortList**"};
// Names a program may open for writing; the sandbox holds files of the same stems.
const char* const kWriteNames[] = {"\"w0\"", "\"w1.txt\"", "\"lib\"", "\"\"", "\"data.txt\"", "\"W0\""};
const char* const kReadNames[] = {"\"lib\"", "\"data.txt\"", "\"src\"", "\"src.ZUB\"", "\"lib.LAP\"", "\"nope\"",
                                  "\"\"", "\"lib\\\\\"", "\"w0\""};
// Modes are drawn independently of the file name, so a file from the read table may be opened with
// "w". The entries nil and 5 are not strings at all.
const char* const kModes[] = {"\"r\"", "\"w\"", "\"a\"", "\"rb\"", "\"wb\"", "\"r+\"", "\"w+\"", "nil", "\"x\"",
                              "\"\"", "5"};

// Expands a small grammar from the top: program, request, statement, expression, leaf. All choices
// draw from the one rng_, so adding a table entry or a draw changes what a given seed yields from
// there on.
class Generator {
 public:
  // Only a reference to the catalogue is kept, so the catalogue must outlive the generator.
  Generator(const Catalogue& c, uint64_t seed) : cat_(c), rng_(seed) {}

  // The seed given here is only recorded; rng_ was already seeded by the constructor, so both must
  // get the same value. The prelude comes first because the 6 to 25 requests after it use its
  // names.
  Program program(uint64_t seed) {
    Program p;
    p.seed = seed;
    p.requests.push_back(prelude());
    int n = 6 + pick(20);
    for (int i = 0; i < n; ++i) p.requests.push_back(request());
    return p;
  }

 private:
  const Catalogue& cat_;
  std::mt19937_64 rng_;

  // Gives 0 to n - 1. n must be positive, since zero would divide by zero; the catalogue's
  // builtins and methods therefore must not be empty.
  int pick(int n) { return static_cast<int>(rng_() % static_cast<uint64_t>(n)); }
  // pick(100) gives 0 to 99, so chance(30) holds for the 30 values 0 to 29.
  bool chance(int percent) { return pick(100) < percent; }
  // N is deduced from the table, so a new entry needs no count changed elsewhere.
  template <size_t N>
  std::string one(const char* const (&table)[N]) {
    return table[pick(N)];
  }

  std::string variable() {
    std::string v(1, 'v');
    return v.append(std::to_string(pick(kVariables)));
  }

  // A string of random bytes: no quote, no escape, no separator.
  std::string random_string() {
    // Bytes run from 32 to 255, so the literal holds no line break and program_parse cannot
    // mistake part of it for a request header. The length is 0 to 11.
    std::string s = "\"";
    for (int i = pick(12); i > 0; --i) {
      char c = static_cast<char>(32 + pick(224));
      if (c == '"' || c == '\\' || c == '/' || c == ':' || c == 127) c = 'z';
      s += c;
    }
    return s + "\"";
  }

  std::string builtin_name() { return builtin().name; }

  // Any builtin but quit, which would end the program before its checks.
  const CatalogueEntry& builtin() {
    // Draws again until the name is not quit, so the catalogue needs at least one other builtin
    // for this loop to end.
    for (;;) {
      const auto& e = cat_.builtins[pick(static_cast<int>(cat_.builtins.size()))];
      if (e.name != "quit") return e;
    }
  }
  std::string class_name() {
    // The empty test stands before the draw so that pick is never called with 0; P0 is the class
    // the prelude defines.
    if (cat_.classes.empty() || chance(10)) return "P0";
    return cat_.classes[pick(static_cast<int>(cat_.classes.size()))];
  }
  const CatalogueEntry& method() { return cat_.methods[pick(static_cast<int>(cat_.methods.size()))]; }

  // Builds the fixed start, then 1 to 10 numbers from 0 to 101, each followed by a second number
  // from -20 to 19 in 40 of 100 cases, and often a closing 32. One possible result is (vector 33 1
  // 'f 57 -3 8 32).
  std::string code_vector() {
    std::string s = "(vector 33 " + std::to_string(pick(3)) + " 'f";
    for (int i = 1 + pick(10); i > 0; --i) {
      s += ' ' + std::to_string(pick(102));
      if (chance(40)) s += ' ' + std::to_string(pick(40) - 20);
    }
    if (chance(70)) s += " 32";
    return s + ")";
  }

  // Ends the recursion of expr: no case here calls back into it. Integers and collections hold two
  // of the fifteen cases each, the other kinds one.
  std::string leaf() {
    switch (pick(15)) {
      case 0: case 1: return one(kIntegers);
      case 2: return one(kFloats);
      case 3: return chance(50) ? one(kStrings) : random_string();
      case 4: return one(kSymbols);
      case 5: return one(kLists);
      case 6: case 7: return one(kCollections);
      case 8: return one(kProcedures);
      case 9: return one(kPorts);
      case 10: return one(kOthers);
      case 11: return class_name();
      case 12: return code_vector();
      case 13: return "(send " + class_name() + " 'make-instance)";
      default: return variable();
    }
  }

  // Each argument brings its own leading space, so the result can follow a name directly and is
  // empty for a count of 0.
  std::string args(int count, int depth) {
    std::string s;
    for (int i = 0; i < count; ++i) s += ' ' + expr(depth);
    return s;
  }

  // The catalogue's arity most of the time, a wrong count sometimes.
  int count_for(int arity) {
    // A negative arity gives no count to follow, so 0 to 4 is drawn. The random count can also hit
    // the right one: with arity 2, about 85 + 15/5 = 88 of 100 calls get two arguments.
    if (arity < 0 || chance(15)) return pick(5);
    return arity;
  }

  std::string builtin_call(int depth) {
    const auto& e = builtin();
    return "(" + e.name + args(count_for(e.arity), depth) + ")";
  }

  // The receiver is made apart from the arguments because the arity is used as the count without
  // it. The same call is then written either by method name or through send.
  std::string method_call(int depth) {
    const auto& m = method();
    std::string receiver = expr(depth);
    std::string rest = args(count_for(m.arity), depth);
    if (chance(50)) return "(" + m.name + " " + receiver + rest + ")";
    return "(send " + receiver + " '" + m.name + rest + ")";
  }

  std::string expr(int depth) {
    // Callers choose how deep a tree may grow by their starting depth. From expr(0) calls can nest
    // three deep, as the arguments of the third are made by expr(3), which gives only leaves; from
    // expr(2) just one call is possible.
    if (depth > 2 || chance(55)) return leaf();
    return chance(60) ? builtin_call(depth + 1) : method_call(depth + 1);
  }

  // P0 must precede p0, and both the variables, whose leaves may mention them. A leaf may also
  // name a variable defined further down: the value for v0 can be v5, which has no definition yet
  // at that point.
  std::string prelude() {
    std::string s = "(define P0 (make-class 'P0 Object Class '((x 1) (y 2)) nil))\n(define p0 (send P0 'make-instance))\n";
    for (int i = 0; i < kVariables; ++i) s += "(define v" + std::to_string(i) + " " + leaf() + ")\n";
    return s;
  }

  // The variable is rebound to the File and keeps it afterwards, so later statements can meet it
  // closed, or still open after the reading case, which has no close. File names stand as literals
  // in the text, where sandbox_unasked_changes looks for them.
  std::string file_statement() {
    switch (pick(7)) {
      case 0: case 1: {
        std::string f = variable();
        return "(define " + f + " (make-instance File 'name " + one(kWriteNames) + "))\n(open " + f + " " +
               one(kModes) + ")\n(puts " + f + " " + one(kStrings) + ")\n(prin1 " + expr(1) + " " + f +
               ")\n(close " + f + ")";
      }
      case 2: return "(load " + one(kReadNames) + ")";
      case 3: {
        std::string f = variable();
        return "(define " + f + " (make-instance File 'name " + one(kReadNames) + "))\n(open " + f + " " +
               one(kModes) + ")\n(gets " + f + ")\n(getc " + f + ")\n(read " + f + ")";
      }
      case 4: return "(open (make-instance File 'name " + one(kWriteNames) + ") " + one(kModes) + ")";
      case 5: return "(close " + variable() + ")";
      default: return "(open " + expr(1) + " " + one(kModes) + ")";
    }
  }

  std::string loop_statement() {
    // The bound is 1 to 500 in a fifth of the cases and 1 to 50 otherwise. It is drawn before the
    // case is chosen, so doEach uses up the draw without using the number.
    std::string n = std::to_string(1 + pick(chance(20) ? 500 : 50));
    switch (pick(4)) {
      case 0: return "(repeat " + n + " " + expr(1) + ")";
      case 1: return "(do ((i 0 (+ i 1))) ((= i " + n + ") " + expr(2) + ") " + expr(1) + ")";
      case 2: return "(let ((i 0)) (while (< i " + n + ") " + expr(1) + " (set! i (+ i 1))) i)";
      default: return "(doEach " + expr(1) + " (lambda (x) " + expr(1) + "))";
    }
  }

  std::string recursion_statement() {
    // The depth of deep runs from negative, which returns 0 at once, to the largest integer in the
    // table. The second case nests a list 100 to 5099 levels and may print it; loop repeats one
    // fixed call; ping and pong have no base case.
    switch (pick(4)) {
      case 0: return "(define (deep n) (if (<= n 0) 0 (+ 1 (deep (- n 1)))))\n(deep " + one(kIntegers) + ")";
      case 1: return "(let ((l nil)) (repeat " + std::to_string(100 + pick(5000)) + " (set! l (list l))) " +
                     (chance(50) ? "l" : "(length (prinToString l))") + ")";
      case 2: return "(define (loop n) (when (> n 0) (" + builtin_name() + " " + leaf() + ") (loop (- n 1))))\n(loop " +
                     std::to_string(1 + pick(1000)) + ")";
      default: return "(define (ping x) (pong x))\n(define (pong x) (ping x))\n(ping 1)";
    }
  }

  // The slot primitives on any receiver, procedures and class records
  // included, mostly at the indices their bodies have.
  std::string slot_statement() {
    const char* op[] = {"addvar", "setvar", "getvar", "getval", "getname"};
    // The second chance is asked only when the first fails, so builtins get 30 of 100 receivers,
    // classes 21 and expressions 49.
    std::string receiver = chance(30) ? builtin_name() : chance(30) ? class_name() : expr(1);
    std::string index = chance(70) ? std::to_string(pick(11)) : one(kIntegers);
    // In 30 of 100 cases the value is read out of a slot of some builtin, so a part of one
    // procedure can be offered for storing in another object.
    std::string value = chance(30) ? "(getvar " + builtin_name() + " " + std::to_string(pick(8)) + ")" : expr(1);
    return "(" + std::string(op[pick(5)]) + " " + receiver + " " + index + " " + value + ")";
  }

  std::string statement() {
    // The limits are cumulative, so a kind's weight is the gap to the limit before it: slot
    // statements get 69 - 61 = 8 of 100. Changing one weight means moving the limits after it.
    int r = pick(100);
    if (r < 28) return builtin_call(0);
    if (r < 48) return method_call(0);
    if (r < 56) return "(" + std::string(chance(50) ? "define " : "set! ") + variable() + " " + expr(0) + ")";
    if (r < 59) return "(" + std::string(chance(50) ? "define " : "set! ") + builtin_name() + " " + expr(1) + ")";
    if (r < 61) return "(become " + (chance(50) ? variable() : expr(1)) + " " + expr(1) + ")";
    if (r < 69) return slot_statement();
    if (r < 74) {
      const auto& m = method();
      // The class is drawn independently of the method, so the lookup may name a method the class
      // does not have, and the receiver passed next need not belong to the class either.
      std::string lookup = "(lookup " + class_name() + " '" + m.name + ")";
      if (chance(50)) return "(" + lookup + " " + expr(1) + args(count_for(m.arity), 1) + ")";
      return "(apply " + lookup + " (list " + expr(1) + args(count_for(m.arity), 1) + "))";
    }
    if (r < 78) {
      // 'k matches the enclosing *catch, while 'j has no catch in this form. The expression after
      // the throw is evaluated only if the throw returns.
      std::string tag = chance(70) ? "'k" : "'j";
      return "(*catch 'k (begin " + expr(1) + " (*throw " + tag + " " + expr(1) + ") " + expr(1) + "))";
    }
    if (r < 81) return recursion_statement();
    if (r < 88) return file_statement();
    if (r < 92) return loop_statement();
    if (r < 95) return "(interpret " + code_vector() + " " + one(kLists) + ")";
    if (r < 97) return "(send " + class_name() + " 'add-method '" + method().name + " " + one(kProcedures) + ")";
    return "(gc)";
  }

  std::string request() {
    std::string s;
    // Every statement ends with a line break, so a request of one to three statements does too.
    for (int i = 1 + pick(3); i > 0; --i) s += statement() + "\n";
    return s;
  }
};

}  // namespace

Program program_generate(const Catalogue& catalogue, uint64_t seed) {
  return Generator(catalogue, seed).program(seed);
}

// The "; " put before each note keeps a note such as "=== x" from being read as a request header.
// The seed follows the notes because program_parse lets the last seed line win.
std::string program_write(const Program& p, const std::string& notes) {
  std::ostringstream out;
  std::istringstream in(notes);
  for (std::string line; std::getline(in, line);) out << "; " << line << '\n';
  out << "; seed " << p.seed << '\n';
  for (const std::string& r : p.requests) {
    out << "=== request\n" << r;
    // The next header must start its own line. A request without a final line break therefore
    // comes back from program_parse with one added.
    if (!r.empty() && r.back() != '\n') out << '\n';
  }
  return out.str();
}

Program program_parse(const std::string& text) {
  Program p;
  std::istringstream in(text);
  bool started = false;
  for (std::string line; std::getline(in, line);) {
    // Any line starting with "=== " opens a new request, whatever follows, so a request's own text
    // must not hold such a line. Before the first header only the seed is kept; after it, lines
    // with ';' belong to the request.
    if (line.rfind("=== ", 0) == 0 || line == "===") {
      p.requests.emplace_back();
      started = true;
    } else if (started) {
      p.requests.back() += line + "\n";
    } else if (line.rfind("; seed ", 0) == 0) {
      p.seed = std::stoull(line.substr(7));
    }
  }
  return p;
}
