// quillardbookReport: the blocks of the assessment and billing reports (110
// company assessments, 111 holders' assessments, 112 assessment billing, 120
// UoM order billing, 124 and 125 payment histories) and the holder's
// minimum and past-due lines that 111, 112 and 120 add under each holder.
// The blocks never write a cell themselves: they rewrite the cell and leave
// it to the engine.
#include <cstdlib>
#include <new>
#include <string>
#include <utility>

#include "billinglines.h"
#include "brastow/bookmfcsql.h"
#include "brastow/booknumber.h"
#include "platform/number.h"
#include "quillard/kestranecdatabase.h"
#include "quillard/quillardbookreport.h"
#include "quillard/reportids.h"
#include "quillard/rowmarkers.h"
#include "reportcells.h"
#include "reportcolumns.h"
#include "seasonblocks.h"

namespace reportid = quillard::reportid;

namespace cells = quillard::reportcells;
namespace company = quillard::reportcolumns::company;
namespace userassessments = quillard::reportcolumns::userassessments;
namespace assessmentbilling = quillard::reportcolumns::assessmentbilling;
namespace orderbilling = quillard::reportcolumns::orderbilling;
namespace billinghistory = quillard::reportcolumns::billinghistory;
using quillard::billinglines::Line;

namespace {

namespace sqltype = brastow::sqltype;

using quillard::season::isNull;
// A NULL cell counts as 0.0, and so does text that atof cannot read, such as the dash below. The
// number comes from the shown text of the cell, not from the raw buffer.
double cellNumber(const STR_BINDING& b) { return isNull(b) ? 0.0 : std::atof(cells::shown(b).c_str()); }
// NULL gives 0, which the callers treat as no id, because the lookups and the closing lines ask
// for an id above 0.
LONG cellId(const STR_BINDING& b) { return isNull(b) ? 0 : std::atol(cells::shown(b).c_str()); }

// Marks a value that repeats the row above it: the tax name in report 110, the holder's names in
// report 111.
void dash(STR_BINDING& b) { cells::setText(b, "-"); }

// Printed blank and left out of the sums.
void blankText(STR_BINDING& b) {
    cells::setText(b, "");
    // Flag and SQL type both change to text, because an empty string left typed as a number would
    // still pass for a numeric cell.
    b.bIsChar = TRUE;
    b.siSqlType = sqltype::kVarChar;
}

// The three sub-totals a new entity group of report 110 starts again.
constexpr LONG kCompanyGroupSums[] = {company::Percent, company::AllocAmount, company::Billable};

}  // namespace

// These are the six ids billingOutput has a case for. billingOutputLast handles only 111, 112 and
// 120, the reports whose holders get closing lines.
bool quillardbookReport::isBillingReport(LONG id) {
    return id == reportid::CompanyAssessments || id == reportid::UserAssessments || id == reportid::AssessmentBilling ||
           id == reportid::OrderBilling || id == reportid::AssessmentBillingHistory ||
           id == reportid::OrderBillingHistory;
}

// Drops the whole state at once, so no holder, tax group, caption or busy flag of an earlier run
// reaches the next one.
void quillardbookReport::reportBillingStart() {
    billing = BillingState{};
    // This flag lives in the engine and not in the billing state, so the reset above does not
    // reach it. A negative balance of an earlier run would otherwise leave it on.
    if (pMfcSQL) pMfcSQL->doubleTotals[assessmentbilling::Balance].bParens = FALSE;
}

// ---------------------------------------------------------------- helpers

namespace {

// A number at the engine's decimal places, without blanks.
CString placed(const bookMfcSQL* engine, double value) {
    // Two places when there is no engine to ask; rounded() below uses the same rule, so printed
    // text and kept numbers agree.
    const int places = engine ? static_cast<int>(engine->uDecimalPlaces) : 2;
    CString text;
    bookNumber::FormatDecimalPlace(&text, 0, 0, places, 10, &value);
    text.Trim();
    return text;
}

// The numeric partner of placed(), for values that go on into sums or products. At two places
// 100.456 becomes 100.46, and a 25 percent share is then taken from 100.46.
double rounded(const bookMfcSQL* engine, double value) {
    return plat::roundTo(value, engine ? static_cast<int>(engine->uDecimalPlaces) : 2);
}

}  // namespace

