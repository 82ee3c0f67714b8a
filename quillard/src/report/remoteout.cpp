// Report 1000: the data lines of a remote order export file. The export runs
// the user statement with this report; at each user's id the writer writes
// the user's holding lines and lease lines (or one user line) straight into
// the export file, at the columns of the definition. Nothing reaches the view.
#include <cstdlib>

#include "brastow/bookmfcsql.h"
#include "brastow/booknumber.h"
#include "brastow/bookrichedit.h"
#include "platform/files.h"
#include "quillard/kestranecdatabase.h"
#include "quillard/kestranelistwatergateuser.h"
#include "quillard/kestranelistwaterlease.h"
#include "quillard/kestranelistwatertypeuser.h"
#include "quillard/quillardbookreport.h"
#include "quillard/remotedef.h"
#include "quillard/rows.h"
#include "reportcolumns.h"

namespace rd = quillard::remote;
using quillard::rows::eachRow;
using quillard::rows::withNumber;

namespace {

// The rd index that picks a field of the definition also picks its text in a line's 13 values.
bool uses(const _RemoteDef& d, int field) { return d.fields[field].used != 0; }

using brastow::numberText;

// The source types a definition is limited to: " and watersourcetypeID in ( 1,2 )", or "".
CString sourceTypeFilter(const _ReportIDRemoteOut* record) {
    const _RemoteDef& d = *record->remoteDef;
    // No list or a count of 0 means no limit, and an empty "in ( )" would not be valid SQL.
    // selected() makes the same test, so holdings and leases are limited alike.
    if (!record->sourceTypes || d.sourceTypeCount <= 0) return "";
    CString ids;
    for (int i = 0; i < d.sourceTypeCount; ++i) {
        if (i > 0) ids += ",";
        ids += numberText(record->sourceTypes[i].watersourcetypeID);
    }
    return " and watersourcetypeID in ( " + ids + " )";
}

// The counterpart of sourceTypeFilter() for leases: a lease's source type is known only after its
// holding has been read, so it is tested row by row and not in the statement.
bool selected(const _ReportIDRemoteOut* record, LONG watersourcetypeID) {
    const _RemoteDef& d = *record->remoteDef;
    if (!record->sourceTypes || d.sourceTypeCount <= 0) return true;
    for (int i = 0; i < d.sourceTypeCount; ++i)
        if (record->sourceTypes[i].watersourcetypeID == watersourcetypeID) return true;
    return false;
}

void writeText(_ReportIDRemoteOut* record, const CString& text) {
    // Writes the characters without a terminator. A failed Write throws CFileException, which
    // reportRemoteOutField() turns into record->failed.
    if (!record->outputFile || text.IsEmpty()) return;
    record->outputFile->Write(text.GetString(), static_cast<UINT>(text.GetLength()));
}

}  // namespace

CString quillardbookReport::reportRmtNumber(double value) {
    // Two decimals stand in while pMfcSQL is null.
    const int places = pMfcSQL ? static_cast<int>(pMfcSQL->uDecimalPlaces) : 2;
    CString text;
    bookNumber::FormatDecimalPlace(&text, 0, 0, places, 10, &value);
    text.Trim();
    return text;
}

// Both lists grow in the same row order with a leading ~ on each entry, so the nth name belongs to
// the nth id: gates 3 and 7 give ids "~3~7". No gates, or a failed read, leave names empty and ids
// "-1"; without a database both stay empty.
void quillardbookReport::reportRmtGates(const CString& userID, CString* names, CString* ids) {
    *names = "";
    *ids = "";
    if (!pDatabase) return;
    const bool read = eachRow<kestraneListWaterGateUser>(pDatabase->GetDatabase(),
                                                         "select * from WaterGateUser where userID = " + userID,
                                                         [&](const kestraneListWaterGateUser& row) {
                                                             CString name = pDatabase->GetGateName(row.watergateID);
                                                             name.Replace('~', ' ');  // the list's own separator
                                                             *names += "~" + name;
                                                             *ids += "~" + numberText(row.watergateID);
                                                         });
    if (!read) *names = *ids = "";  // not run, or stopped: no part of the gates
    if (ids->IsEmpty()) *ids = "-1";
}

