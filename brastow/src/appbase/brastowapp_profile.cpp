// The profile operations of CBrastowApp. The text forms do the profile call;
// the pointer forms refuse a null pointer and hand on to them.
#include "brastow/brastowapp.h"
#include "platform/profile.h"

namespace {
constexpr const char* kSection = "brastow40";
constexpr DWORD kValueBuffer = 4095;  // with the terminating null
}  // namespace

CString CBrastowApp::getProfileString(const CString& key, const CString& defaultValue) {
    // A value longer than 4094 characters comes back cut to that length.
    char buffer[kValueBuffer];
    ::GetProfileString(kSection, key, defaultValue, buffer, kValueBuffer);
    return CString(buffer);
}

CString CBrastowApp::getProfileString(const char* key, const char* defaultValue) {
    // A null argument gives an empty string, not the default, so a caller cannot tell it from an
    // empty value.
    if (!key || !defaultValue) return CString();
    // Converting both arguments selects the text form; passing them on as they are would call this
    // overload again.
    return getProfileString(CString(key), CString(defaultValue));
}

CString CBrastowApp::getProfileString(const CString& key, const char* defaultValue) {
    if (!defaultValue) return CString();
    return getProfileString(key, CString(defaultValue));
}

CString CBrastowApp::getProfileString(const char* key, const CString& defaultValue) {
    if (!key) return CString();
    return getProfileString(CString(key), defaultValue);
}

BOOL CBrastowApp::writeProfileString(const CString& key, const CString& value) {
    // Any nonzero result becomes TRUE, so callers may compare with TRUE.
    return ::WriteProfileString(kSection, key, value) ? TRUE : FALSE;
}

BOOL CBrastowApp::writeProfileString(const char* key, const char* value) {
    if (!key || !value) return FALSE;
    return writeProfileString(CString(key), CString(value));
}

BOOL CBrastowApp::writeProfileString(const CString& key, const char* value) {
    if (!value) return FALSE;
    return writeProfileString(key, CString(value));
}

BOOL CBrastowApp::writeProfileString(const char* key, const CString& value) {
    if (!key) return FALSE;
    return writeProfileString(CString(key), value);
}

BOOL CBrastowApp::getPrivateProfileStruct(const CString& key, void* buffer, LONG size) {
    // A negative size must stop here, because the cast to UINT would make it huge: -1 would become
    // 4294967295.
    if (!buffer || size < 0) return FALSE;
    return ::GetPrivateProfileStruct(kSection, key, buffer, static_cast<UINT>(size), nullptr) ? TRUE : FALSE;
}

BOOL CBrastowApp::getPrivateProfileStruct(const char* key, void* buffer, LONG size) {
    if (!key || !buffer) return FALSE;
    return getPrivateProfileStruct(CString(key), buffer, size);
}

// The bytes are stored as they lie in memory, so the buffer should hold plain data; a pointer
// inside it means nothing when read back in another run.
BOOL CBrastowApp::writePrivateProfileStruct(const CString& key, const void* buffer, LONG size) {
    if (!buffer || size < 0) return FALSE;
    return ::WritePrivateProfileStruct(kSection, key, buffer, static_cast<UINT>(size), nullptr) ? TRUE : FALSE;
}

BOOL CBrastowApp::writePrivateProfileStruct(const char* key, const void* buffer, LONG size) {
    // Only the pointers are checked here; a negative size is refused by the form this hands on to.
    if (!key || !buffer) return FALSE;
    return writePrivateProfileStruct(CString(key), buffer, size);
}

int CBrastowApp::getProfileInt(const CString& key, int defaultValue) {
    // The system call returns an unsigned number, so the cast is what brings back a negative
    // default: -1 travels as 4294967295 and is -1 again here.
    return static_cast<int>(::GetProfileInt(kSection, key, defaultValue));
}

int CBrastowApp::getProfileInt(const char* key, int defaultValue) {
    // Gives 0 whatever default was passed.
    if (!key) return 0;
    return getProfileInt(CString(key), defaultValue);
}
