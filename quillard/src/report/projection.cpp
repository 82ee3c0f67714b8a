// quillardbookReport: the usage projection (report 147) and the usage
// reports of the holdings and leases (148 to 151); the projection's windows
// and the writer's time list.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <limits>
#include <map>
#include <memory>
#include <new>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "brastow/keyvaluepairlist.h"
#include "platform/dbconnection.h"
#include "platform/memory.h"
#include "quillard/kestranecdatabase.h"
#include "quillard/quillard.h"
#include "quillard/reportids.h"
#include "quillard/reportparms.h"
#include "quillard/rounding.h"
#include "quillard/rows.h"
#include "quillard/rowsquery.h"
#include "quillard/usageprojection.h"
#include "readonce.h"
#include "reportcolumns.h"
#include "seasonblocks.h"

namespace reportid = quillard::reportid;
namespace projection = quillard::reportcolumns::projection;
namespace holdingsusage = quillard::reportcolumns::holdingsusage;
namespace leasesusage = quillard::reportcolumns::leasesusage;

// ---------------------------------------------------------------- windows

namespace quillard {

namespace {

// Days since 1970-01-01 of a calendar date.
LONG civilDay(int year, int month, int day) {
    year -= month <= 2 ? 1 : 0;
    const LONG era = (year >= 0 ? year : year - 399) / 400;
    const LONG yearOfEra = year - era * 400;
    const LONG dayOfYear = (153 * (month + (month > 2 ? -3 : 9)) + 2) / 5 + day - 1;
    const LONG dayOfEra = yearOfEra * 365 + yearOfEra / 4 - yearOfEra / 100 + dayOfYear;
    return era * 146097 + dayOfEra - 719468;
}

LONG civilDay(CTime t) { return civilDay(t.GetYear(), t.GetMonth(), t.GetDay()); }

}  // namespace

LONG calendarDays(CTime a, CTime b) { return civilDay(b) - civilDay(a) + 1; }

CTime calendarDayAfter(CTime t, LONG days, int hour, int minute, int second) {
    // The local-time conversion carries a day past the month's end on.
    return CTime(t.GetYear(), t.GetMonth(), t.GetDay() + static_cast<int>(days), hour, minute, second);
}

ProjectionWindow projectionYear(int year, int waterWeekDay) {
    if (waterWeekDay < 1 || waterWeekDay > 7) waterWeekDay = 1;
    const int lastWeekDay = waterWeekDay == 1 ? 7 : waterWeekDay - 1;
    ProjectionWindow y{CTime(year, 1, 1, 0, 0, 0), CTime(year, 12, 31, 23, 59, 59)};
    while (y.start.GetDayOfWeek() != waterWeekDay) y.start = calendarDayAfter(y.start, 1, 0, 0, 0);
    while (y.end.GetDayOfWeek() != lastWeekDay) y.end = calendarDayAfter(y.end, 1, 23, 59, 59);
    return y;
}

std::vector<ProjectionWindow> projectionWindows(const ProjectionWindow& year, LONG days) {
    std::vector<ProjectionWindow> out;
    days = std::max<LONG>(days, 1);
    for (LONG first = 0;; first += days) {
        ProjectionWindow w{calendarDayAfter(year.start, first, 0, 0, 0),
                           calendarDayAfter(year.start, first + days - 1, 23, 59, 59)};
        if (!(w.start < year.end)) break;
        w.end = std::min(w.end, year.end);
        out.push_back(w);
    }
    return out;
}

}  // namespace quillard

// ---------------------------------------------------------------- the projection

LONG quillardbookReport::reportProjectUsage(LONG watersourcetypeID, LONG watersharecategoryID, CTime windowStart,
                                            CTime windowEnd, double* avgPerDay, double* minimum, double* total,
                                            double* maximum, kestraneCDatabase* db, keyValuePairList* counted,
                                            double* windowSum) {
    if (watersourcetypeID <= 0 || strConnectStr.IsEmpty()) return S_OK;
    LONG hr = S_OK;
    std::unique_ptr<SQLProjectUsage> query(new (std::nothrow) SQLProjectUsage(
        &hr, strConnectStr, nullptr, nullptr, static_cast<UINT>(-1), db, 0, this, watersourcetypeID,
        watersharecategoryID, windowStart, windowEnd, counted, windowSum));
    if (!query) return S_OK;
    if (hr != S_OK) return hr;
    hr = query->SQLQueryExec();
    if (hr != S_OK) return hr;
    if (minimum && query->dMinimum > 0.0) *minimum = query->dMinimum;
    if (maximum && query->dMaximum > 0.0) *maximum = query->dMaximum;
    if (avgPerDay && total) {
        *avgPerDay = query->dAvgPerDay;
        *total = static_cast<double>(query->lDays) * query->dAvgPerDay;
    }
    return hr;
}

