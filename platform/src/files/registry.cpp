// The registry: HKEY_CURRENT_USER in registry.ini (a section per key path),
// HKEY_LOCAL_MACHINE\Software\ODBC\ODBCINST.INI read from the driver
// manager's driver list. Values in the file: text as it stands, REG_DWORD as
// "dword:0000002a", REG_BINARY as "hex:0a1b"; text that would read as one
// of those forms is kept behind "sz:". The default value is named "@".
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <set>

#include "internal.h"
#include "platform/cstring.h"
#include "platform/profile.h"

using namespace plat::filesimpl;

// What an HKEY from RegOpenKeyEx or RegCreateKeyEx points to. It holds no values, so each call
// looks them up again by path; an empty path is the root itself.
struct RegistryKeyRecord {
    bool machine;      // HKEY_LOCAL_MACHINE
    std::string path;  // key path below the root, "\" separated, no edge "\"
};

namespace {
enum class Root { none, user, machine };

Root rootOf(HKEY k) {
    if (k == HKEY_CURRENT_USER) return Root::user;
    if (k == HKEY_LOCAL_MACHINE) return Root::machine;
    return Root::none;
}

// Handles in this range are constants with no record behind them, so they must not be followed or
// deleted.
bool isPredefined(HKEY k) {
    return reinterpret_cast<ULONG_PTR>(k) >= 0x80000000u && reinterpret_cast<ULONG_PTR>(k) <= 0x800000FFu;
}

// A key path is a section name, so it is kept without blanks at the ends.
std::string join(const std::string& base, const char* sub) {
    // "/Foo/" under "Software" gives "Software\Foo". A null sub, or one of slashes alone, gives
    // base itself.
    std::string s(sub ? sub : "");
    std::replace(s.begin(), s.end(), '/', '\\');
    while (!s.empty() && s.front() == '\\') s.erase(0, 1);
    while (!s.empty() && s.back() == '\\') s.pop_back();
    if (!base.empty() && !s.empty())
        s = base + "\\" + s;
    else if (s.empty())
        s = base;
    return std::string(plat::filesimpl::trimBlanks(s));
}

bool startsWithNoCase(std::string_view s, std::string_view prefix) {
    return s.size() >= prefix.size() && plat::equalsNoCase(s.substr(0, prefix.size()), prefix);
}

const std::string kOdbcInst = "Software\\ODBC\\ODBCINST.INI";
const std::string kOdbcDrivers = "ODBC Drivers";

// Subkey names of a key; nothing when the key does not exist.
std::optional<std::vector<std::string>> subKeys(bool machine, const std::string& path) {
    // Spellings that differ only in case merge into one subkey, and the sorted order is what
    // RegEnumKeyEx counts its index by.
    std::set<std::string, bool (*)(const std::string&, const std::string&)> names(
        [](const std::string& a, const std::string& b) { return plat::compareNoCase(a, b) < 0; });
    bool exists = path.empty();
    if (!machine) {
        for (const auto& s : plat::profile::sections(plat::profile::registryPath())) {
            if (plat::equalsNoCase(s, path)) exists = true;
            std::string prefix = path.empty() ? "" : path + "\\";
            if (!s.empty() && startsWithNoCase(s, prefix) && s.size() > prefix.size()) {
                exists = true;
                // For path "Software" the section "Software\Foo\Bar" leaves "Foo\Bar", which adds
                // "Foo". A key thus exists even when only a deeper section names it.
                std::string rest = s.substr(prefix.size());
                names.insert(rest.substr(0, rest.find('\\')));
            }
        }
    } else {
        // The machine store holds only the driver list and the keys above it.
        auto parts = std::vector<std::string>{"Software", "ODBC", "ODBCINST.INI"};
        std::string above;
        for (const auto& p : parts) {
            // above runs through "", "Software" and "Software\ODBC", and p is the one subkey of
            // each: path "Software" gives "ODBC".
            if (plat::equalsNoCase(path, above)) {
                names.insert(p);
                exists = true;
            }
            above = above.empty() ? p : above + "\\" + p;
        }
        std::string file = plat::registry::odbcinstPath();
        if (plat::equalsNoCase(path, kOdbcInst)) {
            exists = true;
            names.insert(kOdbcDrivers);
            for (const auto& s : plat::profile::sections(file))
                if (!plat::equalsNoCase(s, "ODBC")) names.insert(s);
        } else if (startsWithNoCase(path, kOdbcInst + "\\")) {
            std::string driver = path.substr(kOdbcInst.size() + 1);
            if (plat::equalsNoCase(driver, kOdbcDrivers)) exists = true;
            for (const auto& s : plat::profile::sections(file))
                if (plat::equalsNoCase(s, driver) && !plat::equalsNoCase(s, "ODBC")) exists = true;
        }
    }
    // An existing key without subkeys gives an empty list instead; RegOpenKeyEx and RegCreateKeyEx
    // test for existence by this difference.
    if (!exists) return std::nullopt;
    return std::vector<std::string>(names.begin(), names.end());
}

struct Value {
    DWORD type;
    std::string data;  // REG_SZ without its null
};

// Undoes encode. When the rest does not fit its prefix, the whole is taken as text: "dword:2a"
// comes back as the REG_SZ "dword:2a".
std::optional<Value> decode(const std::string& raw) {
    auto hex = [](const std::string& s, std::string& out) {
        if (s.size() % 2) return false;
        out.clear();
        for (size_t i = 0; i < s.size(); i += 2) {
            char* end = nullptr;
            std::string two = s.substr(i, 2);
            long b = std::strtol(two.c_str(), &end, 16);
            if (*end) return false;
            out += static_cast<char>(b);
        }
        return true;
    };
    if (raw.rfind("sz:", 0) == 0) return Value{REG_SZ, raw.substr(3)};
    if (raw.rfind("dword:", 0) == 0) {
        std::string bytes;
        // 14 is "dword:" plus eight digits. hex only checks them here, as strtoul would stop
        // quietly at a bad one.
        if (raw.size() == 14 && hex(raw.substr(6), bytes)) {
            DWORD v = std::strtoul(raw.c_str() + 6, nullptr, 16);
            return Value{REG_DWORD, std::string(reinterpret_cast<const char*>(&v), 4)};
        }
    }
    if (raw.rfind("hex:", 0) == 0) {
        std::string bytes;
        if (hex(raw.substr(4), bytes)) return Value{REG_BINARY, bytes};
    }
    return Value{REG_SZ, raw};
}

// Types other than REG_DWORD and REG_SZ are written as "hex:" and so read back as REG_BINARY.
std::string encode(DWORD type, const std::string& data) {
    char buf[16];
    switch (type) {
        case REG_DWORD: {
            DWORD v = 0;
            std::memcpy(&v, data.data(), std::min<size_t>(4, data.size()));
            std::snprintf(buf, sizeof buf, "dword:%08x", v);
            return buf;
        }
        case REG_SZ:
            // "sz:" is in the list too because decode takes off one prefix: "sz:a" is written as
            // "sz:sz:a" and comes back whole.
            if (data.rfind("sz:", 0) == 0 || data.rfind("dword:", 0) == 0 || data.rfind("hex:", 0) == 0)
                return "sz:" + data;
            return data;
        default: {
            std::string out = "hex:";
            for (unsigned char c : data) {
                std::snprintf(buf, sizeof buf, "%02x", c);
                out += buf;
            }
            return out;
        }
    }
}

// iniStorable refuses an empty key, so the default value needs a name that can be stored.
std::string valueKey(const char* name) { return name && *name ? name : "@"; }

// For the user root the key path is the section name and the text goes through decode. Below
// ODBCINST.INI values are returned as REG_SZ undecoded; other machine keys have none.
std::optional<Value> readValue(const RegistryKeyRecord& k, const char* name) {
    if (!k.machine) {
        auto raw = plat::profile::read(plat::profile::registryPath(), k.path, valueKey(name));
        if (!raw) return std::nullopt;
        return decode(*raw);
    }
    if (!startsWithNoCase(k.path, kOdbcInst + "\\")) return std::nullopt;
    std::string driver = k.path.substr(kOdbcInst.size() + 1);
    std::string file = plat::registry::odbcinstPath();
    if (plat::equalsNoCase(driver, kOdbcDrivers)) {
        for (const auto& s : plat::profile::sections(file))
            if (name && plat::equalsNoCase(s, name) && !plat::equalsNoCase(s, "ODBC"))
                return Value{REG_SZ, "Installed"};
        return std::nullopt;
    }
    // A null name becomes "", which iniValue never finds, so a driver key has no default value.
    auto raw = plat::profile::read(file, driver, name ? name : "");
    if (!raw) return std::nullopt;
    return Value{REG_SZ, *raw};
}

// Null for a null handle and for predefined roots other than the two known ones. For those two the
// result is the address of scratch, so scratch must live as long as the result is used.
const RegistryKeyRecord* recordOf(HKEY k, RegistryKeyRecord& scratch) {
    switch (rootOf(k)) {
        case Root::user:
            scratch = {false, ""};
            return &scratch;
        case Root::machine:
            scratch = {true, ""};
            return &scratch;
        default:
            return isPredefined(k) || !k ? nullptr : k;
    }
}
}  // namespace

