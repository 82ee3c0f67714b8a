// The FTP log: one fixed record appended per transfer.
#include <cstring>

#include "brastow/dlgftpitem.h"
#include "platform/clock.h"
#include "platform/files.h"

namespace brastow::ftp {

int LogWrite(const CString& logFile, _DlgFtpLogItem* record) {
    if (!record || logFile.IsEmpty()) return 0;
    FILETIME now = plat::files::fileTimeFromMillis(plat::clock::nowMillis());
    // A password never reaches the log, whatever the caller copied in.
    std::memset(record->Transfer.szPassword, 0, sizeof record->Transfer.szPassword);
    CFile file;
    // modeCreate with modeNoTruncate makes the file when it is missing and keeps its content when
    // it exists; others may read it meanwhile but not write.
    if (!file.Open(logFile, CFile::modeWrite | CFile::modeCreate | CFile::modeNoTruncate | CFile::typeBinary |
                                CFile::shareDenyWrite))
        return 0;
    try {
        file.SeekToEnd();
        record->ftTime[0] = now.dwLowDateTime;
        record->ftTime[1] = now.dwHighDateTime;
        // Five bytes with the closing zero, so szCrLf holds two line ends and a terminator.
        const char crlf[5] = {13, 10, 13, 10, 0};
        std::memcpy(record->szCrLf, crlf, sizeof crlf);
        file.Write(record, sizeof *record);
        file.Close();
    } catch (const CFileException&) {
        file.Abort();
    }
    return 0;
}

void setCopyComment(_DlgFtpLogItem& record, bool completed, const CString& error) {
    const char* status = completed ? "Transfer OK" : (!error.IsEmpty() ? "Transfer Anomaly" : "Transfer Aborted");
    // Without an error text the status stands alone, as in "Transfer OK". With the error "denied"
    // and no completion the result is " : Transfer Anomaly", a line end and "denied".
    std::string comment = error.IsEmpty() ? std::string(status) : std::string(" : ") + status + "\n" + error.str();
    std::memset(record.szComment, 0, sizeof record.szComment);
    // One byte less than the field is copied, so the last zero from the memset still ends a text
    // that had to be cut.
    std::strncpy(record.szComment, comment.c_str(), sizeof record.szComment - 1);
}

}  // namespace brastow::ftp
