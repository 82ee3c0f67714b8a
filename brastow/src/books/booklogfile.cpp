/*
 * Writes time-stamped entries to a log file whose name comes from the profile the first time it is
 * needed. Each entry goes through append, which opens, extends and closes the file, so no handle
 * stays open between entries. bookLogInitFile backs the file up and may start it afresh, either
 * when forced or when the user agrees once the size limit is reached. The size limit is shared by
 * all log objects, while the file name and error count belong to each object.
 */
#include "brastow/booklogfile.h"

#include <string>

#include "bookprofile.h"
#include "platform/ctime.h"
#include "platform/diaglog.h"
#include "platform/files.h"
#include "platform/paths.h"

namespace {
constexpr const char* kDefaultLog = "\\kestrane40\\Log\\Log.log";
constexpr LONG kMegabyte = 1048576;
LONG g_logSizeLimit = kMegabyte;

constexpr DWORD kShareAll = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;
constexpr int kAnswerNo = 7;

CString stamp() { return CTime::GetCurrentTime().Format("%m/%d/%y %H:%M:%S"); }

// The log's folders are made when missing, so a new installation or a moved
// log does not lose its entries.
void makeFolders(const CString& file) {
    std::string full = plat::paths::fullWindows(file.str());
    // The search starts behind the drive root. For "C:\a\b.log" it finds the backslash at 4 and
    // makes "C:\a"; the file name has no backslash after it, so it is not made as a folder. For a
    // folder that exists the call simply fails, and the result is ignored.
    for (size_t at = full.find('\\', 3); at != std::string::npos; at = full.find('\\', at + 1))
        CreateDirectory(full.substr(0, at).c_str(), nullptr);
}

// A short write counts as a failure too, so the byte count is compared as well.
bool writeAll(HANDLE h, const std::string& bytes) {
    DWORD written = 0;
    return WriteFile(h, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr) && written == bytes.size();
}

// Returns 0 when the file cannot be opened or measured, so bookLogInitFile sees a missing log as
// an empty one.
LONG lengthOf(const CString& file) {
    HANDLE h = CreateFile(file, GENERIC_READ | GENERIC_WRITE, kShareAll, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL,
                          nullptr);
    if (h == INVALID_HANDLE_VALUE) return 0;
    DWORD high = 0;
    DWORD low = GetFileSize(h, &high);
    CloseHandle(h);
    if (low == INVALID_FILE_SIZE) return 0;
    // A LONG cannot hold 2 GB or more, so larger sizes are reported as the greatest LONG and still
    // count as over the limit.
    if (high || low > 0x7FFFFFFFu) return 0x7FFFFFFF;
    return static_cast<LONG>(low);
}

CString limitText(LONG limit) {
    CString text;
    // Whole megabytes are worded as such: 2097152 gives "2 Megabytes", while 1500000 is shown in
    // bytes.
    if (limit >= kMegabyte && limit % kMegabyte == 0)
        text.Format("size of %ld Megabyte%s.\n\n", static_cast<long>(limit / kMegabyte), limit == kMegabyte ? "" : "s");
    else
        text.Format("size of %ld bytes.\n\n", static_cast<long>(limit));
    return text;
}
}  // namespace

void bookLogFile::bookLogSetFile() { m_logFile = brastow::bookprofile::get("Log", kDefaultLog); }

// Also stores the name in the profile, so a later bookLogSetFile() without arguments reads it
// back.
void bookLogFile::bookLogSetFile(CString name) {
    m_logFile = name;
    brastow::bookprofile::put("Log", name);
}

CString bookLogFile::bookLogGetFile() {
    if (m_logFile.IsEmpty()) bookLogSetFile();
    return m_logFile;
}

// Loads the name if needed. It is still false when the profile holds an empty name, and append
// then drops the entry.
bool bookLogFile::haveName() {
    if (m_logFile.IsEmpty()) bookLogSetFile();
    return !m_logFile.IsEmpty();
}