namespace plat::registry {
// The environment is read on each call. With both variables unset or empty the path is
// /etc/odbcinst.ini.
std::string odbcinstPath() {
    const char* dir = std::getenv("ODBCSYSINI");
    const char* name = std::getenv("ODBCINSTINI");
    return std::string(dir && *dir ? dir : "/etc") + "/" + (name && *name ? name : "odbcinst.ini");
}

// Looks below HKEY_CURRENT_USER without a handle. A value of another type counts as absent.
std::optional<std::string> readString(std::string_view keyPath, std::string_view name) {
    RegistryKeyRecord k{false, join("", std::string(keyPath).c_str())};
    auto v = readValue(k, std::string(name).c_str());
    if (!v || v->type != REG_SZ) return std::nullopt;
    return v->data;
}

// Uses the same join as readString, so both reach the same section. The key need not exist: iniSet
// adds the section.
bool writeString(std::string_view keyPath, std::string_view name, std::string_view value) {
    return plat::profile::write(plat::profile::registryPath(), join("", std::string(keyPath).c_str()),
                                valueKey(std::string(name).c_str()), encode(REG_SZ, std::string(value)));
}
}  // namespace plat::registry

// A null or empty subKey gives a new handle to the parent key. On success the caller owns the
// record until RegCloseKey.
LONG RegOpenKeyEx(HKEY parent, LPCSTR subKey, DWORD, REGSAM, PHKEY result) {
    if (!result) return ERROR_INVALID_PARAMETER;
    *result = nullptr;
    RegistryKeyRecord scratch;
    const RegistryKeyRecord* base = recordOf(parent, scratch);
    if (!base) return ERROR_INVALID_HANDLE;
    std::string path = join(base->path, subKey);
    if (!subKeys(base->machine, path)) return ERROR_FILE_NOT_FOUND;
    *result = new RegistryKeyRecord{base->machine, path};
    return ERROR_SUCCESS;
}

