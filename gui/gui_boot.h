// Registers the Zub windows and components with the bootstrap; called once
// per interpreter before it starts (zubw's start, the tests).
#pragma once

void gui_boot_register();
