// The "Reports" page's setups: from the calendars, list 1105 and the check
// boxes, the parameter record of a report, handed with its id to the report
// built in code and deleted after it. A setup that cannot have every record
// it needs starts nothing: no report runs over part of a selection.
#include <memory>
#include <new>
#include <vector>

#include "bookpagesqlreport.h"
#include "brastow/pagecontrols.h"
#include "brastow/mfcinvthreshold.h"
#include "platform/mfc.h"
#include "platform/winapi.h"
#include "quillard/reportids.h"
#include "quillard/reportparms.h"
#include "quillard/watersourcetypelistitem.h"
#include "reportframe.h"

using brastow::controls::listData;

namespace reportid = quillard::reportid;

namespace {

using quillard::reportframe::checked;

// The day of a time at 00:00:00.
CTime dayStart(const CTime& t) { return CTime(t.GetYear(), t.GetMonth(), t.GetDay(), 0, 0, 0); }

// A request's date as a local time; none (0) for a date without a year.
CTime requestTime(const SYSTEMTIME& date) { return date.wYear == 0 ? CTime(0) : CTime(date); }

using quillard::reportframe::make;

// Builds a record on the heap and fills its from and to, so Record needs both as members. When
// make gives nothing, the result is an empty pointer, and callers that set further fields test it
// first.
template <class Record>
std::unique_ptr<Record> dated(const CTime& from, const CTime& to) {
    auto record = make<Record>();
    if (record) {
        record->from = from;
        record->to = to;
    }
    return record;
}

}  // namespace

// Shared by the four setups that work from the list's selection. The reports array is ordered by
// kind: 1 for source and type together, 2 for source, 3 for type. The flags are the one other
// difference between the callers: the inventory setup resets totals, the order setup reads the
// date-range box, and the primary one takes its dates from the request.
LONG bookpageSQLReport::selectionReport(HWND dialog, UINT kind, const LONG (&reports)[3], bool resetTotals,
                                        bool dateRange, bool primary) {
    // An unusable kind, a missing page or an empty selection gives S_OK with no report started, so
    // a caller can't tell these from a report that ran.
    if (kind < 1 || kind > 3 || !m_hDlg) return S_OK;
    // This comes before either source of dates is read, m_pRequest or the calendars. The other
    // setups that read dates keep the same order.
    requestDates();
    const LRESULT count = SendDlgItemMessage(m_hDlg, kList, LB_GETSELCOUNT, 0, 0);
    if (count <= 0) return S_OK;
    CTime from, to;
    // Without a request the primary report falls back to the calendars. A request date whose year
    // is 0 becomes CTime(0) and is passed on as such.
    if (primary && m_pRequest) {
        from = requestTime(m_pRequest->stStart);
        to = requestTime(m_pRequest->stEnd);
    } else {
        calendarRange(&from, &to);
    }
    std::vector<int> indexes(static_cast<size_t>(count));
    // The buffer is sized from the count asked for just before, and the same count caps what the
    // list box writes. The reply is the number of indexes written, or LB_ERR, which is negative.
    // The resize below cuts the buffer to that number, and an error leaves it empty instead of
    // turning into a huge size.
    const LRESULT got = SendDlgItemMessage(m_hDlg, kList, LB_GETSELITEMS, static_cast<WPARAM>(count),
                                           reinterpret_cast<LPARAM>(indexes.data()));
    indexes.resize(static_cast<size_t>(std::max<LRESULT>(got, 0)));
    std::vector<LONG> ids;
    for (int index : indexes) {
        const LRESULT data = listData(m_hDlg, kList, index);
        LONG id = static_cast<LONG>(data);
        if (kind == 1) {
            // For kind 1 an entry's data is a pointer to an item that holds the id, while for
            // kinds 2 and 3 the data is the id itself. The null and LB_ERR tests must come before
            // the item is read, since LB_ERR taken as a pointer leads nowhere.
            const auto* item = reinterpret_cast<const _WaterSourceTypeListItem*>(data);
            if (!item || data == LB_ERR) continue;
            id = item->watersourcetypeID;
        }
        ids.push_back(id);
    }
    // The check boxes are read from the dialog passed in, or from the page when there is none. The
    // list is read from the page in both cases.
    const int8_t asUser = checked(dialog ? dialog : m_hDlg, kAsUser) ? 1 : 0;
    const int32_t ordersInRange = dateRange && checked(dialog ? dialog : m_hDlg, kOrderDateRange) ? 1 : 0;

    // One record per entry, the first with the date block and the flags.
    auto chain = [=]() -> std::unique_ptr<_ReportIDWaterSourceType> {
        // The lambda holds copies of the dates, flags and ids, so it builds the same chain
        // whenever it is called, whatever has changed on the page since.
        auto first = dated<_ReportIDWaterSourceType>(from, to);
        if (!first) return first;
        first->dates = new (std::nothrow) _ReportIDOrderWeekUsers;
        if (first->dates) {
            first->dates->from = from;
            first->dates->to = to;
            first->dates->firstRow = 1;
        }
        first->resetTotals = resetTotals ? 1 : 0;
        first->asUser = asUser;
        first->dateRange = ordersInRange;
        _ReportIDWaterSourceType* current = first.get();
        for (LONG id : ids) {
            // A selectedID of -1 marks a record not yet filled. With ids 4 and 9, a first record
            // still at -1 takes 4 itself; 9 then finds it taken, gets a new record linked through
            // next, and becomes the end of the chain. The order of the selection is kept.
            if (current->selectedID != -1) {
                auto* next = new (std::nothrow) _ReportIDWaterSourceType;
                if (!next) return nullptr;  // the chain so far goes with its first record
                next->from = from;
                next->to = to;
                current->next = next;
                current = next;
            }
            current->selectedID = id;
        }
        return first;
    };
    // The check on kind at the top keeps this index within 0 to 2.
    const LONG report = reports[kind - 1];
    return pressReport(chain, [this, report](void* record) { return bookpageReportExecReport(report, record); });
}

