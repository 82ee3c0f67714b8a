// One import pass over a remote order export file: check, read, count, log.
#include "quillard/remoteimportpass.h"

#include <cmath>
#include <cstdlib>
#include <limits>
#include <string>

#include "platform/dbconnection.h"
#include "platform/files.h"
#include "platform/number.h"
#include "quillard/kestranecdatabase.h"
#include "quillard/kestranelistusers.h"
#include "quillard/kestranelistwatergate.h"
#include "quillard/kestranelistwaterlease.h"
#include "quillard/kestranelistwatersharecategory.h"
#include "quillard/kestranelistwatersourcetype.h"
#include "quillard/rows.h"

namespace quillard::remote {

using quillard::rows::OneRow;
using quillard::rows::withNumber;

namespace {

// Checks an export file against its definition and the database without writing any row. run
// compares the first line with the definition, empties the error file, loads the whole file and
// then walks its lines. readRecord turns a line into a Record, and check settles it as
// unprocessed, in error or successful, the last with or without a warning. Progress goes to the
// log and the status callback, and lines in error also go to the error file. The counts describe
// the latest run only and are cleared when the database fails.
const char* const kCrLf = "\r\n";

// Null text empties the file, while other text is appended with a CR LF. A path that is empty or
// cannot be written gives false, which the callers here let pass, so a log that fails does not
// stop an import.
bool appendTo(const CString& path, const CString* text) {
    if (path.IsEmpty()) return false;
    CFile file;
    // modeNoTruncate makes modeCreate keep an existing file and create only a missing one; without
    // it each log line would erase those before it.
    const UINT mode = text ? CFile::modeCreate | CFile::modeNoTruncate | CFile::modeWrite | CFile::shareDenyWrite
                           : CFile::modeCreate | CFile::modeWrite | CFile::shareDenyWrite;
    if (!file.Open(path, mode | CFile::typeBinary)) return false;
    try {
        if (text) {
            const CString line = *text + kCrLf;
            file.SeekToEnd();
            file.Write(line.GetString(), static_cast<UINT>(line.GetLength()));
        }
        file.Close();
    } catch (const CFileException&) {
        return false;
    }
    return true;
}

// 1 when the select by this id gives a row, 0 when none, -1 when it failed.
template <class Set>
int rowExists(CDatabase* db, const char* select, LONG id) {
    OneRow<Set> row(db, withNumber(select, id));
    // A failed select must stay apart from a missing row: it stops the whole pass, while a missing
    // row only concerns the one record.
    return !row.opened ? -1 : (row.found ? 1 : 0);
}

// Puts the separator before every name but the first: UserID and LeaseID give "UserID, LeaseID".
CString joined(const std::vector<const char*>& names) {
    CString text;
    for (std::size_t i = 0; i < names.size(); ++i) text += CString(i ? ", " : "") + names[i];
    return text;
}

}  // namespace

// Text that is no number, or has a fraction such as 12.5, gives a default IdField. A whole number
// beyond LONG, such as 3000000000, gives -1 with outOfRange set, so that check can name the range
// as the cause.
IdField readId(const CString& text) {
    CString t = text;
    t.Trim();
    double value = 0;
    if (!plat::parseNumber(t.str(), &value) || value != std::trunc(value)) return {};
    // The range test must come before the cast, because converting a double that does not fit is
    // undefined. Infinity passes the whole-number test above and is caught here.
    if (!(value >= std::numeric_limits<LONG>::min() && value <= std::numeric_limits<LONG>::max())) return {-1, true};
    return {static_cast<LONG>(value), false};
}

// Takes the number between tildes: "~17~North" loses its leading tilde, is cut at the next one and
// reads as 17. Text without a tilde is read whole.
IdField readGateId(const CString& text) {
    CString t = text;
    t.Trim();
    t.TrimLeft('~');
    const int end = t.Find('~');
    return readId(end < 0 ? t : t.Left(end));
}

// One line of the export file as the order it would make.
struct ImportPass::Record {
    // The ids start at -1, so a field the definition does not use stays below 1 and can never pass
    // for a row's id. An unused LeaseID thus makes the record a source type order.
    LONG userID = -1, sourceTypeID = -1, categoryID = -1, leaseID = -1, gateID = -1;
    double amount = 0.0;
    bool amountRead = false;
    const char* outOfRange = nullptr;  // the first field whose number is out of range
    CTime start, end;
    char action[12] = "RIMPT";
    CTime at;
};

ImportPass::ImportPass(kestraneCDatabase* database, const _RemoteDef& definition,
                       std::function<void(const CString&)> status)
    : database_(database), definition_(definition), status_(std::move(status)) {
    exportPath_ = exportFileName(definition_);
    // The companion files only ever lie beside a ".csv" file.
    if (exportPathUsable(exportPath_.str())) {
        // The suffix is added to the full name: orders.csv gets orders.csv.log and orders.csv.err.
        // For an unusable path both stay empty, and run then returns Invalid before opening
        // anything.
        logPath_ = exportPath_ + ".log";
        errPath_ = exportPath_ + ".err";
    }
}

bool ImportPass::logWrite(const CString* text) { return appendTo(logPath_, text); }
bool ImportPass::errWrite(const CString* text) { return appendTo(errPath_, text); }

void ImportPass::say(const CString& text) {
    if (status_) status_(text);
    logWrite(&text);
}

// Fills the record from the columns the definition assigns and judges nothing itself; bad values
// are left as marks for check.
bool ImportPass::readRecord(const CString& line, Record* r) const {
    auto value = [&](int field) -> CString {
        const _RemoteDefField& f = definition_.fields[field];
        return f.used ? lineField(line, f.column) : CString();
    };
    auto take = [&](int field, const char* name, LONG* into, IdField (*read)(const CString&)) {
        if (!definition_.fields[field].used) return;
        const IdField id = read(value(field));
        *into = id.value;
        // Only the first field out of range is kept, so the order of the calls below decides which
        // name is reported.
        if (id.outOfRange && !r->outOfRange) r->outOfRange = name;
    };
    take(UserID, "UserID", &r->userID, readId);
    take(SourceID, "SourceID", &r->sourceTypeID, readId);
    take(CategoryID, "CategoryID", &r->categoryID, readId);
    take(LeaseID, "LeaseID", &r->leaseID, readId);
    take(GateID, "GateID", &r->gateID, readGateId);
    CString amount = value(UoMOrder);
    amount.Trim();
    r->amountRead = plat::parseNumber(amount.str(), &r->amount);
    // Digits beyond a double's range read as infinity.
    if (r->amountRead && !std::isfinite(r->amount) && !r->outOfRange) r->outOfRange = "UoMOrder";
    return true;
}

// Counts one error and writes it to the log, the error file and the status callback. The kind
// follows the reason in the message and may be empty when the line could not be read as a record.
void ImportPass::reportError(const CString& kind, const CString& what, const CString& line) {
    ++counts_.inError;
    const CString block = CString(kCrLf) + "**ERROR : " + what + kind + " : " + kCrLf + line;
    logWrite(&block);
    // The field line goes in once, ahead of the first record in error, so the error file has the
    // same column headings as the export. A run without errors leaves the file empty.
    if (!errHeaderWritten_) {
        errWrite(&fieldLine_);
        errHeaderWritten_ = true;
    }
    if (!line.IsEmpty()) errWrite(&line);
    if (status_) status_(kCrLf + block + kCrLf + "Matching record found in : " + errPath_);
}

// Decides one record: false when the database could not be read.
bool ImportPass::check(const CString& line, Record& r) {
    const bool lease = r.leaseID > 0;
    const CString kind = lease ? " ( Lease ) " : " ( Source Type ) ";
    if (r.outOfRange) {
        reportError(kind, CString("Import Record in Error - ") + r.outOfRange + " is out of range", line);
        return true;
    }
    if (!r.amountRead) {
        reportError(kind, "Import Record in Error - UoMOrder is not a number", line);
        return true;
    }
    // A zero amount orders nothing, so the record is set aside before its ids are looked up, and a
    // wrong id in it is not reported.
    if (r.amount == 0.0) {
        ++counts_.unprocessed;
        return true;
    }
    CDatabase* db = database_ ? database_->GetDatabase() : nullptr;
    if (!db) return false;
    std::vector<const char*> errors, warnings;
    bool readable = true;
    // An id of the record that must name a row: below 1, or naming none,
    // puts the field on `into`; a select that fails makes the record unreadable.
    auto named = [&](int field, LONG value, auto found, std::vector<const char*>& into, const char* name) {
        // After one failed select the remaining lookups are skipped, as the record's result is
        // already lost.
        if (!definition_.fields[field].used || !readable) return;
        // An id below 1 counts as a missing row without asking the database.
        const int row = value < 1 ? 0 : found(value);
        if (row < 0) readable = false;
        if (row == 0) into.push_back(name);
    };
    named(
        UserID, r.userID,
        [&](LONG id) { return rowExists<kestraneListUsers>(db, "select * from users where userID = ", id); }, errors,
        "UserID");
    named(
        SourceID, r.sourceTypeID,
        [&](LONG id) {
            return rowExists<kestraneListWaterSourceType>(
                db, "select * from WaterSourceType where watersourcetypeID = ", id);
        },
        errors, "SourceID");
    // A holding without a category is a warning; an unknown one an error.
    if (definition_.fields[CategoryID].used && r.categoryID < 1)
        warnings.push_back("Category");
    else
        named(
            CategoryID, r.categoryID,
            [&](LONG id) {
                return rowExists<kestraneListWaterShareCategory>(
                    db, "select * from WaterShareCategory where watersharecategoryID = ", id);
            },
            errors, "Category");
    // An unknown gate goes on the warnings list, so the record can still succeed.
    named(
        GateID, r.gateID,
        [&](LONG id) {
            return rowExists<kestraneListWaterGate>(db, "select * from WaterGate where watergateID = ", id);
        },
        warnings, "GateID");
    if (!readable) return false;
    if (lease) {
        // The lease must be the user's and still valid.
        OneRow<kestraneListWaterLease> row(db, withNumber("select * from WaterLease where waterleaseID = ", r.leaseID));
        if (!row.opened) return false;
        // The owner is compared only when the record has a user id: a lease of user 7 on a record
        // for user 9 is an error. With no user id the lease need only exist and be valid.
        if (!row.found || !row->bValid || (r.userID > 0 && row->userID != r.userID)) errors.push_back("LeaseID");
    }
    // Errors outrank warnings: a record with both is counted and logged as an error, and its
    // warnings are not listed.
    if (!errors.empty()) {
        reportError(kind, "Import Record in Error - " + joined(errors), line);
        return true;
    }
    if (!warnings.empty()) {
        // A record with warnings is also counted as successful below, so the two figures overlap
        // and must not be added up.
        ++counts_.inWarning;
        say(CString(kCrLf) + "**WARNING : Import Record Field Warning(s)" + kind + " - " + joined(warnings) + kCrLf +
            line + kCrLf + "Matching record found in : " + logPath_);
    }
    ++counts_.successful;
    if (lease)
        ++counts_.leaseOrders;
    else
        ++counts_.sourceTypeOrders;
    return true;
}

ImportOutcome ImportPass::run(CTime start, CTime end) {
    // Resetting here lets the same pass run again without carrying over counts or the mark for the
    // error file's heading.
    counts_ = ImportCounts{};
    errHeaderWritten_ = false;
    if (logPath_.IsEmpty()) return ImportOutcome::Invalid;

    // The first line as it stands, read while others may still read the file.
    {
        CFile file;
        if (!file.Open(exportPath_, CFile::modeRead | CFile::typeBinary | CFile::shareDenyWrite))
            return ImportOutcome::Invalid;
        // Room for the longest permitted line and its CR LF, so the first line can be judged
        // without loading the file.
        std::string head(kMaxLine + 2, '\0');
        try {
            head.resize(file.Read(head.data(), static_cast<UINT>(head.size())));
        } catch (const CFileException&) {
            return ImportOutcome::Invalid;
        }
        std::size_t at = 0;
        CString first;
        // A mismatch returns before the error file is emptied, so a rejected import leaves the
        // earlier error records in place.
        if (nextLine(head, &at, &first) != LineEnd::Line || !firstLineMatches(definition_, first))
            return ImportOutcome::Invalid;
    }

    errWrite(nullptr);
    std::string data;
    {
        CFile file;
        // Exclusive access makes the loaded text one consistent state of the file. The file is
        // closed again before the slower database checks begin.
        if (!file.Open(exportPath_, CFile::modeRead | CFile::typeBinary | CFile::shareExclusive))
            return ImportOutcome::Unopened;
        try {
            data.resize(static_cast<std::size_t>(file.GetLength()));
            data.resize(file.Read(data.data(), static_cast<UINT>(data.size())));
        } catch (const CFileException&) {
            return ImportOutcome::Unopened;
        }
    }

    const CTime now = CTime::GetCurrentTime();
    bool readable = true;
    try {
        // Every check reads in one unit: one consistent view of the data.
        std::unique_ptr<plat::db::UnitOfWork> unit;
        if (database_ && database_->GetDatabase())
            unit = std::make_unique<plat::db::UnitOfWork>(*database_->GetDatabase());
        std::size_t at = 0;
        CString line;
        bool first = true;
        // The loop ends with the data or after the first record that could not be checked.
        for (LineEnd e = nextLine(data, &at, &line); e != LineEnd::End && readable; e = nextLine(data, &at, &line)) {
            // The first line holds the field names. It is kept for the error file and is not
            // counted as a record.
            if (first) {
                fieldLine_ = line;
                say(CString("Importing file format :") + kCrLf + line);
                first = false;
                continue;
            }
            switch (e) {
                case LineEnd::TooLong:
                    reportError("", "Import Line longer than 509 characters", "");
                    break;
                case LineEnd::Blank:
                    reportError("", "Import Line blank before the end of the file", "");
                    break;
                case LineEnd::Unterminated:
                    // A last line without its CR LF may have been cut short, an amount of 125
                    // showing as 12 for example, so it is an error even if it would read as a
                    // record.
                    reportError("", "Import Line without CR LF at the end of the file", line);
                    break;
                default: {
                    Record r;
                    readRecord(line, &r);
                    r.start = start;
                    r.end = end;
                    r.at = now;
                    readable = check(line, r);
                    break;
                }
            }
        }
        // A failure noted by the unit makes the pass unreadable even when each check seemed to
        // succeed.
        if (unit && unit->failed()) readable = false;
        if (unit) unit->rollback();  // nothing was written
    } catch (const CException&) {
        readable = false;
    }
    if (!readable) {
        say(CString(kCrLf) + "**ERROR : The database could not be read; the import stopped and nothing was counted.");
        // Counts up to the failure would look like a finished result, so they are dropped.
        counts_ = ImportCounts{};
        return ImportOutcome::DatabaseFailed;
    }

    say(CString(kCrLf) + kCrLf + "Processed " + withNumber("", counts_.processed()) + " records." + kCrLf +
        "UoMOrder 0.0 records ( unprocessed ) : " + withNumber("", counts_.unprocessed) + kCrLf +
        "Records Successful : " + withNumber("", counts_.successful) + kCrLf +
        "Successful Source Type Orders checked : " + withNumber("", counts_.sourceTypeOrders) + kCrLf +
        "Successful Lease Orders checked : " + withNumber("", counts_.leaseOrders) + kCrLf + "Records in Error : " +
        withNumber("", counts_.inError) + kCrLf + "Records in Warning : " + withNumber("", counts_.inWarning));
    // Checked says only that every line was examined; whether records were in error is told by the
    // counts.
    return ImportOutcome::Checked;
}

}  // namespace quillard::remote
