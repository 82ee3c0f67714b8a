// The FTP transfer records: one side of a transfer, a whole transfer item
// (kept raw in list files) and one record of the FTP log. Fixed-width fields,
// little-endian, no padding: the images are written and read as they lie.
#pragma once
#include <cstdint>

#include "platform/cstring.h"
#include "platform/types.h"

constexpr uint32_t FTPITEM_DRIVE = 1;
constexpr uint32_t FTPITEM_FILE = 2;
constexpr uint32_t FTPITEM_FOLDER = 4;

#pragma pack(push, 1)
struct _DlgFtpItem {
    uint32_t dwType;   // FTPITEM_DRIVE, FTPITEM_FILE or FTPITEM_FOLDER; 0 none
    uint32_t dwSize;   // low 32 bits of the file's size; 0 unknown
    char szPath[260];  // local paths with "\", host paths with "/"
};

struct _DlgFtpItemTransfer {
    char szHost[260];
    char szUserId[256];
    char szPassword[256];
    int32_t bSelected;
    int32_t bSubDirs;
    _DlgFtpItem From;
    _DlgFtpItem To;
};

struct _DlgFtpLogItem {
    char szAction[32];             // "Put" or "Get"
    uint32_t ftTime[2];            // FILETIME of the append, UTC, low word first
    _DlgFtpItemTransfer Transfer;  // its password bytes are always zero
    char szComment[256];
    char szCrLf[5];
    char fill[3];
};
#pragma pack(pop)

static_assert(sizeof(_DlgFtpItem) == 268, "_DlgFtpItem is 268 bytes");
static_assert(sizeof(_DlgFtpItemTransfer) == 1316, "_DlgFtpItemTransfer is 1316 bytes");
static_assert(sizeof(_DlgFtpLogItem) == 1620, "_DlgFtpLogItem is 1620 bytes");
constexpr unsigned TLP_RECORD_SIZE = sizeof(_DlgFtpItemTransfer);
constexpr unsigned FLG_RECORD_SIZE = sizeof(_DlgFtpLogItem);

namespace brastow::ftp {
// Appends one record to the log file: stamps the time and the line ends into
// the caller's record and clears its password field first. Always 0; a log
// that cannot be opened loses the record silently.
int LogWrite(const CString& logFile, _DlgFtpLogItem* record);
// The comment of a copy's outcome: "Transfer OK", "Transfer Aborted", or
// " : Transfer Anomaly\n" and the error, cut to fit the field.
void setCopyComment(_DlgFtpLogItem& record, bool completed, const CString& error);
// The number of whole records in a log file's bytes.
inline unsigned long logRecordCount(unsigned long long bytes) {
    return static_cast<unsigned long>(bytes / FLG_RECORD_SIZE);
}
}  // namespace brastow::ftp
