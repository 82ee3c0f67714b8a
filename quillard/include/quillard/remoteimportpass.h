// One import pass over a remote order export file: the file is checked
// against its definition, read line by line, and every record checked
// against the database, all reads in one unit of work. Nothing is written
// to the database; the lasting effects are the status text, the status log
// and the error file beside the export file (its name + ".log" and ".err").
#pragma once
#include <cstdint>
#include <functional>

#include "platform/cstring.h"
#include "platform/ctime.h"
#include "quillard/remotedef.h"

class kestraneCDatabase;

namespace quillard::remote {

struct ImportCounts {
    int32_t successful = 0;
    int32_t inError = 0;
    int32_t inWarning = 0;
    int32_t unprocessed = 0;  // UoMOrder 0.0
    int32_t sourceTypeOrders = 0;
    int32_t leaseOrders = 0;
    int32_t processed() const { return successful + unprocessed + inError; }
};

enum class ImportOutcome {
    Checked,         // every line read and checked; counted
    Invalid,         // the export file does not match its definition (or none usable is named)
    Unopened,        // the export file could not be opened for the pass
    DatabaseFailed,  // a check could not read the database; nothing counted
};

// How an id field of an export line reads: a whole number in the range of an
// id, no number (-1), or a number out of that range, which puts its line in error.
struct IdField {
    LONG value = -1;
    bool outOfRange = false;
};
IdField readId(const CString& text);
// The first id of a gate id list ("~12~15" gives 12), or of a plain number.
IdField readGateId(const CString& text);

class ImportPass {
public:
    // `status` receives every status text (the dialog's box); the same text
    // goes to the status log.
    ImportPass(kestraneCDatabase* database, const _RemoteDef& definition, std::function<void(const CString&)> status);

    // The companion files, "" when the definition names no usable export file.
    const CString& logPath() const { return logPath_; }
    const CString& errPath() const { return errPath_; }

    // Appends the text and CR LF to the status log (created when missing);
    // null empties it. False without a path or when it cannot be written.
    bool logWrite(const CString* text);
    bool errWrite(const CString* text);
    // The text to the status box and the status log.
    void say(const CString& text);

    // The pass over the records dated from `start` to `end`.
    ImportOutcome run(CTime start, CTime end);
    const ImportCounts& counts() const { return counts_; }

private:
    struct Record;
    bool readRecord(const CString& line, Record* record) const;
    bool check(const CString& line, Record& record);
    void reportError(const CString& kind, const CString& what, const CString& line);

    kestraneCDatabase* database_;
    _RemoteDef definition_;
    std::function<void(const CString&)> status_;
    CString exportPath_, logPath_, errPath_;
    CString fieldLine_;
    bool errHeaderWritten_ = false;
    ImportCounts counts_;
};

}  // namespace quillard::remote
