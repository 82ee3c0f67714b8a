/*
 * Keeps settings in INI files and answers the Windows profile calls from them. Those calls, at the
 * end, turn a file name into a Linux path with fileFor, then go through read, write,
 * removeSection, sections or keys, which load the file with loadIni or change it inside modifyIni.
 * The plat::filesimpl helpers hold the rules for which names can be stored, where a new key goes
 * and how a value reads as a number or a struct. No state is kept here between calls.
 */
#include "platform/profile.h"

#include <sys/stat.h>

#include <algorithm>
#include <cstring>

#include "internal.h"
#include "platform/cstring.h"
#include "platform/diaglog.h"
#include "platform/paths.h"

using namespace plat::filesimpl;

namespace plat::profile {

namespace {
// The folder with room for a name of `room` characters after it.
std::string folderWithRoom(size_t room) { return xdgFolder("XDG_CONFIG_HOME", "/.config", "/kestrane40", room); }
}  // namespace

std::string folder() { return folderWithRoom(0); }
// The 8 is the length of "/win.ini", and the 13 below that of "/registry.ini"; name and number
// change together.
std::string winIniPath() { return folderWithRoom(8) + "/win.ini"; }
std::string registryPath() { return folderWithRoom(13) + "/registry.ini"; }

// Null and empty names mean win.ini. A name with a slash, backslash or colon is taken as a path
// and goes to paths::toLinux.
std::string fileFor(const char* fileName) {
    if (!fileName || !*fileName) return winIniPath();
    std::string_view name(fileName);
    if (name.find_first_of("\\/:") == std::string_view::npos) {
        // A bare name lives beside the profile, found whatever its case.
        std::string path = folderWithRoom(1 + name.size());
        const size_t dirLength = path.size();
        path.append("/").append(name);
        struct stat st {};
        // lstat does not follow links, so a link with a missing target still counts as found.
        // matchName is asked only when the exact spelling is absent.
        if (::lstat(path.c_str(), &st) != 0)
            path.replace(dirLength + 1, std::string::npos, matchName(path.substr(0, dirLength), name));
        return path;
    }
    return paths::toLinux(name);
}

std::optional<std::string> read(const std::string& file, std::string_view section, std::string_view key) {
    auto ini = loadIni(file);
    // iniValue points into the loaded file, so the value is copied out while ini still holds it.
    if (const std::string* v = iniValue(*ini, section, key)) return *v;
    return std::nullopt;
}

// A nullopt value deletes the key, while an empty one is stored. A refused key never reaches
// modifyIni.
bool write(const std::string& file, std::string_view section, std::string_view key,
           std::optional<std::string_view> value) {
    if (!iniStorable(section, key, value)) {
        diag::log(
            "profile: refused to store key \"%.*s\" of section \"%.*s\": it holds a line break, "
            "a null, \"=\" or \"]\" where the file cannot keep it",
            static_cast<int>(key.size()), key.data(), static_cast<int>(section.size()), section.data());
        SetLastError(ERROR_INVALID_PARAMETER);
        return false;
    }
    return modifyIni(file, [&](IniFile& ini) {
        iniSet(ini, section, key, value);
        return true;
    });
}

// Removes each section of that name, not just the first, so a repeated one cannot show through
// afterwards.
bool removeSection(const std::string& file, std::string_view section) {
    return modifyIni(file, [&](IniFile& ini) {
        ini.sections.erase(
            std::remove_if(ini.sections.begin(), ini.sections.end(),
                           [&](const IniSection& s) { return plat::equalsNoCase(s.name, trimBlanks(section)); }),
            ini.sections.end());
        return true;
    });
}

std::vector<std::string> sections(const std::string& file) {
    std::vector<std::string> out;
    auto ini = loadIni(file);  // held while its sections are read: it may be the only holder
    for (const auto& s : ini->sections) out.push_back(s.name);
    return out;
}

std::vector<std::string> keys(const std::string& file, std::string_view section) {
    std::vector<std::string> out;
    auto ini = loadIni(file);
    if (const IniSection* s = ini->find(section))
        for (const auto& l : s->lines)
            if (!l.key.empty()) out.push_back(l.key);
    return out;
}

}  // namespace plat::profile