LONG bookpageSQLReport::ReportWaterInventoryCreate(HWND dialog, UINT kind) {
    return selectionReport(dialog, kind,
                           {reportid::SourceTypeInventory, reportid::SourceInventory, reportid::TypeInventory}, true,
                           false, false);
}

LONG bookpageSQLReport::ReportWaterOrderCreate(HWND dialog, UINT kind) {
    return selectionReport(dialog, kind, {reportid::SourceTypeOrders, reportid::SourceOrders, reportid::TypeOrders},
                           false, true, false);
}

LONG bookpageSQLReport::ReportWaterSourceTypeCreatePrim(HWND dialog, UINT kind) {
    return selectionReport(
        dialog, kind, {reportid::SourceTypePrimaryShares, reportid::SourcePrimaryShares, reportid::TypePrimaryShares},
        false, false, true);
}

// Kinds 1 to 3 depend on the list's selection and go to the shared setup. The others ignore the
// selection and take one record for the whole report. A kind with no case returns S_OK without
// starting anything.
LONG bookpageSQLReport::ReportWaterSourceTypeCreate(HWND dialog, UINT kind) {
    if (kind >= 1 && kind <= 3)
        return selectionReport(dialog, kind, {reportid::SourceTypeShares, reportid::SourceShares, reportid::TypeShares},
                               false, false, false);
    requestDates();
    CTime from, to;
    calendarRange(&from, &to);

    // The date-range reports refuse a range that ends before it starts.
    switch (kind) {
        case 7:
        case 23:
        case 24:
        case 26:
        case 27:
        case 28:
            // Equal times pass, since only an end before the start is refused. The refusal comes
            // before a record is made, so nothing has to be undone.
            if (to < from) {
                MessageBox(m_hDlg,
                           "You must select an Ending Date\n"
                           "that is greater than the Starting Date.",
                           "Date Error", MB_OK);
                return E_UNEXPECTED;
            }
            break;
        default:
            break;
    }

    // Runs one record's report; E_FAIL when the record could not be had.
    // `maker` makes the record from what was read here, for the print too.
    auto run = [this](LONG report, auto maker) -> LONG {
        // The record travels on as a void pointer, so the compiler can't check that its type suits
        // the report id. Each case below has to keep the two matched.
        return pressReport(maker, [this, report](void* record) { return bookpageReportExecReport(report, record); });
    };
    switch (kind) {
        case 7:
            return run(reportid::UserOrders, [=] {
                auto r = dated<_ReportIDOrderWeekUsers>(from, to);
                if (r) r->firstRow = 1;
                return r;
            });
        case 9:
            return run(reportid::OrderBalances, [=] { return dated<_ReportIDOrderBalance>(from, to); });
        case 10:
            return run(reportid::LeasesSummary, [=] { return dated<_ReportIDLeaseDates>(from, to); });
        // Kinds 10, 11 and 12 share a record type and differ in the report id alone.
        case 11:
            return run(reportid::CurrentLeasesSummary, [=] { return dated<_ReportIDLeaseDates>(from, to); });
        case 12:
            return run(reportid::LeasesInventory, [=] { return dated<_ReportIDLeaseDates>(from, to); });
        case 13:
            return run(reportid::UsersGates, [] { return make<_ReportIDUserGate>(); });
        case 14:
            return run(reportid::UserOrdersItemized, [=] { return dated<_ReportIDOrderItemized>(from, to); });
        case 21:
            return run(reportid::VolumeDeliveries, [=] {
                // The volumes run to the start of the end day.
                auto r = dated<_ReportIDVolumes>(dayStart(from), dayStart(to));
                if (r) {
                    r->carried = new (std::nothrow) keyValuePairList(1);
                    // A record without its carried list is dropped here, which frees it and hands
                    // back an empty pointer, so the report is not run with half its data.
                    if (!r->carried) r.reset();
                }
                return r;
            });
        case 23:
            return run(reportid::OrderSchedules, [=] { return dated<_ReportIDSchedule>(from, to); });
        case 24:
            return run(reportid::ChronologicalSchedules, [=] { return dated<_ReportIDSchedule>(from, to); });
        case 26:
            return run(reportid::SourceTypeUserOrders, [=] { return dated<_ReportIDUserOrderTotalsSource>(from, to); });
        case 27:
            return run(reportid::SourceUserOrders, [=] { return dated<_ReportIDUserOrderTotalsSource>(from, to); });
        case 28:
            return run(reportid::GateOrders, [=] { return dated<_ReportIDGateOrder>(from, to); });
        case 37: {
            double threshold = 10.0;
            {
                // Modal while it is made; 10.0 for an empty field, 0.0 after Cancel.
                mfcInvThreshold ask(CWnd::FromHandle(m_hDlg));
                // The value is copied out before the dialog is destroyed. The inner block ends the
                // dialog's life before the report starts.
                threshold = ask.threshold;
                if (ask.GetSafeHwnd()) ask.DestroyWindow();
            }
            // Cancel ends here, and so does a typed zero or negative number: both count as no
            // threshold.
            if (threshold <= 0.0) return E_FAIL;
            return run(reportid::InventoryThreshold, [threshold] {
                auto r = make<_ReportIDThreshold>();
                if (r) r->threshold = threshold;
                return r;
            });
        }
        default:
            return S_OK;
    }
}

