/*
 * Checks the stored settings behind three sets of calls: the Win32 profile functions, the MFC
 * application profile and the registry functions. Their values end up in text files in the user's
 * profile folder, such as win.ini, private .ini files and a registry file. A test writes through
 * one call and reads through another, or compares the file's bytes, so the stored form is fixed as
 * well as the results. Writes must keep what they do not change: comments, other sections and even
 * damaged lines. The machine's driver list is the exception, as it is read from the ODBC driver
 * manager's own file.
 */
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "platform/app.h"
#include "platform/diaglog.h"
#include "platform/profile.h"
#include "testsupport/testhome.h"

namespace {
// Binary mode keeps each CR LF as it is in the file. A file that cannot be opened reads as "", the
// same as an empty one.
std::string fileText(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

// The buffer starts full of 0x7F, so the null found at buf[n] must have been written by the call.
// The count n leaves that null out, which makes size - 1 the longest result: 4094 characters by
// default.
std::string get(const char* key, const char* def = "default", DWORD size = 4095) {
    std::string buf(size, '\x7f');
    DWORD n = GetProfileString("brastow40", key, def, buf.data(), size);
    EXPECT_EQ(buf[n], '\0');
    return buf.substr(0, n);
}
}  // namespace

TEST(Profile, ValuesRoundTripInTheUsersWinIni) {
    EXPECT_EQ(get("ConnectStr"), "default");  // absent: the default
    ASSERT_TRUE(WriteProfileString("brastow40", "ConnectStr", "DSN=Corlith 4.0;DBQ=C:\\x.db;"));
    EXPECT_EQ(get("ConnectStr"), "DSN=Corlith 4.0;DBQ=C:\\x.db;");
    // Sections and keys match whatever their letter case.
    char buf[64];
    GetProfileString("BRASTOW40", "connectstr", "", buf, sizeof buf);
    EXPECT_STREQ(buf, "DSN=Corlith 4.0;DBQ=C:\\x.db;");
    // An empty value keeps the key: the read gives "" and not the default.
    ASSERT_TRUE(WriteProfileString("brastow40", "CONNECTSTR", ""));
    EXPECT_EQ(get("ConnectStr"), "");
    // One file per user, under the configuration home.
    std::string path = std::string(std::getenv("XDG_CONFIG_HOME")) + "/kestrane40/win.ini";
    EXPECT_EQ(plat::profile::winIniPath(), path);
    // The last write said CONNECTSTR, yet the file still says ConnectStr: an existing key keeps
    // the spelling it was first written with.
    EXPECT_EQ(fileText(path), "[brastow40]\r\nConnectStr=\r\n");
}

TEST(Profile, EightBitValuesAndBlanksAreKeptByteForByte) {
    // These bytes are not valid UTF-8, so a conversion on the way in or out would change them. The
    // blank at the end would be lost if values were trimmed.
    const std::string letterhead =
        "Vantorel\xFF\xFE"
        "Main St. \xE9t\xE9 ";
    ASSERT_TRUE(WriteProfileString("brastow40", "LetterHead", letterhead.c_str()));
    ASSERT_TRUE(WriteProfileString("brastow40", "TitleTotalChar", " "));
    EXPECT_EQ(get("LetterHead", "", 16384), letterhead);
    EXPECT_EQ(get("TitleTotalChar"), " ");
}

TEST(Profile, ReadsAreCutToTheBufferAsWindowsCutsThem) {
    // 4094 characters and a null just fill the 4095 bytes that get offers. The last character
    // differs from the rest, so losing it alone would show.
    std::string v4094(4094, 'a'), v5000(5000, 'b');
    v4094.back() = 'z';
    ASSERT_TRUE(WriteProfileString("brastow40", "Long", v4094.c_str()));
    EXPECT_EQ(get("Long"), v4094);  // whole, last character included
    ASSERT_TRUE(WriteProfileString("brastow40", "Long", v5000.c_str()));
    EXPECT_EQ(get("Long"), v5000.substr(0, 4094));
    // The default is cut the same way.
    char small[4];
    // Four bytes hold "abc" and the null, and the result counts only the three characters.
    EXPECT_EQ(GetProfileString("brastow40", "Absent", "abcdef", small, sizeof small), 3u);
    EXPECT_STREQ(small, "abc");
}

TEST(Profile, IntegersAreTheNumberAtTheStartOfTheValue) {
    // A value without a number at its start gives 0, not the default. An empty value gives the
    // default 5, although the key is there.
    struct Case {
        const char* value;
        int expected;
    } cases[] = {{"12", 12}, {"12abc", 12}, {" 7", 7}, {"-3", -3}, {"abc", 0}, {"", 5}};
    for (const auto& c : cases) {
        ASSERT_TRUE(WriteProfileString("brastow40", "DecimalPlaces", c.value));
        // GetProfileInt returns an unsigned number, so the cast is needed to see -3 again.
        EXPECT_EQ(static_cast<int>(GetProfileInt("brastow40", "DecimalPlaces", 5)), c.expected)
            << '"' << c.value << '"';
    }
    EXPECT_EQ(GetProfileInt("brastow40", "NoSuchKey", 9), 9u);
}

TEST(Profile, StructsReadBackOnlyIntoTheSizeWrittenWithAGoodChecksum) {
    LOGFONT font{};
    font.lfHeight = -16;
    font.lfWeight = FW_BOLD;
    std::strcpy(font.lfFaceName, "Courier New");
    // A null file name means win.ini: further down, GetProfileString reads a struct stored this
    // way.
    ASSERT_TRUE(WritePrivateProfileStruct("brastow40", "LetterHeadFontLog", &font, sizeof font, nullptr));

    LOGFONT back{};
    EXPECT_TRUE(GetPrivateProfileStruct("brastow40", "letterheadfontlog", &back, sizeof back, nullptr));
    EXPECT_EQ(std::memcmp(&font, &back, sizeof font), 0);
    // 59 and 61 are one byte off the 60 of a LOGFONT on either side. The size must match exactly,
    // so a struct is neither cut nor padded.
    char other[61];
    EXPECT_FALSE(GetPrivateProfileStruct("brastow40", "LetterHeadFontLog", other, 59, nullptr));
    EXPECT_FALSE(GetPrivateProfileStruct("brastow40", "LetterHeadFontLog", other, 61, nullptr));
    EXPECT_FALSE(GetPrivateProfileStruct("brastow40", "NoFont", &back, sizeof back, nullptr));

    // The stored form: two hex digits a byte, then the byte sum.
    const BYTE two[] = {0x01, 0xFF};
    ASSERT_TRUE(WritePrivateProfileStruct("brastow40", "Two", two, 2, nullptr));
    char text[16];
    GetProfileString("brastow40", "Two", "", text, sizeof text);
    // 0x01 + 0xFF is 0x100, and only the low byte is kept, so the checksum is 00.
    EXPECT_STREQ(text, "01FF00");
    // A changed byte no longer matches its checksum.
    ASSERT_TRUE(WriteProfileString("brastow40", "Two", "02FF00"));
    BYTE read[2] = {9, 9};
    EXPECT_FALSE(GetPrivateProfileStruct("brastow40", "Two", read, 2, nullptr));
    EXPECT_EQ(read[0], 9);  // the buffer is left alone
    // G is no hex digit, so the text is refused whatever its checksum says.
    ASSERT_TRUE(WriteProfileString("brastow40", "Two", "0GFF00"));
    EXPECT_FALSE(GetPrivateProfileStruct("brastow40", "Two", read, 2, nullptr));
}

TEST(Profile, TextTheFileCannotHoldIsRefusedAndLoggedNotMangled) {
    ASSERT_TRUE(WriteProfileString("brastow40", "LetterHead", "kept"));
    // A line break would end the entry early and leave "lines" as a line of its own. An equals
    // sign in a key would move the split, so that "a=b" with the value "x" would read back as key
    // "a" with the value "b=x".
    EXPECT_FALSE(WriteProfileString("brastow40", "LetterHead", "two\r\nlines"));
    EXPECT_FALSE(WriteProfileString("brastow40", "a=b", "x"));
    EXPECT_EQ(get("LetterHead"), "kept");
    EXPECT_NE(plat::diag::text().find("refused to store key \"LetterHead\""), std::string::npos);
}

TEST(Profile, HandEditedFilesKeepTheirCommentsAndOtherSections) {
    std::string path = plat::profile::winIniPath();
    std::string cmd = "mkdir -p '" + plat::profile::folder() + "'";
    ASSERT_EQ(std::system(cmd.c_str()), 0);
    // The file has bare LF line ends, a blank before the key and blanks around the equals sign, as
    // a person might type it.
    std::ofstream(path) << "; settings\n[windows]\ndevice=PDF\n\n[Brastow40]\n Log = \\x\\Log.log\n";
    char buf[64];
    GetProfileString("brastow40", "log", "", buf, sizeof buf);
    EXPECT_STREQ(buf, " \\x\\Log.log");  // the key is trimmed, the value read as it stands
    ASSERT_TRUE(WriteProfileString("brastow40", "Flow", "1"));
    ASSERT_TRUE(WriteProfileString("windows", "device", nullptr));  // null value removes the key
    // The write turns the line ends into CR LF and drops the blanks around the key, but keeps the
    // one before the value. The comment, the empty line and the spelling [Brastow40] stay, and the
    // new key goes to the end of its section.
    EXPECT_EQ(fileText(path), "; settings\r\n[windows]\r\n\r\n[Brastow40]\r\nLog= \\x\\Log.log\r\nFlow=1\r\n");
    // Null section and key list the names, each ended by a null.
    char list[64];
    DWORD n = GetProfileString(nullptr, nullptr, "", list, sizeof list);
    // The count takes in the null after each name, 8 for "windows" and 10 for "Brastow40", but not
    // the extra null that closes the list.
    EXPECT_EQ(std::string(list, n), std::string("windows\0Brastow40\0", 18));
    n = GetProfileString("brastow40", nullptr, "", list, sizeof list);
    EXPECT_EQ(std::string(list, n), std::string("Log\0Flow\0", 9));
}

TEST(Profile, NamesHoldingANullInADamagedFileAreNotListed) {
    // Listed, "Flow \0x" would read as the names "Flow " and "x", the first
    // another key's once "Flow" is written.
    const std::string path = plat::profile::folder() + "/damaged.ini";
    std::filesystem::create_directories(plat::profile::folder());
    // The length is given because a string made from the bare literal would stop at the first
    // null.
    std::ofstream(path, std::ios::binary) << std::string("[Cfg]\nFlow \0x=1\nPort=21\n[a\0b]\nk=2\n", 34);
    char list[64];
    DWORD n = GetPrivateProfileString("Cfg", nullptr, "", list, sizeof list, "damaged.ini");
    // The key with the null is left out, and the names after it are still listed.
    EXPECT_EQ(std::string(list, n), std::string("Port\0", 5));
    n = GetPrivateProfileString(nullptr, nullptr, "", list, sizeof list, "damaged.ini");
    EXPECT_EQ(std::string(list, n), std::string("Cfg\0", 4));
    // The damaged lines stay as they are.
    ASSERT_TRUE(WritePrivateProfileString("Cfg", "Flow", "2", "damaged.ini"));
    // "Flow" does not match the damaged "Flow \0x", so it is added as a new key. It goes before
    // the damaged header, which still ends the section [Cfg] even though it is not listed.
    EXPECT_EQ(fileText(path), std::string("[Cfg]\r\nFlow \0x=1\r\nPort=21\r\nFlow=2\r\n[a\0b]\r\nk=2\r\n", 47));
}

TEST(Profile, SectionNamesWithBlanksAtTheEndsAreFoundAsTheyAreWritten) {
    // The file keeps no blanks around a section name, so neither do reads and writes.
    ASSERT_TRUE(WritePrivateProfileString(" Cfg ", "Host", "ftp.example", "blanks.ini"));
    ASSERT_TRUE(WritePrivateProfileString("Cfg", "Port", "21", "blanks.ini"));
    char buf[32];
    GetPrivateProfileString(" Cfg ", "Port", "", buf, sizeof buf, "blanks.ini");
    EXPECT_STREQ(buf, "21");
    GetPrivateProfileString("cfg", "host", "", buf, sizeof buf, "blanks.ini");
    EXPECT_STREQ(buf, "ftp.example");
    EXPECT_EQ(fileText(plat::profile::folder() + "/blanks.ini"), "[Cfg]\r\nHost=ftp.example\r\nPort=21\r\n");
    // A tab counts as a blank here too. A null key removes the section with all its keys, and as
    // it was the only one, no text is left.
    ASSERT_TRUE(WritePrivateProfileString("Cfg\t", nullptr, nullptr, "blanks.ini"));  // the whole section
    EXPECT_EQ(fileText(plat::profile::folder() + "/blanks.ini"), "");
}

TEST(Profile, AWriteRemovesTheTemporaryFilesAKilledWriterLeft) {
    // The first write makes the profile folder, which the streams below need.
    ASSERT_TRUE(WriteProfileString("brastow40", "Flow", "1"));
    const std::string folder = plat::profile::folder();
    // Only the first name has the full form of a temporary file for win.ini: a dot, the file's
    // name, a dot and six letters or digits. The others have too short an ending, another file's
    // name or no dot in front.
    for (const char* name : {"/.win.ini.k1LLed", "/.win.ini.keep", "/.registry.ini.Ab12Cd", "/win.ini.A1b2C3"})
        std::ofstream(folder + name) << "[half\r\n";
    ASSERT_TRUE(WriteProfileString("brastow40", "Flow", "2"));
    EXPECT_FALSE(std::filesystem::exists(folder + "/.win.ini.k1LLed"));
    // Not a temporary file of this write's file: left alone.
    for (const char* name : {"/.win.ini.keep", "/.registry.ini.Ab12Cd", "/win.ini.A1b2C3"})
        EXPECT_TRUE(std::filesystem::exists(folder + name)) << name;
    EXPECT_EQ(get("Flow"), "2");
}

TEST(Profile, NamesOfAFileNotThereAreNone) {
    char list[8] = "xxxxxxx";
    // The call has to end the list even with nothing to put in it, or the caller would read the
    // old x characters as names.
    EXPECT_EQ(GetPrivateProfileString(nullptr, nullptr, "", list, sizeof list, "absent.ini"), 0u);
    EXPECT_EQ(list[0], '\0');
}

TEST(Profile, WritesFromSeveralProcessesLoseNoKey) {
    // A write changes one key but stores the whole file, so two processes working from the same
    // old text would each drop the other's key. With 4 children writing 25 keys each, 100 keys
    // must be there at the end.
    const int children = 4, keysEach = 25;
    for (int c = 0; c < children; ++c) {
        pid_t pid = fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            bool ok = true;
            for (int k = 0; k < keysEach; ++k) {
                std::string key = "Key" + std::to_string(c) + "_" + std::to_string(k);
                // The write stands before && so that it still runs after an earlier one has
                // failed.
                ok = WriteProfileString("brastow40", key.c_str(), key.c_str()) && ok;
            }
            // _exit ends the child without the cleanup and output flushing of the parent's test
            // program, of which it is a copy.
            _exit(ok ? 0 : 1);
        }
    }
    for (int c = 0; c < children; ++c) {
        int status = 0;
        // The children may end in any order. All must be done before the keys are read.
        wait(&status);
        EXPECT_EQ(WEXITSTATUS(status), 0);
    }
    for (int c = 0; c < children; ++c)
        for (int k = 0; k < keysEach; ++k) {
            std::string key = "Key" + std::to_string(c) + "_" + std::to_string(k);
            EXPECT_EQ(get(key.c_str(), "missing"), key);
        }
}