namespace plat::filesimpl {

// The result points into ini and is good only while ini is held and unchanged. Of repeated keys
// the first wins; an empty key finds nothing.
const std::string* iniValue(const IniFile& ini, std::string_view section, std::string_view key) {
    const IniSection* s = ini.find(section);
    if (!s) return nullptr;
    std::string_view k = trimBlanks(key);
    for (const auto& l : s->lines)
        if (!l.key.empty() && plat::equalsNoCase(l.key, k)) return &l.value;
    return nullptr;
}

bool iniStorable(std::string_view section, std::string_view key, std::optional<std::string_view> value) {
    // The length 3 is given because the list holds a null, which would otherwise end it early.
    auto bad = [](std::string_view t) { return t.find_first_of(std::string_view("\r\n\0", 3)) != t.npos; };
    // The first character is tested after trimming because iniSet stores the key trimmed: " ;a"
    // would become a line that starts with ";".
    std::string_view k = trimBlanks(key);
    return !bad(section) && section.find(']') == section.npos && !k.empty() && !bad(key) && key.find('=') == key.npos &&
           k.front() != ';' && k.front() != '[' && !(value && bad(*value));
}

void iniSet(IniFile& ini, std::string_view section, std::string_view key, std::optional<std::string_view> value) {
    std::string k(trimBlanks(key));
    IniSection* s = ini.find(section);
    if (!s) {
        // Deleting from an absent section must not create it.
        if (!value) return;
        // Written as it is read back: without blanks at the ends.
        ini.sections.push_back(IniSection{std::string(trimBlanks(section)), {}});
        s = &ini.sections.back();
    }
    auto it = std::find_if(s->lines.begin(), s->lines.end(),
                           [&](const IniLine& l) { return !l.key.empty() && plat::equalsNoCase(l.key, k); });
    if (!value) {
        if (it != s->lines.end()) s->lines.erase(it);
    } else if (it != s->lines.end()) {
        it->value = std::string(*value);
    } else {
        // After the last key, before trailing blank lines.
        auto at = s->lines.end();
        while (at != s->lines.begin() && std::prev(at)->key.empty() && trimBlanks(std::prev(at)->value).empty()) --at;
        // With the lines a=1, blank, blank the walk stops at index 1, so the new key follows a=1
        // and both blanks stay last.
        s->lines.insert(at, IniLine{k, std::string(*value)});
    }
}

// Reads a leading number and ignores what follows: "42abc" gives 42, "abc" gives 0. Only an empty
// or blank value gives the default. "-5" wraps to 4294967291.
UINT profileInt(std::string_view v, INT defaultValue) {
    size_t i = 0;
    while (i < v.size() && (v[i] == ' ' || v[i] == '\t')) ++i;
    if (i == v.size() || v[i] == '\0') return static_cast<UINT>(defaultValue);
    bool neg = false;
    if (v[i] == '-' || v[i] == '+') neg = v[i++] == '-';
    int64_t n = 0;
    while (i < v.size() && v[i] >= '0' && v[i] <= '9') {
        n = n * 10 + (v[i++] - '0');
        // Stops before the 64-bit n can overflow. The result keeps the low 32 bits, so
        // "4294967296" gives 0.
        if (n > 0xFFFFFFFFll) break;
    }
    return static_cast<UINT>(neg ? -n : n);
}

namespace {
int hexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return -1;
}
}  // namespace

// Undoes WritePrivateProfileStruct: two hex digits a byte, then two for the low byte of the sum.
// With size 2, "12FF11" holds 12 and FF, whose sum, 111 in hex, leaves 11 as the checksum.
DWORD profileStruct(std::string_view value, void* data, UINT size) {
    if (value.size() != static_cast<size_t>(size) * 2 + 2) return ERROR_INVALID_PARAMETER;
    std::string bytes(size, '\0');
    unsigned sum = 0;
    // Runs one step past the data on purpose: the last pair is the checksum.
    for (size_t i = 0; i <= size; ++i) {
        int hi = hexDigit(value[2 * i]), lo = hexDigit(value[2 * i + 1]);
        if (hi < 0 || lo < 0) return ERROR_INVALID_DATA;
        unsigned b = static_cast<unsigned>(hi * 16 + lo);
        if (i == size) {
            if (b != (sum & 0xFF)) return ERROR_INVALID_DATA;
        } else {
            bytes[i] = static_cast<char>(b);
            sum += b;
        }
    }
    // Copied only after the checksum has matched, so a failure leaves the caller's buffer as it
    // was.
    std::memcpy(data, bytes.data(), size);
    return ERROR_SUCCESS;
}

}  // namespace plat::filesimpl

