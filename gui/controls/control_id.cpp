/*
 * Hands out control ids from the interpreter's shared GUI state.
 */
#include "gui/controls/control_id.h"

#include "gui/gui_state_internal.h"

uint16_t control_id_next() { return gui_state().control_id_counter++; }
