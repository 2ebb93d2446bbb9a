// zubw's own resources: the "FileCommands" menu and accelerator table, its
// icon and its pictures.
#pragma once

#include <cstdint>

void zubw_resources_register(uint32_t module);
