// Evaluating expressions built from C++ (until the reader exists): list
// builders, a few small builtins of the tests' own, and the printed form.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/classes.h"
#include "core/control.h"
#include "core/eval.h"
#include "core/forms.h"
#include "core/memory.h"
#include "core/printer.h"
#include "core/register.h"
#include "core/strings.h"
#include "core/symbols.h"
#include "tests/support/fixture.h"

namespace evaltest {

inline Value V(Value v) { return v; }
inline Value V(int n) { return make_small(n); }
inline Value V(const char* name) { return symbol_intern(name); }

// (list a b ...): numbers become small integers, C strings symbols.
template <typename... T>
Value list(T... xs) {
  Value items[] = {nil, V(xs)...};
  Value l = nil;
  for (size_t i = sizeof...(xs); i > 0; --i) l = cons(items[i], l);
  return l;
}

inline Value q(Value x) { return list("quote", x); }
template <typename T>
Value q(T x) {
  return list("quote", V(x));
}

// (a b . tail)
inline Value dotted(Value a, Value b, Value tail) { return cons(a, cons(b, tail)); }

inline std::string printed(Value v) {
  printer_buffer_clear();
  printer_prin(v, 1);
  return interp.print_buffer;
}

// What the tests' builtins saw, in call order.
inline std::vector<int>& calls() {
  static std::vector<int> log;
  return log;
}

inline Value t_log(Value x) {
  calls().push_back(is_small(x) ? small(x) : -1);
  return x;
}
inline Value t_car(Value x) { return is_pair(x) ? car(x) : nil; }
inline Value t_cdr(Value x) { return is_pair(x) ? cdr(x) : nil; }
inline Value t_cons(Value a, Value b) { return cons(a, b); }
inline Value t_sub(Value a, Value b) { return make_small(small(a) - small(b)); }
inline Value t_mul(Value a, Value b) { return make_small(small(a) * small(b)); }
inline Value t_eq(Value a, Value b) { return a == b ? interp.sym_true : nil; }
inline Value t_less(Value a, Value b) { return small(a) < small(b) ? interp.sym_true : nil; }
inline Value t_three(Value a, Value b, Value c) { return list(a, b, c); }
inline Value t_list(NativeSelf) { return data_pop_args(); }
inline Value t_add(NativeSelf) {
  int sum = 0;
  for (Value l = data_pop_args(); is_pair(l); l = cdr(l)) sum += small(car(l));
  return make_small(sum);
}

// One expression evaluated globally, with what it must give.
struct Case {
  const char* what;
  Value expr;
  const char* value;   // the printed value, when it ends normally
  const char* output;  // the terminal text it writes
  bool ok = true;
};

class Evaluating : public Started {
 protected:
  void SetUp() override {
    Started::SetUp();
    calls().clear();
    const NativeRow rows[] = {
        NATIVE_ROW("tlog", kSubr1, t_log),   NATIVE_ROW("tcar", kSubr1, t_car),
        NATIVE_ROW("tcdr", kSubr1, t_cdr),
        NATIVE_ROW("tcons", kSubr2, t_cons), NATIVE_ROW("t-", kSubr2, t_sub),
        NATIVE_ROW("t*", kSubr2, t_mul),     NATIVE_ROW("t=", kSubr2, t_eq),
        NATIVE_ROW("t<", kSubr2, t_less),    NATIVE_ROW("t3", kSubr3, t_three),
        NATIVE_ROW("tlist", kSubrN, t_list), NATIVE_ROW("t+", kSubrN, t_add),
    };
    register_builtins(rows);
    host.take();
  }

  // Evaluates x globally under the top-level catch point; ok says whether
  // it ended normally, out holds the terminal text it wrote.
  Value ev(Value x) {
    Value r = nil;
    ok = run([&] { r = eval(x, nil); });
    out = host.take();
    return r;
  }

  // The printed form of the value of x.
  std::string evp(Value x) {
    Value r = ev(x);
    return printed(r);
  }

  void check(std::initializer_list<Case> cases) {
    for (const Case& c : cases) {
      Value r = ev(c.expr);
      EXPECT_EQ(ok, c.ok) << c.what << "\n" << out;
      if (c.ok) {
        EXPECT_EQ(printed(r), c.value) << c.what;
      }
      EXPECT_EQ(out, c.output) << c.what;
    }
  }

  bool ok = true;
  std::string out;
};

}  // namespace evaltest