// What each window of a projection counts, for every source type and
// category: the year read once for the run instead of one statement a window
// for each row of the report and a read of each order.
struct quillardbookReport::ProjectionRun {
    using Key = std::pair<LONG, LONG>;  // source type, category
    // The amounts a window counts under one key. They are rounded to the
    // places, so their sum in units of the last place is exact whatever the
    // order the rows come in; the plain sum only past what a double holds
    // whole.
    struct Total {
        static constexpr double kWhole = 1125899906842624.0;  // 2^50
        long long units = 0;
        double plain = 0.0;
        bool exact = true;
        void add(double amount, double unit) {
            plain += amount;
            const double scaled = amount * unit;
            if (exact && std::fabs(scaled) < kWhole && std::fabs(static_cast<double>(units)) < kWhole)
                units += std::llround(scaled);
            else
                exact = false;
        }
        double sum(double unit) const { return exact ? static_cast<double>(units) / unit : plain; }
    };
    struct Window {
        LONG days = 1;
        bool read = false;          // the year's orders were read whole
        std::vector<Total> totals;  // by the keys' places, up to the last one counted
    };
    CTime yearStart;
    LONG windowDays = 0;
    CTime yearFirst, yearLast;     // the first window's first second, the last one's last
    double unit = 1.0;             // ten to the decimal places
    std::map<Key, uint32_t> keys;  // each source type and category held, in the windows' totals
    std::vector<Window> windows;
};