LONG RegCreateKeyEx(HKEY parent, LPCSTR subKey, DWORD, LPSTR, DWORD, REGSAM, void*, PHKEY result, DWORD* disposition) {
    if (!result) return ERROR_INVALID_PARAMETER;
    *result = nullptr;
    RegistryKeyRecord scratch;
    const RegistryKeyRecord* base = recordOf(parent, scratch);
    if (!base) return ERROR_INVALID_HANDLE;
    std::string path = join(base->path, subKey);
    bool existed = subKeys(base->machine, path).has_value();
    if (!existed) {
        if (base->machine || path.empty()) return ERROR_ACCESS_DENIED;
        bool ok = plat::filesimpl::modifyIni(plat::profile::registryPath(), [&](IniFile& ini) {
            // A section without lines is enough for subKeys to find the key. The look-up keeps a
            // section already there from being added twice.
            if (!ini.find(path)) ini.sections.push_back(IniSection{path, {}});
            return true;
        });
        if (!ok) return ERROR_ACCESS_DENIED;
    }
    if (disposition) *disposition = existed ? REG_OPENED_EXISTING_KEY : REG_CREATED_NEW_KEY;
    *result = new RegistryKeyRecord{base->machine, path};
    return ERROR_SUCCESS;
}

// Sizes count the null of a REG_SZ, so "abc" needs 4 bytes. Null data asks for type and size only;
// too small a buffer gets the needed size and no data.
LONG RegQueryValueEx(HKEY key, LPCSTR name, DWORD*, DWORD* type, BYTE* data, DWORD* dataSize) {
    RegistryKeyRecord scratch;
    const RegistryKeyRecord* k = recordOf(key, scratch);
    if (!k) return ERROR_INVALID_HANDLE;
    auto v = readValue(*k, name);
    if (!v) return ERROR_FILE_NOT_FOUND;
    if (type) *type = v->type;
    DWORD need = static_cast<DWORD>(v->data.size() + (v->type == REG_SZ ? 1 : 0));
    // Without dataSize the room in data is unknown, so data must be null too; the call then just
    // tests existence and type.
    if (!dataSize) return data ? ERROR_INVALID_PARAMETER : ERROR_SUCCESS;
    if (data) {
        if (*dataSize < need) {
            *dataSize = need;
            return ERROR_MORE_DATA;
        }
        std::memcpy(data, v->data.c_str(), need);
    }
    *dataSize = need;
    return ERROR_SUCCESS;
}