// values[rd::UserID] must be filled before the call, as the gate lookup reads it and puts its two
// lists into the same array. An empty return means there is no line, and the callers then add no
// line break either.
CString quillardbookReport::reportRmtLine(_ReportIDRemoteOut* record, CString (&values)[13]) {
    if (!record || !record->remoteDef) return "";
    const _RemoteDef& d = *record->remoteDef;
    if (uses(d, rd::Gate) || uses(d, rd::GateID))
        reportRmtGates(values[rd::UserID], &values[rd::Gate], &values[rd::GateID]);
    return rd::dataLine(d, values);
}

// Builds one line for each holding with shares above zero, within the chosen source types. The
// lines are returned, not written, so that reportRemoteOutField() can still drop them after a
// Cancel.
CString quillardbookReport::reportRmtGetSourceTypes(_ReportIDRemoteOut* record, CString userID) {
    if (!record || !record->remoteDef || !pDatabase) return "";
    const _RemoteDef& d = *record->remoteDef;
    const LONG user = std::atol(userID.GetString());
    // Read once before the rows, since the name is the same on each line, and not at all when
    // neither field needs it.
    const CString name = uses(d, rd::UserName) || uses(d, rd::Lease)
                             ? pDatabase->GetName(user, nullptr, nullptr, nullptr, nullptr)
                             : CString();
    CString lines;
    const CString sql =
        "select * from WaterTypeUser where waterShares > 0.0 and userID = " + userID + sourceTypeFilter(record);
    const bool read =
        eachRow<kestraneListWaterTypeUser>(pDatabase->GetDatabase(), sql, [&](const kestraneListWaterTypeUser& h) {
            CString values[13];
            values[rd::UserID] = userID;
            values[rd::UserName] = name;
            // Names that cost a further lookup are fetched only for fields in use; the ids come
            // with the row and are filled regardless.
            if (uses(d, rd::Source))
                values[rd::Source] = pDatabase->GetWaterSourceType(h.watersourcetypeID, nullptr, nullptr);
            values[rd::SourceID] = numberText(h.watersourcetypeID);
            if (uses(d, rd::Category))
                pDatabase->GetWaterShareCategoryName(h.watersharecategoryID, &values[rd::Category]);
            values[rd::CategoryID] = numberText(h.watersharecategoryID);
            values[rd::Shares] = reportRmtNumber(h.waterShares);
            // -1 tells a holding's line from a lease's line, which carries the lease id here.
            values[rd::LeaseID] = "-1";
            values[rd::Inventory] = reportRmtNumber(h.waterAcreFt);
            values[rd::UoMOrder] = "0.0";
            const CString line = reportRmtLine(record, values);
            if (!line.IsEmpty()) lines += line + "\r\n";
        });
    return read ? lines : CString();  // not run, or stopped: no part of the lines
}

// Builds one line for each valid lease of the user. The lease row gives the shares and acre-feet;
// the holding it points to, read by GetWaterTypeUser(), gives the owner, source type and category.
CString quillardbookReport::reportRmtGetLeases(_ReportIDRemoteOut* record, CString userID) {
    if (!record || !record->remoteDef || !pDatabase) return "";
    const _RemoteDef& d = *record->remoteDef;
    const LONG user = std::atol(userID.GetString());
    const CString name = pDatabase->GetName(user, nullptr, nullptr, nullptr, nullptr);
    CString lines;
    const bool read = eachRow<kestraneListWaterLease>(
        pDatabase->GetDatabase(), "select * from WaterLease where bValid = TRUE and userID = " + userID,
        [&](const kestraneListWaterLease& lease) {
            LONG owner = -1, sourceType = -1, category = -1;
            double shares = 0, acreFt = 0, allocation = 0;
            CString certificate, categoryName, abbreviation;
            // A nonzero result leaves this lease out; the return ends only the handling of this
            // row, not the whole read.
            if (pDatabase->GetWaterTypeUser(lease.watertypeuserID, &owner, &sourceType, &shares, &acreFt, &allocation,
                                            &certificate, &categoryName, &abbreviation, &category) != 0)
                return;
            if (!selected(record, sourceType)) return;
            CString values[13];
            values[rd::UserID] = userID;
            values[rd::UserName] = name;
            if (uses(d, rd::Source)) values[rd::Source] = pDatabase->GetWaterSourceType(sourceType, nullptr, nullptr);
            values[rd::SourceID] = numberText(sourceType);
            values[rd::Category] = abbreviation;
            values[rd::CategoryID] = numberText(category);
            // Taken from the lease row: the locals shares and acreFt hold the figures of the
            // underlying holding, not the leased part.
            values[rd::Shares] = reportRmtNumber(lease.waterShares);
            // The user's name comes first, then the name of the holding's owner: A leasing from B
            // gives "A:B".
            values[rd::Lease] = name + ":" + pDatabase->GetName(owner, nullptr, nullptr, nullptr, nullptr);
            values[rd::LeaseID] = numberText(lease.waterleaseID);
            values[rd::Inventory] = reportRmtNumber(lease.waterAcreFt);
            values[rd::UoMOrder] = "0.0";
            const CString line = reportRmtLine(record, values);
            if (!line.IsEmpty()) lines += line + "\r\n";
        });
    return read ? lines : CString();  // not run, or stopped: no part of the lines
}

