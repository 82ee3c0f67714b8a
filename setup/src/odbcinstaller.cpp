// The installer library's calls. Kept apart: the ODBC headers and the
// platform's Windows types do not mix.
#include "setup/odbcinstaller.h"

#include <odbcinst.h>

#include <cstring>

namespace setup {

namespace {
OdbcInstaller g_library;
// The installer in use. All callers reach it through odbcInstaller(), so replacing this pointer
// redirects them all.
OdbcInstaller* g_installer = &g_library;
// The calls are told one byte less than the buffer holds, so the last zero byte stays in place.
constexpr int kPathMax = 270;
}  // namespace

OdbcInstaller& odbcInstaller() { return *g_installer; }
// Null brings back the built-in installer. The object passed in is not owned and must live as long
// as it is set.
void setOdbcInstaller(OdbcInstaller* installer) { g_installer = installer ? installer : &g_library; }

bool OdbcInstaller::installDriverManager(std::string* folder) {
    char path[kPathMax] = {};
    WORD length = 0;
    // Each successful call also raises the driver manager's usage count, so it needs a matching
    // removeDriverManager(). The folder is filled in only on success.
    if (!SQLInstallDriverManager(path, kPathMax - 1, &length)) return false;
    if (folder) *folder = path;
    return true;
}

bool OdbcInstaller::removeDriverManager(uint32_t* usage) {
    DWORD count = 0;
    bool ok = SQLRemoveDriverManager(&count);
    // Written even when the call fails, so a caller should look at the result before trusting the
    // count.
    if (usage) *usage = static_cast<uint32_t>(count);
    return ok;
}

bool OdbcInstaller::installDriver(const std::string& driverList, const std::string& path, uint32_t* usage) {
    char out[kPathMax] = {};
    WORD length = 0;
    DWORD count = 0;
    // The library reads the list up to a double zero byte. Adding two here ends it properly
    // whatever the caller passed; the zeros between the pairs survive because the string carries
    // its own length.
    std::string list = driverList + std::string(2, '\0');
    // An empty path is passed as null, which leaves the choice of folder to the library.
    bool ok = SQLInstallDriverEx(list.data(), path.empty() ? nullptr : path.c_str(), out, kPathMax - 1, &length,
                                 ODBC_INSTALL_COMPLETE, &count);
    if (usage) *usage = static_cast<uint32_t>(count);
    return ok;
}

bool OdbcInstaller::removeDriver(const std::string& name, bool removeDataSources, uint32_t* usage) {
    DWORD count = 0;
    // With removeDataSources set, the data sources that use this driver go too.
    bool ok = SQLRemoveDriver(name.c_str(), removeDataSources, &count);
    if (usage) *usage = static_cast<uint32_t>(count);
    return ok;
}

bool OdbcInstaller::writeDataSource(const std::string& dsn, const std::string& driver) {
    return SQLWriteDSNToIni(dsn.c_str(), driver.c_str());
}

bool OdbcInstaller::removeDataSource(const std::string& dsn) { return SQLRemoveDSNFromIni(dsn.c_str()); }

bool OdbcInstaller::writeValue(const std::string& section, const std::string& key, const std::string& value,
                               const std::string& file) {
    return SQLWritePrivateProfileString(section.c_str(), key.c_str(), value.c_str(), file.c_str());
}

std::vector<std::pair<std::string, std::string>> OdbcInstaller::section(const std::string& name,
                                                                        const std::string& file) {
    std::vector<std::pair<std::string, std::string>> out;
    std::vector<char> keys(8192, '\0');
    // A null key asks for the names of all keys in the section instead of one value.
    int n = SQLGetPrivateProfileString(name.c_str(), nullptr, "", keys.data(), static_cast<int>(keys.size()) - 1,
                                       file.c_str());
    if (n <= 0) return out;
    // The names lie end to end, each closed by a zero, with an empty one last: "Driver" moves k on
    // by 7, "Setup" by 6, and then *k is zero.
    for (const char* k = keys.data(); *k; k += std::strlen(k) + 1) {
        // Zeroed afresh for each key, so a value that cannot be read comes out empty and not as
        // the previous one.
        std::vector<char> value(4096, '\0');
        SQLGetPrivateProfileString(name.c_str(), k, "", value.data(), static_cast<int>(value.size()) - 1, file.c_str());
        out.emplace_back(k, value.data());
    }
    return out;
}

std::string OdbcInstaller::lastError() {
    DWORD code = 0;
    char message[kPathMax] = {};
    WORD length = 0;
    // Reads just the first error record; with none there, the text is empty.
    if (SQLInstallerError(1, &code, message, kPathMax - 1, &length) != SQL_SUCCESS) return "";
    return message;
}

}  // namespace setup
