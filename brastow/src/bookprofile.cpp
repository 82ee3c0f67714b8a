/*
 * Reads and writes text settings in the brastow40 section of the Windows profile.
 */
#include "bookprofile.h"

#include "platform/profile.h"

namespace brastow::bookprofile {
CString get(const char* key, const char* defaultValue) {
    // Text past 4095 characters is cut, and getKept then stores it cut.
    char buf[4096];
    GetProfileString("brastow40", key, defaultValue, buf, sizeof buf);
    return CString(buf);
}

void put(const char* key, const char* value) { WriteProfileString("brastow40", key, value); }

CString getKept(const char* key, const char* defaultValue) {
    CString text = get(key, defaultValue);
    put(key, text);
    return text;
}
}  // namespace brastow::bookprofile