namespace {
// Copies a null-separated list, as the section and key listings return it.
// A name holding a null (a damaged file) would come out as several names,
// one of them perhaps another key's: left out, as no caller could name it.
DWORD copyList(const std::vector<std::string>& items, LPSTR buffer, DWORD size) {
    if (size < 2) {
        if (size == 1) buffer[0] = '\0';
        return 0;
    }
    DWORD pos = 0;
    for (const auto& item : items) {
        if (item.find('\0') != std::string::npos) continue;
        // One byte is held back for the closing null. With "ab", "cd" and size 6, "ab" takes 3
        // bytes, then 3 + 3 > 5, so "c" and two nulls follow and the result is 4.
        if (pos + item.size() + 1 > size - 1) {
            // Cut: what fits, then two nulls; the answer is size - 2.
            size_t n = std::min<size_t>(item.size(), size - 2 - std::min<DWORD>(pos, size - 2));
            std::memcpy(buffer + pos, item.data(), n);
            buffer[size - 2] = '\0';
            buffer[size - 1] = '\0';
            return size - 2;
        }
        std::memcpy(buffer + pos, item.c_str(), item.size() + 1);
        pos += static_cast<DWORD>(item.size() + 1);
    }
    buffer[pos] = '\0';
    return pos;
}

}  // namespace

// A null section lists the section names, a null key the keys of that section. Otherwise the value
// or the default is copied, cut to size - 1 characters, and the result counts them without the
// null.
DWORD GetPrivateProfileString(LPCSTR section, LPCSTR key, LPCSTR defaultValue, LPSTR buffer, DWORD size,
                              LPCSTR fileName) {
    if (!buffer || size == 0) return 0;
    std::string file = plat::profile::fileFor(fileName);
    if (!section) return copyList(plat::profile::sections(file), buffer, size);
    if (!key) return copyList(plat::profile::keys(file, section), buffer, size);
    auto value = plat::profile::read(file, section, key);
    std::string_view v = value ? std::string_view(*value) : std::string_view(defaultValue ? defaultValue : "");
    size_t n = std::min<size_t>(v.size(), size - 1);
    std::memcpy(buffer, v.data(), n);
    buffer[n] = '\0';
    return static_cast<DWORD>(n);
}

DWORD GetProfileString(LPCSTR section, LPCSTR key, LPCSTR defaultValue, LPSTR buffer, DWORD size) {
    return GetPrivateProfileString(section, key, defaultValue, buffer, size, nullptr);
}

// A null key removes the whole section, a null value just the key; an empty value is stored.
BOOL WritePrivateProfileString(LPCSTR section, LPCSTR key, LPCSTR value, LPCSTR fileName) {
    if (!section) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    std::string file = plat::profile::fileFor(fileName);
    if (!key) return plat::profile::removeSection(file, section);
    return plat::profile::write(file, section, key, value ? std::optional<std::string_view>(value) : std::nullopt);
}

BOOL WriteProfileString(LPCSTR section, LPCSTR key, LPCSTR value) {
    return WritePrivateProfileString(section, key, value, nullptr);
}

// The default covers a missing key and a blank value; text without a leading number gives 0.
UINT GetPrivateProfileInt(LPCSTR section, LPCSTR key, INT defaultValue, LPCSTR fileName) {
    if (!section || !key) return static_cast<UINT>(defaultValue);
    auto value = plat::profile::read(plat::profile::fileFor(fileName), section, key);
    return value ? profileInt(*value, defaultValue) : static_cast<UINT>(defaultValue);
}

UINT GetProfileInt(LPCSTR section, LPCSTR key, INT defaultValue) {
    return GetPrivateProfileInt(section, key, defaultValue, nullptr);
}

// Writes the bytes as hex digits, then the low byte of their sum for profileStruct to check. Null
// data deletes the key, whatever size says.
BOOL WritePrivateProfileStruct(LPCSTR section, LPCSTR key, LPCVOID data, UINT size, LPCSTR fileName) {
    if (!section || !key) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    std::string file = plat::profile::fileFor(fileName);
    if (!data) return plat::profile::write(file, section, key, std::nullopt);
    static const char digits[] = "0123456789ABCDEF";
    const BYTE* bytes = static_cast<const BYTE*>(data);
    std::string text;
    text.reserve(size * 2 + 2);
    unsigned sum = 0;
    for (UINT i = 0; i < size; ++i) {
        text += digits[bytes[i] >> 4];
        text += digits[bytes[i] & 15];
        sum += bytes[i];
    }
    text += digits[(sum >> 4) & 15];
    text += digits[sum & 15];
    return plat::profile::write(file, section, key, std::string_view(text));
}

// The last error tells failures apart: ERROR_FILE_NOT_FOUND is a missing key, while a malformed
// value brings the code from profileStruct.
BOOL GetPrivateProfileStruct(LPCSTR section, LPCSTR key, LPVOID data, UINT size, LPCSTR fileName) {
    if (!section || !key || !data) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    auto value = plat::profile::read(plat::profile::fileFor(fileName), section, key);
    if (!value) {
        SetLastError(ERROR_FILE_NOT_FOUND);
        return FALSE;
    }
    if (DWORD error = profileStruct(*value, data, size); error != ERROR_SUCCESS) {
        SetLastError(error);
        return FALSE;
    }
    return TRUE;
}
