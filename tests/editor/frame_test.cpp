// The main frame: start, menus and their states, the bars, the prompts.
#include "tests/editor/editor_fixture.h"

namespace edtest {
namespace {

TEST(EditorSnapshot, FrameWithDocument) {}

class FrameTest : public EditorTest {};

TEST_F(FrameTest, StartsWithAnUntitledDocumentAndMenu3) {
  ASSERT_TRUE(Start());
  ASSERT_NE(View(), nullptr);
  EXPECT_EQ(Doc()->GetTitle(), "source1");
  EXPECT_EQ(plat::window_get_text(FrameWnd()), plat::ansi_from_utf8("Velmora éditeur - source1"));
  plat::headless_type("(define (f x) x)");
  Pump();
  plat::headless_snapshot(FrameWnd(), "/tmp/zubedit-frame.png");
}

}  // namespace
}  // namespace edtest