void bookLogFile::append(const std::string& bytes) {
    if (!haveName()) return;
    makeFolders(m_logFile);
    HANDLE h = CreateFile(m_logFile, GENERIC_WRITE, kShareAll, nullptr, OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (h == INVALID_HANDLE_VALUE) {
        plat::diag::log("log file %s cannot be opened (error %u); entry dropped", m_logFile.GetString(),
                        static_cast<unsigned>(GetLastError()));
        return;
    }
    // OPEN_ALWAYS keeps existing contents but starts at the beginning, so without this move the
    // entry would overwrite the oldest ones.
    SetFilePointer(h, 0, nullptr, FILE_END);
    if (!writeAll(h, bytes)) plat::diag::log("log file %s: write failed", m_logFile.GetString());
    CloseHandle(h);
}

void bookLogFile::bookLog(const void* data, LONG length) {
    if (!data || length <= 0) return;
    std::string line = stamp().str() + " ";
    line.append(static_cast<const char*>(data), static_cast<size_t>(length));
    line += "\r\n";
    append(line);
}

// The error count goes up for each accepted entry, even if the write to the file fails.
void bookLogFile::bookLogErr(const void* data, LONG length) {
    if (!data || length <= 0) return;
    bookLog(data, length);
    ++m_logErrors;
}

void bookLogFile::bookLogStart(CString text) { append(stamp().str() + " " + text.str() + " - START LOGGING\r\n\r\n"); }

void bookLogFile::bookLogEnd(CString text) {
    append("\r\n\r\n" + stamp().str() + " " + text.str() + " - END LOGGING\r\n\r\n");
}

// CREATE_ALWAYS empties the file, then the heading is written. The error count is cleared only
// when that write succeeds.
bool bookLogFile::recreate(const char* heading, const CString& when) {
    HANDLE h =
        CreateFile(m_logFile, GENERIC_WRITE, FILE_SHARE_WRITE, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (h == INVALID_HANDLE_VALUE) {
        plat::diag::log("log file %s cannot be started afresh (error %u)", m_logFile.GetString(),
                        static_cast<unsigned>(GetLastError()));
        return false;
    }
    bool ok = writeAll(h, std::string(heading) + when.str() + "\r\n\r\n");
    CloseHandle(h);
    if (ok) m_logErrors = 0;
    return ok;
}

void bookLogFile::bookLogInitFile(BOOL forced) {
    // Taken before the question is asked, so the heading carries the time of the call and not of
    // the answer.
    CString when = stamp();
    if (!haveName()) return;
    // The copy comes before anything can clear the log, and it replaces the previous backup.
    CopyFile(m_logFile, m_logFile + ".bak", FALSE);
    LONG length = lengthOf(m_logFile);
    if (forced) {
        recreate("Initialize Log File Forced : ", when);
        return;
    }
    // A log exactly at the limit already leads to the question.
    if (length < g_logSizeLimit) return;
    CString text = CString("The Log File has exceeded the Default\n") + limitText(g_logSizeLimit) +
                   "Do you wish to continue extending the current Log File,\n"
                   "or clear out all logs ?\n\n"
                   "If there are any Error issues within the Log File\n"
                   "you are currently working with, you should select 'Yes'.\n\n"
                   "If there are no pending Errors that are of issue,\n"
                   "select 'No', to clear out the logs and save disk space.\n\n"
                   "Do you wish to continue extending the current Log File ?\n\n";
    // Only an explicit No clears the log: a box closed any other way keeps it.
    if (bookLogAsk(text, "Log File Default size exceeded") == kAnswerNo)
        recreate("Initialize Log File Requested : ", when);
}

LONG bookLogFile::bookGetLogSize() { return g_logSizeLimit; }

void bookLogFile::bookSetLogSize(LONG bytes) { g_logSizeLimit = bytes; }

// Does not load the name from the profile, so it gives 0 until a name has been set or first used.
LONG bookLogFile::bookGetLogFileSize() { return m_logFile.IsEmpty() ? 0 : lengthOf(m_logFile); }