// The usage projection is the one report here, under kind 45. Its dates are read before the lambda
// is made, which then carries them by value.
LONG bookpageSQLReport::ReportProjectionsCreate(HWND, UINT kind) {
    if (kind != 45) return S_OK;
    requestDates();
    CTime from, to;
    calendarRange(&from, &to);
    return pressReport([=] { return dated<_ReportIDProjection>(from, to); },
                       [this](void* record) { return bookpageReportExecReport(reportid::UsageProjection, record); });
}

LONG bookpageSQLReport::ReportWaterCertificatesCreate(HWND, LONG userID, UINT kind) {
    if (kind < 38 || kind > 40) return S_OK;
    requestDates();
    kestraneCDatabase* database = m_pDatabase;
    // The certificate reports rely on consecutive ids: kind 38 gives Certificates itself, 39 the
    // next id and 40 the one after. Renumbering them would send a kind to another report.
    const auto report = static_cast<LONG>(reportid::Certificates + (kind - 38));
    return pressReport(
        [userID, database] {
            auto record = make<_ReportIDCertificate>();
            if (record) {
                record->userID = userID;
                record->certificateID = 0;
                // The record borrows the page's connection as a plain pointer, so the database
                // object must stay alive as long as the record is in use.
                record->database = database;
            }
            return record;
        },
        [this, report](void* record) { return bookpageReportExecReport(report, record); });
}
