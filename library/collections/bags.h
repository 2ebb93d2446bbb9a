// Bags and sets: collections kept in the list of their content slot.
#pragma once

#include "core/value.h"

// The handlers that Set shares with Bag or builds on.
Value bag_insert_after_pair(Value p, Value y);
Value bag_insert_before_pair(Value p, Value y);
Value bag_copy(Value b);
Value bag_prin_with(Value b, Value w, const char* open, const char* close);

// The methods of Bag, then those of Set that replace them.
void bags_init();
void sets_init();
