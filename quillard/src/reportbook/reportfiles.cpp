// The report SQL files: their texts, carried in the library, and their
// installation into the install drive's Reports folder.
#include "quillard/reportfiles.h"

#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string_view>
#include <system_error>

#include "platform/diaglog.h"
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

// The texts earlier versions of the system installed, by file name, as the
// FNV-1a hash of their bytes: a file that still holds one of them was never
// edited by the office and is brought up to date. When a file's text in
// quillard/reports changes, the hash of the text it had goes here
// (scripts/check-report-texts, run by CI, prints the lines missing).
struct EarlierText {
    const char* name;
    uint64_t hash;
};
// clang-format off
constexpr EarlierText kEarlier[] = {
    {"VantorelInventoryExtra.sql", 0x1d12774ad0749d84ULL},
    {"VantorelInventoryExtra.sql", 0x9d1bc4bbc63fca62ULL},
    {"VantorelListCategory.sql", 0x4d276088c1a3bfd0ULL},
    {"VantorelListCategory.sql", 0x133e3cf8f911ef30ULL},
    {"VantorelListCategory.sql", 0x82153a79ba561367ULL},
    {"VantorelListCategory.sql", 0x057cc71bd34fca7dULL},
    {"VantorelListCategoryNone.sql", 0x6cda9122d52b1b97ULL},
    {"VantorelListCategoryNone.sql", 0x64985ea768ada0a5ULL},
    {"VantorelListInvalidOrders.sql", 0xf298cf47612a4953ULL},
    {"VantorelListInvalidOrders.sql", 0x9cdd7d7d8923a0eeULL},
    {"VantorelListUsers.sql", 0x7b8eb8c963644d4eULL},
    {"VantorelListUsers.sql", 0x192af7de1bb80dd3ULL},
    {"VantorelListUsersGates.sql", 0x4b7985dc5f0afa90ULL},
    {"VantorelListUsersGates.sql", 0xb32f6402fb0d12e7ULL},
    {"VantorelListUsersInv.sql", 0xd6f437bf7e3c4739ULL},
    {"VantorelListUsersInv.sql", 0xcf80f067256542f0ULL},
    {"VantorelListUsersLabel.sql", 0xbf251e498776af09ULL},
    {"VantorelListUsersLabel.sql", 0x9a70e1cd034e6618ULL},
};
// clang-format on

uint64_t fnv1a(std::string_view bytes) {
    uint64_t h = 0xcbf29ce484222325ULL;
    for (const char c : bytes) {
        h ^= static_cast<unsigned char>(c);
        h *= 0x100000001b3ULL;
    }
    return h;
}

// Whether the file at `path` holds a text an earlier version installed as `name`.
bool holdsEarlierText(const std::string& path, const char* name) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    if (!in) return false;
    const uint64_t hash = fnv1a(text.str());
    for (const EarlierText& e : kEarlier)
        if (e.hash == hash && std::strcmp(e.name, name) == 0) return true;
    return false;
}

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
        if (path.empty()) continue;
        if (fs::exists(path, ec)) {
            // An office's own text stays; one an earlier version put there is replaced.
            if (!holdsEarlierText(path, f.name)) continue;
            plat::diag::log("reports: %s brought up to date", path.c_str());
        }
        std::ofstream out(path, std::ios::binary | std::ios::trunc);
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