TEST(Profile, PrivateFilesLiveBesideTheProfileOrAtAWindowsPath) {
    ASSERT_TRUE(WritePrivateProfileString("Cfg", "Host", "ftp.example", "Kestrane40.ini"));
    char buf[32];
    // A bare file name is looked up in the profile folder whatever its letter case, so this finds
    // Kestrane40.ini.
    GetPrivateProfileString("cfg", "host", "", buf, sizeof buf, "kestrane40.INI");
    EXPECT_STREQ(buf, "ftp.example");
    EXPECT_EQ(fileText(plat::profile::folder() + "/Kestrane40.ini"), "[Cfg]\r\nHost=ftp.example\r\n");

    ASSERT_TRUE(WritePrivateProfileString("Cfg", "Port", "21", "C:\\settings.ini"));
    EXPECT_EQ(GetPrivateProfileInt("Cfg", "Port", 0, "c:\\SETTINGS.ini"), 21u);
    // A file in a folder that does not exist cannot be written.
    EXPECT_FALSE(WritePrivateProfileString("Cfg", "Port", "21", "C:\\missing\\settings.ini"));
}

TEST(AppProfile, TheRegistryKeyHoldsTheApplicationProfileApartFromWinIni) {
    CWinApp app("Brastow40");
    // From here on the application's profile goes to Software\Vantorel 40\Brastow40 in the
    // registry file. The order matters, as the values written below must go there and not to an
    // .ini file.
    app.SetRegistryKey("Vantorel 40");
    EXPECT_EQ(app.GetProfileString("windows", "device", "none"), "none");
    // An empty section means the application's own key, while a named one such as "windows"
    // becomes a key below it.
    ASSERT_TRUE(app.WriteProfileString("", "FtpUrlHost", "ftp.example.com"));
    ASSERT_TRUE(app.WriteProfileString("windows", "device", "Office PDF"));
    EXPECT_EQ(app.GetProfileString("", "ftpurlhost", ""), "ftp.example.com");
    EXPECT_EQ(app.GetProfileString("windows", "device", "none"), "Office PDF");
    ASSERT_TRUE(app.WriteProfileInt("", "Count", 42));
    EXPECT_EQ(app.GetProfileInt("", "Count", 0), 42u);
    EXPECT_EQ(app.GetProfileInt("", "Missing", 7), 7u);

    char buf[64];
    GetProfileString("", "FtpUrlHost", "absent", buf, sizeof buf);
    EXPECT_STREQ(buf, "absent");  // not in win.ini
    // Text is stored as it stands, and a number as dword: with eight hex digits, so 42 becomes
    // 0000002a.
    EXPECT_EQ(fileText(plat::profile::registryPath()),
              "[Software\\Vantorel 40\\Brastow40]\r\nFtpUrlHost=ftp.example.com\r\nCount=dword:0000002a\r\n"
              "[Software\\Vantorel 40\\Brastow40\\windows]\r\ndevice=Office PDF\r\n");

    // The same values through the registry calls.
    HKEY key = nullptr;
    ASSERT_EQ(RegOpenKeyEx(HKEY_CURRENT_USER, "Software\\Vantorel 40\\Brastow40", 0, KEY_READ, &key), ERROR_SUCCESS);
    DWORD type = 0, size = 4;
    char small[4];
    // Four bytes are too few, so the call reports the size needed through the same variable: 15
    // characters and the null. The next query passes that 16 on, which is just enough.
    EXPECT_EQ(RegQueryValueEx(key, "FtpUrlHost", nullptr, &type, reinterpret_cast<BYTE*>(small), &size),
              ERROR_MORE_DATA);
    EXPECT_EQ(size, 16u);  // with the terminating null
    EXPECT_EQ(RegQueryValueEx(key, "FtpUrlHost", nullptr, &type, reinterpret_cast<BYTE*>(buf), &size), ERROR_SUCCESS);
    EXPECT_EQ(type, REG_SZ);
    EXPECT_STREQ(buf, "ftp.example.com");
    DWORD len = sizeof buf;
    EXPECT_EQ(RegEnumKeyEx(key, 0, buf, &len, nullptr, nullptr, nullptr, nullptr), ERROR_SUCCESS);
    EXPECT_STREQ(buf, "windows");
    // The length is the room in the buffer going in and the length of the name coming out, so it
    // is set again before each call.
    len = sizeof buf;
    EXPECT_EQ(RegEnumKeyEx(key, 1, buf, &len, nullptr, nullptr, nullptr, nullptr), ERROR_NO_MORE_ITEMS);
    RegCloseKey(key);
}

