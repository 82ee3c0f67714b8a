// The profile settings the query engine reads (section "brastow40").
#pragma once
#include <string>

namespace brastow::engine {
std::string profileText(const char* key, const char* defaultValue);
// "DecimalPlaces" as a decimal integer, default 2.
unsigned int decimalPlaces();
}  // namespace brastow::engine
