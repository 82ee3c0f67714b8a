// The minimum and past-due lines of the assessment and billing reports
// (billinglines.h).
#include "billinglines.h"

#include <cstdlib>
#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "reportcells.h"
#include "reportcolumns.h"
#include "brastow/bookmfcsql.h"
#include "quillard/kestranecdatabase.h"
#include "quillard/quillard.h"
#include "quillard/quillardbookreport.h"
#include "quillard/reportids.h"
#include "quillard/rowmarkers.h"
#include "quillard/kestranelistusers.h"

namespace quillard::billinglines {

// The past-due words are fixed, while the minimum caption is read from the profile on each call.
// billingOutput uses the same function for report 124, so both show the same text.
CString assessCaption(Line line) {
    return line == Line::PastDue ? CString("Past Due")
                                 : QuillardApp.getProfileString("AssessBillMinimum", "AdjustToMinimum");
}

// Reads its own profile section, so order billing can name its minimum differently from the
// assessments.
CString orderCaption(Line line) {
    return line == Line::PastDue ? CString("Past Due")
                                 : QuillardApp.getProfileString("UomBillMinimum", "AdjustToMinimum");
}

}  // namespace quillard::billinglines

namespace {

using quillard::billinglines::Line;
namespace sqltype = brastow::sqltype;
namespace reportid = quillard::reportid;
namespace lineColumns = quillard::reportcolumns;
// SQLShowBillUser keeps the cells before the due date.
static_assert(lineColumns::billline::DueDate == 3);

// Digits and perhaps a minus sign, so the result goes into SQL text without quotes.
CString decimal(LONG value) { return CString(std::to_string(value)); }

// One cell of a line that has no query row behind it.
struct Cell {
    CString text;
    SHORT width;
    bool isChar;
    SHORT type;
    // Lets a cell keep its place in the line while it carries no value.
    bool null = false;
};

// The cells of a line in its report's columns, placed by their names.
template <LONG Count>
struct LineCells {
    // One cell for each column from the start. A column that is not filled in stays an empty cell
    // of width 0, so the positions of the others do not shift.
    std::vector<Cell> cells = std::vector<Cell>(Count);
    Cell& operator[](LONG column) { return cells[static_cast<size_t>(column)]; }
};

// Hands the cells to the writer's engine as one line: the cells form a
// chain as a query's columns do, and each goes through the engine's cell
// output (the writer sees it first), the last one ending the line.
void writeLine(quillardbookReport& writer, const std::vector<Cell>& cells, LONG* row, void* hstmt) {
    // The writer's engine does the output, so without one there is nothing to hand the cells to.
    if (!writer.pMfcSQL || cells.empty()) return;
    // Sized once and never grown: the pNext pointers lead into this vector, and a reallocation
    // would leave them dangling.
    std::vector<STR_BINDING> bindings(cells.size());
    for (size_t i = 0; i < cells.size(); ++i) {
        const Cell& c = cells[i];
        // Counts the terminating zero: "0.0" takes 4 bytes, while its indicator below is 3.
        const size_t size = static_cast<size_t>(c.text.GetLength()) + 1;
        const size_t room = std::max<size_t>(size, STR_BINDING_BUFFER);
        // The engine may grow the buffer as it would a query's.
        char* buffer = static_cast<char*>(std::malloc(room));
        if (buffer) std::memcpy(buffer, c.text.GetString(), size);
        STR_BINDING& b = bindings[i];
        b.siDisplaySize = c.width;
        b.pBuffer = buffer;
        // A cell whose buffer could not be allocated goes out as NULL, so the line still has all
        // its columns.
        b.lIndicator = c.null || !buffer ? STR_BINDING_NULL_DATA : static_cast<long>(size - 1);
        b.bIsChar = c.isChar ? TRUE : FALSE;
        b.siSqlType = c.type;
        b.pNext = i + 1 < cells.size() ? &bindings[i + 1] : nullptr;
        b.lBufferSize = buffer ? static_cast<long>(room) : 0;
    }
    for (size_t i = 0; i < bindings.size(); ++i)
        writer.pMfcSQL->MfcSQLOutput(nullptr, &bindings[i], row, static_cast<LONG>(i), hstmt);
    // Frees the pointer the binding holds now, which need not be the one allocated above if the
    // engine enlarged the buffer.
    for (STR_BINDING& b : bindings) std::free(b.pBuffer);
}

// The section-line flag of the running report's record, when it has one.
int32_t* sectionLineFlag(quillardbookReport& writer) {
    void* parm = writer.reportGetParm();
    if (!parm) return nullptr;
    switch (writer.reportGetCurrReportID()) {
        case reportid::UserAssessments:
            return &static_cast<_ReportIDAssessUser*>(parm)->sectionLine;
        case reportid::AssessmentBilling:
        case reportid::OrderBilling:
            return &static_cast<_ReportIDAssessBilling*>(parm)->sectionLine;
        default:
            return nullptr;
    }
}

// Holds the flag up for as long as the object lives and lowers it on each way out of the scope. It
// sets 0 rather than the earlier value, so two of them must not be nested on one record.
class SectionLine {
public:
    explicit SectionLine(quillardbookReport& writer) : flag_(sectionLineFlag(writer)) {
        if (flag_) *flag_ = 1;
    }
    ~SectionLine() {
        if (flag_) *flag_ = 0;
    }
    // A copy would lower the flag when it is destroyed, while the first object still needs it.
    SectionLine(const SectionLine&) = delete;
    SectionLine& operator=(const SectionLine&) = delete;

private:
    int32_t* flag_;
};

// A missing binding or buffer counts as NULL too, so a caller may read the buffer after this one
// test.
bool isNull(const STR_BINDING* b) { return !b || b->lIndicator == STR_BINDING_NULL_DATA || !b->pBuffer; }

// The row marker of a line as SQL text.
CString marker(Line line) {
    // These rows keep a marker in the column that otherwise holds a tax or rate id, which is how
    // the queries below find them.
    return quillard::markerText(line == Line::Minimum ? quillard::kMinimumRow : quillard::kPastDueRow);
}

CString assessSQL(LONG userID, Line line) {
    return "select waterAssessment from WaterAssessmentInd where userID = " + decimal(userID) +
           " and watertaxID = " + marker(line) + " ";
}

// The select order has to match the billline columns, with the due date last, since MfcSQLOutput
// stores cells by position. The join leaves out an assessment that has no bill, so it gets no
// line.
CString billSQL(LONG userID, Line line) {
    return "select a.waterAssessment, b.waterbillBalance, b.waterbillPayment, b.dateDue from WaterAssessmentInd a, "
           "WaterBill b where a.userID = " +
           decimal(userID) + " and a.watertaxID = " + marker(line) + " " +
           "and b.waterassessmentindID = a.waterassessmentindID";
}

// Selects one column for each column of report 120, in that order, so the cells can go straight to
// the engine. The two -1 values mean no source type or category, and addr_ln_2 only fills the Name
// and Source places, whose text MfcSQLOutput replaces.
CString orderSQL(LONG userID, Line line) {
    return "select a.userID, -1 as watersourcetypeID, -1 as watersharecategoryID, a.addr_ln_2 as Name, "
           "a.addr_ln_2 as Source, b.UoM as UoM, b.bill as UoMBill, b.dateDue as DueDate, b.lastpayment as LastPay, "
           "b.balance as Balance from users a, OrderBill b where a.userID = " +
           decimal(userID) + " and b.userID = a.userID and b.orderbillrateID = " + marker(line) + " " +
           "order by " KESTRANE_NAME_ORDER("a.") ", b.orderbillID ";
}

}  // namespace

