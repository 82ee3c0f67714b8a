/*
 * Keeps a table of loaded modules, and reads and writes an application's settings. Module names
 * are cut to a base name before they reach the table, so a Windows file name and a Linux one lead
 * to the same record. LoadLibrary opens the shared object, whose start-up code registers it, and
 * then looks the record up. The profile methods ask spotOf where a section lives and go on to the
 * registry or to an ini file. The module table is shared between threads under one mutex.
 */
#include "platform/app.h"

#include "platform/profile.h"

#include <dlfcn.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <mutex>
#include <vector>

// An HMODULE points to one of these. The table holds them by unique_ptr and removes none, so a
// handle stays valid when the vector grows.
struct ModuleRecord {
    std::string name;
};

namespace {
std::mutex g_modulesMutex;
// Made at the first call, so a library that registers during its own static initialisation finds
// the vector ready. Callers hold g_modulesMutex while they use it.
std::vector<std::unique_ptr<ModuleRecord>>& modules() {
    static std::vector<std::unique_ptr<ModuleRecord>> m;
    return m;
}

// "C:\\dir\\Brastow40.dll" -> "Brastow40"
std::string baseNameOf(const char* name) {
    std::string s(name ? name : "");
    size_t slash = s.find_last_of("\\/");
    if (slash != std::string::npos) s = s.substr(slash + 1);
    // Each ending is tried once, in this order: "a.exe.dll" becomes "a", but "a.dll.exe" becomes
    // "a.dll". The size test leaves a name that is nothing but an ending as it is.
    for (const char* ext : {".dll", ".exe", ".so"}) {
        size_t n = std::string(ext).size();
        if (s.size() > n && plat::equalsNoCase(s.substr(s.size() - n), ext)) s.resize(s.size() - n);
    }
    if (s.size() > 3 && plat::equalsNoCase(s.substr(0, 3), "lib")) s = s.substr(3);
    return s;
}

HMODULE find(const std::string& base) {
    std::lock_guard<std::mutex> lock(g_modulesMutex);
    for (auto& m : modules())
        if (plat::equalsNoCase(m->name, base)) return m.get();
    return nullptr;
}
}  // namespace

namespace plat {
HMODULE registerModule(const char* baseName) {
    std::string base = baseNameOf(baseName);
    // find takes the mutex itself, and std::mutex is not recursive, so this has to come before the
    // lock below.
    if (HMODULE m = find(base)) return m;
    std::lock_guard<std::mutex> lock(g_modulesMutex);
    modules().push_back(std::make_unique<ModuleRecord>(ModuleRecord{base}));
    return modules().back().get();
}

std::string moduleName(HMODULE m) { return m ? m->name : std::string(); }
}  // namespace plat

HMODULE GetModuleHandle(const char* name) { return find(baseNameOf(name)); }

HMODULE LoadLibrary(const char* name) {
    std::string base = baseNameOf(name);
    if (HMODULE m = find(base)) return m;
    // Loading runs the library's registration.
    // Our libraries lie beside this one: named by their path, they are found
    // whoever calls dlopen (a sanitizer's dlopen has no search path of ours).
    std::string file = "lib" + base + ".so";
    Dl_info self{};
    if (dladdr(reinterpret_cast<void*>(&LoadLibrary), &self) && self.dli_fname) {
        std::filesystem::path beside = std::filesystem::path(self.dli_fname).parent_path() / file;
        // With an error code the test answers false instead of throwing; the bare file name then
        // goes to dlopen's own search.
        std::error_code ec;
        if (std::filesystem::is_regular_file(beside, ec)) file = beside.string();
    }
    // The module mutex must not be held here: registration runs inside dlopen and takes it.
    // RTLD_NOW makes a missing symbol fail at this point and not at a later call.
    if (!dlopen(file.c_str(), RTLD_NOW | RTLD_GLOBAL)) return nullptr;
    // Null when the library opened but registered nothing under this base name.
    return find(base);
}

BOOL FreeLibrary(HMODULE) { return TRUE; }  // our libraries stay loaded

CWinApp::CWinApp(const char* appName) : m_strAppName(appName ? appName : "") {}
CWinApp::~CWinApp() = default;

void CWinApp::SetRegistryKey(const char* key) { m_strRegistryKey = key ? key : ""; }

