/*
 * Binds the names of the global builtins to native handlers and registers them in one call. Each
 * row joins a name, a call kind and a handler; the handlers come mainly from the list, number,
 * evaluator, reader and printer modules, and just a few thin adapters are written here. Some names
 * are aliases that share a handler, such as null? and not, = and eqv?, or assq and assv, so a
 * change to that handler changes both names. builtins_init fills two symbol fields of the
 * interpreter and then hands over the whole table.
 */
#include "library/builtins/builtins.h"

#include <iterator>

#include "core/classes.h"
#include "core/control.h"
#include "core/errors.h"
#include "core/eval.h"
#include "core/forms.h"
#include "core/gc.h"
#include "core/load.h"
#include "core/native.h"
#include "core/printer.h"
#include "core/register.h"
#include "core/reader.h"
#include "core/services.h"
#include "core/startup.h"
#include "core/step.h"
#include "core/symbols.h"
#include "core/vm.h"
#include "library/lists/lists.h"
#include "library/numbers/math.h"
#include "library/numbers/numbers.h"

namespace {

// Adapts error_signal3 to the shape of a three-argument row, which must return a Value. There is
// no return statement, so the function relies on error_signal3 never coming back to it. The milder
// zubwarning and zubinfo need no such adapter: their rows name error_warn3 and error_info3
// directly.
Value builtin_zuberror(Value a, Value b, Value c) { error_signal3(a, b, c); }
// Like builtin_zuberror, this has a Value result only to fit the table; control leaves through
// abort_to_toplevel and must not come back here.
Value builtin_abort() { abort_to_toplevel(); }
// Hands out the interpreter's own symbol list, not a copy. Zub code that changes its pairs, for
// instance with set-cdr!, changes the list the interpreter itself holds.
Value builtin_oblist() { return interp.symbol_list; }
Value builtin_gensym() { return symbol_gensym(); }

// A short name for the table below, undefined again right after it. The kind in a row must agree
// with its handler: kSubr1 goes with one Value parameter as in builtin_make_external, kSubr2 with
// two as in builtin_extcontent_set, kSubr3 with three as in builtin_zuberror. Forms such as quote,
// if and lambda are special kinds because their operands must not all be evaluated beforehand. The
// letters given to list_cxr are those between c and r, and the rightmost acts first: cadr is "ad",
// so (1 2 3) goes by cdr to (2 3) and by car to 2.
#define ROW NATIVE_ROW

// The rows in registration order; each group is one row of the table, and
// a group whose builtins are not part of the interpreter yet is left empty.
const NativeRow kBuiltins[] = {
    // row 1
    ROW("read-line", kSubr0, reader_builtin_read_line),
    // row 2
    ROW("pair?", kSubr1, list_pairp),
    ROW("symbol?", kSubr1, list_symbolp),
    // row 3
    ROW("number?", kSubr1, number_numberp),
    ROW("float?", kSubr1, number_floatp),
    ROW("integer?", kSubr1, number_integerp),
    // row 4
    ROW("null?", kSubr1, list_not),
    // row 5
    ROW("zero?", kSubr1, math_zerop),
    ROW("truncate", kSubr1, math_truncate),
    ROW("sqrt", kSubr1, math_sqrt),
    ROW("round", kSubr1, math_round),
    ROW("remainder", kSubr2, math_remainder),
    ROW("quotient", kSubr2, math_quotient),
    ROW("random", kSubr1, math_random),
    ROW("positive?", kSubr1, math_positivep),
    ROW("negative?", kSubr1, math_negativep),
    ROW("even?", kSubr1, math_evenp),
    ROW("floor", kSubr1, math_floor),
    ROW("odd?", kSubr1, math_oddp),
    ROW("abs", kSubr1, math_abs),
    ROW("ceiling", kSubr1, math_ceiling),
    ROW("acos", kSubr1, math_acos),
    ROW("asin", kSubr1, math_asin),
    ROW("atan", kSubr1, math_atan),
    ROW("atan2", kSubr2, math_atan2),
    ROW("cos", kSubr1, math_cos),
    ROW("cosh", kSubr1, math_cosh),
    ROW("exp", kSubr1, math_exp),
    ROW("log", kSubr1, math_log),
    ROW("log10", kSubr1, math_log10),
    ROW("tan", kSubr1, math_tan),
    ROW("tanh", kSubr1, math_tanh),
    ROW("pow", kSubr2, math_pow),
    ROW("sin", kSubr1, math_sin),
    ROW("sinh", kSubr1, math_sinh),
    // row 6
    ROW("make-external", kSubr1, builtin_make_external),
    ROW("extcontent", kSubr1, builtin_extcontent),
    ROW("extcontent!", kSubr2, builtin_extcontent_set),
    // row 7
    ROW("cons", kSubr2, list_cons),
    ROW("car", kSubr1, list_car),
    ROW("cdr", kSubr1, list_cdr),
    ROW("caar", kSubr1, list_cxr<"aa">),
    ROW("cadr", kSubr1, list_cxr<"ad">),
    ROW("cdar", kSubr1, list_cxr<"da">),
    ROW("cddr", kSubr1, list_cxr<"dd">),
    ROW("caaar", kSubr1, list_cxr<"aaa">),
    ROW("caadr", kSubr1, list_cxr<"aad">),
    ROW("cadar", kSubr1, list_cxr<"ada">),
    ROW("caddr", kSubr1, list_cxr<"add">),
    ROW("cdaar", kSubr1, list_cxr<"daa">),
    ROW("cdadr", kSubr1, list_cxr<"dad">),
    ROW("cddar", kSubr1, list_cxr<"dda">),
    ROW("cdddr", kSubr1, list_cxr<"ddd">),
    ROW("cadaar", kSubr1, list_cxr<"adaa">),
    ROW("cadadr", kSubr1, list_cxr<"adad">),
    ROW("caddar", kSubr1, list_cxr<"adda">),
    ROW("cadddr", kSubr1, list_cxr<"addd">),
    ROW("cddaar", kSubr1, list_cxr<"ddaa">),
    ROW("cddadr", kSubr1, list_cxr<"ddad">),
    ROW("cdddar", kSubr1, list_cxr<"ddda">),
    ROW("cddddr", kSubr1, list_cxr<"dddd">),
    ROW("cdaaar", kSubr1, list_cxr<"daaa">),
    ROW("cdaadr", kSubr1, list_cxr<"daad">),
    ROW("cdadar", kSubr1, list_cxr<"dada">),
    ROW("cdaddr", kSubr1, list_cxr<"dadd">),
    ROW("caaaar", kSubr1, list_cxr<"aaaa">),
    ROW("caaadr", kSubr1, list_cxr<"aaad">),
    ROW("caadar", kSubr1, list_cxr<"aada">),
    ROW("caaddr", kSubr1, list_cxr<"aadd">),
    ROW("set-car!", kSubr2, list_set_car),
    ROW("set-cdr!", kSubr2, list_set_cdr),
    ROW("nconc!", kSubr2, list_nconc),
    ROW("set-cadr!", kSubr2, list_set_cadr),
    ROW("delq", kSubr2, list_delq),
    ROW("remq", kSubr2, list_remq),
    ROW("kwote", kSubr1, list_kwote),
    // row 8
    ROW("+", kSubrN, number_plus),
    ROW("-", kSubrN, number_minus),
    ROW("*", kSubrN, number_times),
    ROW("/", kSubrN, number_divide),
    ROW("1-", kSubr1, number_decr),
    ROW("1+", kSubr1, number_incr),
    ROW("min", kSubrN, number_min),
    ROW("max", kSubrN, number_max),
    ROW(">", kSubr2, number_greater),
    ROW("<", kSubr2, number_less),
    ROW(">=", kSubr2, number_greater_eq),
    ROW("<=", kSubr2, number_less_eq),
    ROW("eq?", kSubr2, number_eq),
    ROW("=", kSubr2, number_eqv),
    ROW("eqv?", kSubr2, number_eqv),
    ROW("neq?", kSubr2, number_neq),
    ROW("<>", kSubr2, number_neqv),
    ROW("neqv?", kSubr2, number_neqv),
    // row 9
    ROW("assq", kSubr2, list_assq),
    ROW("assoc", kSubr2, list_assoc),
    ROW("assv", kSubr2, list_assq),
    ROW("reverse", kSubr1, list_reverse),
    ROW("nreverse", kSubr1, list_nreverse),
    ROW("copy-list", kSubr1, list_copy),
    ROW("list", kSubrN, list_list),
    ROW("memq", kSubr2, list_memq),
    ROW("memv", kSubr2, list_memv),
    ROW("length", kSubr1, list_length),
    ROW("item", kSubr2, list_item),
    ROW("make-string", kSubrN, list_make_string),
    ROW("string", kSubrN, list_string),
    ROW("vector", kSubrN, list_vector),
    // row 10
    ROW("string->expr", kSubr1, reader_builtin_string_to_expr),
    ROW("read", kSubr0, reader_builtin_read),
    // row 11
    ROW("print", kSubrN, printer_print_builtin),
    ROW("prin1", kSubrN, printer_prin1),
    ROW("terpri", kSubr0, printer_terpri),
    ROW("prinToString", kSubr1, printer_to_string),
    // row 12
    ROW("eval", kSubr2, eval_builtin_eval),
    ROW("apply", kSubr2, eval_builtin_apply),
    ROW("funcall", kSubrN, eval_builtin_funcall),
    // row 13
    ROW("step-eval", kSpecial, step_builtin_eval),
    ROW("step", kSubr0, step_builtin_step),
    ROW("unstep", kSubr0, step_builtin_unstep),
    // row 14
    ROW("define", kSpecial, forms_define),
    ROW("set!", kSpecial, forms_set),
    // row 15
    ROW("symbol-bound?", kSubr2, list_symbol_boundp),
    ROW("symbol-value", kSubr2, list_symbol_value),
    // row 16
    ROW("set-symbol-value!", kSubr3, eval_builtin_set_symbol_value),
    // row 17
    ROW("lambda", kSpecial, forms_lambda),
    ROW("mlambda", kSpecial, forms_mlambda),
    ROW("llambda", kSpecial, forms_llambda),
    // row 18
    ROW("if", kSpecialTail, control_if),
    ROW("ifn", kSpecialTail, control_ifn),
    ROW("when", kSpecialTail, control_when),
    ROW("unless", kSpecialTail, control_unless),
    ROW("cond", kSpecialTail, control_cond),
    ROW("case", kSpecialTail, control_case),
    ROW("while", kSpecialTail, control_while),
    ROW("repeat", kSpecial, control_repeat),
    // row 19
    ROW("begin", kSpecialTail, forms_begin),
    ROW("let", kSpecial, forms_let),
    ROW("let*", kSpecial, forms_let_star),
    ROW("letrec", kSpecial, forms_letrec),
    // row 20
    ROW("not", kSubr1, list_not),
    // row 21
    ROW("or", kSpecialTail, forms_or),
    ROW("and", kSpecialTail, forms_and),
    ROW("*catch", kSpecial, forms_catch),
    ROW("*throw", kSubr2, forms_throw),
    // row 22
    ROW("interpret", kSubr2, vm_builtin_interpret),
    // row 23
    ROW("quote", kSpecial, forms_quote),
    // row 24
    ROW("oblist", kSubr0, builtin_oblist),
    // row 25
    ROW("gc", kSubr0, gc_builtin_gc),
    // row 26
    ROW("load", kSubrN, load_builtin),
    // row 27
    ROW("zuberror", kSubr3, builtin_zuberror),
    ROW("zubwarning", kSubr3, error_warn3),
    ROW("zubinfo", kSubr3, error_info3),
    // row 28
    ROW("set-char!", kSubr3, reader_builtin_set_char),
    // row 29
    ROW("the-environment", kSpecial, forms_the_environment),
    // row 30
    ROW("quit", kSubr0, quit_builtin),
    // row 31
    ROW("env-lookup", kSubr2, eval_builtin_env_lookup),
    // row 32
    ROW("beep", kSubr0, services_beep),
    // row 33
    ROW("outpos", kSubr0, printer_outpos),
    // row 34
    ROW("room", kSubr0, gc_builtin_room),
    // row 35
    ROW("abort", kSubr0, builtin_abort),
    // row 36
    ROW("directory", kSubr0, services_directory),
    ROW("time", kSubr0, services_time),
    ROW("date", kSubr0, services_date),
    ROW("loadlibrary", kSubr1, services_loadlibrary),
    // row 37
    ROW("symbolconc", kSubrN, forms_symbolconc),
    // row 38
    ROW("see-sweep", kSubr0, gc_builtin_see_sweep),
    ROW("unsee-sweep", kSubr0, gc_builtin_unsee_sweep),
    ROW("see-mark", kSubr0, gc_builtin_see_mark),
    ROW("unsee-mark", kSubr0, gc_builtin_unsee_mark),
    // row 39
    ROW("current-directory", kSubr0, reader_builtin_current_directory),
    // row 40
    ROW("traceMV", kSubr1, vm_builtin_trace),
    ROW("untraceMV", kSubr0, vm_builtin_untrace),
    // row 41
    ROW("gensym", kSubr0, builtin_gensym),
    // row 42
    ROW("do", kSpecial, control_do),
    // row 43
    ROW("read-char", kSubr0, reader_builtin_read_char),
};

#undef ROW

}  // namespace

// Fills the symbol fields before any row is registered. To add a builtin, declare its handler in a
// header included above and give it a row; nothing in this function has to change. The table is
// constant and private to this file, so this call is the one way its rows reach the interpreter.
void builtins_init() {
  // The address of the field is passed, so the call can fill the field itself. An interned symbol
  // is unique for its name, which lets code that holds the field recognise else by identity
  // instead of comparing its spelling. The same goes for length on the next line.
  symbol_intern_root(&interp.sym_else, "else");
  symbol_intern_root(&interp.sym_length, "length");
  // The array is passed without a count, so its size is taken from its type and follows the rows
  // by itself. The table has no end marker, and none should be added: it would be taken for a row.
  register_builtins(kBuiltins);
}