// The single place that ties a report to its line query; the constructors below call it when they
// get no SQL. Another report gets an empty string.
CString quillard::billinglines::sectionLineSql(LONG reportId, LONG userID, Line line) {
    switch (reportId) {
        case reportid::UserAssessments:
            return assessSQL(userID, line);
        case reportid::AssessmentBilling:
            return billSQL(userID, line);
        case reportid::OrderBilling:
            return orderSQL(userID, line);
        default:
            return {};
    }
}

// ---------------------------------------------------------------- report 111

SQLShowAssessUser::SQLShowAssessUser(LONG* phr, const char* connectStr, const char* sql, HWND dialog, UINT control,
                                     kestraneCDatabase* database, int reset, Line line, quillardbookReport* writer,
                                     LONG userID, const char* last, const char* first, const char* middle,
                                     LONG* reportRow)
    : SQLQuery(phr, connectStr, sql, dialog, control, database, reset),
      line_(line),
      writer_(writer),
      last_(last ? last : ""),
      first_(first ? first : ""),
      middle_(middle ? middle : ""),
      reportRow_(reportRow) {
    strSQL = sql ? CString(sql) : quillard::billinglines::sectionLineSql(reportid::UserAssessments, userID, line);
}

LONG SQLShowAssessUser::MfcSQLOutput(char*, STR_BINDING* binding, LONG* row, LONG column, void* hstmt) {
    namespace out = lineColumns::userassessments;
    // The query selects one column, so each cell is a whole row. A NULL amount writes no line at
    // all.
    if (column != lineColumns::assessmentline::Assessment || isNull(binding) || !writer_) return 0;
    SectionLine flag(*writer_);
    LineCells<out::Count> line;
    // -1 instead of the holder's id, as the line is no assessment row of its own; the names carry
    // the holder. The shares of 0.0 add nothing to a total.
    line[out::User] = {"-1", 12, false, sqltype::kInteger};
    line[out::Last] = {last_, 20, true, sqltype::kVarChar};
    line[out::First] = {first_, 15, true, sqltype::kVarChar};
    line[out::Middle] = {middle_, 6, true, sqltype::kVarChar};
    line[out::Tax] = {quillard::billinglines::assessCaption(line_), 30, true, sqltype::kVarChar};
    line[out::Shares] = {"0.0", 22, false, sqltype::kDouble};
    line[out::Assessment] = {CString(quillard::reportcells::shown(*binding)), 22, false, sqltype::kDouble};
    writeLine(*writer_, line.cells, row, hstmt);
    // row belongs to this query, while reportRow_ is the counter of the report around it. Both
    // count, so that the report's counter includes the added line.
    if (reportRow_) ++*reportRow_;
    return 0;
}

