#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>

#include "platform/files.h"
#include "platform/paths.h"
#include "platform/profile.h"
#include "testsupport/testhome.h"

namespace fs = std::filesystem;

namespace {
// XDG_DATA_HOME must be set before this is called, because a null from getenv cannot be made into
// a std::string.
std::string cDrive() { return std::string(std::getenv("XDG_DATA_HOME")) + "/kestrane40/C"; }
std::string cwd() {
    char buf[MAX_PATH];
    GetCurrentDirectory(sizeof buf, buf);
    return buf;
}
}  // namespace

TEST(Paths, TheLogPathResolvesUnderTheMappedDriveAndBack) {
    std::string linux = plat::paths::toLinux("C:\\kestrane40\\Log\\Log.log");
    EXPECT_EQ(linux, cDrive() + "/kestrane40/Log/Log.log");
    EXPECT_TRUE(fs::is_directory(cDrive()));  // the drive folder is made on demand
    EXPECT_EQ(plat::paths::toWindows(linux), "C:\\kestrane40\\Log\\Log.log");
    // The drive folder itself maps to the root with its backslash. A bare "C:" would mean the
    // current folder of C: instead.
    EXPECT_EQ(plat::paths::toWindows(cDrive()), "C:\\");
    // Without a drive the path is on the current folder's drive.
    EXPECT_EQ(plat::paths::toLinux("\\kestrane40\\Log\\Log.log"), linux);
    EXPECT_EQ(plat::paths::driveRoot('c'), cDrive());
    // A letter with no drive gives an empty string, and so does a path on it.
    EXPECT_EQ(plat::paths::driveRoot('Q'), "");
    EXPECT_EQ(plat::paths::toLinux("Q:\\x"), "");
}

TEST(Paths, FullFormsResolveDotsDoubledSeparatorsAndTheCurrentFolder) {
    ASSERT_TRUE(CreateDirectory("C:\\kestrane40", nullptr));
    ASSERT_TRUE(SetCurrentDirectory("C:\\kestrane40"));
    // Relative cases start from C:\kestrane40, set above. "..\..\..\x.txt" climbs further than
    // there are folders and stops at the root. "C:sub" starts in the current folder of C:, but
    // "D:sub" at the root of D:. Names keep their letter case, while the drive letter becomes
    // upper case and a separator at the end goes.
    struct Case {
        const char* in;
        const char* full;
    } cases[] = {
        {"Log\\Log.log", "C:\\kestrane40\\Log\\Log.log"},
        {"..\\x.txt", "C:\\x.txt"},
        {"..\\..\\..\\x.txt", "C:\\x.txt"},
        {"\\\\Kestrane40\\\\Corlith40.mdb", "C:\\Kestrane40\\Corlith40.mdb"},
        {"E:\\\\kestraneShip\\.\\kestrane40.exe", "E:\\kestraneShip\\kestrane40.exe"},
        {"c:/a/b/", "C:\\a\\b"},
        {"C:", "C:\\kestrane40"},
        {"C:sub", "C:\\kestrane40\\sub"},
        {"D:sub", "D:\\sub"},
        {".", "C:\\kestrane40"},
    };
    for (const auto& c : cases) EXPECT_EQ(plat::paths::fullWindows(c.in), c.full) << c.in;
    EXPECT_EQ(plat::paths::fullWindows(""), "");

    char buf[MAX_PATH];
    LPSTR part = nullptr;
    // The count leaves out the terminating null: 3 for "C:\", 11 for "kestrane40\", 4 for "Log\"
    // and 7 for "Log.log" make 25. The part pointer is set to the last name inside buf.
    EXPECT_EQ(GetFullPathName("Log\\Log.log", sizeof buf, buf, &part), 25u);
    EXPECT_STREQ(buf, "C:\\kestrane40\\Log\\Log.log");
    EXPECT_STREQ(part, "Log.log");
}

TEST(Paths, NamesAreFoundWhateverTheirLetterCase) {
    // Linux names differ by letter case, so toLinux has to look up the spelling on disk. The
    // lookups below each spell the path in another way.
    fs::create_directories(cDrive() + "/Kestrane40/Log");
    std::ofstream(cDrive() + "/Kestrane40/Log/Log.log") << "x";
    EXPECT_EQ(plat::paths::toLinux("C:\\kestrane40\\LOG\\log.LOG"), cDrive() + "/Kestrane40/Log/Log.log");
    // A new name keeps its spelling, in the folder that exists.
    EXPECT_EQ(plat::paths::toLinux("c:\\KESTRANE40\\log\\New.log"), cDrive() + "/Kestrane40/Log/New.log");
    EXPECT_NE(GetFileAttributes("C:\\kestrane40\\log\\log.log"), INVALID_FILE_ATTRIBUTES);
}

