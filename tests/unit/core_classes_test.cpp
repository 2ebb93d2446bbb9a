/*
 * Checks the object system of a freshly started interpreter: the class table, the kinds of
 * symbols, slot layout, instance prototypes, message sending, the growth of generic functions and
 * the rewriting of method code. Small helpers turn symbols, slot lists and C++ lists into strings
 * or Zub lists, so that expectations can be written as plain text. Calls that may end in an error
 * go through the fixture's run, which answers false after an abort, and host.take then hands over
 * what was written to the terminal. Where one table row prepares the state for the next, the order
 * of the rows matters.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/classes.h"
#include "core/eval.h"
#include "core/gc.h"
#include "core/printer.h"
#include "core/procs.h"
#include "core/strings.h"
#include "core/symbols.h"
#include "tests/support/fixture.h"

namespace {

Value sym(const char* name) { return symbol_intern(name); }
// Reads the global value without evaluating. An unbound name gives interp.unbound_marker here and
// raises no error.
Value global(const char* name) { return symbol_value(sym(name)); }

// Gives a comparable text for the few kinds of value that the tables contain. Anything else
// becomes "?", so an unexpected kind shows up as a failed comparison and not as a crash.
std::string name_of(Value v) {
  if (is_nil(v)) return "()";
  if (is_symbol(v)) return std::string(string_chars(symbol_name(v)), string_length(symbol_name(v)));
  if (is_small(v)) return std::to_string(small(v));
  return "?";
}

// "name name (name default) ..." from a memberslots list.
std::string slots_of(Value cls) {
  std::string out;
  // The loop stops at the first value that is not a pair, so a nil list gives an empty string.
  for (Value l = slot(cls, kClassMemberslots); is_pair(l); l = cdr(l)) {
    if (!out.empty()) out += " ";
    Value e = car(l);
    // An entry is (name) or (name default), and only the second form has a pair as its cdr. The
    // entry (name 2) of Array therefore comes out as "(name 2)", and (content) as "content".
    if (is_pair(cdr(e))) out += "(" + name_of(car(e)) + " " + name_of(car(cdr(e))) + ")";
    else out += name_of(car(e));
  }
  return out;
}

Value list(std::initializer_list<Value> items) {
  Value l = nil;
  // Conses from the last item to the first, so that the first item ends up at the head. An empty
  // initializer list gives nil.
  for (auto it = std::rbegin(items); it != std::rend(items); ++it) l = cons(*it, l);
  return l;
}

// Walks the whole table of startup classes and compares four things for each: its own name, its
// superclass, its metaclass and its slots in order.
TEST_F(Started, BootstrapClassTable) {
  // The strings build on each other the way inheritance does: a class's slot list begins with the
  // slots of its superclass, and its own slots follow. This is what lets code use a fixed slot
  // index for a class and for its subclasses.
  const std::string obj = "name instanceDaemons descriptors";
  const std::string cls = obj + " super memberslots methodlist subclasses instances constructor classDaemons";
  const std::string coll = obj + " content";
  const std::string proc = obj + " selector code debug";
  const struct {
    const char *name, *super, *meta;
    std::string slots;
  } table[] = {
      {"Object", "()", "Class", obj},
      {"Class", "Object", "Class", cls},
      {"Collection", "Object", "Class", coll},
      {"VectorCollectionClass", "Class", "Class", cls},
      {"VectorClass", "VectorCollectionClass", "Class", cls},
      {"ByteVectorClass", "VectorCollectionClass", "Class", cls},
      {"StringClass", "ByteVectorClass", "Class", cls},
      {"ArrayClass", "VectorCollectionClass", "Class", cls},
      {"VectorCollection", "Collection", "VectorCollectionClass", coll},
      {"Vector", "VectorCollection", "VectorClass", coll},
      {"ByteVector", "VectorCollection", "ByteVectorClass", coll},
      {"String", "ByteVector", "StringClass", coll},
      {"Array", "VectorCollection", "ArrayClass", "(name 2) (instanceDaemons 1) (descriptors 1) content"},
      {"SymbolClass", "Class", "Class", cls},
      {"Symbol", "Object", "SymbolClass", obj + " cval plist"},
      {"Bag", "Collection", "Class", coll},
      {"Set", "Bag", "Class", coll},
      {"Dictionary", "Collection", "Class", coll},
      {"NilClass", "Class", "Class", cls},
      {"ListClass", "Class", "Class", cls},
      {"NumberClass", "Class", "Class", cls},
      {"ProcedureClass", "Class", "Class", cls},
      {"FloatClass", "NumberClass", "Class", cls},
      {"IntegerClass", "NumberClass", "Class", cls},
      {"SmallintClass", "IntegerClass", "Class", cls},
      {"BigintClass", "IntegerClass", "Class", cls},
      {"AbstractClosureClass", "ProcedureClass", "Class", cls},
      {"SubrClass", "ProcedureClass", "Class", cls},
      {"ExternalObject", "Object", "Class", obj},
      {"NilObject", "Object", "NilClass", obj},
      {"List", "Collection", "ListClass", coll},
      {"Number", "Object", "NumberClass", obj},
      {"Float", "Number", "FloatClass", obj},
      {"Integer", "Number", "IntegerClass", obj},
      {"Smallint", "Integer", "SmallintClass", obj},
      {"Bigint", "Integer", "BigintClass", obj},
      {"Procedure", "Object", "ProcedureClass", proc},
      {"AbstractClosure", "Procedure", "AbstractClosureClass", proc + " env compiledCode"},
      {"Closure", "AbstractClosure", "AbstractClosureClass", proc + " env compiledCode"},
      {"Mclosure", "Closure", "AbstractClosureClass", proc + " env compiledCode"},
      {"Subr", "Procedure", "SubrClass", proc},
      {"GenericSubr", "Subr", "SubrClass", proc},
      {"CClosure", "Subr", "SubrClass", proc + " env typsubr"},
      {"SpecialSymbol", "Symbol", "Class", obj + " cval plist"},
      {"ProcedureSymbol", "Symbol", "Class", obj + " cval plist"},
      {"VariableSymbol", "Symbol", "Class", obj + " cval plist"},
      {"Keyword", "Symbol", "Class", obj + " cval plist"},
  };
  for (const auto& row : table) {
    Value c = global(row.name);
    // An ASSERT, because the slot reads below need a cell; going on with another kind of value
    // would read something that is not a class.
    ASSERT_TRUE(is_cell(c)) << row.name;
    EXPECT_EQ(name_of(slot(c, kClassName)), row.name);
    Value super = slot(c, kClassSuper);
    // Object has no superclass, so nil is passed on as it is and compared as "()"; slot must not
    // be asked for the name of nil.
    EXPECT_EQ(name_of(is_nil(super) ? nil : slot(super, kClassName)), row.super) << row.name;
    EXPECT_EQ(name_of(slot(class_of(c), kClassName)), row.meta) << row.name;
    EXPECT_EQ(slots_of(c), row.slots) << row.name;
  }
  // The metaclasses share the very slot list of Class.
  EXPECT_EQ(slot(global("StringClass"), kClassMemberslots), slot(global("Class"), kClassMemberslots));
  // The three slots inherited from Object take the indexes 0 to 2, which puts content at 3. The
  // defaults in Array's entries do not change the numbering.
  EXPECT_EQ(class_slot_index(global("Array"), sym("content")), 3);
}

// Maps one sample of each kind of value to its class. A character is a small integer, so 'a'
// answers Smallint just like 5 and 0, and a class is itself an object whose class is Class.
TEST_F(Started, ClassOfEveryKindOfValue) {
  const struct {
    Value v;
    const char* cls;
  } cases[] = {
      {nil, "NilObject"},
      {make_small(5), "Smallint"},
      {make_small('a'), "Smallint"},
      {make_small(0), "Smallint"},
      {cons(nil, nil), "List"},
      {float_new(0.5), "Float"},
      {sym("abc"), "Symbol"},
      {string_from_cstr("s"), "String"},
      {global("car"), "Subr"},
      {global("Object"), "Class"},
      {make_external(7), "ExternalObject"},
  };
  for (const auto& c : cases) EXPECT_EQ(name_of(slot(class_of(c.v), kClassName)), c.cls) << c.cls;
}

// True and false have two spellings each: t and #t hold the same marker, and nil and #f are both
// nil.
TEST_F(Started, MarkersAndCoreGlobals) {
  EXPECT_EQ(global("t"), interp.sym_true);
  EXPECT_EQ(global("#t"), interp.sym_true);
  EXPECT_EQ(global("nil"), nil);
  EXPECT_EQ(global("#f"), nil);
  EXPECT_EQ(global("EOF"), interp.eof_marker);
  // let is bound to let-internal-macro first, then the builtin table makes it the special form.
  EXPECT_EQ(cell_type(global("let")), kSpecial);
  Value marker = sym("**unbound-marker**");
  // The marker is a pair whose car is the symbol it is named after. Since that symbol has no
  // value, reading it gives the marker itself.
  EXPECT_EQ(car(interp.unbound_marker), marker);
  EXPECT_EQ(symbol_value(marker), interp.unbound_marker);  // itself unbound
}

// A symbol's kind decides which values it accepts. A refused assignment must leave the old value
// in place, and an accepted one must store the new value.
TEST_F(Started, SymbolKindsRefuseWrongAssignments) {
  // The rows run in order and depend on it: the first xvar row stores 3 and makes xvar a variable
  // symbol, and only then does the second row have a reason to refuse the procedure.
  struct Case {
    const char* symbol;
    Value value;
    const char* error;  // empty: accepted
  } cases[] = {
      {"Object", make_small(5), ""},
      {"gc", make_small(5), "symbolProcedure, mauvaise affectation"},
      {"xvar", make_small(3), ""},
      {"xvar", global("gc"), "symbolVariable, affectation d'une procedure"},
      {":key", make_small(1), "keyword, ne peux pas etre affecte "},
  };
  // Interned as a keyword before the loop, so that sym(":key") finds this symbol again with its
  // keyword kind.
  Value kw = symbol_intern_keyword(":key");
  (void)kw;
  for (const Case& c : cases) {
    Value s = sym(c.symbol);
    // Read before the attempt, because a refusal is proved by comparing the value before and after
    // it.
    Value before = symbol_value(s);
    bool ok = run([&] { set_symbol_value(s, c.value, nil); });
    std::string out = host.take();
    if (c.error[0] == 0) {
      EXPECT_TRUE(ok) << c.symbol << out;
      EXPECT_EQ(symbol_value(s), c.value) << c.symbol;
    } else {
      EXPECT_FALSE(ok) << c.symbol;
      // rfind with position 0 matches only at the start, so this compares the beginning of the
      // line and leaves out the printed value and the abort line after it.
      EXPECT_EQ(out.rfind(std::string("ERROR : ") + c.symbol + " : " + c.error, 0), 0u) << out;
      EXPECT_EQ(symbol_value(s), before) << c.symbol;
    }
  }
  EXPECT_EQ(class_of(sym("xvar")), interp.class_VariableSymbol);
  EXPECT_EQ(class_of(sym("gc")), interp.class_ProcedureSymbol);
  Value special = sym("sp");
  // The first word of a cell holds its class, so writing it turns the plain symbol into a special
  // one without going through the builtin table.
  cell(special).w0 = interp.class_SpecialSymbol.bits;
  EXPECT_FALSE(run([&] { set_symbol_value(special, make_small(1), nil); }));
  EXPECT_EQ(host.take().rfind("ERROR : sp : symbole special, ne peux pas etre affecte  : 1\n", 0), 0u);
}

// Follows slots and defaults through two levels of classes. Point has x at 3 and y at 4 after the
// three slots of Object. Point3 adds z at 5 and redeclares x, which changes the default to 10 but
// not the index.
TEST_F(Started, InheritedSlotsKeepTheirIndexAndPrototypeIsLazy) {
  Value point = class_create(sym("Point"), interp.class_Object, interp.class_Class,
                             list({list({sym("x"), make_small(1)}), list({sym("y"), make_small(2)})}), nil);
  Value point3 = class_create(sym("Point3"), point, interp.class_Class,
                              list({list({sym("z")}), list({sym("x"), make_small(10)})}), nil);
  EXPECT_EQ(class_slot_index(point3, sym("x")), 3);
  EXPECT_EQ(class_slot_index(point3, sym("y")), 4);
  EXPECT_EQ(class_slot_index(point3, sym("z")), 5);
  // The prototype is kept in the constructor slot and stays nil until the first instance_new.
  EXPECT_EQ(slot(point3, kClassConstructor), nil);
  // The second argument lists initial values by name: z gets 7, while x and y come from the
  // defaults.
  Value p = instance_new(point3, list({list({sym("z"), make_small(7)})}));
  EXPECT_NE(slot(point3, kClassConstructor), nil);
  EXPECT_EQ(slot(p, 3), make_small(10));  // the redeclared default
  EXPECT_EQ(slot(p, 4), make_small(2));
  EXPECT_EQ(slot(p, 5), make_small(7));
  // The prototype is fixed at the first instance.
  Value entry = car(cdr(cdr(cdr(slot(point3, kClassMemberslots)))));
  // Three cdrs skip the slots of Object. This check makes sure that the entry reached is really x
  // before its default is overwritten.
  ASSERT_EQ(car(entry), sym("x"));
  set_car(cdr(entry), make_small(99));
  // The list now says 99, but the new instance still gets 10, because it is made from the
  // prototype and not from the slot list. A default changed after the first instance therefore has
  // no effect.
  EXPECT_EQ(slot(instance_new(point3, nil), 3), make_small(10));
  // A subclass is listed in its superclass, once.
  EXPECT_EQ(car(slot(point, kClassSubclasses)), point3);
  EXPECT_EQ(cdr(slot(point, kClassSubclasses)), nil);
}

// Sends a selector that Object does not have, with two arguments. The failure must arrive as an
// ordinary error that names the receiver and the selector.
TEST_F(Started, MissingMethodGoesThroughDoesNotUnderstand) {
  Value obj = instance_new(interp.class_Object, nil);
  EXPECT_FALSE(run([&] { object_send2(obj, sym("frobnicate"), make_small(1), make_small(2)); }));
  std::string out = host.take();
  // Only the start and the end of the line are compared, because the text printed between the
  // class name and the closing bracket is not fixed by the test.
  EXPECT_EQ(out.rfind("ERROR : #<a Object : ", 0), 0u) << out;
  EXPECT_NE(out.find("> : methode invalide : frobnicate\n**ABORT**\n"), std::string::npos) << out;
}

// After become, each of the two objects must show the other's slots, even when their sizes differ.
// Here a starts with the three slots of Object and b with five, so a direct copy from one body
// into the other would not fit.
TEST_F(Started, BecomeSurvivesAMovingCollection) {
  Value a = instance_new(interp.class_Object, nil);
  Value b = object_alloc(interp.class_Object, 5);
  slot_set(a, 0, make_small(1));
  slot_set(b, 4, make_small(44));
  // Fetches the method itself, so that funcall2 can call it without a send.
  Value methods = lookup(interp.class_Object, sym("become"));
  ASSERT_TRUE(is_cell(methods));
  Value r;
  ASSERT_TRUE(run([&] { r = funcall2(methods, a, b); }));
  EXPECT_EQ(r, b);
  EXPECT_EQ(body_slot_count(a), 5);
  EXPECT_EQ(slot(a, 4), make_small(44));
  EXPECT_EQ(slot(b, 0), make_small(1));
  gc_set_modes(kGcMoveAll);
  // Two moving collections in a row, so that bodies already moved once are moved again. The Values
  // a and b held here must still reach the right bodies afterwards.
  ASSERT_TRUE(run([] { gc_run(); }));
  ASSERT_TRUE(run([] { gc_run(); }));
  gc_set_modes(0);
  EXPECT_EQ(slot(a, 4), make_small(44));
  EXPECT_EQ(slot(b, 0), make_small(1));
  // An empty string means that gc_verify found nothing wrong in the heap.
  EXPECT_EQ(gc_verify(), "");
}

// Adding a method also decides what happens to the global of the same name. The three cases are a
// name without a value, a name that holds a plain variable and a name that holds a native
// procedure.
TEST_F(Started, GenericSelectorsAndGlobalVariables) {
  Value shape = class_create(sym("Shape"), interp.class_Object, interp.class_Class, nil, nil);
  // The plus turns the lambda without captures into a function pointer, which native_erase needs
  // before it can drop the type. The kind passed to subr_new has to match the number of
  // parameters.
  Value area = subr_new(kSubr1, sym("area"), native_erase(+[](Value) { return make_small(42); }));
  add_method(shape, sym("area"), area);
  Value generic = global("area");
  ASSERT_TRUE(is_cell(generic));
  // The name had no value, so add_method made a generic function for it. It is of the n-ary kind
  // because methods of one selector may take different numbers of arguments.
  EXPECT_EQ(cell_type(generic), kSubrN);
  EXPECT_EQ(slot(generic, kProcSelector), sym("area"));
  // A global variable named like a method is not touched.
  ASSERT_TRUE(run([] { set_symbol_value(symbol_intern("count"), make_small(0), nil); }));
  Value count = subr_new(kSubr1, sym("count"), native_erase(+[](Value) { return make_small(1); }));
  ASSERT_TRUE(run([&] { add_method(shape, sym("count"), count); }));
  EXPECT_EQ(global("count"), make_small(0));
  // The native car becomes generic for its own selector only.
  Value car_m = subr_new(kSubr1, sym("car"), native_erase(+[](Value) { return make_small(7); }));
  add_method(shape, sym("car"), car_m);
  EXPECT_EQ(slot(global("car"), kProcSelector), sym("car"));
  // Pretends that car already dispatches on another selector. A procedure serves one selector
  // only, so the next add_method has to refuse.
  slot_set(global("car"), kProcSelector, sym("other"));
  EXPECT_FALSE(run([&] { add_method(shape, sym("car"), car_m); }));
  EXPECT_NE(host.take().find("ERROR : car : redefinition de selecteur : car"), std::string::npos);
}

// (transf-meth class code) cases: code in, printed rewrite out.
TEST_F(Started, MethodRewriting) {
  Value shape = class_create(sym("Shape2"), interp.class_Object, interp.class_Class,
                             list({list({sym("x")}), list({sym("items")})}), nil);
  Value sub = class_create(sym("Circle"), shape, interp.class_Class, nil, nil);
  auto valof = [](const char* s) { return list({interp.sym.valof, sym(s)}); };
  // Some rows fix details that are easy to change by accident: a set! with two values keeps only
  // the first, and the rewriting also goes inside quoted lists.
  const struct {
    Value cls;
    Value code;
    const char* out;
  } cases[] = {
      {shape, valof("x"), "(getvar self 3)"},
      {shape, list({interp.sym.set, valof("x"), list({sym("+"), valof("x"), make_small(1)})}),
       "(setvar self 3 (+ (getvar self 3) 1))"},
      {shape, list({interp.sym.set, sym("y"), make_small(5), make_small(6)}), "(set! y 5)"},
      {shape, list({interp.sym.addq, valof("items"), sym("v")}), "(addvar self 4 v)"},
      {sub, list({sym("show"), interp.sym.super}), "((lookup Shape2 'show) self)"},
      {sub, list({sym("==>"), interp.sym.super, sym("sel"), valof("x")}), "((lookup Shape2 sel) self (getvar self 3))"},
      {shape, list({sym("f"), list({interp.sym.quote, valof("x")})}), "(f '(getvar self 3))"},
  };
  for (const auto& c : cases) {
    Value r;
    ASSERT_TRUE(run([&] { r = transf_meth(c.cls, c.code); })) << host.take();
    // Printing appends to the buffer, so the text of the previous row has to be cleared first.
    printer_buffer_clear();
    printer_prin(r, 1);
    EXPECT_STREQ(interp.print_buffer, c.out);
  }
  const struct {
    Value cls;
    Value code;
    const char* error;
  } errors[] = {
      {shape, valof("nope"), "ERROR : #<a Class : Shape2> : champ invalide : nope\n"},
      {shape, list({interp.sym.addq, sym("items"), sym("v")}),
       "ERROR : #<a Class : Shape2> : addvar, syntaxe invalide : (addq items v)\n"},
      {shape, list({sym("show"), interp.sym.super}), "ERROR : #<a Class : Shape2> : send super: pas de super classe : "},
      {shape, list({make_small(1), interp.sym.super}),
       "ERROR : #<a Class : Shape2> : send super: erreur de syntaxe : (1 $super)\n"},
  };
  // Takes the superclass away from Shape2 after the accepted cases have run. Without this step the
  // third error row would find Object and be rewritten normally.
  slot_set(shape, kClassSuper, nil);
  for (const auto& e : errors) {
    EXPECT_FALSE(run([&] { transf_meth(e.cls, e.code); }));
    std::string out = host.take();
    EXPECT_EQ(out.rfind(e.error, 0), 0u) << out;
  }
}

// The kind and name of every global that the builtin table registers, and
// the order in which the new names joined the symbol list.
TEST_F(Started, BuiltinTableOrderAndKinds) {
  // The kinds are written as plain numbers and not as the constants, so a renumbering of the cell
  // types shows up here.
  const struct {
    const char* name;
    int kind;
  } rows[] = {
      {"make-external", 5}, {"extcontent", 5}, {"extcontent!", 6}, {"oblist", 4}, {"gc", 4},
      {"zuberror", 7},      {"zubwarning", 7}, {"zubinfo", 7},     {"quit", 4},   {"room", 4},
      {"abort", 4},         {"see-sweep", 4},  {"unsee-sweep", 4}, {"see-mark", 4}, {"unsee-mark", 4},
      {"gensym", 4},
  };
  // Larger than a position that can occur in the list, so the first row passes whatever its place
  // is.
  int last = 1 << 30;
  for (const auto& r : rows) {
    Value s = sym(r.name);
    Value f = symbol_value(s);
    ASSERT_TRUE(is_cell(f)) << r.name;
    EXPECT_EQ(cell_type(f), r.kind) << r.name;
    EXPECT_EQ(slot(f, kProcName), s) << r.name;
    int pos = 0;
    // New symbols join at the head, so a symbol registered later stands nearer to it and its
    // position must be strictly smaller than the one before. The loop has no test for the end; it
    // relies on s being in the list.
    for (Value l = interp.symbol_list; car(l) != s; l = cdr(l)) ++pos;
    EXPECT_LT(pos, last) << r.name << " joined the symbol list out of order";
    last = pos;
  }
}

}  // namespace
