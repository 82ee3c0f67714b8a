// The connect-string operations of CBrastowApp and the saved current folder.
#include <cstdlib>
#include <cstring>
#include <string>

#include "brastow/brastowapp.h"
#include "brastow/connectstr.h"
#include "platform/dbconnection.h"
#include "platform/files.h"
#include "platform/sync.h"

namespace {
CString g_savedFolder;  // guarded by the current-folder lock
}  // namespace

CString CBrastowApp::GetConnectStrTemplate(int number) {
    // The overload without a number already holds this lock when it calls here, which works
    // because a thread may enter a critical section it owns again. Code that needs both locks must
    // take them in this order, or two threads could wait for each other.
    CSingleLock templates(brastow::connectTemplateLock());
    // The lookup in the current folder must see one folder from start to
    // end; the folder a caller saved with CurrentDir is left alone.
    CSingleLock folder(brastow::currentFolderLock());
    std::string text;
    if (plat::files::readAll("mfcConnectStrings.txt", text) ||
        plat::files::readAll("\\kestrane\\mfcConnectStrings.txt", text)) {
        // The built-in template is used only when no line has the number; a line that is found but
        // holds no template gives an empty string.
        if (auto found = brastow::connectstr::templateInText(text, number)) return CString(*found);
    }
    return CString(brastow::connectstr::builtInTemplate(number));
}

// No value only when the key is stored with an empty text. A missing key reads as "0", and text
// that does not start with a number also gives 0.
std::optional<int> CBrastowApp::GetConnectStrType() {
    CString type = getProfileString("ConnectStrType", "0");
    if (type.IsEmpty()) return std::nullopt;
    return std::atoi(type);
}

CString CBrastowApp::GetConnectStrTemplate() {
    CSingleLock templates(brastow::connectTemplateLock());
    std::optional<int> number = GetConnectStrType();
    return number ? GetConnectStrTemplate(*number) : CString();
}

CString CBrastowApp::ConnectGetConnectStr() {
    CString stored = getProfileString("ConnectStr", "");
    // An empty entry ends the search here: the installed string stands in for a stored one that
    // fails isOurDatabase, not for a missing one.
    if (stored.IsEmpty()) return CString();
    if (plat::db::isOurDatabase(stored.str())) return CString(plat::db::storedForm(stored.str()));
    CString installed = getProfileString("ConnectStrInstalled", "");
    if (plat::db::isOurDatabase(installed.str())) return CString(plat::db::storedForm(installed.str()));
    return CString();
}

CString CBrastowApp::GetODBCConnectStr(const CString& databasePath, const CString& defaultFolder) {
    CString templ = GetConnectStrTemplate();
    if (templ.IsEmpty()) return templ;
    char drive[_MAX_DRIVE], folder[_MAX_DIR], name[_MAX_FNAME], extension[_MAX_EXT];
    std::optional<std::string> pathFolder;
    // Stays without a value when the path cannot be split; forDatabase then uses the default
    // folder where it would have used this one.
    if (GetODBCConnectSplitPath(databasePath, drive, folder, name, extension)) pathFolder = std::string(drive) + folder;
    return CString(brastow::connectstr::forDatabase(templ.str(), databasePath.str(), defaultFolder.str(), pathFolder));
}

BOOL CBrastowApp::GetODBCConnectSplitPath(const char* path, char* drive, char* folder, char* name, char* extension) {
    if (!path || !drive || !folder || !name || !extension) return FALSE;
    // The caller's buffers must have the _MAX_ sizes, as _splitpath is told none.
    if (std::strlen(path) > _MAX_PATH - 1) return FALSE;
    _splitpath(path, drive, folder, name, extension);
    return TRUE;
}

CString CBrastowApp::CurrentDir(int save) {
    CSingleLock lock(brastow::currentFolderLock());
    if (save) {
        // Asked for its length first, so a deep folder is kept whole.
        DWORD length = GetCurrentDirectory(0, nullptr);
        std::string folder(length, '\0');
        DWORD got = length ? GetCurrentDirectory(length, folder.data()) : 0;
        // On success the result excludes the null: a folder of 12 characters asks for 13 and gets
        // 12. A larger result means the folder changed between the calls, and "." is saved
        // instead, so a later restore moves nowhere.
        folder.resize(got && got < length ? got : 0);
        g_savedFolder = folder.empty() ? CString(".") : CString(folder);
    } else if (!g_savedFolder.IsEmpty()) {
        SetCurrentDirectory(g_savedFolder);
    }
    return g_savedFolder;
}
