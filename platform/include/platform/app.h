// Modules (our libraries, found by their Windows names) and the application
// object shell that each library derives from.
#pragma once
#include <string>

#include "platform/cstring.h"
#include "platform/types.h"

struct ModuleRecord;  // opaque
using HMODULE = ModuleRecord*;
using HINSTANCE = ModuleRecord*;

namespace plat {
// A library registers itself under its base name ("Brastow40") when loaded.
HMODULE registerModule(const char* baseName);
// The base name a module was registered under.
std::string moduleName(HMODULE m);
}  // namespace plat

// "Brastow40.dll", "brastow40" and "C:\\x\\Brastow40.dll" all name the same
// module. An unregistered name is looked for as lib<Name>.so.
HMODULE LoadLibrary(const char* name);
HMODULE GetModuleHandle(const char* name);
BOOL FreeLibrary(HMODULE m);

class CWinApp {
public:
    explicit CWinApp(const char* appName = nullptr);
    virtual ~CWinApp();
    CWinApp(const CWinApp&) = delete;
    CWinApp& operator=(const CWinApp&) = delete;

    virtual BOOL InitInstance() { return TRUE; }
    virtual int ExitInstance() { return 0; }
    void SetRegistryKey(const char* key);

    // The application profile: with a registry key, the registry store under
    // HKEY_CURRENT_USER\Software\<key>\<profile name>\<section> (an empty
    // section names the key itself); without one, the file "<profile name>.ini"
    // beside the profile file.
    CString GetProfileString(const char* section, const char* entry, const char* defaultValue = nullptr);
    BOOL WriteProfileString(const char* section, const char* entry, const char* value);
    UINT GetProfileInt(const char* section, const char* entry, int defaultValue);
    BOOL WriteProfileInt(const char* section, const char* entry, int value);

    CString m_strAppName;
    CString m_strRegistryKey;
    CString m_strProfileName;  // the application's name when empty
    HINSTANCE m_hInstance = nullptr;
};