TEST(Paths, ALinuxPathOutsideTheDriveHasAZFormThatOpensTheSameFile) {
    std::string outside = testsupport::tempDir() + "/outside.txt";
    std::ofstream(outside) << "same file";
    std::string win = plat::paths::toWindows(outside);
    // Z: takes in the paths that lie under no other drive.
    ASSERT_EQ(win.substr(0, 3), "Z:\\");
    EXPECT_EQ(win.find('/'), std::string::npos);
    EXPECT_EQ(plat::paths::toLinux(win), outside);
    CFile f(win.c_str(), CFile::modeRead | CFile::shareDenyNone);
    char buf[16] = {};
    // The read asks for 16 bytes and gets the 9 there are. The zeros already in buf then end the
    // string.
    EXPECT_EQ(f.Read(buf, sizeof buf), 9u);
    EXPECT_STREQ(buf, "same file");
}

TEST(CurrentDirectory, StartsAtTheRootOfCAndMovesOnlyToFoldersThatExist) {
    EXPECT_EQ(cwd(), "C:\\");
    EXPECT_FALSE(SetCurrentDirectory("C:\\missing"));
    EXPECT_EQ(GetLastError(), ERROR_FILE_NOT_FOUND);
    // A failed change must leave the current folder as it was, or later relative paths would
    // resolve elsewhere.
    EXPECT_EQ(cwd(), "C:\\");
    ASSERT_TRUE(CreateDirectory("C:\\Kestrane40", nullptr));
    ASSERT_TRUE(SetCurrentDirectory("kestrane40"));
    // The folder is remembered as the caller spelt it, not as it is on disk. The relative lookup
    // below still finds the file.
    EXPECT_EQ(cwd(), "C:\\kestrane40");
    std::ofstream(cDrive() + "/Kestrane40/mfcConnectStrings.txt") << "1 - DSN=x\n";
    EXPECT_NE(GetFileAttributes("mfcConnectStrings.txt"), INVALID_FILE_ATTRIBUTES);
    // A buffer too small gets nothing and learns the size needed.
    char small[4] = "abc";
    // "C:\kestrane40" has 13 characters, and the size needed counts the null as well.
    EXPECT_EQ(GetCurrentDirectory(sizeof small, small), 14u);
    EXPECT_STREQ(small, "abc");
    std::string z = plat::paths::toWindows(testsupport::tempDir());
    ASSERT_TRUE(SetCurrentDirectory(z.c_str()));
    EXPECT_EQ(plat::paths::toLinux("sub\\x"), testsupport::tempDir() + "/sub/x");
}

TEST(Drives, CAndZAreFixedDrivesAndOthersCanBeMapped) {
    // Bit 0 stands for A:, so C: is bit 2, E: bit 4 and Z: bit 25.
    EXPECT_EQ(GetLogicalDrives(), (1u << 2) | (1u << 25));
    struct Case {
        const char* root;
        UINT type;
    } cases[] = {{"C:\\", DRIVE_FIXED},       {"c:\\", DRIVE_FIXED},     {"C:", DRIVE_FIXED},   {"Z:\\", DRIVE_FIXED},
                 {"E:\\", DRIVE_NO_ROOT_DIR}, {"\\", DRIVE_NO_ROOT_DIR}, {nullptr, DRIVE_FIXED}};
    // A null root asks about the drive of the current folder, C: here. It needs its own text in
    // the message, since a null char pointer must not be streamed.
    for (const auto& c : cases) EXPECT_EQ(GetDriveType(c.root), c.type) << (c.root ? c.root : "null");

    std::string media = testsupport::tempDir() + "/cd";
    fs::create_directories(media + "/kestraneShip");
    plat::drives::map('e', media, DRIVE_CDROM);
    EXPECT_EQ(GetDriveType("E:\\"), DRIVE_CDROM);
    EXPECT_EQ(GetLogicalDrives(), (1u << 2) | (1u << 4) | (1u << 25));
    EXPECT_EQ(plat::paths::toLinux("e:\\KESTRANESHIP"), media + "/kestraneShip");
    // Z: could take in this path too, but the drive mapped to the folder comes first. The file
    // itself need not exist.
    EXPECT_EQ(plat::paths::toWindows(media + "/kestraneShip/x.txt"), "E:\\kestraneShip\\x.txt");
    plat::drives::unmap('E');
    EXPECT_EQ(GetDriveType("E:\\"), DRIVE_NO_ROOT_DIR);
}

