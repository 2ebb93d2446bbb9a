// Help from Zub code: the program's DOS-style name reaches the viewer as a
// path, an empty keyword asks for the index.
#include <cstdlib>
#include <vector>

#include "platform/help.h"
#include "platform/process.h"
#include "tests/zubw/zubw_fixture.h"

namespace zubwtest {
namespace {

TEST_F(ShellTest, HelpAsksTheViewerWithThePathOfTheFile) {
  std::vector<HelpCall> calls;
  help_set_hook([&](const HelpCall& c) { calls.push_back(c); });
  setenv("ZUB_HELP_VIEWER", "/bin/true", 1);
  start(1024, 768, "(Help \"C:\\\\DOC\\\\ZUB.HLP\" \"car\")\n(Help \"C:\\\\DOC\\\\ZUB.HLP\" \"\")\n");
  help_set_hook(nullptr);
  unsetenv("ZUB_HELP_VIEWER");
  while (process_reap() > 0) usleep(5000);
  ASSERT_EQ(calls.size(), 2u);
  EXPECT_EQ(calls[0].file, "/DOC/ZUB.HLP");
  EXPECT_EQ(calls[0].command, HELP_PARTIALKEY);
  EXPECT_EQ(calls[0].data, "car");
  EXPECT_EQ(calls[1].file, "/DOC/ZUB.HLP");
  EXPECT_EQ(calls[1].command, HELP_INDEX);
  EXPECT_EQ(calls[1].data, "");
}

}  // namespace
}  // namespace zubwtest