TEST(AppProfile, WithoutARegistryKeyTheProfileIsAnIniFileNamedAfterTheApplication) {
    CWinApp app("Fendlow40");
    ASSERT_TRUE(app.WriteProfileString("Settings", "Last", "C:\\"));
    EXPECT_EQ(app.GetProfileString("settings", "last"), "C:\\");
    // A backslash at the end of a value is stored as it is and does not join the next line.
    EXPECT_EQ(fileText(plat::profile::folder() + "/Fendlow40.ini"), "[Settings]\r\nLast=C:\\\r\n");
}

TEST(Registry, KeysValuesAndTypesKeepTheirForm) {
    HKEY key = nullptr;
    DWORD disposition = 0;
    ASSERT_EQ(RegCreateKeyEx(HKEY_CURRENT_USER, "Software\\Test\\Sub", 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key,
                             &disposition),
              ERROR_SUCCESS);
    EXPECT_EQ(disposition, static_cast<DWORD>(REG_CREATED_NEW_KEY));
    DWORD seven = 7;
    const BYTE blob[] = {0, 1, 0xFE};
    // A number is stored in this very form, so the file has to mark the text in some way to tell
    // the two apart.
    const char tricky[] = "dword:00000001";  // text that looks like another type stays text
    ASSERT_EQ(RegSetValueEx(key, "N", 0, REG_DWORD, reinterpret_cast<BYTE*>(&seven), 4), ERROR_SUCCESS);
    ASSERT_EQ(RegSetValueEx(key, "B", 0, REG_BINARY, blob, 3), ERROR_SUCCESS);
    ASSERT_EQ(RegSetValueEx(key, "S", 0, REG_SZ, reinterpret_cast<const BYTE*>(tricky), sizeof tricky), ERROR_SUCCESS);
    // A null name and, in the query below, an empty one both mean the key's default value. The
    // size 5 counts the null after "dflt".
    ASSERT_EQ(RegSetValueEx(key, nullptr, 0, REG_SZ, reinterpret_cast<const BYTE*>("dflt"), 5), ERROR_SUCCESS);
    RegCloseKey(key);

    ASSERT_EQ(RegOpenKeyEx(HKEY_CURRENT_USER, "software\\test\\SUB", 0, KEY_READ, &key), ERROR_SUCCESS);
    BYTE data[32];
    DWORD type = 0, size = sizeof data;
    ASSERT_EQ(RegQueryValueEx(key, "n", nullptr, &type, data, &size), ERROR_SUCCESS);
    EXPECT_EQ(type, REG_DWORD);
    EXPECT_EQ(*reinterpret_cast<DWORD*>(data), 7u);
    // The query before this one left the size of its own value here. Without the reset, the next
    // would be offered only that much room.
    size = sizeof data;
    ASSERT_EQ(RegQueryValueEx(key, "B", nullptr, &type, data, &size), ERROR_SUCCESS);
    EXPECT_EQ(type, REG_BINARY);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(data), size), std::string("\0\1\xFE", 3));
    size = sizeof data;
    ASSERT_EQ(RegQueryValueEx(key, "S", nullptr, &type, data, &size), ERROR_SUCCESS);
    EXPECT_EQ(type, REG_SZ);
    EXPECT_STREQ(reinterpret_cast<char*>(data), tricky);
    size = sizeof data;
    ASSERT_EQ(RegQueryValueEx(key, "", nullptr, &type, data, &size), ERROR_SUCCESS);
    EXPECT_STREQ(reinterpret_cast<char*>(data), "dflt");
    EXPECT_EQ(RegDeleteValue(key, "S"), ERROR_SUCCESS);
    EXPECT_EQ(RegQueryValueEx(key, "S", nullptr, &type, data, &size), ERROR_FILE_NOT_FOUND);
    RegCloseKey(key);

    // Software\Test was not created by name. It exists because a key below it does.
    ASSERT_EQ(RegOpenKeyEx(HKEY_CURRENT_USER, "Software\\Test", 0, KEY_READ, &key), ERROR_SUCCESS);  // a key above one
    RegCloseKey(key);
    EXPECT_EQ(RegOpenKeyEx(HKEY_CURRENT_USER, "Software\\Nothing", 0, KEY_READ, &key), ERROR_FILE_NOT_FOUND);

    // A key path is found as it was made, blanks at its ends or not.
    ASSERT_EQ(RegCreateKeyEx(HKEY_CURRENT_USER, "Software\\Test\\Blank ", 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key,
                             &disposition),
              ERROR_SUCCESS);
    RegCloseKey(key);
    // Section names in .ini files lose the blanks at their ends, but a key made with one must
    // still open under the same name.
    ASSERT_EQ(RegOpenKeyEx(HKEY_CURRENT_USER, "Software\\Test\\Blank ", 0, KEY_READ, &key), ERROR_SUCCESS);
    RegCloseKey(key);
}

