// The String body: raw bytes followed by a NUL, in ceil((n + 1) / 4) slots.
#pragma once

#include <cstddef>
#include <string_view>

#include "core/zone.h"

inline constexpr int32_t kMaxStringLength = 32766;

bool is_string(Value v);

// A new String holding the text; longer than 32766 characters is an error.
Value string_from_cstr(const char* text);
Value string_from_bytes(std::string_view text);

// The bytes before the first NUL. Valid until the next allocation.
const char* string_chars(Value s);
size_t string_length(Value s);
