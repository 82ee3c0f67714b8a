// The report SQL files: their texts, carried in the library, and their
// installation into the install drive's Reports folder.
#include "quillard/reportfiles.h"

#include <cstring>
#include <filesystem>
#include <fstream>
#include <system_error>

#include "platform/paths.h"
#include "quillard/quillard.h"
#include "quillard/reportids.h"

namespace reportid = quillard::reportid;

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

// The columns of 1, 2, 105, 108 and 114 have names in report/reportcolumns.h
// (labels, userinventory, usersgates, userscategory, extrainventories).
const quillard::ReportFile kFiles[] = {
    {reportid::MasterUserList, "VantorelListUsers.sql", textOf("VantorelListUsers.sql")},
    {reportid::MailingLabels, "VantorelListUsersLabel.sql", textOf("VantorelListUsersLabel.sql")},
    {reportid::MasterUserInventory, "VantorelListUsersInv.sql", textOf("VantorelListUsersInv.sql")},
    {reportid::UsersGates, "VantorelListUsersGates.sql", textOf("VantorelListUsersGates.sql")},
    {reportid::InvalidLeaseInventory, "VantorelListInvalidOrders.sql", textOf("VantorelListInvalidOrders.sql")},
    {reportid::UsersCategory, "VantorelListCategory.sql", textOf("VantorelListCategory.sql")},
    {reportid::UsersCategoryNone, "VantorelListCategoryNone.sql", textOf("VantorelListCategoryNone.sql")},
    {reportid::ExtraInventories, "VantorelInventoryExtra.sql", textOf("VantorelInventoryExtra.sql")},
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