// ---------------------------------------------------------------- the field hook

LONG quillardbookReport::billingOutput(STR_BINDING* binding, LONG* row, LONG column, void*) {
    // The blocks serve the page's runs, which always hand their record.
    if (!binding || !row || !pReportParm || !quillard::season::laidOut(*this, column)) return 0;
    // From here on a cell is changed in place. The cells of a row arrive one call at a time, so
    // whatever a later column needs is kept in the billing state.
    STR_BINDING& b = *binding;
    // A minimum or past-due line passing through is written as it comes.
    if (billing.busy) return 0;
    switch (lReportID) {
        case reportid::CompanyAssessments: {
            auto* r = static_cast<_ReportIDAssessCompany*>(pReportParm);
            const int global = r ? r->global : 0;
            // The amounts of the record are gathered only when the record asks for sums; the cells
            // are rewritten either way.
            const bool sum = r && r->sum;
            switch (column) {
                case company::Tax: {
                    // A group is a run of neighbouring rows showing the same tax name. The name is
                    // compared only with the current group's, so the rows of one tax have to come
                    // together.
                    const std::string name = cells::shown(b);
                    if (billing.group && name == billing.taxName) {
                        // Tells the Amount cell of this row that the tax amount was already
                        // printed and counted on the group's first row.
                        billing.groupFirstRow = false;
                        dash(b);
                        break;
                    }
                    // A new tax: entity groups after the first are closed by
                    // their sub-totals; every entity group starts with the titles.
                    if (billing.group && !global && pMfcSQL) {
                        // groupGlobal still describes the group just finished here. A global group
                        // gets no sub-totals, so the first entity group after it starts with the
                        // titles alone.
                        if (!billing.groupGlobal) pMfcSQL->MfcSQLSupplySubTotalsSubTotals(row);
                        // Cleared after the sub-totals are written, or they would print as zero.
                        // This also runs after a global group, so its rows do not leak into the
                        // first entity group's sub-totals.
                        for (LONG c : kCompanyGroupSums) {
                            pMfcSQL->doubleTotals[c].dSubTotal = 0.0;
                            pMfcSQL->longTotals[c].lSubTotal = 0;
                        }
                        reportShowTitle(binding, pReportParm);
                    }
                    // The new group is recorded only now, because the steps above still needed the
                    // old one. groupTax stays 0 until the Amount cell of this same row fills it.
                    billing.group = true;
                    billing.groupFirstRow = true;
                    billing.groupGlobal = global;
                    billing.taxName = name;
                    billing.groupTax = 0.0;
                    break;
                }
                case company::Amount:
                    // The tax amount is taken once per group. A tax of 1000 split over three
                    // entities takes three rows but adds 1000 to amounts[0], not 3000; the later
                    // rows print blank.
                    if (billing.groupFirstRow) {
                        billing.groupTax = rounded(pMfcSQL, cellNumber(b));
                        if (sum) r->amounts[0] += billing.groupTax;
                    } else {
                        blankText(b);
                    }
                    break;
                case company::Entity:
                    if (cellId(b) > 0) {
                        // Only the caption is kept here, for the AllocEntity cell of the same row;
                        // the id cell itself is left alone. A global allocation is captioned
                        // "Global" whichever entity id the row carries.
                        if (global) {
                            billing.entity = "Global";
                        } else if (pDatabase) {
                            const CString caption =
                                pDatabase->WaterTaxEntityGetName(cellId(b), nullptr, nullptr, nullptr, 0);
                            // An empty lookup changes nothing. The caption was cleared at the end
                            // of the previous row, so the cell then prints empty and does not show
                            // another row's entity.
                            if (!caption.IsEmpty()) billing.entity = caption.str();
                        }
                    }
                    break;
                case company::AllocEntity:
                    // Needs the Entity cell of the same row to have passed first.
                    cells::setText(b, billing.entity);
                    break;
                case company::Percent:
                    // Kept as read, without rounding, for the two products later in the row.
                    billing.percent = cellNumber(b);
                    break;
                case company::AllocAmount:
                    // The share of the whole tax: 25 percent of 1000 prints 250.00 at two places.
                    // groupTax comes from the group's first row, so this also works on rows whose
                    // own amount cell was blanked.
                    cells::setText(b, placed(pMfcSQL, billing.percent / 100.0 * billing.groupTax).str());
                    break;
                case company::Shares:
                    billing.shares = cellNumber(b);
                    // Added on each row, unlike the tax amount, which counts once per group.
                    if (sum) r->amounts[1] += billing.shares;
                    break;
                case company::PerShare:
                    // Rounded before it is multiplied, so amounts[3] holds what the printed rate
                    // brings in. With 300 shares at 3.333 that is 300 x 3.33 = 999.00, while the
                    // billable amount may be 1000.00.
                    billing.perShare = rounded(pMfcSQL, cellNumber(b));
                    break;
                case company::Billable: {
                    const double billable = billing.percent / 100.0 * billing.groupTax;
                    // The cell prints the rounded figure, but amounts[2] gathers the unrounded
                    // one. Nothing is added when setText returns false.
                    if (cells::setText(b, placed(pMfcSQL, billable).str()) && sum) {
                        r->amounts[2] += billable;
                        r->amounts[3] += billing.shares * billing.perShare;
                    }
                    // The row's values end here. A following row with a NULL entity then starts
                    // from an empty caption instead of inheriting this one.
                    billing.entity.clear();
                    billing.percent = billing.shares = billing.perShare = 0.0;
                    break;
                }
                default:
                    break;
            }
            break;
        }
        case reportid::UserAssessments: {
            auto* r = static_cast<_ReportIDAssessUser*>(pReportParm);
            // The cells of a minimum or past-due line pass through this hook too. SectionLine in
            // billinglines.cpp raises the flag while such a line is written, and its cells must
            // not count as a holder's row.
            if (r && r->sectionLine) return 0;
            switch (column) {
                case userassessments::User: {
                    // Each run starts with no previous holder, also when run again.
                    if (*row == 0) billing.previousUser = -1;
                    const LONG user = cellId(b);
                    // For holders 7, 7, 9 this is true, false, true. The name cells later in the
                    // row read the result.
                    billing.newUser = billing.previousUser < 0 || user != billing.previousUser;
                    // The lines of a holder are written when the next holder's first cell arrives,
                    // so they land between the two. The last and first names still belong to the
                    // previous holder, because this row's name cells have not come yet.
                    if (billing.newUser && *row > 0 && billing.previousUser > 0) {
                        // The lines go through the engine and come back into this hook. Without
                        // the guard their User cell of -1 would be taken for another change of
                        // holder.
                        billing.busy = true;
                        reportAssessUserShowMinimum(billing.previousUser, billing.last.c_str(), billing.first.c_str(),
                                                    billing.middle.c_str(), row);
                        reportAssessUserShowPastDue(billing.previousUser, billing.last.c_str(), billing.first.c_str(),
                                                    billing.middle.c_str(), row);
                        billing.busy = false;
                        // Cleared only after both lines have used them; the name cells of this row
                        // fill them again.
                        billing.last.clear();
                        billing.first.clear();
                        billing.middle.clear();
                    }
                    // Moves on only after the lines were written for the old value. A NULL id is
                    // stored as 0, for which no lines are written at the next change.
                    billing.previousUser = user;
                    if (r) r->userID = user;
                    break;
                }
                case userassessments::Last:
                case userassessments::First:
                    // The names print on the holder's first row and as dashes below it. Only the
                    // first row stores them, so a dash never gets into the closing lines.
                    if (billing.newUser)
                        (column == userassessments::Last ? billing.last : billing.first) = cells::shown(b);
                    else
                        dash(b);
                    break;
                case userassessments::Middle:
                    // Stored on each row and printed as it comes, without a dash for repeats.
                    billing.middle = cells::shown(b);
                    break;
                default:
                    break;
            }
            break;
        }
        case reportid::AssessmentBilling: {
            auto* r = static_cast<_ReportIDAssessBilling*>(pReportParm);
            if (r && r->sectionLine) return 0;
            switch (column) {
                case assessmentbilling::User: {
                    // A run starts at row 0 or when the record says its first row is still to
                    // come. The second case matters when the row counter does not begin at 0.
                    const bool start = (r && r->firstPending) || *row == 0;
                    if (start) {
                        billing.previousUser = -1;
                        if (pMfcSQL) pMfcSQL->doubleTotals[assessmentbilling::Balance].bParens = FALSE;
                    }
                    const LONG user = cellId(b);
                    const bool isNew = billing.previousUser < 0 || user != billing.previousUser;
                    if (isNew && *row > 0 && billing.previousUser > 0) {
                        billing.busy = true;
                        // billing.display is still the previous holder's name here; it is replaced
                        // further down. The null pointers mean that the amounts of the lines are
                        // not handed back.
                        reportBillUserShowMinimum(billing.previousUser, billing.display, row, nullptr, nullptr,
                                                  nullptr);
                        reportBillUserShowPastDue(billing.previousUser, billing.display, row, nullptr, nullptr,
                                                  nullptr);
                        billing.busy = false;
                        // The running amount in the record starts again for each new holder.
                        if (r) r->amounts[0] = 0.0;
                    }
                    if (isNew) {
                        // The name is looked up once per holder and reused by the Name cell of
                        // each of the holder's rows.
                        billing.previousUser = user;
                        billing.display =
                            pDatabase ? pDatabase->GetName(user, nullptr, static_cast<LONG*>(nullptr), nullptr, nullptr)
                                      : CString();
                    }
                    // Cleared at the first User cell, so the rows after it are compared with the
                    // holder before them.
                    if (r) r->firstPending = 0;
                    break;
                }
                case assessmentbilling::Name:
                    // Whatever the query delivered is replaced by the name kept at the User cell,
                    // which therefore has to come earlier in the row.
                    cells::setText(b, billing.display.str());
                    b.bIsChar = TRUE;
                    break;
                case assessmentbilling::Balance:
                    // One negative balance turns the flag on for the column. It stays on until the
                    // next run starts, since later positive balances do not clear it.
                    if (!isNull(b) && cellNumber(b) < 0.0 && pMfcSQL)
                        pMfcSQL->doubleTotals[assessmentbilling::Balance].bParens = TRUE;
                    break;
                default:
                    break;
            }
            break;
        }
        case reportid::OrderBilling: {
            auto* r = static_cast<_ReportIDAssessBilling*>(pReportParm);
            // With firstPending the first cell to arrive resets the holder, whatever its column,
            // and clears the mark. The row 0 test is tied to the User column, because a reset at a
            // later cell of that row would lose the holder the Name cell needs.
            if ((r && r->firstPending) || (*row == 0 && column == orderbilling::User)) {
                billing.previousUser = -1;
                if (r) r->firstPending = 0;
            }
            switch (column) {
                case orderbilling::User: {
                    const LONG user = cellId(b);
                    // In this report the past-due line comes before the minimum line, the reverse
                    // of 111 and 112. The closing pass keeps the same order, so the last holder
                    // looks like the others.
                    if (billing.previousUser > 0 && user != billing.previousUser) {
                        billing.busy = true;
                        reportOrderBillUserShowPastDue(billing.previousUser, row);
                        reportOrderBillUserShowMin(billing.previousUser, row);
                        billing.busy = false;
                    }
                    billing.previousUser = user;
                    break;
                }
                case orderbilling::SourceType:
                    // Only remembered here; the Source cell needs both ids to build one text.
                    billing.sourceType = cellId(b);
                    break;
                case orderbilling::Category:
                    billing.category = cellId(b);
                    break;
                case orderbilling::Name:
                    if (pDatabase) {
                        // previousUser already holds this row's holder, because the User cell set
                        // it. The lookup is made on each row, with no name kept between them.
                        cells::setText(b, pDatabase
                                              ->GetName(billing.previousUser, nullptr, static_cast<LONG*>(nullptr),
                                                        nullptr, nullptr)
                                              .str());
                        b.bIsChar = TRUE;
                    }
                    break;
                case orderbilling::Source:
                    if (pDatabase) {
                        CString abbreviation;
                        pDatabase->GetWaterShareCategoryName(billing.category, &abbreviation);
                        // Joins the type's name and the category's abbreviation with a blank. The
                        // text is built from the ids kept above, so both cells have to precede
                        // this one.
                        const CString text =
                            pDatabase->GetWaterSourceType(billing.sourceType, nullptr, static_cast<LONG*>(nullptr)) +
                            " " + abbreviation;
                        cells::setText(b, text.str());
                        b.bIsChar = TRUE;
                    }
                    break;
                case orderbilling::Balance:
                    // Both ids are spent once the row reaches its balance, so the next row cannot
                    // pick them up.
                    billing.sourceType = billing.category = -1;
                    break;
                default:
                    break;
            }
            break;
        }
        case reportid::AssessmentBillingHistory:
        case reportid::OrderBillingHistory: {
            // One column holds a tax id, a rate id or a row marker, depending on the bill. It is
            // kept for the Name cell, which turns it into words.
            if (column == billinghistory::TaxOrRate) billing.historyID = cellId(b);
            if (column == billinghistory::Name) {
                const auto* r = static_cast<const _ReportIDBillingHist*>(pReportParm);
                // Decides which table names an id above 0: the taxes for a water bill, the order
                // billing rates otherwise. The markers need no lookup and become the captions the
                // closing lines carry.
                const bool waterBill = r ? r->waterBill != 0 : lReportID == reportid::AssessmentBillingHistory;
                CString text;
                if (billing.historyID > 0 && pDatabase)
                    text = waterBill ? pDatabase->WaterTaxGetName(billing.historyID, nullptr, nullptr)
                                     : pDatabase->OrderBillRateGetName(billing.historyID);
                else if (billing.historyID == quillard::kPastDueRow)
                    text = quillard::billinglines::assessCaption(Line::PastDue);
                else if (billing.historyID == quillard::kMinimumRow)
                    text = lReportID == reportid::AssessmentBillingHistory
                               ? quillard::billinglines::assessCaption(Line::Minimum)
                               : quillard::billinglines::orderCaption(Line::Minimum);
                // An id that is neither found nor a marker leaves the name blank.
                cells::setText(b, text.str());
                b.bIsChar = TRUE;
            }
            if (column == billinghistory::Date) billing.historyID = -1;
            break;
        }
        default:
            break;
    }
    return 0;
}

