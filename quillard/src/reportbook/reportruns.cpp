// The "Reports" page's runs: the reports built in code and the report SQL
// files, through one frame that leaves the engine, the writer and the
// cursor as it found them, and answers the request it took.
#include <cstring>
#include <memory>
#include <new>

#include "bookpagesqlreport.h"
#include "brastow/bookmfcsql.h"
#include "brastow/bookmfcsqlbooksql.h"
#include "brastow/booksql.h"
#include "platform/winapi.h"
#include "quillard/reportcatalogue.h"
#include "quillard/reportfiles.h"
#include "quillard/reportids.h"
#include "quillard/reportparms.h"
#include "reportframe.h"
#include "reportpagewriter.h"
#include "quillard/kestranelistusers.h"

namespace reportid = quillard::reportid;

// ---- the writer

ReportPageWriter::ReportPageWriter(BookSQL* book, bookMfcSQL* engine, kestraneCDatabase* database,
                                   bookpageSQLReport* page, LONG* phr)
    : quillardbookReport(book, engine, database, page, phr) {}

BOOL ReportPageWriter::reportPageCalendars(HWND* start, HWND* end) {
    if (!pPageReport || !pPageReport->startCalendar() || !pPageReport->endCalendar()) return FALSE;
    *start = pPageReport->startCalendar();
    *end = pPageReport->endCalendar();
    return TRUE;
}

namespace {

using quillard::reportframe::RunFrame;

// The reports built in code: each id's statement from its record.
struct CodeReport {
    LONG id;
    CString (*sql)(void* parm);
};

CString masterUserList(void*) {
    return "select a.nameL as Last, a.nameF as First, a.nameM as M, a.addr_ln_1 as Address, b.name as City, "
           "c.abbrv as ST, a.zip as Zip from users a, city b, state c where b.cityID = a.cityID and c.stateID = "
           "a.stateID order by " KESTRANE_NAME_ORDER("a.") ", a.userID;";
}

// The labels come from their report SQL file: in code the report has no statement.
CString noStatement(void*) { return CString(); }

constexpr CodeReport kCodeReports[] = {
    {0, &masterUserList},
    {1, &noStatement},
};

const CodeReport* codeReport(LONG id) {
    for (const CodeReport& r : kCodeReports)
        if (r.id == id) return &r;
    return nullptr;
}

}  // namespace

LONG bookpageSQLReport::bookpageReportExecReport(LONG id, void* parm) {
    const CodeReport* report = codeReport(id);
    return execReport(id, reportBuiltInCode(id), [&](RunFrame& frame, LONG* rows) {
        if (reportid::within(id, reportid::Certificates, reportid::CertificateOrders)) frame.keepResultShow();
        if (!report) return reportExecBuilt(id, parm, rows);
        const CString sql = report->sql(parm);
        // A report without a statement of its own runs nothing.
        return sql.IsEmpty() ? S_OK : m_pReport->reportExecFromSQL(sql, rows);
    });
}

LONG bookpageSQLReport::bookpageReportExecReport(LONG id) {
    const quillard::ReportFile* file = quillard::reportFile(id);
    // Report 105's record: first row 1, every user (-1); without memory for
    // it nothing runs (E_FAIL).
    std::unique_ptr<_ReportIDUserGate> gate;
    if (file && id == reportid::UsersGates) gate.reset(new (std::nothrow) _ReportIDUserGate);
    const bool noGate = file && id == reportid::UsersGates && !gate;
    return execReport(
        id, file && !noGate && quillard::reports::runs(id, quillard::reports::kReportsFile),
        [&](RunFrame&, LONG* rows) {
            const CString name = CString(quillard::kReportFolder) + "\\" + file->name;
            m_pReport->reportSetFile(name.GetString());
            m_pReport->reportSetParm(gate.get());
            return m_pReport->reportExecFromFile(rows);
        },
        noGate ? E_FAIL : E_UNEXPECTED);
}