// ---------------------------------------------------------------- report 112

SQLShowBillUser::SQLShowBillUser(LONG* phr, const char* connectStr, const char* sql, HWND dialog, UINT control,
                                 kestraneCDatabase* database, int reset, Line line, quillardbookReport* writer,
                                 LONG userID, CString name, LONG* reportRow, double* amount, double* balance,
                                 double* paid)
    : SQLQuery(phr, connectStr, sql, dialog, control, database, reset),
      line_(line),
      writer_(writer),
      userID_(userID),
      name_(std::move(name)),
      reportRow_(reportRow),
      amount_(amount),
      balance_(balance),
      paid_(paid) {
    strSQL = sql ? CString(sql) : quillard::billinglines::sectionLineSql(reportid::AssessmentBilling, userID, line);
}

LONG SQLShowBillUser::MfcSQLOutput(char*, STR_BINDING* binding, LONG* row, LONG column, void* hstmt) {
    namespace in = lineColumns::billline;
    namespace out = lineColumns::assessmentbilling;
    if (!writer_ || !binding) return 0;
    // The first three cells are only stored, because the due date arrives last and the line can be
    // written only when all four are known.
    if (column >= 0 && column < in::DueDate) {
        null_[column] = isNull(binding);
        cells_[column] = null_[column] ? CString() : CString(quillard::reportcells::shown(*binding));
        return 0;
    }
    if (column != in::DueDate) return 0;
    CString due;
    const bool hasDue = !isNull(binding);
    // Only the engine formats the date. Without one the text stays empty.
    if (hasDue && writer_->pMfcSQL) writer_->pMfcSQL->MfcSQLFormatDateShort(binding->pBuffer, &due);
    {
        // The flag covers just the writing of the line and is lowered at the end of this block,
        // before the figures are worked out.
        SectionLine flag(*writer_);
        LineCells<out::Count> line;
        line[out::User] = {decimal(userID_), 12, false, sqltype::kInteger};
        line[out::Name] = {name_, 25, true, sqltype::kVarChar};
        line[out::Tax] = {quillard::billinglines::assessCaption(line_), 30, true, sqltype::kVarChar};
        line[out::Shares] = {"0.0", 22, false, sqltype::kDouble};
        // The NULL state travels with the text, so a missing amount prints as missing and not as
        // zero.
        line[out::Assessment] = {cells_[in::Assessment], 22, false, sqltype::kDouble, null_[in::Assessment]};
        // A bill without a due date keeps its column, blank, so the amounts stay under their titles.
        line[out::DueDate] = {due, 10, false, sqltype::kTimestamp, !hasDue};
        line[out::LastPayment] = {cells_[in::Payment], 22, false, sqltype::kDouble, null_[in::Payment]};
        line[out::Balance] = {cells_[in::Balance], 22, false, sqltype::kDouble, null_[in::Balance]};
        writeLine(*writer_, line.cells, row, hstmt);
    }
    // A NULL cell was stored as empty text, which atof reads as 0.0.
    const double amount = std::atof(cells_[in::Assessment].GetString());
    const double balance = std::atof(cells_[in::Balance].GetString());
    if (amount_) *amount_ = amount;
    // Worked out from the two amounts and not taken from the payment column: 500 assessed with 120
    // still open gives 380 paid.
    if (paid_) *paid_ = amount - balance;
    // billingOutput passes over the cells of this line, so its own test for a negative balance
    // does not see this one. It has to be made here.
    if (balance < 0.0 && writer_->pMfcSQL) writer_->pMfcSQL->doubleTotals[out::Balance].bParens = TRUE;
    if (balance_) *balance_ = balance;
    if (reportRow_) ++*reportRow_;
    // Back to empty and NULL, so that a second bill starts without the first one's figures.
    for (int i = 0; i < in::DueDate; ++i) {
        cells_[i] = CString();
        null_[i] = true;
    }
    return 0;
}