// ---------------------------------------------------------------- the closing pass

LONG quillardbookReport::billingOutputLast(STR_BINDING* binding, LONG* row, LONG column, void*) {
    // billingOutput closes a holder only when another one follows, so the last holder of a run
    // would get no lines. This pass takes the cells of the last row, and busy keeps the cells of
    // the lines it writes from coming in here again.
    if (!binding || !pReportParm || billing.busy || !quillard::season::laidOut(*this, column)) return 0;
    // The last holder's lines, whatever its last cell holds.
    switch (lReportID) {
        case reportid::UserAssessments:
            if (column == userassessments::User) {
                // The holder is kept from the User cell, and the lines wait for the last column,
                // so they follow the whole row.
                billing.lastUser = cellId(*binding);
                if (auto* r = static_cast<_ReportIDAssessUser*>(pReportParm)) r->userID = billing.lastUser;
                char names[3][256] = {};
                // Cleared before the lookup, so that a failed one leaves empty names and not those
                // of an earlier pass. The names come from the database because the cells of a
                // repeated holder print as dashes.
                for (std::string& n : billing.lastNames) n.clear();
                if (pDatabase && pDatabase->GetUserNames(billing.lastUser, names[0], names[1], names[2]) == S_OK)
                    for (int i = 0; i < 3; ++i) billing.lastNames[i] = names[i];
            } else if (column == userassessments::Assessment) {
                billing.busy = true;
                reportAssessUserShowMinimum(billing.lastUser, billing.lastNames[0].c_str(),
                                            billing.lastNames[1].c_str(), billing.lastNames[2].c_str(), row);
                reportAssessUserShowPastDue(billing.lastUser, billing.lastNames[0].c_str(),
                                            billing.lastNames[1].c_str(), billing.lastNames[2].c_str(), row);
                billing.busy = false;
            }
            break;
        case reportid::AssessmentBilling:
            if (column == assessmentbilling::User) {
                billing.lastUser = cellId(*binding);
                // Looked up again for the id in this cell, independently of the name billingOutput
                // keeps for its rows.
                billing.lastDisplay = pDatabase ? pDatabase->GetName(billing.lastUser, nullptr,
                                                                     static_cast<LONG*>(nullptr), nullptr, nullptr)
                                                : CString();
            } else if (column == assessmentbilling::Balance) {
                // Written at the balance, the closing column for this report, and under the same
                // guard as in billingOutput.
                billing.busy = true;
                reportBillUserShowMinimum(billing.lastUser, billing.lastDisplay, row, nullptr, nullptr, nullptr);
                reportBillUserShowPastDue(billing.lastUser, billing.lastDisplay, row, nullptr, nullptr, nullptr);
                billing.busy = false;
            }
            break;
        case reportid::OrderBilling:
            if (column == orderbilling::User) {
                billing.lastUser = cellId(*binding);
            } else if (column == orderbilling::Balance) {
                billing.busy = true;
                // Past due first, then the minimum, as between two holders.
                reportOrderBillUserShowPastDue(billing.lastUser, row);
                reportOrderBillUserShowMin(billing.lastUser, row);
                billing.busy = false;
            }
            break;
        default:
            break;
    }
    return 0;
}