LONG RegSetValueEx(HKEY key, LPCSTR name, DWORD, DWORD type, const BYTE* data, DWORD dataSize) {
    RegistryKeyRecord scratch;
    const RegistryKeyRecord* k = recordOf(key, scratch);
    if (!k) return ERROR_INVALID_HANDLE;
    if (k->machine) return ERROR_ACCESS_DENIED;
    std::string bytes(reinterpret_cast<const char*>(data ? data : reinterpret_cast<const BYTE*>("")),
                      data ? dataSize : 0);
    // Text ends at its first null: "ab" passed with dataSize 3 is stored as two characters. A null
    // left in would make iniStorable refuse it.
    if (type == REG_SZ)
        bytes.resize(strnlen(bytes.c_str(), bytes.size()));
    else if (type == REG_DWORD && bytes.size() != 4)
        return ERROR_INVALID_PARAMETER;
    bool ok = plat::profile::write(plat::profile::registryPath(), k->path, valueKey(name), encode(type, bytes));
    // Text that iniStorable refuses, such as one with a line break, also ends as
    // ERROR_ACCESS_DENIED.
    return ok ? ERROR_SUCCESS : ERROR_ACCESS_DENIED;
}

LONG RegDeleteValue(HKEY key, LPCSTR name) {
    RegistryKeyRecord scratch;
    const RegistryKeyRecord* k = recordOf(key, scratch);
    if (!k) return ERROR_INVALID_HANDLE;
    if (k->machine) return ERROR_ACCESS_DENIED;
    // Checked first because iniSet passes over an absent key without reporting it.
    if (!readValue(*k, name)) return ERROR_FILE_NOT_FOUND;
    return plat::profile::write(plat::profile::registryPath(), k->path, valueKey(name), std::nullopt)
               ? ERROR_SUCCESS
               : ERROR_ACCESS_DENIED;
}

LONG RegEnumKeyEx(HKEY key, DWORD index, LPSTR name, DWORD* nameLength, DWORD*, LPSTR, DWORD*, FILETIME*) {
    RegistryKeyRecord scratch;
    const RegistryKeyRecord* k = recordOf(key, scratch);
    if (!k) return ERROR_INVALID_HANDLE;
    if (!name || !nameLength) return ERROR_INVALID_PARAMETER;
    // Built anew for each index, so a key added midway shifts the rest: with B and C, adding A
    // after index 0 makes index 1 give B again.
    auto names = subKeys(k->machine, k->path);
    if (!names || index >= names->size()) return ERROR_NO_MORE_ITEMS;
    const std::string& n = (*names)[index];
    // On entry *nameLength counts the null, so "Foo" needs 4; on success it becomes 3. When too
    // small it stays unchanged.
    if (*nameLength <= n.size()) return ERROR_MORE_DATA;
    std::memcpy(name, n.c_str(), n.size() + 1);
    *nameLength = static_cast<DWORD>(n.size());
    return ERROR_SUCCESS;
}

// Deletes the record, so the handle must not be used again. Closing a predefined root succeeds and
// does nothing.
LONG RegCloseKey(HKEY key) {
    if (!key) return ERROR_INVALID_HANDLE;
    if (!isPredefined(key)) delete key;
    return ERROR_SUCCESS;
}