TEST(Drives, TheDriveFileMapsDrivesForEveryProgramOfTheUser) {
    std::string media = testsupport::tempDir() + "/media";
    fs::create_directories(media);
    fs::create_directories(plat::profile::folder());
    // An entry is a letter, a type and a folder. "-" takes a drive away, here Z:, and an unknown
    // type maps nothing, so only bits 2 and 3 are left below.
    std::ofstream(plat::profile::folder() + "/drives.ini")
        << "[drives]\nD=remote," << media << "\nZ=-\nQ=nonsense,/x\n";
    EXPECT_EQ(GetLogicalDrives(), (1u << 2) | (1u << 3));
    EXPECT_EQ(GetDriveType("D:\\"), DRIVE_REMOTE);
    EXPECT_EQ(plat::paths::driveRoot('D'), media);
    // Without Z: a path outside every drive has no Windows form.
    EXPECT_EQ(plat::paths::toWindows("/usr/share"), "");
}

TEST(Drives, FreeSpaceIsAskedOfTheDrivesFolder) {
    ULARGE_INTEGER avail{}, total{}, free{};
    ASSERT_TRUE(GetDiskFreeSpaceEx("C:", &avail, &total, &free));
    EXPECT_GT(avail.QuadPart, 0u);
    EXPECT_GE(total.QuadPart, free.QuadPart);
    // A file system may hold back part of its free space from ordinary users, so the space
    // available can be less than the space free.
    EXPECT_GE(free.QuadPart, avail.QuadPart);
    // A set figure, here 20,971,520 bytes, replaces the disk's own, so the answer no longer
    // depends on the machine.
    plat::drives::setFreeBytes('C', 20u * 1048576u);
    ASSERT_TRUE(GetDiskFreeSpaceEx("C:\\", &avail, nullptr, nullptr));
    EXPECT_EQ(avail.QuadPart, 20u * 1048576u);
    EXPECT_FALSE(GetDiskFreeSpaceEx("Q:", &avail, nullptr, nullptr));
    EXPECT_EQ(GetLastError(), ERROR_INVALID_DRIVE);
}

TEST(Paths, SplitpathTakesDriveFolderNameAndExtension) {
    // The path is only cut, not tidied: doubled separators stay in the folder part. A dot in a
    // folder name starts no extension, and of several dots in the name the last one counts.
    struct Case {
        const char* path;
        const char *drive, *dir, *fname, *ext;
    } cases[] = {
        {"C:\\kestrane40\\Corlith40.mdb", "C:", "\\kestrane40\\", "Corlith40", ".mdb"},
        {"\\\\Kestrane40\\\\Corlith40.mdb", "", "\\\\Kestrane40\\\\", "Corlith40", ".mdb"},
        {"d:/a.b/c", "d:", "/a.b/", "c", ""},
        {"name.tar.gz", "", "", "name.tar", ".gz"},
        {"C:", "C:", "", "", ""},
        {"", "", "", "", ""},
    };
    for (const auto& c : cases) {
        char drive[_MAX_DRIVE], dir[_MAX_DIR], fname[_MAX_FNAME], ext[_MAX_EXT];
        _splitpath(c.path, drive, dir, fname, ext);
        EXPECT_STREQ(drive, c.drive) << c.path;
        EXPECT_STREQ(dir, c.dir) << c.path;
        EXPECT_STREQ(fname, c.fname) << c.path;
        EXPECT_STREQ(ext, c.ext) << c.path;
    }
    // Parts longer than their buffers are cut, never written past the end.
    std::string longName(300, 'n');
    char fname[_MAX_FNAME];
    _splitpath(longName.c_str(), nullptr, nullptr, fname, nullptr);
    EXPECT_EQ(std::strlen(fname), static_cast<size_t>(_MAX_FNAME - 1));
}
