// The windows' step of the abort (kAbortStepWindows).
#pragma once

void window_abort_step();