// ---------------------------------------------------------------- the minimum and past-due lines

namespace {

// The frame of every line query: nothing for a holder below 1 or without a
// connect string; else the query made, run when it connected, and deleted.
template <class Query, class... Args>
LONG runLines(quillardbookReport& writer, LONG userID, Args&&... args) {
    // A copy of the connect string, so the pointer handed to the query stays valid until the query
    // is deleted.
    const CString connect = writer.strConnectStr;
    if (userID <= 0 || connect.IsEmpty()) return 0;
    LONG hr = S_OK;
    // With no SQL given, each query class builds its own statement from sectionLineSql. The
    // constructor reports through hr whether it connected, and the extra arguments follow in the
    // order the class declares them.
    auto* query = new (std::nothrow) Query(&hr, connect.GetString(), nullptr, nullptr, static_cast<UINT>(-1),
                                           writer.pDatabase, 0, std::forward<Args>(args)...);
    // Running out of memory ends as 0, the same result as having nothing to write, so the report
    // goes on without the line.
    if (!query) return 0;
    // hr keeps the constructor's error when the query did not connect; otherwise it takes the
    // result of the run.
    if (hr == S_OK) hr = query->SQLQueryExec();
    delete query;
    return hr;
}

}  // namespace

// Writes one line for each matching assessment that has an amount, and raises *row by one for
// each. The names are passed in because the query itself selects only the amount.
LONG quillardbookReport::reportAssessUserShowMinimum(LONG userID, const char* last, const char* first,
                                                     const char* middle, LONG* row) {
    return runLines<SQLShowAssessUser>(*this, userID, Line::Minimum, this, userID, last, first, middle, row);
}