TEST(Registry, TheMachineDriverListIsTheDriverManagersReadOnly) {
    std::string dir = testsupport::tempDir() + "/odbc";
    std::string cmd = "mkdir -p '" + dir + "'";
    ASSERT_EQ(std::system(cmd.c_str()), 0);
    std::ofstream(dir + "/odbcinst.ini")
        << "[ODBC]\nTrace=No\n\n[SQLite3]\nDriver=libsqlite3odbc.so\n\n[PostgreSQL ANSI]\nDriver=psqlodbca.so\n";
    // The ODBC driver manager takes its system files from this folder, so it has to be set before
    // the key is opened.
    setenv("ODBCSYSINI", dir.c_str(), 1);

    HKEY key = nullptr;
    ASSERT_EQ(RegOpenKeyEx(HKEY_LOCAL_MACHINE, "Software\\ODBC\\ODBCINST.INI", 0, KEY_READ, &key), ERROR_SUCCESS);
    std::vector<std::string> names;
    char name[256];
    // The number of keys is not asked for: the loop ends at the first index that gives no name.
    for (DWORD i = 0;; ++i) {
        DWORD len = sizeof name;
        if (RegEnumKeyEx(key, i, name, &len, nullptr, nullptr, nullptr, nullptr) != ERROR_SUCCESS) break;
        names.push_back(name);
    }
    // "ODBC Drivers" is added as a key without being a section of the file, while [ODBC], which
    // holds general settings, is not listed as a driver. The names come sorted, not in file order.
    EXPECT_EQ(names, (std::vector<std::string>{"ODBC Drivers", "PostgreSQL ANSI", "SQLite3"}));
    HKEY driver = nullptr;
    // The path is relative to the open key, so "SQLite3" alone is enough.
    ASSERT_EQ(RegOpenKeyEx(key, "SQLite3", 0, KEY_READ, &driver), ERROR_SUCCESS);
    BYTE data[64];
    DWORD type = 0, size = sizeof data;
    ASSERT_EQ(RegQueryValueEx(driver, "Driver", nullptr, &type, data, &size), ERROR_SUCCESS);
    EXPECT_STREQ(reinterpret_cast<char*>(data), "libsqlite3odbc.so");
    // The list belongs to the driver manager, so a write is refused even with the data just read.
    EXPECT_EQ(RegSetValueEx(driver, "Driver", 0, REG_SZ, data, size), ERROR_ACCESS_DENIED);
    RegCloseKey(driver);
    RegCloseKey(key);
}
