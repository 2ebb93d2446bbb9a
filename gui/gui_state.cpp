/*
 * Reaches the gui state through the current interpreter, so interp.gui must be set before the
 * selectors or the application are asked for. gui_selectors_intern then fills the selector fields
 * in place, and senders read them through gui_sel. The last two functions need no state.
 */
#include "gui/gui_state.h"

#include "core/state.h"
#include "core/symbols.h"
#include "gui/gui_state_internal.h"
#include "gui/shell/shell.h"

GuiState& gui_state() { return *interp.gui; }

GuiSelectors& gui_sel() { return gui_state().sel; }

void gui_selectors_intern() {
  GuiSelectors& s = gui_sel();
  struct Row {
    Value* where;
    const char* name;
  };
  // Each row pairs a field's address with its symbol name. A new selector needs a row here as well
  // as its field, or it stays nil.
  const Row rows[] = {
      {&s.activate, "activate"},       {&s.update, "update"},
      {&s.find, "find"},               {&s.doClick, "doClick"},
      {&s.dispatchClick, "dispatchClick"}, {&s.draw, "draw"},
      {&s.addImage, "addImage"},       {&s.getOffset, "getOffset"},
      {&s.getCenter, "getCenter"},     {&s.getWindow, "getWindow"},
      {&s.resize, "resize"},           {&s.translate, "translate"},
      {&s.getComponent, "getComponent"}, {&s.getMode, "getMode"},
      {&s.dispose, "dispose"},         {&s.keyUp, "keyUp"},
      {&s.keyDown, "keyDown"},         {&s.autoKey, "autoKey"},
      {&s.doCommand, "doCommand"},     {&s.doIdle, "doIdle"},
      {&s.moveTo, "moveTo"},           {&s.proportionalize, "proportionalize"},
      {&s.doDrag, "doDrag"},           {&s.doClickUp, "doClickUp"},
      {&s.windows, "*windows*"},
  };
  for (const Row& r : rows) symbol_intern_root(r.where, r.name);
}

plat::TModule* gui_application() {
  if (plat::TModule* m = gui_state().application) return m;
  return app_object;
}

void gui_application_set(plat::TModule* module) { gui_state().application = module; }

Value method_noop(Value) { return nil; }

// Higher bits are dropped, not clamped: 40000 comes out as -25536.
int16_t geom_s16(Value v) { return is_small(v) ? static_cast<int16_t>(small(v)) : 0; }
