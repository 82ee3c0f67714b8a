#include "platform/app.h"

#include <dlfcn.h>

#include <memory>
#include <mutex>
#include <vector>

struct ModuleRecord {
    std::string name;
};

namespace {
std::mutex g_modulesMutex;
std::vector<std::unique_ptr<ModuleRecord>>& modules() {
    static std::vector<std::unique_ptr<ModuleRecord>> m;
    return m;
}

// "C:\\dir\\Brastow40.dll" -> "Brastow40"
std::string baseNameOf(const char* name) {
    std::string s(name ? name : "");
    size_t slash = s.find_last_of("\\/");
    if (slash != std::string::npos) s = s.substr(slash + 1);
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
    std::string file = "lib" + base + ".so";
    if (!dlopen(file.c_str(), RTLD_NOW | RTLD_GLOBAL)) return nullptr;
    return find(base);
}

BOOL FreeLibrary(HMODULE) { return TRUE; }  // our libraries stay loaded

CWinApp::CWinApp(const char* appName) : m_strAppName(appName ? appName : "") {}
CWinApp::~CWinApp() = default;

void CWinApp::SetRegistryKey(const char* key) { m_strRegistryKey = key ? key : ""; }