namespace {
// Where a CWinApp keeps a section of its profile: a registry key path, or a
// file and section.
struct AppProfileSpot {
    bool registry;
    std::string where;  // key path or Linux file
    std::string section;
};

// m_strProfileName goes before m_strAppName, and a registry key set on the application goes before
// the ini file. With key "K", name "App" and section "View" the place is "Software\K\App\View";
// without a key it is section "View" of App.ini. An empty section means the application's own key,
// or the ini section named after it.
AppProfileSpot spotOf(const CWinApp& app, const char* section) {
    std::string name = (app.m_strProfileName.IsEmpty() ? app.m_strAppName : app.m_strProfileName).str();
    std::string s = section ? section : "";
    if (!app.m_strRegistryKey.IsEmpty()) {
        std::string path = "Software\\" + app.m_strRegistryKey.str() + "\\" + name;
        return {true, s.empty() ? path : path + "\\" + s, ""};
    }
    return {false, plat::profile::fileFor((name + ".ini").c_str()), s.empty() ? name : s};
}
}  // namespace

CString CWinApp::GetProfileString(const char* section, const char* entry, const char* defaultValue) {
    if (!entry) return CString();
    AppProfileSpot spot = spotOf(*this, section);
    auto v = spot.registry ? plat::registry::readString(spot.where, entry)
                           : plat::profile::read(spot.where, spot.section, entry);
    return v ? CString(*v) : CString(defaultValue);
}

BOOL CWinApp::WriteProfileString(const char* section, const char* entry, const char* value) {
    if (!entry) return FALSE;
    AppProfileSpot spot = spotOf(*this, section);
    if (spot.registry) {
        // A null value removes the entry. A key that can't be opened counts as success, as does an
        // entry that wasn't there.
        if (!value) {
            HKEY key = nullptr;
            if (RegOpenKeyEx(HKEY_CURRENT_USER, spot.where.c_str(), 0, KEY_WRITE, &key) != ERROR_SUCCESS) return TRUE;
            RegDeleteValue(key, entry);
            RegCloseKey(key);
            return TRUE;
        }
        return plat::registry::writeString(spot.where, entry, value);
    }
    return plat::profile::write(spot.where, spot.section, entry,
                                value ? std::optional<std::string_view>(value) : std::nullopt);
}

UINT CWinApp::GetProfileInt(const char* section, const char* entry, int defaultValue) {
    if (!entry) return static_cast<UINT>(defaultValue);
    AppProfileSpot spot = spotOf(*this, section);
    if (spot.registry) {
        HKEY key = nullptr;
        if (RegOpenKeyEx(HKEY_CURRENT_USER, spot.where.c_str(), 0, KEY_READ, &key) != ERROR_SUCCESS)
            return static_cast<UINT>(defaultValue);
        DWORD type = 0, value = 0, size = sizeof value;
        LONG rc = RegQueryValueEx(key, entry, nullptr, &type, reinterpret_cast<BYTE*>(&value), &size);
        RegCloseKey(key);
        // The type is checked because a short string could also fit into the four bytes. Any other
        // type goes on to be read as text.
        if (rc == ERROR_SUCCESS && type == REG_DWORD) return value;
    }
    // A number written as text (by hand, or by WriteProfileString) reads too.
    auto text = spot.registry ? plat::registry::readString(spot.where, entry)
                              : plat::profile::read(spot.where, spot.section, entry);
    // Only missing or empty text gives the default: "12px" reads as 12 and "abc" as 0. A negative
    // number wraps, so a caller casts the result back to int.
    return text && !text->empty() ? static_cast<UINT>(std::strtol(text->c_str(), nullptr, 10))
                                  : static_cast<UINT>(defaultValue);
}

BOOL CWinApp::WriteProfileInt(const char* section, const char* entry, int value) {
    if (!entry) return FALSE;
    AppProfileSpot spot = spotOf(*this, section);
    if (!spot.registry) return plat::profile::write(spot.where, spot.section, entry, std::to_string(value));
    HKEY key = nullptr;
    // Creates the key when it is missing, so the first write to a new section works.
    if (RegCreateKeyEx(HKEY_CURRENT_USER, spot.where.c_str(), 0, nullptr, 0, KEY_WRITE, nullptr, &key, nullptr) !=
        ERROR_SUCCESS)
        return FALSE;
    DWORD v = static_cast<DWORD>(value);
    LONG rc = RegSetValueEx(key, entry, 0, REG_DWORD, reinterpret_cast<const BYTE*>(&v), sizeof v);
    RegCloseKey(key);
    return rc == ERROR_SUCCESS;
}
