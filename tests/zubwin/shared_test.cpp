// The window module's shared pieces: the native object table, the event
// flag's scope, the selectors and the order of the component classes.
#include <iterator>
#include <map>
#include <stdexcept>
#include <vector>

#include "core/gc.h"
#include "core/memory.h"
#include "core/symbols.h"
#include "gui/components/components.h"
#include "gui/components/dragable.h"
#include "gui/components/gauge.h"
#include "gui/components/popup.h"
#include "gui/components/textfield.h"
#include "gui/controls/controls.h"
#include "gui/draw/bitmap.h"
#include "gui/draw/draw.h"
#include "gui/draw/picture.h"
#include "gui/event_scope.h"
#include "gui/native_objects.h"
#include "gui/textpanes/textpane.h"
#include "zubwin_fixture.h"

namespace {

// Checks the helpers that the GUI classes share, mostly by direct C++ calls instead of Zub code.
// The table tests add plain ints as stand-alone objects, look them up by id or by the external
// value made from it, then remove them and try the old ids again. The scope test follows one
// interpreter flag through nested scopes and an exception. The registration test compares the real
// component table with an expected map, then installs a table of logging routines, runs it and
// reads the log.
class NativeObjectsTest : public ZubWinTest {};

TEST_F(NativeObjectsTest, AnIdFindsItsObjectOnlyWithItsKindAndOwner) {
  int window = 0;
  Value zub = cons(nil, nil);
  uint32_t id = native_object_add(kNativeWindow, &window, zub);
  ASSERT_NE(id, 0u);
  EXPECT_LT(id, 0x10000u);
  EXPECT_EQ(native_object_get(id, kNativeWindow), &window);
  EXPECT_EQ(native_object_get(id, kNativeControl), nullptr);
  EXPECT_EQ(native_object_zub(id), zub);
  Value ext = native_object_external(id);
  EXPECT_EQ(native_object_of(ext, kNativeWindow, zub), &window);
  // The second cons has the same nil parts as the owner but is another cell, so owners are matched
  // by identity, not by content.
  EXPECT_EQ(native_object_of(ext, kNativeWindow, cons(nil, nil)), nullptr);  // another's
  EXPECT_EQ(native_object_of(nil, kNativeWindow, zub), nullptr);
  EXPECT_EQ(native_object_of(make_small(5), kNativeWindow, zub), nullptr);
  // Forged: the right index under another generation, or an index never used.
  EXPECT_EQ(native_object_get(id ^ 0x3000u, kNativeWindow), nullptr);
  // Keeps the top four bits of the id and sets the low twelve to the highest index: 0x1002 would
  // become 0x1FFF. The check before it does the reverse, flipping two of the top bits and keeping
  // the index.
  EXPECT_EQ(native_object_get((id & 0xF000u) | 0x0FFFu, kNativeWindow), nullptr);
  EXPECT_TRUE(native_object_remove(id));
  EXPECT_FALSE(native_object_remove(id));
  EXPECT_EQ(native_object_get(id, kNativeWindow), nullptr);  // stale
  EXPECT_EQ(native_object_zub(id), nil);
  EXPECT_EQ(native_object_live(), 0);
}

TEST_F(NativeObjectsTest, AFullTableRefusesAndAFreedEntryServesAgainUnderANewId) {
  // With room for three, the fourth add returns 0, the id that means failure. Only the addresses
  // of the ints matter; their values are not read.
  native_objects_set_capacity_for_test(3);
  int objects[4];
  std::vector<uint32_t> ids;
  for (int& o : objects) ids.push_back(native_object_add(kNativeControl, &o, nil));
  EXPECT_NE(ids[2], 0u);
  EXPECT_EQ(ids[3], 0u);
  ASSERT_TRUE(native_object_remove(ids[1]));
  // The other two entries are still held, so this add can succeed only in the freed place. The new
  // id must differ, or a holder of the old one would reach objects[3].
  uint32_t again = native_object_add(kNativeControl, &objects[3], nil);
  ASSERT_NE(again, 0u);
  EXPECT_NE(again, ids[1]);
  EXPECT_EQ(native_object_get(ids[1], kNativeControl), nullptr);
  EXPECT_EQ(native_object_get(again, kNativeControl), &objects[3]);
}

TEST_F(NativeObjectsTest, AnEntrysZubObjectIsARootUntilItIsRemoved) {
  int window = 0;
  // The list (1 2) is kept in no variable here, so the entry has to keep it alive through the
  // collection. Reading its second element later shows that the whole list survived, not just the
  // first cell.
  uint32_t id = native_object_add(kNativeWindow, &window, cons(make_small(1), cons(make_small(2), nil)));
  gc_full();
  Value held = native_object_zub(id);
  ASSERT_TRUE(is_cell(held));
  EXPECT_EQ(cell_type(held), kPair);
  EXPECT_EQ(car(cdr(held)), make_small(2));
  native_object_remove(id);
}

TEST_F(ZubWinTest, TheEventFlagIsRestoredHoweverTheScopeEnds) {
  interp.in_event_callback = 0;
  {
    // The flag goes from 0 to 1 here. The inner scope is unwound before the catch body runs and
    // must put back the 1 it found; a scope that simply cleared the flag would fail the check
    // after the catch.
    EventCallbackScope outer;
    EXPECT_EQ(interp.in_event_callback, 1);
    try {
      EventCallbackScope inner;
      interp.in_event_callback = 1;
      throw std::runtime_error("out");
    } catch (const std::runtime_error&) {
    }
    EXPECT_EQ(interp.in_event_callback, 1);  // the outer handler's, not 0
  }
  EXPECT_EQ(interp.in_event_callback, 0);
}

TEST_F(ZubWinTest, TheSelectorsAreInternedAndWindowsIsNil) {
  EXPECT_EQ(gui_sel().activate, symbol_find("activate"));
  EXPECT_EQ(gui_sel().doClickUp, symbol_find("doClickUp"));
  ASSERT_EQ(gui_sel().windows, symbol_find("*windows*"));
  EXPECT_EQ(evaluate("*windows*"), "()\n");
}

TEST(GeomTest, SmallIntegersReadAsThemselvesAndAnythingElseAsZero) {
  EXPECT_EQ(geom_s16(make_small(-32768)), -32768);
  EXPECT_EQ(geom_s16(make_small(300)), 300);
  EXPECT_EQ(geom_s16(nil), 0);
}

// The order of the registration routines, with a row of a later class in place.
std::vector<int>& order_log() {
  // Registrars are plain function pointers, so the lambdas that log cannot capture anything and
  // reach the log through this static. It outlives a test, hence the clear before use.
  static std::vector<int> log;
  return log;
}

TEST_F(ZubWinTest, ComponentRoutinesRunInTableOrderSkippingEmptyRows) {
  std::vector<ComponentRow> rows(components_table().begin(), components_table().end());
  ASSERT_EQ(rows.size(), 24u);
  EXPECT_STREQ(rows[0].name, "image_register");
  EXPECT_STREQ(rows[5].name, "column_register");
  EXPECT_STREQ(rows[6].name, "dragable_register");
  EXPECT_STREQ(rows[23].name, "textfield_register");
  // The rows built so far, by position.
  const std::map<size_t, void (*)()> kBuilt = {
      {0, image_register},      {1, pane_register},             {2, composite_register},
      {3, combinator_register}, {4, row_register},              {5, column_register},
      {6, dragable_register},   {7, centerer_register},         {8, wrapper_register},
      {9, draw_register},       {10, node_register},            {11, bitmap_register},
      {12, picture_register},   {13, control_register},         {14, button_register},
      {15, scrollbar_register}, {16, checkbox_register},        {17, radiobuttonlist_register},
      {18, listselector_register}, {19, textpane_register},     {20, popup_register},
      {21, drawpane_register},  {22, gauge_register},           {23, textfield_register}};
  // A row absent from the map must have a null registrar, so adding or moving a class means
  // updating the map too.
  for (size_t i = 0; i < rows.size(); ++i) {
    auto built = kBuilt.find(i);
    EXPECT_EQ(rows[i].registrar, built == kBuilt.end() ? nullptr : built->second) << rows[i].name;
  }
  // Clears the copied rows only, so that no real class is registered again; three rows then log
  // their position plus one, row 6 giving 7.
  for (ComponentRow& r : rows) r.registrar = nullptr;
  order_log().clear();
  rows[0].registrar = [] { order_log().push_back(1); };
  rows[6].registrar = [] { order_log().push_back(7); };
  rows[20].registrar = [] { order_log().push_back(21); };
  components_set_table_for_test(rows);
  components_register();
  components_set_table_for_test({});
  EXPECT_EQ(order_log(), (std::vector<int>{1, 7, 21}));
}

}  // namespace
