#include "gui/components/components.h"

namespace {

const ComponentRow kComponentRows[] = {
    {"image_register", nullptr},
    {"pane_register", nullptr},
    {"composite_register", nullptr},
    {"combinator_register", nullptr},
    {"row_register", nullptr},
    {"column_register", nullptr},
    {"dragable_register", nullptr},
    {"centerer_register", nullptr},
    {"wrapper_register", nullptr},
    {"draw_register", nullptr},
    {"node_register", nullptr},
    {"bitmap_register", nullptr},
    {"picture_register", nullptr},
    {"control_register", nullptr},
    {"button_register", nullptr},
    {"scrollbar_register", nullptr},
    {"checkbox_register", nullptr},
    {"radiobuttonlist_register", nullptr},
    {"listselector_register", nullptr},
    {"textpane_register", nullptr},
    {"popup_register", nullptr},
    {"drawpane_register", nullptr},
    {"gauge_register", nullptr},
    {"textfield_register", nullptr},
};

std::span<const ComponentRow>& components_override() {
  static std::span<const ComponentRow> rows;
  return rows;
}

}  // namespace

std::span<const ComponentRow> components_table() {
  std::span<const ComponentRow> rows = components_override();
  return rows.empty() ? std::span<const ComponentRow>(kComponentRows) : rows;
}

void components_set_table_for_test(std::span<const ComponentRow> rows) { components_override() = rows; }

void components_register() {
  for (const ComponentRow& r : components_table())
    if (r.registrar) r.registrar();
}
