// CBrastowApp: the application base of the framework library and of the
// application object of every library that builds on it, and the exported
// application object BrastowApp.
#pragma once
#include <optional>

#include "platform/app.h"
#include "platform/cstring.h"
#include "platform/sync.h"
#include "platform/types.h"

class CBrastowApp : public CWinApp {
public:
    CBrastowApp();
    ~CBrastowApp() override;

    BOOL InitInstance() override;  // registry key "Vantorel 40", then CWinApp's
    int ExitInstance() override;

    // Profile settings: section "brastow40" of the profile file, shared by
    // every application object. Values read back at most 4094 characters;
    // an absent key gives the default, a key stored empty gives "". A null
    // pointer (key, default, value or buffer) gives "", FALSE or 0 and the
    // profile is not touched.
    CString getProfileString(const CString& key, const CString& defaultValue);
    CString getProfileString(const char* key, const char* defaultValue);
    CString getProfileString(const CString& key, const char* defaultValue);
    CString getProfileString(const char* key, const CString& defaultValue);
    BOOL writeProfileString(const CString& key, const CString& value);
    BOOL writeProfileString(const char* key, const char* value);
    BOOL writeProfileString(const CString& key, const char* value);
    BOOL writeProfileString(const char* key, const CString& value);
    // Structures (LOGFONT and the like) in the profile's structure form; a
    // read succeeds only into exactly the size written.
    BOOL getPrivateProfileStruct(const CString& key, void* buffer, LONG size);
    BOOL getPrivateProfileStruct(const char* key, void* buffer, LONG size);
    BOOL writePrivateProfileStruct(const CString& key, const void* buffer, LONG size);
    BOOL writePrivateProfileStruct(const char* key, const void* buffer, LONG size);
    int getProfileInt(const CString& key, int defaultValue);
    int getProfileInt(const char* key, int defaultValue);

    // Connect strings. Templates are numbered 0 to 9: the first line of that
    // number in "mfcConnectStrings.txt" (in the current folder, else
    // "\kestrane\mfcConnectStrings.txt"), else the built-in one.
    CString GetConnectStrTemplate(int number);
    // The template of "ConnectStrType"; "" when that setting is stored empty.
    CString GetConnectStrTemplate();
    // "ConnectStrType": 0 when absent, its number when it has text, nothing
    // when it is stored empty (no template).
    std::optional<int> GetConnectStrType();
    // "ConnectStr" when it names our database (the platform's recognition:
    // SQLite3 with an existing file, or our PostgreSQL database), else
    // "ConnectStrInstalled" when that does, else "". "" at once when
    // "ConnectStr" is empty. In stored form; nothing is written back.
    CString ConnectGetConnectStr();
    // The current template made into the connect string of a database; ""
    // when there is no template.
    CString GetODBCConnectStr(const CString& databasePath, const CString& defaultFolder);
    // Splits a path of at most 259 characters into caller buffers of at least
    // 3, 256, 256 and 256 characters; FALSE for a null argument or a longer path.
    BOOL GetODBCConnectSplitPath(const char* path, char* drive, char* folder, char* name, char* extension);
    // save nonzero: remember the current folder ("." when it cannot be read);
    // zero: make the remembered folder current again, when there is one.
    // Either way the remembered folder. One folder per process.
    CString CurrentDir(int save);
};

// The framework library's own application object.
extern CBrastowApp BrastowApp;

// Process-wide state of the framework: one copy per process, shared by every
// application object derived from CBrastowApp in any library and by the
// shared-query interface objects.
namespace brastow {
// The framework library's module, loaded by its file name "Brastow40.dll" by
// the first owner and never freed; its dialogs and images are loaded from it.
HMODULE moduleHandle();

// The three recursive locks. They exist from the first owner's construction
// to the last owner's destruction.
CRITICAL_SECTION* sharedQueryLock();      // the shared query object, single-value queries
CRITICAL_SECTION* connectTemplateLock();  // reading the connect-string templates
CRITICAL_SECTION* currentFolderLock();    // the saved current folder

// Owners of the state: every CBrastowApp, and every object that uses the
// locks for its life, takes one ownership when built and gives it back when
// destroyed. The first takes the module handle (once) and creates the locks;
// the last deletes the locks.
void addStateOwner();
void releaseStateOwner();
int stateOwners();
}  // namespace brastow
