// Shared between the files sources: the parsed INI form, folder lookups and
// the errno to Win32 error mapping.
#pragma once
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/types.h"

namespace plat::filesimpl {

// $VAR, else $HOME + homeSuffix, else /tmp + homeSuffix; read at every call.
std::string xdgFolder(const char* var, const char* homeSuffix);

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
