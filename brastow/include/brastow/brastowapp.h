// CBrastowApp: the application base of the framework library and of the
// application object of every library that builds on it, and the exported
// application object BrastowApp.
#pragma once
#include <optional>

#include "platform/app.h"
#include "platform/cstring.h"
#include "platform/handles.h"
#include "platform/types.h"

class CEdit;
struct CRITICAL_SECTION;
class CRichEditCtrl;
struct DEVMODE;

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

    // Printers. Names and device modes come in COM task-allocator memory,
    // which the caller frees; device contexts are the caller's to delete.
    // The print-setup dialog's printer; null when cancelled or failed.
    HDC SelectPrinter(HWND owner);
    // Null for a null name or a printer that cannot be opened.
    HDC GetPrinterDC(const char* printerName);
    // The printer's current settings; null when the driver gives none.
    DEVMODE* GetDefaultPrinterDevMode(const char* printerName);
    HDC GetDefaultPrinterDC();
    // "windows"/"device" of the application profile, default "none"; null
    // when it is stored empty.
    char* GetDefaultPrinterName();

    // Drives: bit 0 for A:.
    DWORD GetDrives();
    // TRUE when a drive present has the letter (either case) that `drive`
    // starts with and the drive type `type`.
    BOOL IsDriveType(const char* drive, UINT type);
    // 0 not a number (the platform's number grammar), 1 a number without a
    // decimal point, 2 one with a point.
    int IsNumber(CString text);

    // Text files through the file dialogs. fileName is the caller's buffer of
    // at least 260 characters: the name proposed, then the path chosen.
    // FilePut saves the edit's text, or the rich edit's content as RTF
    // (stream first, so a failed stream leaves the file as it was); FileGet
    // loads a file (up to a null byte) as the control's whole text, RTF
    // taken as rich text. The current folder is kept. Results: S_OK done;
    // S_FALSE the user cancelled; E_UNEXPECTED no control or buffer, or the
    // file cannot be opened; E_FAIL the dialog failed, memory, a failed
    // write, read or stream (the control keeps its content).
    HRESULT FilePut(char* fileName, CEdit* edit);
    HRESULT FilePut(char* fileName, CRichEditCtrl* richEdit);
    HRESULT FileGet(char* fileName, CEdit* edit);
    HRESULT FileGet(char* fileName, CRichEditCtrl* richEdit);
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
