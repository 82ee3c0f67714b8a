/*
 * Passes profile reads and writes to the application object, so callers need not know it.
 */
#include "bookprofile.h"

#include "brastow/brastowapp.h"

namespace brastow::bookprofile {
CString get(const char* key, const char* defaultValue) { return BrastowApp.getProfileString(key, defaultValue); }

void put(const char* key, const char* value) { BrastowApp.writeProfileString(key, value); }

CString getKept(const char* key, const char* defaultValue) {
    CString text = get(key, defaultValue);
    // On a first run this stores the default itself.
    put(key, text);
    return text;
}
}  // namespace brastow::bookprofile
