// The report SQL files: their texts, carried in the library, and their
// installation into the install drive's Reports folder.
#include "quillard/reportfiles.h"

#include <cstring>
#include <filesystem>
#include <fstream>
#include <system_error>

#include "platform/paths.h"
#include "quillard/quillard.h"

namespace {

struct NamedText {
    const char* name;
    const char* text;
};

// The texts of quillard/reports/*.sql, by file name (generated at configure time).
constexpr NamedText kTexts[] = {
#include "reportfiletexts.inc"
};

const char* textOf(const char* name) {
    for (const NamedText& t : kTexts)
        if (std::strcmp(t.name, name) == 0) return t.text;
    return "";
}

const quillard::ReportFile kFiles[] = {
    {0, "VantorelListUsers.sql", textOf("VantorelListUsers.sql")},
    {1, "VantorelListUsersLabel.sql", textOf("VantorelListUsersLabel.sql")},
    {2, "VantorelListUsersInv.sql", textOf("VantorelListUsersInv.sql")},
    {105, "VantorelListUsersGates.sql", textOf("VantorelListUsersGates.sql")},
    {107, "VantorelListInvalidOrders.sql", textOf("VantorelListInvalidOrders.sql")},
    {108, "VantorelListCategory.sql", textOf("VantorelListCategory.sql")},
    {109, "VantorelListCategoryNone.sql", textOf("VantorelListCategoryNone.sql")},
    {114, "VantorelInventoryExtra.sql", textOf("VantorelInventoryExtra.sql")},
};

}  // namespace

namespace quillard {

std::span<const ReportFile> reportFiles() { return kFiles; }

const ReportFile* reportFile(LONG id) {
    for (const ReportFile& f : kFiles)
        if (f.id == id) return &f;
    return nullptr;
}

int installReportFiles(std::string* error) {
    namespace fs = std::filesystem;
    // The drive of "InstallDrive", as the report runner reads it.
    const std::string drive = QuillardApp.getProfileString("InstallDrive", "C:").str().substr(0, 2);
    const std::string folder = plat::paths::toLinux(drive + kReportFolder);
    std::error_code ec;
    if (folder.empty() || (fs::create_directories(folder, ec), ec) || !fs::is_directory(folder, ec)) {
        if (error) *error = "the folder " + drive + kReportFolder + " cannot be made";
        return -1;
    }
    int written = 0;
    for (const ReportFile& f : kFiles) {
        // Found whatever the letter case of the name on the disk.
        const std::string path = plat::paths::toLinux(drive + kReportFolder + "\\" + f.name);
        if (path.empty() || fs::exists(path, ec)) continue;
        std::ofstream out(path, std::ios::binary);
        out << f.text;
        out.close();
        if (!out) {
            if (error) *error = "the report file " + path + " cannot be written";
            return -1;
        }
        ++written;
    }
    return written;
}

}  // namespace quillard