// ---------------------------------------------------------------- report 120

SQLShowOrderBillUser::SQLShowOrderBillUser(LONG* phr, const char* connectStr, const char* sql, HWND dialog,
                                           UINT control, kestraneCDatabase* database, int reset, Line line,
                                           quillardbookReport* writer, LONG userID, LONG* reportRow)
    : SQLQuery(phr, connectStr, sql, dialog, control, database, reset), line_(line), writer_(writer) {
    strSQL = sql ? CString(sql) : quillard::billinglines::sectionLineSql(reportid::OrderBilling, userID, line);
}

// The query already has the report's columns, so each cell is adjusted and passed on by itself,
// with no LineCells in between. billing.busy keeps billingOutput from treating these cells as an
// order row.
LONG SQLShowOrderBillUser::MfcSQLOutput(char*, STR_BINDING* binding, LONG* row, LONG column, void* hstmt) {
    if (!writer_ || !writer_->pMfcSQL || !binding) return 0;
    namespace cells = quillard::reportcells;
    namespace line = lineColumns::orderbilling;
    switch (column) {
        case line::User:
            // Kept for the Name cell, which comes later in the same row. A NULL id leaves the
            // earlier value.
            if (!isNull(binding)) rowUser_ = std::atol(binding->pBuffer);
            break;
        case line::Name: {
            const CString name =
                writer_->pDatabase
                    ? writer_->pDatabase->GetName(rowUser_, nullptr, static_cast<LONG*>(nullptr), nullptr, nullptr)
                    : CString();
            cells::setText(*binding, name.str());
            binding->bIsChar = TRUE;
            break;
        }
        case line::Source:
            // The line has no water source, so its caption takes that column.
            cells::setText(*binding, quillard::billinglines::orderCaption(line_).str());
            binding->bIsChar = TRUE;
            break;
        case line::UoM:
            // Units of 0.0 keep the line out of the quantity total, while its bill and balance
            // still count. A NULL cell stays NULL.
            if (!isNull(binding)) cells::setText(*binding, "0.0");
            break;
        default:
            break;
    }
    // Every cell goes on, NULL ones blank, so the line keeps its columns and ends at the last.
    writer_->pMfcSQL->MfcSQLOutput(nullptr, binding, row, column, hstmt);
    return 0;
}
