/*
 * Checks bookLogFile from outside: each test drives a scripted subclass, then compares the bytes
 * on disk, the error count or the questions asked. Log objects share state through the files and
 * the "Log" entry of the brastow40 profile section, so one object's path can reach the next. The
 * LogFileInit tests fill or write a log first, then call bookLogInitFile and look at both the log
 * and its .bak copy. The exact comparisons hold only while the clock reads 01/07/26 09:00:00.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "brastow/booklogfile.h"
#include "platform/files.h"
#include "platform/profile.h"

namespace {
const char* kLog = "C:\\kestrane40\\Log\\Log.log";

// A log with the user's answers scripted.
class TestLog : public bookLogFile {
public:
    int answer = 6;
    std::vector<std::string> asked;

protected:
    // Takes the place of the real question, so no test waits for a person. Caption and text are
    // kept as one string, split at the first '|', which works as long as the caption holds none.
    int bookLogAsk(const CString& text, const CString& caption) override {
        asked.push_back(caption.str() + "|" + text.str());
        return answer;
    }
};

// A file that can't be read gives "<missing>", which keeps it distinct from a file that exists but
// is empty.
std::string content(const char* path) {
    std::string s;
    return plat::files::readAll(path, s) ? s : std::string("<missing>");
}

// Must return void, because ASSERT_NE leaves by a plain return; a failure there ends this helper
// but not the test that called it. The directories may exist already, so the results of
// CreateDirectory are not looked at. CREATE_ALWAYS drops any earlier content.
void put(const char* path, const std::string& bytes) {
    CreateDirectory("C:\\kestrane40", nullptr);
    CreateDirectory("C:\\kestrane40\\Log", nullptr);
    HANDLE h = CreateFile(path, GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    ASSERT_NE(h, INVALID_HANDLE_VALUE);
    DWORD n = 0;
    WriteFile(h, bytes.data(), static_cast<DWORD>(bytes.size()), &n, nullptr);
    CloseHandle(h);
}
}  // namespace

TEST(LogFile, WritesStartEntryAndEndLinesExactly) {
    TestLog log;
    log.bookLogStart("Import");
    log.bookLog("abc\r\n", 5);  // an entry's own line end stays
    log.bookLogErr("bad row", 7);
    // Follows the error entry to show that a plain entry leaves the error count at 1.
    log.bookLog("x", 1);
    log.bookLogEnd("Import");
    EXPECT_EQ(content(kLog),
              "01/07/26 09:00:00 Import - START LOGGING\r\n\r\n"
              "01/07/26 09:00:00 abc\r\n\r\n"
              "01/07/26 09:00:00 bad row\r\n"
              "01/07/26 09:00:00 x\r\n"
              "\r\n\r\n01/07/26 09:00:00 Import - END LOGGING\r\n\r\n");
    EXPECT_EQ(log.bookLogGetErrorCount(), 1);
    EXPECT_EQ(log.bookLogGetFile(), "\\kestrane40\\Log\\Log.log");  // the setting's default, on the current drive
}

TEST(LogFile, EntriesWithoutDataAreNeitherWrittenNorCounted) {
    TestLog log;
    log.bookLog(nullptr, 4);
    log.bookLog("abc", 0);
    log.bookLogErr(nullptr, 3);
    log.bookLogErr("abc", -1);
    EXPECT_EQ(content(kLog), "<missing>");
    EXPECT_EQ(log.bookLogGetErrorCount(), 0);
    // Both calls answer with the new count: set to 5, then 5 + 2 = 7.
    EXPECT_EQ(log.bookLogSetErrorCount(5), 5);
    EXPECT_EQ(log.bookLogAddErrorCount(2), 7);
}

TEST(LogFile, AnotherFileBecomesTheSettingThatNewBooksUse) {
    TestLog first;
    first.bookLogSetFile("C:\\logs\\run.log");
    char setting[260];
    GetProfileString("brastow40", "Log", "", setting, sizeof setting);
    EXPECT_STREQ(setting, "C:\\logs\\run.log");

    // Built after the setting was written and never given a path itself, so its entry can reach
    // run.log only through the profile.
    TestLog second;
    second.bookLog("one", 3);
    EXPECT_EQ(content("C:\\logs\\run.log"), "01/07/26 09:00:00 one\r\n");
    // The 17 characters of the stamp, a blank, "one" and the line end: 17 + 1 + 3 + 2 = 23 bytes.
    EXPECT_EQ(second.bookGetLogFileSize(), 23);
}

TEST(LogFile, SizeIsZeroUntilTheBookHasAName) {
    put("C:\\kestrane40.log", "12345");
    WriteProfileString("brastow40", "Log", "C:\\kestrane40.log");
    TestLog log;
    EXPECT_EQ(log.bookGetLogFileSize(), 0);
    // Without an argument the name comes from the setting, and the size becomes that of the five
    // bytes already there.
    log.bookLogSetFile();
    EXPECT_EQ(log.bookGetLogFileSize(), 5);
}

TEST(LogFileInit, BelowTheLimitOnlyRefreshesTheBackup) {
    TestLog log;
    log.bookLog("kept", 4);
    log.bookLogInitFile(FALSE);
    EXPECT_TRUE(log.asked.empty());
    EXPECT_EQ(content(kLog), "01/07/26 09:00:00 kept\r\n");
    EXPECT_EQ(content("C:\\kestrane40\\Log\\Log.log.bak"), content(kLog));
}

TEST(LogFileInit, AtTheLimitOnlyAnExplicitNoStartsTheLogAfresh) {
    // Exactly 1048576 bytes, so the question is already due when the size equals the limit, not
    // only above it.
    const std::string full(1048576, 'x');
    struct Case {
        int answer;
        bool cleared;
    } cases[] = {{6, false}, {2, false}, {0, false}, {7, true}};
    for (const auto& c : cases) {
        // Written again in each round, so no case depends on what the one before left in the log.
        put(kLog, full);
        TestLog log;
        // A count other than zero shows whether the log was really started afresh: it falls to 0
        // with answer 7 and stays 3 with the others.
        log.bookLogSetErrorCount(3);
        log.answer = c.answer;
        log.bookLogInitFile(FALSE);
        ASSERT_EQ(log.asked.size(), 1u);
        EXPECT_EQ(log.asked[0].substr(0, log.asked[0].find('|')), "Log File Default size exceeded");
        EXPECT_NE(log.asked[0].find("The Log File has exceeded the Default\nsize of 1 Megabyte.\n\n"
                                    "Do you wish to continue extending the current Log File,\n"),
                  std::string::npos);
        EXPECT_EQ(content("C:\\kestrane40\\Log\\Log.log.bak"), full);
        EXPECT_EQ(content(kLog), c.cleared ? "Initialize Log File Requested : 01/07/26 09:00:00\r\n\r\n" : full)
            << c.answer;
        EXPECT_EQ(log.bookLogGetErrorCount(), c.cleared ? 0 : 3);
    }
}

TEST(LogFileInit, TheQuestionNamesTheLimitInForce) {
    // Set through the class rather than an object, so the limit holds for the log made further
    // down.
    bookLogFile::bookSetLogSize(3 * 1048576);
    EXPECT_EQ(bookLogFile::bookGetLogSize(), 3 * 1048576);
    put(kLog, std::string(3 * 1048576, 'x'));
    TestLog log;
    log.bookLogInitFile(FALSE);
    ASSERT_EQ(log.asked.size(), 1u);
    EXPECT_NE(log.asked[0].find("size of 3 Megabytes.\n\n"), std::string::npos);
}

TEST(LogFileInit, ForcedStartsAfreshWithoutAsking) {
    TestLog log;
    log.bookLogErr("old", 3);
    log.bookLogInitFile(TRUE);
    EXPECT_TRUE(log.asked.empty());
    EXPECT_EQ(content(kLog), "Initialize Log File Forced : 01/07/26 09:00:00\r\n\r\n");
    // The backup still has the old entry, so the copy has to be taken before the log is cleared.
    EXPECT_EQ(content("C:\\kestrane40\\Log\\Log.log.bak"), "01/07/26 09:00:00 old\r\n");
    EXPECT_EQ(log.bookLogGetErrorCount(), 0);
}
