// A started interpreter on the test host, for the core's tests.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "core/errors.h"
#include "core/load.h"
#include "core/state.h"
#include "tests/support/test_host.h"

class Started : public ::testing::Test {
 protected:
  TestHost host;

  virtual std::vector<std::string> options() { return {"-h20000"}; }

  void SetUp() override {
    ASSERT_EQ(test_start(host, options()), -1) << host.boot_text;
    host.take();
  }

  // Runs f under the top-level catch point; answers whether it ended normally.
  template <typename F>
  bool run(F&& f) {
    return toplevel_catch(std::forward<F>(f));
  }

  // Reads and evaluates Zub text as one evaluation request of the Input
  // window; answers what it wrote.
  std::string evaluate(std::string_view text) {
    host.take();
    host.set_input(text);
    host.input.read_range(0, static_cast<int>(host.input.text().size()) - 1);
    toplevel_catch([] { eval_all_input(); });
    return host.take();
  }
};

// Collector test modes asked for by the environment make some exact counts
// of collections meaningless; such tests skip themselves.
inline bool stress_from_env() { return interp.gc_modes != 0; }