namespace {

// Ids to the places of their keys: a table by id where the ids are dense, as
// the database hands them out (one small array: a hash map's nodes lie
// scattered, and with many holdings each order's lookup missed the cache),
// else the ids sorted.
class IdPlaces {
public:
    static constexpr uint32_t kNone = std::numeric_limits<uint32_t>::max();
    void add(LONG id, uint32_t place) { pairs_.emplace_back(id, place); }
    // After the last add; an id added twice keeps its first place.
    void seal() {
        std::stable_sort(pairs_.begin(), pairs_.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
        pairs_.erase(
            std::unique(pairs_.begin(), pairs_.end(), [](const auto& a, const auto& b) { return a.first == b.first; }),
            pairs_.end());
        if (pairs_.empty() || pairs_.front().first < 0 ||
            static_cast<size_t>(pairs_.back().first) > 4 * pairs_.size() + 1024)
            return;
        byId_.assign(static_cast<size_t>(pairs_.back().first) + 1, kNone);
        for (const auto& [id, place] : pairs_) byId_[static_cast<size_t>(id)] = place;
        pairs_.clear();
    }
    uint32_t find(LONG id) const {
        if (!byId_.empty())
            return id >= 0 && static_cast<size_t>(id) < byId_.size() ? byId_[static_cast<size_t>(id)] : kNone;
        const auto p = std::lower_bound(pairs_.begin(), pairs_.end(), id,
                                        [](const auto& pair, LONG wanted) { return pair.first < wanted; });
        return p != pairs_.end() && p->first == id ? p->second : kNone;
    }

private:
    std::vector<std::pair<LONG, uint32_t>> pairs_;
    std::vector<uint32_t> byId_;
};

// The orders that overlap [first, last] and are not drawn on an extra
// inventory, with the holding and the lease they are drawn on (null when
// none: the driver keeps a null without a copy). The table holds one season
// (the season reset empties it), so a scan in table order reads them
// fastest: coalesce and the unary plus keep SQLite off the indexes, where
// each row found costs a lookup in the table.
CString projectionOrdersStatement(CTime first, CTime last) {
    return "select a.waterOrder, a.strt_dt, a.end_dt, case when +a.userID > 0 then a.userID end, case when "
           "+a.waterleaseID > 0 then a.waterleaseID end from WaterOrder a where a.waterorderID > 0 and coalesce( "
           "a.strt_dt, a.strt_dt ) <= " +
           quillard::rows::cdate(last, "%m/%d/%Y 23:59:59") +
           " and coalesce( a.end_dt, a.end_dt ) >= " + quillard::rows::cdate(first, "%m/%d/%Y 00:00:00") +
           " and ( +a.inventoryID < 0 or +a.inventoryID is null ) and ( +a.userID > 0 or +a.waterleaseID > 0 )";
}

}  // namespace

LONG quillardbookReport::reportProjectUsageRange(LONG watersourcetypeID, LONG watersharecategoryID, CTime start,
                                                 CTime end, double* avgPerDay, double* minimum, double* total,
                                                 double* maximum, kestraneCDatabase* db) {
    // Without the database object no order is read, as in a window's own count.
    if (watersourcetypeID <= 0 || strConnectStr.IsEmpty() || !db) return S_OK;
    using Key = ProjectionRun::Key;
    using quillard::rows::cellAt;
    using quillard::rows::cellId;
    using quillard::rows::cellNumber;
    using quillard::rows::Cells;
    const int weekDay = std::atoi(QuillardApp.getProfileString("WaterWeekDay", "1"));
    const quillard::ProjectionWindow year = quillard::projectionYear(CTime::GetCurrentTime().GetYear(), weekDay);
    const LONG days = quillard::calendarDays(start, end);
    if (!projectionRun || projectionRun->yearStart != year.start || projectionRun->windowDays != days) {
        projectionRun = std::make_shared<ProjectionRun>();
        ProjectionRun& run = *projectionRun;
        run.yearStart = year.start;
        run.windowDays = days;
        const int places = db->DecimalPlaces();
        for (int p = 0; p < places; ++p) run.unit *= 10.0;
        // The windows' bounds as the database compares them ("2026-07-12 00:00:00").
        std::vector<std::string> firsts, lasts;
        for (const quillard::ProjectionWindow& w : quillard::projectionWindows(year, days)) {
            ProjectionRun::Window window;
            const CTime first = quillard::calendarDayAfter(w.start, 0, 0, 0, 0);
            const CTime last = quillard::calendarDayAfter(w.end, 0, 23, 59, 59);
            window.days = std::max<LONG>(quillard::calendarDays(first, last), 1);
            firsts.push_back(first.Format("%Y-%m-%d 00:00:00").str());
            lasts.push_back(last.Format("%Y-%m-%d 23:59:59").str());
            run.windows.push_back(std::move(window));
            if (run.windows.size() == 1) run.yearFirst = first;
            run.yearLast = last;
        }
        bool whole = !run.windows.empty();
        // Each read streams: its rows come from the statement as they are
        // fetched, so neither the engine nor the driver holds the year.
        const auto read = [&](const CString& sql, const auto& take) {
            if (!whole) return;
            LONG hr = S_OK;
            quillard::rows::RowsQuery query(&hr, strConnectStr, sql);
            query.MfcSQLStreamReads(TRUE);
            query.streamTo([&](const Cells& row) {
                // A long year keeps the window answering; a cancelled run
                // fails the read.
                if (!whole) return;
                if (!plat::db::runBeat())
                    whole = false;
                else
                    take(row);
            });
            whole = hr == S_OK && query.read() == S_OK && whole;
        };
        const auto number = [](const Cells& row, size_t column) { return cellId(row, column).value_or(0); };
        // Each holding's source type and category (the place of its key) and
        // each lease's holding's, joined to the orders here: a lookup in the
        // tables for each order costs more than the orders' own read.
        IdPlaces holdings, leases;
        read(
            "select watertypeuserID, watersourcetypeID, watersharecategoryID from WaterTypeUser",
            [&](const Cells& row) {
                if (!cellAt(row, 0) || !cellAt(row, 1) || !cellAt(row, 2)) return;
                const auto key =
                    run.keys.emplace(Key{number(row, 1), number(row, 2)}, static_cast<uint32_t>(run.keys.size())).first;
                holdings.add(number(row, 0), key->second);
            });
        holdings.seal();
        read("select waterleaseID, watertypeuserID from WaterLease", [&](const Cells& row) {
            if (!cellAt(row, 0) || !cellAt(row, 1)) return;
            if (const uint32_t key = holdings.find(number(row, 1)); key != IdPlaces::kNone)
                leases.add(number(row, 0), key);
        });
        leases.seal();
        // Each order in the first window it overlaps, under its holding's
        // source type and category and under its lease's holding's: once
        // where the two are the same.
        read(projectionOrdersStatement(run.yearFirst, run.yearLast), [&](const Cells& row) {
            const std::string* start = cellAt(row, 1);
            const std::string* end = cellAt(row, 2);
            if (row.size() < 5 || !start || !end) return;
            const std::string& orderStart = *start;
            const std::string& orderEnd = *end;
            const size_t i =
                static_cast<size_t>(std::lower_bound(lasts.begin(), lasts.end(), orderStart) - lasts.begin());
            if (i >= lasts.size() || orderEnd < firsts[i]) return;
            const LONG user = number(row, 3), lease = number(row, 4);
            const uint32_t own = user > 0 ? holdings.find(user) : IdPlaces::kNone;
            const uint32_t leased = lease > 0 ? leases.find(lease) : IdPlaces::kNone;
            if (own == IdPlaces::kNone && leased == IdPlaces::kNone) return;
            const auto ordered = cellNumber(row, 0);
            const double amount = ordered ? quillard::dbRoundDouble(*ordered, places, nullptr) : 0.0;
            std::vector<ProjectionRun::Total>& totals = run.windows[i].totals;
            for (const uint32_t key : {own, leased == own ? IdPlaces::kNone : leased}) {
                if (key == IdPlaces::kNone) continue;
                if (totals.size() <= key) totals.resize(key + 1);
                totals[key].add(amount, run.unit);
            }
        });
        for (ProjectionRun::Window& w : run.windows) w.read = whole;
    }
    // The windows' totals of the source type and category in turn.
    double sumAverages = 0.0, sumTotals = 0.0, smallest = 100000000.0, largest = 0.0;
    LONG windows = 0;
    const auto key = projectionRun->keys.find({watersourcetypeID, watersharecategoryID});
    for (const ProjectionRun::Window& w : projectionRun->windows) {
        if (!w.read) continue;
        if (key == projectionRun->keys.end() || key->second >= w.totals.size()) continue;
        const double sum = w.totals[key->second].sum(projectionRun->unit);
        if (!(sum > 0.0)) continue;
        const double average = sum / static_cast<double>(w.days);
        smallest = std::min(smallest, sum);
        largest = std::max(largest, sum);
        sumAverages += average;
        sumTotals += static_cast<double>(w.days) * average;
        ++windows;
    }
    if (windows > 0) {
        if (minimum) *minimum = smallest;
        if (maximum) *maximum = largest;
        if (avgPerDay && total) {
            *avgPerDay = sumAverages / static_cast<double>(windows);
            *total = sumTotals / static_cast<double>(windows);
        }
    }
    return S_OK;
}

// ---------------------------------------------------------------- the time list

_quillardbookCTimeList* quillardbookReportCTimeList::CTimeListAdd(CTime start, CTime end, int wholeDays) {
    void* memory = CoTaskMemAlloc(sizeof(_quillardbookCTimeList));
    if (!memory) return nullptr;
    if (wholeDays) {
        start = quillard::calendarDayAfter(start, 0, 0, 0, 0);
        end = quillard::calendarDayAfter(end, 0, 0, 0, 0);
    }
    auto* node = new (memory) _quillardbookCTimeList{start, end, wholeDays, nullptr};
    if (pLast)
        pLast->next = node;
    else
        pFirst = node;
    pLast = node;
    return node;
}

_quillardbookCTimeList* quillardbookReportCTimeList::CTimeListFind(LONG n) const {
    if (n == -1) return pLast;
    if (n < 0) return nullptr;
    _quillardbookCTimeList* node = pFirst;
    for (; node && n > 0; --n) node = node->next;
    return node;
}

_quillardbookCTimeList* quillardbookReportCTimeList::CTimeRangeExists(CTime start, CTime end) const {
    for (_quillardbookCTimeList* node = pFirst; node; node = node->next)
        if (start <= node->end && end >= node->start) return node;
    return nullptr;
}

void quillardbookReportCTimeList::CTimeListFree() {
    CTimeListFree(pFirst);
    pFirst = pLast = nullptr;
}

void quillardbookReportCTimeList::CTimeListFree(_quillardbookCTimeList* node) {
    // Walked, not recursed, so a long chain cannot run out of stack.
    while (node) {
        _quillardbookCTimeList* next = node->next;
        node->~_quillardbookCTimeList();
        CoTaskMemFree(node);
        node = next;
    }
}

// ---------------------------------------------------------------- reports 147 to 151

namespace quillard::season {

namespace {

// Report 147's row: the ids, the category, and the projection's results.
struct ProjectionRow {
    LONG sourceTypeID = -1;
    LONG categoryID = -1;
    CString categoryName;
    CString categoryAbbreviation;
    double avgPerDay = 0.0;
    double minimum = 0.0;
    double avgTotal = 0.0;
    double maximum = 0.0;
};
ProjectionRow g_projection;
bool g_projectionRowDone = true;

// Reports 148 to 151: the row's ids.
struct UsageRow {
    LONG userID = -1;
    LONG sourceTypeID = -1;
    LONG categoryID = -1;
};
UsageRow g_usage;
bool g_usageRowDone = true;
// The run's look-ups: the holders' names (a list names most of them, so
// every one is read at once) and each source text, read once.
struct UsageLookUps {
    quillard::report::ReadOnce<CString> names;
    SourceTexts sources;
};
UsageLookUps g_usageLookUps;

}  // namespace

LONG projectionField(quillardbookReport& w, STR_BINDING& cell, LONG*, LONG column) {
    if (!laidOut(w, column)) return 0;
    // A run starts afresh at its first field, whatever the last run left.
    if (w.bReportFirstField || g_projectionRowDone) {
        g_projection = ProjectionRow{};
        g_projectionRowDone = false;
    }
    ProjectionRow& r = g_projection;
    const bool null = isNull(cell);
    switch (column) {
        case projection::SourceType:
            if (!null) r.sourceTypeID = cellLong(cell);
            break;
        case projection::Category:
            if (null) break;
            r.categoryID = cellLong(cell);
            if (w.pDatabase)
                r.categoryName = w.pDatabase->GetWaterShareCategoryName(r.categoryID, &r.categoryAbbreviation);
            break;
        case projection::Source: {
            CString source =
                w.pDatabase ? w.pDatabase->GetWaterSourceType(r.sourceTypeID, nullptr, nullptr) : CString();
            if (!r.categoryAbbreviation.IsEmpty()) source += " " + r.categoryAbbreviation;
            textCell(cell, source);
            break;
        }
        case projection::AvgPerDay: {
            const auto* parm = static_cast<const _ReportIDProjection*>(w.pReportParm);
            if (null || !parm) break;
            const LONG hr = w.reportProjectUsageRange(r.sourceTypeID, r.categoryID, parm->from, parm->to, &r.avgPerDay,
                                                      &r.minimum, &r.avgTotal, &r.maximum, w.pDatabase);
            if (SUCCEEDED(hr))
                amountCell(w, cell, r.avgPerDay);
            else
                r = ProjectionRow{r.sourceTypeID, r.categoryID, r.categoryName, r.categoryAbbreviation};
            break;
        }
        case projection::Minimum:
            amountCell(w, cell, r.minimum);
            break;
        case projection::Average:
            amountCell(w, cell, r.avgTotal);
            break;
        case projection::Maximum:
            amountCell(w, cell, r.maximum);
            g_projectionRowDone = true;
            break;
        default:
            break;
    }
    return 0;
}

LONG usageField(quillardbookReport& w, STR_BINDING& cell, LONG column) {
    if (!laidOut(w, column)) return 0;
    if (w.bReportFirstField) {
        g_usageLookUps = UsageLookUps{};
        g_usageLookUps.names.readAllNext();
    }
    if (w.bReportFirstField || g_usageRowDone) {
        g_usage = UsageRow{};
        g_usageRowDone = false;
    }
    const bool lease = w.lReportID == reportid::LeasesUsage || w.lReportID == reportid::LeasesNoUsage;
    const LONG sourceColumn = lease ? LONG{leasesusage::Source} : LONG{holdingsusage::Source};
    const LONG firstAmount = lease ? LONG{leasesusage::Shares} : LONG{holdingsusage::Shares};
    const LONG lastColumn = lease ? LONG{leasesusage::Inventory} : LONG{holdingsusage::Inventory};
    const bool null = isNull(cell);
    if (column == holdingsusage::User && !null) g_usage.userID = cellLong(cell);
    if (column == holdingsusage::SourceType && !null) g_usage.sourceTypeID = cellLong(cell);
    if (column == holdingsusage::Category && !null) g_usage.categoryID = cellLong(cell);
    if (column == holdingsusage::Name && g_usage.userID > 0 && w.pDatabase) {
        kestraneCDatabase& d = *w.pDatabase;
        textCell(cell,
                 g_usageLookUps.names.get(
                     g_usage.userID, [&](LONG user) { return d.GetName(user, nullptr, nullptr, nullptr, nullptr); },
                     [&](auto* every) { return d.UserNames(every); }));
    }
    if (column == sourceColumn)
        textCell(cell, sourceWithCategory(w, g_usageLookUps.sources, g_usage.sourceTypeID, g_usage.categoryID));
    if (column >= firstAmount && column <= lastColumn && !null) amountCell(w, cell, cellDouble(cell));
    if (column == lastColumn) g_usageRowDone = true;
    return 0;
}

}  // namespace quillard::season