LONG quillardbookReport::reportAssessUserShowPastDue(LONG userID, const char* last, const char* first,
                                                     const char* middle, LONG* row) {
    return runLines<SQLShowAssessUser>(*this, userID, Line::PastDue, this, userID, last, first, middle, row);
}

// amount, balance and paid may each be null. When given, they receive the figures of the last line
// written and stay untouched when there is none.
LONG quillardbookReport::reportBillUserShowMinimum(LONG userID, CString name, LONG* row, double* amount,
                                                   double* balance, double* paid) {
    return runLines<SQLShowBillUser>(*this, userID, Line::Minimum, this, userID, name, row, amount, balance, paid);
}

LONG quillardbookReport::reportBillUserShowPastDue(LONG userID, CString name, LONG* row, double* amount,
                                                   double* balance, double* paid) {
    return runLines<SQLShowBillUser>(*this, userID, Line::PastDue, this, userID, name, row, amount, balance, paid);
}

// The holder's name is not passed, unlike in 111 and 112: the query selects the user id and looks
// the name up itself.
LONG quillardbookReport::reportOrderBillUserShowMin(LONG userID, LONG* row) {
    return runLines<SQLShowOrderBillUser>(*this, userID, Line::Minimum, this, userID, row);
}

LONG quillardbookReport::reportOrderBillUserShowPastDue(LONG userID, LONG* row) {
    return runLines<SQLShowOrderBillUser>(*this, userID, Line::PastDue, this, userID, row);
}
