// Shared between the files sources: the parsed INI form, folder lookups and
// the errno to Win32 error mapping.
#pragma once
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/types.h"

namespace plat::filesimpl {

// $VAR, else $HOME + homeSuffix, else /tmp + homeSuffix; read at every call.
// Then `below` (a folder under it); the string has room for `room` more
// characters, so a name appended does not allocate again.
std::string xdgFolder(const char* var, const char* homeSuffix, std::string_view below = {}, size_t room = 0);

// Without the blanks and tabs at either end, as INI keys are compared.
std::string_view trimBlanks(std::string_view s);

struct IniLine {
    std::string key;    // empty for a line kept as it stands (comment, blank)
    std::string value;  // or the whole raw line
};
struct IniSection {
    std::string name;
    std::vector<IniLine> lines;
};
struct IniFile {
    std::vector<std::string> preamble;  // lines before the first section
    std::vector<IniSection> sections;
    const IniSection* find(std::string_view name) const;
    IniSection* find(std::string_view name);
};

IniFile parseIni(std::string_view text);
std::string formatIni(const IniFile& ini);
// The parsed file, cached while the file stays the same (inode, size, time).
std::shared_ptr<const IniFile> loadIni(const std::string& path);
// What the profile calls do with a parsed file. The value of a key, or null
// when the section or the key is absent.
const std::string* iniValue(const IniFile& ini, std::string_view section, std::string_view key);
// Whether the file can hold the key and value: no line break or null, no "="
// in the key nor "]" in the section, a key not starting ";" or "[".
bool iniStorable(std::string_view section, std::string_view key, std::optional<std::string_view> value);
// Sets (or with no value removes) a key, adding its section when needed.
void iniSet(IniFile& ini, std::string_view section, std::string_view key, std::optional<std::string_view> value);
// A value as GetPrivateProfileInt reads it.
UINT profileInt(std::string_view value, INT defaultValue);
// A value as GetPrivateProfileStruct reads it into data: ERROR_SUCCESS, or
// the error with data left alone.
DWORD profileStruct(std::string_view value, void* data, UINT size);

// Read-modify-write under the folder's lock, replacing the file by rename.
// change returns false when it refuses; the file is then left alone.
bool modifyIni(const std::string& path, const std::function<bool(IniFile&)>& change);

// Win32 error code of an errno; ENOENT is "path not found" when the
// parent folder of linuxPath is missing too.
unsigned errnoToWin32(int err, const std::string& linuxPath = {});

// The entry of folder whose name equals name case-insensitively (the exact
// name first); name itself when none does.
std::string matchName(const std::string& folder, std::string_view name);

// Case-insensitive wildcard match with "*" and "?".
bool wildcardMatch(std::string_view mask, std::string_view name);

}  // namespace plat::filesimpl
