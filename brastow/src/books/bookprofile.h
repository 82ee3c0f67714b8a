// The book's settings: section "brastow40" of the profile.
#pragma once
#include "platform/cstring.h"

namespace brastow::bookprofile {
CString get(const char* key, const char* defaultValue);
void put(const char* key, const char* value);
// Reads a key and writes the text read back, so the key exists afterwards.
CString getKept(const char* key, const char* defaultValue);
}  // namespace brastow::bookprofile