// Returns E_FAIL on every path, whether lines were written or not, so the result tells nothing
// about success; a failed write shows only in record->failed.
LONG quillardbookReport::reportRemoteOutField(STR_BINDING* binding, LONG column, void* parm) {
    auto* record = static_cast<_ReportIDRemoteOut*>(parm);
    if (!record || !record->remoteDef) return E_FAIL;
    // Handled before the column test, so the first call of a run clears the view whichever column
    // it brings. Resetting the flag keeps later calls from clearing it again.
    if (record->restart) {
        // A new run: the view shows the written file afterwards, not this run.
        record->restart = 0;
        if (bookRichEdit* view = reportView()) view->GetRichEditCtrl().SetWindowText("");
    }
    // The other columns of a row are passed over, so a user's lines are written once per row and
    // not once per column.
    if (column != quillard::reportcolumns::remoteexport::User || !binding ||
        binding->lIndicator == STR_BINDING_NULL_DATA || !binding->pBuffer)
        return E_FAIL;
    CString userID(binding->pBuffer);
    userID.Trim();
    if (userID.IsEmpty()) return E_FAIL;
    const _RemoteDef& d = *record->remoteDef;
    try {
        // Both texts are complete before anything is written, so the Cancel test below drops a
        // user whole, never after the holdings alone.
        CString holdings, leases;
        const bool holdingFields = uses(d, rd::Source) || uses(d, rd::SourceID) || uses(d, rd::CategoryID) ||
                                   uses(d, rd::Category) || uses(d, rd::Gate) || uses(d, rd::GateID);
        if (!d.leasesOnly && holdingFields) holdings = reportRmtGetSourceTypes(record, userID);
        if (uses(d, rd::LeaseID) || uses(d, rd::Lease)) leases = reportRmtGetLeases(record, userID);
        // A read the run's Cancel stopped answered nothing: no line of the
        // holder is written, not even the one of a holder without holdings.
        if (!plat::db::runBeat()) return E_FAIL;
        writeText(record, holdings);
        writeText(record, leases);
        // When both texts are empty, the user still gets one line, provided the definition asks
        // for the user and for neither Source nor LeaseID. With UserID and GateID in use, user 12
        // without holdings gives a line with user id 12 and gate id -1.
        if (holdings.IsEmpty() && leases.IsEmpty() && (uses(d, rd::UserID) || uses(d, rd::UserName)) &&
            !uses(d, rd::Source) && !uses(d, rd::LeaseID)) {
            CString values[13];
            values[rd::UserID] = userID;
            if (uses(d, rd::UserName) && pDatabase)
                values[rd::UserName] =
                    pDatabase->GetName(std::atol(userID.GetString()), nullptr, nullptr, nullptr, nullptr);
            values[rd::SourceID] = values[rd::CategoryID] = values[rd::GateID] = "-1";
            values[rd::Lease] = values[rd::LeaseID] = "-1";
            values[rd::UoMOrder] = "0.0";
            // Calls rd::dataLine() directly, because reportRmtLine() would look up the gates and
            // could replace the -1 set above.
            const CString line = rd::dataLine(d, values);
            if (!line.IsEmpty()) writeText(record, line + "\r\n");
        }
    } catch (const CFileException&) {
        record->failed = 1;
    }
    return E_FAIL;
}
