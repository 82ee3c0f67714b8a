// The log file of the book: one plain-text log for the whole system, named by
// the setting "Log" (default "\kestrane40\Log\Log.log"). Each book keeps the
// name and counts its own logged errors; every write opens the file, appends
// and closes it, so books, libraries and processes take turns. Lines end
// with CR LF and carry a "%m/%d/%y %H:%M:%S" stamp.
#pragma once
#include "platform/cstring.h"
#include "platform/types.h"

class bookLogFile {
public:
    bookLogFile() = default;
    virtual ~bookLogFile() = default;

    // The name becomes the setting "Log"; with a name given, the setting
    // becomes that name.
    void bookLogSetFile();
    void bookLogSetFile(CString name);
    // The name, taken from the setting when there is none yet.
    CString bookLogGetFile();

    // "stamp bytes CR LF", only for data with a length above 0.
    void bookLog(const void* data, LONG length);
    // bookLog, counted as an error.
    void bookLogErr(const void* data, LONG length);
    // "stamp text - START LOGGING" and an empty line.
    void bookLogStart(CString text);
    // An empty line, "stamp text - END LOGGING" and an empty line.
    void bookLogEnd(CString text);

    LONG bookLogGetErrorCount() const { return m_logErrors; }
    LONG bookLogSetErrorCount(LONG n) { return m_logErrors = n; }
    LONG bookLogAddErrorCount(LONG n) { return m_logErrors += n; }

    // Copies the log to "<name>.bak", then starts it afresh when forced, or
    // when it has reached the size limit and the user answers No to keeping
    // it. A fresh start resets the error count.
    void bookLogInitFile(BOOL forced);

    // The size limit in bytes, one for the process (1 MB at start); the
    // console's settings dialog sets it.
    static LONG bookGetLogSize();
    static void bookSetLogSize(LONG bytes);
    // The log's length in bytes; 0 before the book has a name (the setting is
    // not consulted) or when it cannot be opened.
    LONG bookGetLogFileSize();

protected:
    // The Yes/No question about a log past its limit: IDYES, IDNO or another
    // answer (a box closed without a choice).
    virtual int bookLogAsk(const CString& text, const CString& caption) = 0;

private:
    bool haveName();
    void append(const std::string& bytes);
    bool recreate(const char* heading, const CString& stamp);

    CString m_logFile;
    LONG m_logErrors = 0;
};
