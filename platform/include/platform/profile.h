// The profile file and the registry store.
//
// The profile ("win.ini") is one INI file per user in
// $XDG_CONFIG_HOME/kestrane40; private profile files named without a folder
// live beside it, others are Windows paths. Sections and keys match
// case-insensitively; values are 8-bit text kept byte for byte (0xFE and 0xFF
// included) and read back exactly as written. A write replaces the file
// through a temporary file and a rename, under a lock of the folder, so a
// reader never sees half a file and two processes never lose each other's
// keys. Values holding a line break or a null cannot be stored: the write
// fails and is logged.
//
// The registry (HKEY_CURRENT_USER) is a second INI file, "registry.ini",
// beside it: one section per key path ("Software\Vantorel 40\Brastow40").
// HKEY_LOCAL_MACHINE\Software\ODBC\ODBCINST.INI is a read-only view of the
// ODBC driver manager's driver list.
#pragma once
#include <optional>
#include <string>
#include <vector>

#include "platform/files.h"
#include "platform/types.h"

DWORD GetProfileString(LPCSTR section, LPCSTR key, LPCSTR defaultValue, LPSTR buffer, DWORD size);
BOOL WriteProfileString(LPCSTR section, LPCSTR key, LPCSTR value);
UINT GetProfileInt(LPCSTR section, LPCSTR key, INT defaultValue);
// fileName null: the profile file itself. A null section lists the section
// names, a null key the keys of the section (each ended by a null, the list
// by a second one). Writing a null value removes the key, a null key the
// section.
DWORD GetPrivateProfileString(LPCSTR section, LPCSTR key, LPCSTR defaultValue, LPSTR buffer, DWORD size,
                              LPCSTR fileName);
BOOL WritePrivateProfileString(LPCSTR section, LPCSTR key, LPCSTR value, LPCSTR fileName);
UINT GetPrivateProfileInt(LPCSTR section, LPCSTR key, INT defaultValue, LPCSTR fileName);
// Bytes as two upper-case hex digits each, then the checksum (sum of the
// bytes, modulo 256) as two more. A read succeeds only with exactly the
// size written and a matching checksum.
BOOL GetPrivateProfileStruct(LPCSTR section, LPCSTR key, LPVOID data, UINT size, LPCSTR fileName);
BOOL WritePrivateProfileStruct(LPCSTR section, LPCSTR key, LPCVOID data, UINT size, LPCSTR fileName);

namespace plat::profile {
// $XDG_CONFIG_HOME/kestrane40 (or ~/.config/kestrane40).
std::string folder();
std::string winIniPath();
std::string registryPath();
// The Linux file of a private profile name (null or empty: the profile file).
std::string fileFor(const char* fileName);
// The value of a key, or nothing when the key is absent.
std::optional<std::string> read(const std::string& file, std::string_view section, std::string_view key);
// Sets (or with no value removes) a key. False when the file cannot be
// written or the text cannot be stored.
bool write(const std::string& file, std::string_view section, std::string_view key,
           std::optional<std::string_view> value);
bool removeSection(const std::string& file, std::string_view section);
std::vector<std::string> sections(const std::string& file);
std::vector<std::string> keys(const std::string& file, std::string_view section);
}  // namespace plat::profile

// Registry
struct RegistryKeyRecord;
using HKEY = RegistryKeyRecord*;
using PHKEY = HKEY*;
using REGSAM = DWORD;
#define HKEY_CLASSES_ROOT ((HKEY)(ULONG_PTR)0x80000000u)
#define HKEY_CURRENT_USER ((HKEY)(ULONG_PTR)0x80000001u)
#define HKEY_LOCAL_MACHINE ((HKEY)(ULONG_PTR)0x80000002u)

constexpr DWORD REG_NONE = 0;
constexpr DWORD REG_SZ = 1;
constexpr DWORD REG_BINARY = 3;
constexpr DWORD REG_DWORD = 4;
constexpr DWORD REG_OPTION_NON_VOLATILE = 0;
constexpr DWORD REG_CREATED_NEW_KEY = 1;
constexpr DWORD REG_OPENED_EXISTING_KEY = 2;
constexpr REGSAM KEY_QUERY_VALUE = 0x0001;
constexpr REGSAM KEY_SET_VALUE = 0x0002;
constexpr REGSAM KEY_CREATE_SUB_KEY = 0x0004;
constexpr REGSAM KEY_ENUMERATE_SUB_KEYS = 0x0008;
constexpr REGSAM KEY_READ = 0x20019;
constexpr REGSAM KEY_WRITE = 0x20006;
constexpr REGSAM KEY_ALL_ACCESS = 0xF003F;

// Results are Win32 error codes (ERROR_SUCCESS, ERROR_FILE_NOT_FOUND,
// ERROR_MORE_DATA, ERROR_NO_MORE_ITEMS, ERROR_ACCESS_DENIED).
LONG RegOpenKeyEx(HKEY parent, LPCSTR subKey, DWORD options, REGSAM access, PHKEY result);
LONG RegCreateKeyEx(HKEY parent, LPCSTR subKey, DWORD reserved, LPSTR keyClass, DWORD options, REGSAM access,
                    void* security, PHKEY result, DWORD* disposition);
// REG_SZ data includes its terminating null in *dataSize.
LONG RegQueryValueEx(HKEY key, LPCSTR name, DWORD* reserved, DWORD* type, BYTE* data, DWORD* dataSize);
LONG RegSetValueEx(HKEY key, LPCSTR name, DWORD reserved, DWORD type, const BYTE* data, DWORD dataSize);
LONG RegDeleteValue(HKEY key, LPCSTR name);
LONG RegEnumKeyEx(HKEY key, DWORD index, LPSTR name, DWORD* nameLength, DWORD* reserved, LPSTR keyClass,
                  DWORD* classLength, FILETIME* lastWrite);
LONG RegCloseKey(HKEY key);

namespace plat::registry {
// The HKEY_CURRENT_USER values of a key path, as the application profile
// uses them.
std::optional<std::string> readString(std::string_view keyPath, std::string_view name);
bool writeString(std::string_view keyPath, std::string_view name, std::string_view value);
// The driver manager's driver list (odbcinst.ini: $ODBCSYSINI/$ODBCINSTINI,
// else /etc/odbcinst.ini).
std::string odbcinstPath();
}  // namespace plat::registry
