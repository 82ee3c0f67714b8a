// The query classes that write a holder's minimum and past-due lines into a
// running assessment or billing report. Those rows carry a reserved id
// instead of a tax or rate (-2 minimum, -3 past due), so the report's own
// joins never return them: each class selects one holder's rows of one kind
// on a connection of its own and hands one line per row to the writer's
// engine, in the running report's columns, so the line is laid out and
// summed with the report.
#pragma once
#include "brastow/sqlquery.h"
#include "platform/cstring.h"

class quillardbookReport;

namespace quillard::billinglines {

enum class Line { Minimum, PastDue };

// The caption of a line: "Past Due", or the minimum caption of the
// assessments and water bills ("AssessBillMinimum") or of the order bills
// ("UomBillMinimum"), "AdjustToMinimum" when the setting is missing.
CString assessCaption(Line line);
CString orderCaption(Line line);

// The statement of one holder's lines of the kind for report 111, 112 or 120
// (reportcolumns.h: assessmentline, billline, orderbilling); empty for
// another report.
CString sectionLineSql(LONG reportId, LONG userID, Line line);

}  // namespace quillard::billinglines

// Report 111: one line per WaterAssessmentInd row of the kind, with the
// holder's names as the writer kept them. Each line counts as a row of the
// report (the report's row counter, when given).
class SQLShowAssessUser : public SQLQuery {
public:
    SQLShowAssessUser(LONG* phr, const char* connectStr, const char* sql, HWND dialog, UINT control,
                      kestraneCDatabase* database, int reset, quillard::billinglines::Line line,
                      quillardbookReport* writer, LONG userID, const char* last, const char* first, const char* middle,
                      LONG* reportRow);
    LONG MfcSQLOutput(char* text, STR_BINDING* binding, LONG* row, LONG column, void* hstmt) override;

private:
    quillard::billinglines::Line line_;
    quillardbookReport* writer_;
    CString last_, first_, middle_;
    LONG* reportRow_;
};

// Report 112: one line per WaterAssessmentInd row of the kind with its
// WaterBill: amount, due date, payment and balance. The amounts also go to
// the caller's pointers that are given (paid: amount less balance). Each
// line counts as a row of the report, as 111's do.
class SQLShowBillUser : public SQLQuery {
public:
    SQLShowBillUser(LONG* phr, const char* connectStr, const char* sql, HWND dialog, UINT control,
                    kestraneCDatabase* database, int reset, quillard::billinglines::Line line,
                    quillardbookReport* writer, LONG userID, CString name, LONG* reportRow, double* amount,
                    double* balance, double* paid);
    LONG MfcSQLOutput(char* text, STR_BINDING* binding, LONG* row, LONG column, void* hstmt) override;

private:
    quillard::billinglines::Line line_;
    quillardbookReport* writer_;
    LONG userID_;
    CString name_;
    LONG* reportRow_;
    double *amount_, *balance_, *paid_;
    CString cells_[3];  // the row's assessment, balance and payment as text
    bool null_[3] = {true, true, true};
};

// Report 120: the holder's OrderBill rows of the kind in the report's own
// ten columns, with the holder's name, the caption and "0.0" UoM.
class SQLShowOrderBillUser : public SQLQuery {
public:
    SQLShowOrderBillUser(LONG* phr, const char* connectStr, const char* sql, HWND dialog, UINT control,
                         kestraneCDatabase* database, int reset, quillard::billinglines::Line line,
                         quillardbookReport* writer, LONG userID, LONG* reportRow);
    LONG MfcSQLOutput(char* text, STR_BINDING* binding, LONG* row, LONG column, void* hstmt) override;

private:
    quillard::billinglines::Line line_;
    quillardbookReport* writer_;
    LONG rowUser_ = -1;
};
