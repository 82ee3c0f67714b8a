// A report of the report book on a district, for bench/run-district:
//   bench_report <database file or connect string> <from yyyy-mm-dd> <to yyyy-mm-dd> [report [holder]]
//     the data book and the report book opened as kestrane40 opens them, the
//     page's calendars set to the range and the report run into the result
//     view; prints the characters shown. Reports: "orders" (the default: the
//     "Reports" page's "User Orders"), "orders-as-user" (its "Order" button
//     over every source type with "As User" checked), "projections" (its
//     "Usage Projections") and "year-stat" (the "User Reports" page's "Year
//     Stat" for the holder given), and the Reports page's reports as their
//     buttons run them (kListReports: "user-inventory" is "Primary User
//     Inventory", "share-lease" "Share w/Lease", "gate-orders" "Meter/Gate
//     Order", ...), those over the list with every source type and "As User"
//     checked as the page starts, and the User Reports and Meter Reports
//     pages' buttons with no holder or meter chosen ("primary-used",
//     "lease-unused-labels", "meter-balance", ...);
//   bench_report --sql <from> <to> [report]
//     the report's rows by one select, for the shell beside it ("User
//     Orders": its own select); the button reports that have one;
//   bench_report --list
//     the button reports' names.
// BENCH_REPORT_TEXT=<file> writes the text shown there (BENCH_VIEW_LIMIT=<characters> lets the view hold more than
// its megabyte); BENCH_GAPS=<ms> prints every gap of the timer over that many
// ms, when it began (the monotonic clock's seconds, as `perf record -k mono` stamps its samples) and how long the
// thread ran on a processor in it. Run it in a home of its own (XDG_CONFIG_HOME): it writes the connect string to
// the settings.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>
#include <ctime>
#include <fstream>
#include <string>
#include <utility>

#include "bookpagesqlreport.h"
#include "bookpagesqlreportmeter.h"
#include "bookpagesqlreportuser.h"
#include "reportpage.h"
#include "brastow/bookpagesqlrslt.h"
#include "brastow/bookrichedit.h"
#include "kdb/register.h"
#include "platform/clock.h"
#include "platform/commoncontrols.h"
#include "platform/dbconnection.h"
#include "platform/mfc.h"
#include "printfigures.h"
#include "quillard/kestranecdatabase.h"
#include "quillard/quillard.h"
#include "quillard/quillardbook.h"
#include "quillard/quillardreport.h"
#include "quillard/reportfiles.h"
#include "quillard/reportids.h"
#include "quillard/reportparms.h"
#include "quillard/usageprojection.h"

namespace {

constexpr UINT kUserOrders = 7;       // the page's "User Orders" (report 100)
constexpr UINT kSourceTypes = 1;      // the list's source types (every one selected)
constexpr UINT kProjections = 45;     // "Usage Projections" (report 147)
constexpr UINT kYearStatCode = 0x2A;  // "Year Stat" (report 144)
constexpr const char* kRunStarts = "select 'bench_report: the run starts'";

// The reports run by a click on their button, over the calendars' range:
// the Reports page's over its list as it starts (every source type, "As User"
// checked), the User Reports and Meter Reports pages' with no holder or
// meter chosen (the book's page of that number).
struct ListReport {
    const char* kind;
    int button;
    int page = 0;
};
using Page = bookpageSQLReport;
using UserPage = bookpageSQLReportUser;
using MeterPage = bookpageSQLReportMeter;
constexpr int kUserReports = 1, kMeterReports = 2;
constexpr ListReport kListReports[] = {
    {"user-inventory", Page::kUserInventory},
    {"share-lease", Page::kShareWithLease},
    {"inventory", Page::kInventory},
    {"gate-orders", Page::kGateOrder},
    {"certificates", Page::kCertificate},
    {"primary-share", Page::kPrimaryShare},
    {"source-type-user-orders", Page::kSourceTypeUserOrder},
    {"source-user-orders", Page::kSourceUserOrder},
    {"volume", Page::kVolume},
    {"order-itemized", Page::kOrderItemized},
    {"scheduled-orders", Page::kScheduledOrder},
    {"chrono-sched-orders", Page::kChronoSchedOrder},
    {"order-balances", Page::kUserOrderBalance},
    {"primary-threshold", Page::kPrimaryThreshold},
    {"leases", Page::kLease},
    {"leases-current", Page::kLeaseCurrent},
    {"lease-inventory", Page::kLeaseInventory},
    {"users", Page::kUser},
    {"user-gates", Page::kUserGate},
    {"category", Page::kCategory},
    {"category-none", Page::kCategoryNone},
    {"labels", Page::kLabels},
    {"inventory-extra", Page::kInventoryExtra},
    {"invalid-leases", Page::kInvalidLease},
    {"certificate-inventory", Page::kCertificateInventory},
    {"certificate-orders", Page::kCertificateOrder},
    {"primary-used", UserPage::kPrimaryUsed, kUserReports},
    {"primary-unused", UserPage::kPrimaryUnused, kUserReports},
    {"lease-used", UserPage::kLeaseUsed, kUserReports},
    {"lease-unused", UserPage::kLeaseUnused, kUserReports},
    {"primary-used-labels", UserPage::kPrimaryUsedLabel, kUserReports},
    {"primary-unused-labels", UserPage::kPrimaryUnusedLabel, kUserReports},
    {"lease-used-labels", UserPage::kLeaseUsedLabel, kUserReports},
    {"lease-unused-labels", UserPage::kLeaseUnusedLabel, kUserReports},
    {"user-certificates", UserPage::kCertificates, kUserReports},
    {"certificates-leases", UserPage::kCertificatesLeases, kUserReports},
    {"transfers", UserPage::kTransfers, kUserReports},
    {"user-meter-orders", UserPage::kMeterOrder, kUserReports},
    {"user-meter-readings", UserPage::kMeterReading, kUserReports},
    {"user-certificate", UserPage::kCertificate, kUserReports},
    {"user-certificate-inventory", UserPage::kCertificateInventory, kUserReports},
    {"user-certificate-orders", UserPage::kCertificateOrder, kUserReports},
    {"user-certificate-history", UserPage::kCertificateHistory, kUserReports},
    {"meter-reading", MeterPage::kReading, kMeterReports},
    {"meter-orders", MeterPage::kOrder, kMeterReports},
    {"meter-balance", MeterPage::kBalance, kMeterReports},
    {"meter-range-reading", MeterPage::kRangeReading, kMeterReports},
    {"meter-range-orders", MeterPage::kRangeOrder, kMeterReports},
    {"meter-users", MeterPage::kUsers, kMeterReports},
    {"meter-range-balance", MeterPage::kRangeBalance, kMeterReports},
};
const ListReport* listReport(const std::string& kind) {
    for (const ListReport& r : kListReports)
        if (kind == r.kind) return &r;
    return nullptr;
}

// The longest time the window went without answering during the run: the
// gap between two ticks of a 5 ms timer, which fire only while the run lets
// the window's messages through.
struct Pauses {
    using Clock = std::chrono::steady_clock;
    static inline Clock::time_point last{};
    static inline double longestMs = 0;
    static inline double lastRan = 0;
    static inline const char* trace = std::getenv("BENCH_GAPS");
    // The time this thread has run on a processor, in ms, as the kernel counts it.
    static double threadRunMs() {
        std::ifstream in("/proc/thread-self/schedstat");
        long long ran = 0;
        return in >> ran ? static_cast<double>(ran) / 1e6 : 0.0;
    }
    static void start() {
        last = Clock::now();
        if (trace) lastRan = threadRunMs();
    }
    static void note() {
        const Clock::time_point now = Clock::now();
        const double gap = std::chrono::duration<double, std::milli>(now - last).count();
        longestMs = std::max(longestMs, gap);
        if (trace) {
            const double ran = threadRunMs();
            if (gap > std::atof(trace))
                std::fprintf(stderr, "gap %.1f ms from %.6f s, on a processor %.1f ms of it\n", gap,
                             std::chrono::duration<double>(last.time_since_epoch()).count(), ran - lastRan);
            lastRan = ran;
        }
        last = now;
    }
    static void CALLBACK tick(HWND, UINT, UINT_PTR, DWORD) { note(); }
};

double cpuSeconds() {
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) / 1e9;
}

bool dayOf(const char* text, SYSTEMTIME* day) {
    int y = 0, m = 0, d = 0;
    if (std::sscanf(text, "%d-%d-%d", &y, &m, &d) != 3) return false;
    *day = SYSTEMTIME{};
    day->wYear = static_cast<WORD>(y);
    day->wMonth = static_cast<WORD>(m);
    day->wDay = static_cast<WORD>(d);
    return true;
}

// The Reports page's record over source types 1 to `sourceTypes` with "As
// User" checked, as its setup makes it; the chain goes with its first record.
std::unique_ptr<_ReportIDWaterSourceType> sourceTypeChain(CTime from, CTime to, LONG sourceTypes) {
    auto first = std::make_unique<_ReportIDWaterSourceType>();
    first->from = from;
    first->to = to;
    first->asUser = 1;
    first->selectedID = 1;
    _ReportIDWaterSourceType* current = first.get();
    for (LONG id = 2; id <= sourceTypes; ++id) {
        current->next = new _ReportIDWaterSourceType;
        current = current->next;
        current->selectedID = static_cast<int32_t>(id);
        current->from = from;
        current->to = to;
    }
    return first;
}

// "Order" with "As User" over source types 1 to `sourceTypes`, done by the
// database: the report's own select with its rows summed per holder and
// source type, as the report's lines sum them.
CString ordersAsUserSql(CTime from, CTime to, LONG sourceTypes) {
    bookpageSQLReport page;
    const std::string sql = page.reportStatement(135, sourceTypeChain(from, to, sourceTypes).get()).str();
    // The orders with their owners (the report's own union) and the chosen
    // source types (the condition the report numbers them by), summed.
    const size_t start = sql.find("from ( select "), owned = sql.find(") a cross join ( select ");
    const std::string joined = "d.watertypeID = b.watertypeID ";
    const size_t filter = sql.find(joined, owned), numbered = sql.find(") s, ( select userID", owned);
    if (start == std::string::npos || owned == std::string::npos || filter == std::string::npos ||
        numbered == std::string::npos)
        return CString();
    const size_t chosen = filter + joined.size();
    return CString((("select e.userID, e.nameL, e.nameF, e.nameM, c.name, d.name, sum( a.waterOrder ), count( * ) ") +
                    sql.substr(start, owned + 3 - start) +
                    ", watersourcetype b, watersource c, watertype d, users e where b.watersourcetypeID = "
                    "a.watersourcetypeID and e.userID = a.ownerID and c.watersourceID = b.watersourceID and " +
                    joined + sql.substr(chosen, numbered - chosen) +
                    "group by e.userID, e.nameL, e.nameF, e.nameM, b.watersourcetypeID, c.name, d.name order by "
                    "e.nameL, e.nameF, e.nameM, e.userID, c.name, d.name;")
                       .c_str());
}

// The usage projection done by the database: the year's orders of each source
// type and category (own holdings, and leases under the leased holding's),
// each in the window of its start (windows as long as the range, from the
// projection year's first day), summed per window; then per source type and
// category the mean of the windows' averages per day, the smallest, mean and
// largest window total.
CString projectionsSql(CTime from, CTime to) {
    const int weekDay = std::atoi(QuillardApp.getProfileString("WaterWeekDay", "1"));
    const quillard::ProjectionWindow year = quillard::projectionYear(CTime::GetCurrentTime().GetYear(), weekDay);
    const std::string days = std::to_string(quillard::calendarDays(from, to));
    const std::string first = year.start.Format("%Y-%m-%d").str(), last = year.end.Format("%Y-%m-%d 23:59:59").str();
    const std::string dated = "a.strt_dt <= '" + last + "' and a.end_dt >= '" + first +
                              " 00:00:00' and ( a.inventoryID < 0 or a.inventoryID is null ) ";
    return CString(("with o as ( select b.watersourcetypeID as st, b.watersharecategoryID as cat, a.waterorderID, "
                    "a.waterOrder as amount, a.strt_dt from WaterOrder a, WaterTypeUser b where " +
                    dated +
                    "and a.userID > 0 and b.watertypeuserID = a.userID union select h.watersourcetypeID, "
                    "h.watersharecategoryID, a.waterorderID, a.waterOrder, a.strt_dt from WaterOrder a, WaterLease "
                    "g, WaterTypeUser h where " +
                    dated +
                    "and a.waterleaseID > 0 and g.waterleaseID = a.waterleaseID and h.watertypeuserID = "
                    "g.watertypeuserID ), w as ( select st, cat, max( 0, cast( ( julianday( substr( strt_dt, 1, 10 ) "
                    ") - julianday( '" +
                    first + "' ) ) / " + days +
                    " as integer ) ) as k, sum( amount ) as total from o group by st, cat, k having sum( amount ) > 0 "
                    ") select st, cat, avg( total / " +
                    days + " ), min( total ), avg( total ), max( total ) from w group by st, cat order by st, cat;")
                       .c_str());
}

// Every holder's figures of each source type the holder lists show, summed
// by the database: own shares and inventory, extra inventories and the
// active leases by the source type they count for, taken and given.
constexpr const char* kHolderFiguresSql =
    "with o as ( select b.userID as u, b.watersourcetypeID as st, sum( case when b.waterShares > 0 and not exists ( "
    "select 1 from watercertificateinventory f where f.watertypeuserID = b.watertypeuserID and f.bValid <> 1 ) then "
    "b.waterShares end ) as sh, sum( b.waterAcreFt ) as inv from WaterTypeUser b group by 1, 2 ), x as ( select "
    "k.userID as u, k.watersourcetypeID as st, sum( i.inventory ) as ex from Inventory i, WaterTypeUser k where "
    "k.watertypeuserID = i.watertypeuserID group by 1, 2 ), li as ( select g.userID as u, case when "
    "g.watersourcetypeID > 0 then g.watersourcetypeID else h.watersourcetypeID end as st, sum( case when "
    "g.waterShares > 0 then g.waterShares else 0 end ) as sh, sum( g.waterAcreFt ) as inv from WaterLease g left join "
    "WaterTypeUser h on h.watertypeuserID = g.watertypeuserID where g.bValid = 1 group by 1, 2 ), lo as ( select "
    "h.userID as u, h.watersourcetypeID as st, sum( g.waterShares ) as sh from WaterLease g, WaterTypeUser h where "
    "g.bValid = 1 and h.watertypeuserID = g.watertypeuserID group by 1, 2 ) select o.u, o.st, o.sh, o.inv, x.ex, "
    "li.sh, li.inv, lo.sh from o left join x on x.u = o.u and x.st = o.st left join li on li.u = o.u and li.st = o.st "
    "left join lo on lo.u = o.u and lo.st = o.st;";

// `sql` with `placeholder` read as `columns`; "" without it.
std::string replaced(const std::string& sql, const char* placeholder, const std::string& columns) {
    const size_t at = sql.find(placeholder);
    return at == std::string::npos ? std::string()
                                   : sql.substr(0, at) + columns + sql.substr(at + std::strlen(placeholder));
}

// The statement of a dated report built in code.
template <class Record>
std::string datedStatement(LONG id, CTime from, CTime to) {
    Record range;
    range.from = from;
    range.to = to;
    bookpageSQLReport page;
    return page.reportStatement(id, &range).str();
}

// A report of the Reports page done by the database: its own statement (the rows)
// and the figures its lines show (the holders' figures; the names of gates
// and holders; the certificates' holders, sources, types and categories).
std::string listSql(const std::string& kind, CTime from, CTime to, LONG sourceTypes) {
    bookpageSQLReport page;
    namespace id = quillard::reportid;
    if (kind == "user-inventory")
        return std::string(quillard::reportFile(id::MasterUserInventory)->text) + " " + kHolderFiguresSql;
    if (kind == "share-lease" || kind == "inventory" || kind == "primary-share")
        return page.reportStatement(kind == "inventory"     ? id::SourceTypeInventory
                                    : kind == "share-lease" ? id::SourceTypeShares
                                                            : id::SourceTypePrimaryShares,
                                    sourceTypeChain(from, to, sourceTypes).get())
                   .str() +
               " " + kHolderFiguresSql;
    if (kind == "gate-orders") {
        _ReportIDGateOrder range;
        range.from = from;
        range.to = to;
        // The report's select with the gate's and the holder's names in the place of its placeholders.
        const std::string sql = page.reportStatement(id::GateOrders, &range).str();
        const size_t placeholders = sql.find("e.addr_ln_2 as Gate, e.addr_ln_2 as Name");
        if (placeholders == std::string::npos) return std::string();
        return sql.substr(0, placeholders) +
               "( select name from WaterGate g where g.watergateID = a.watergateID ), ( select n.nameL || ', ' || "
               "n.nameF || ' ' || coalesce( n.nameM, '' ) from users n where n.userID = e.userID )" +
               sql.substr(placeholders + std::strlen("e.addr_ln_2 as Gate, e.addr_ln_2 as Name"));
    }
    // The order lists with the names their placeholders stand for.
    if (kind == "source-type-user-orders" || kind == "source-user-orders")
        return replaced(datedStatement<_ReportIDUserOrderTotalsSource>(
                            kind == "source-user-orders" ? id::SourceUserOrders : id::SourceTypeUserOrders, from, to),
                        "e.addr_ln_1 as Source, e.addr_ln_1 as Name", "c.name, d.name, e.nameL, e.nameF, e.nameM");
    if (kind == "order-itemized")
        return replaced(datedStatement<_ReportIDOrderItemized>(id::UserOrdersItemized, from, to), "e.addr_ln_2 as Gate",
                        "( select name from WaterGate g where g.watergateID = a.watergateID )");
    if (kind == "scheduled-orders" || kind == "chrono-sched-orders")
        return replaced(datedStatement<_ReportIDSchedule>(
                            kind == "scheduled-orders" ? id::OrderSchedules : id::ChronologicalSchedules, from, to),
                        "a.addr_ln_1 as Name, a.addr_ln_1 as Source", "a.nameL, a.nameF, a.nameM");
    // The balances, each holding's holder, category and inventory, and each
    // extra inventory's reason, amount and the side a transfer made it for.
    if (kind == "order-balances")
        return datedStatement<_ReportIDOrderBalance>(id::OrderBalances, from, to) +
               " select a.watertypeuserID, a.userID, a.waterAcreFt, k.name, k.abbrv from WaterTypeUser a left join "
               "WaterShareCategory k on k.watersharecategoryID = a.watersharecategoryID; select i.inventoryID, "
               "i.Reason, i.inventory, t.watertypeuserIDto, t.waterleaseIDto from Inventory i left join "
               "waterinventorytransfer t on t.inventoryID = i.inventoryID;";
    // The User Reports page's usage lists and its leases' certificates with
    // the names and source texts their placeholders stand for; the usage
    // labels by their own select.
    constexpr std::pair<const char*, LONG> kUsage[] = {{"primary-used", id::HoldingsUsage},
                                                       {"primary-unused", id::HoldingsNoUsage},
                                                       {"lease-used", id::LeasesUsage},
                                                       {"lease-unused", id::LeasesNoUsage},
                                                       {"primary-used-labels", id::HoldingsUsageLabels},
                                                       {"primary-unused-labels", id::HoldingsNoUsageLabels},
                                                       {"lease-used-labels", id::LeasesUsageLabels},
                                                       {"lease-unused-labels", id::LeasesNoUsageLabels},
                                                       {"certificates-leases", id::LeaseCertificates}};
    for (const auto& [usageKind, usageId] : kUsage) {
        if (kind != usageKind) continue;
        kestraneCDatabase none;
        _ReportIDUser everyone;
        everyone.userID = -1;
        const std::string sql = bookpageSQLReportUser::reportStatement(none, usageId, -1, &everyone).str();
        const auto category = [](const char* holding) {
            return std::string(
                       ", ( select coalesce( k.abbrv, k.name ) from WaterShareCategory k where "
                       "k.watersharecategoryID = ") +
                   holding + ".watersharecategoryID )";
        };
        if (usageId == id::HoldingsUsage || usageId == id::HoldingsNoUsage)
            return replaced(sql, "b.addr_ln_1 as Name, b.addr_ln_1 as Source",
                            "b.nameL, b.nameF, b.nameM, d.name, e.name" + category("a"));
        if (usageId == id::LeaseCertificates)
            return replaced(sql, "b.addr_ln_1 as Name", "b.nameL, b.nameF, b.nameM" + category("a"));
        if (usageId == id::LeasesUsage || usageId == id::LeasesNoUsage)
            return replaced(replaced(sql, "c.addr_ln_1 as Name", "c.nameL, c.nameF, c.nameM"), "c.addr_ln_1 as Source",
                            "e.name, f.name" + category("b"));
        return sql;
    }
    // The Meter Reports page's readings and balances over every meter by
    // their own selects, each balance's disbursed total by a sum beside it.
    constexpr std::pair<const char*, LONG> kMeter[] = {{"meter-reading", id::MeterReadings},
                                                       {"meter-range-reading", id::MeterReadingsDated},
                                                       {"meter-balance", id::MeterBalance},
                                                       {"meter-range-balance", id::MeterBalanceDated}};
    for (const auto& [meterKind, meterId] : kMeter) {
        if (kind != meterKind) continue;
        kestraneCDatabase none;
        _ReportIDMeter range;
        range.gateID = -1;
        range.from = from;
        range.to = to;
        const std::string sql = bookpageSQLReportMeter::meterStatement(none, meterId, &range).str();
        if (meterId == id::MeterReadings || meterId == id::MeterReadingsDated) return sql;
        // The marker (NULL in the report's select, the block writes it) as the
        // meter again, and each reading's disbursed total by a sum beside it.
        const std::string type = meterId == id::MeterBalance ? "_____" : "Type";
        return replaced(replaced(sql, ("null as " + type).c_str(), "c.name as " + type),
                        "a.waterUoMvolume as Disbursed",
                        "( select sum( o.waterOrder ) from WaterMeterOrder m, WaterOrder o where m.watermeterreadID = "
                        "a.watermeterreadID and o.waterorderID = m.waterorderID )");
    }
    // The SQL-file lists; the labels with each holder's "In Care Of" link.
    if (kind == "category") return quillard::reportFile(id::UsersCategory)->text;
    if (kind == "labels")
        return std::string(quillard::reportFile(id::MailingLabels)->text) +
               " select userID, userIDCO from usersCO order by userCOID;";
    if (kind != "certificates") return std::string();
    return "select a.watercertificateID, b.nameL, b.nameF, b.nameM, a.certificateName, s.name, t.name, coalesce( "
           "k.abbrv, k.name ), a.amtShares, a.dtTo from watercertificate a join users b on b.userID = a.userIDTo left "
           "join WaterSource s on s.watersourceID = a.watersourceID left join WaterType t on t.waterTypeID = "
           "a.watertypeID left join WaterShareCategory k on k.watersharecategoryID = a.watersharecategoryID order by "
           "b.nameL, b.nameF, b.nameM, a.userIDTo, a.certificateName, a.dtTo, a.userIDFrom;";
}

}  // namespace

int main(int argc, char** argv) {
    if (argc == 2 && std::strcmp(argv[1], "--list") == 0) {
        for (const ListReport& r : kListReports) std::puts(r.kind);
        return 0;
    }
    SYSTEMTIME from{}, to{};
    const std::string kind = argc >= 5 ? argv[4] : "orders";
    const LONG holder = argc >= 6 ? std::atol(argv[5]) : 0;
    const bool sqlOnly = argc >= 2 && std::strcmp(argv[1], "--sql") == 0;
    const bool known = kind == "orders" || kind == "orders-as-user" || kind == "projections" || listReport(kind) ||
                       (kind == "year-stat" && holder > 0 && !sqlOnly);
    if (argc < 4 || argc > 6 || !dayOf(argv[2], &from) || !dayOf(argv[3], &to) || !known) {
        std::fprintf(stderr,
                     "usage: %s <database file or connect string> | --sql  <from yyyy-mm-dd> <to yyyy-mm-dd> "
                     "[orders | orders-as-user | projections | year-stat <holder> | user-inventory | share-lease | "
                     "inventory | gate-orders | certificates | ... (kListReports)]\n",
                     argv[0]);
        return 2;
    }
    plat::clock::settleZone();
    if (std::strcmp(argv[1], "--sql") == 0) {
        const CTime first(from.wYear, from.wMonth, from.wDay, 0, 0, 0), last(to.wYear, to.wMonth, to.wDay, 23, 59, 59);
        if (kind == "orders-as-user") return std::puts(ordersAsUserSql(first, last, holder).GetString()) < 0;
        if (kind == "projections") return std::puts(projectionsSql(first, last).GetString()) < 0;
        if (listReport(kind)) {
            const std::string sql = listSql(kind, first, last, holder);
            if (sql.empty()) std::fprintf(stderr, "no select for %s\n", kind.c_str());
            return sql.empty() ? 2 : std::puts(sql.c_str()) < 0;
        }
        _ReportIDOrderWeekUsers range;
        range.from = first;
        range.to = last;
        bookpageSQLReport page;
        return std::puts(page.reportStatement(100, &range).GetString()) < 0;
    }
    kdb::registerSchema();
    const std::string given = argv[1];
    const std::string connectStr =
        given.find('=') != std::string::npos ? given : "Driver=SQLite3;Database=" + given + ";";
    QuillardApp.writeProfileString("ConnectStr", connectStr.c_str());
    QuillardApp.writeProfileString("ScaleOrders", "0");
    // The report SQL files, as kestrane40 installs them at its start.
    quillard::installReportFiles(nullptr);
    size_t shown = 0;
    CWnd frame;
    frame.CreateEx(0, "#32770", "Kestrane", WS_POPUP | WS_VISIBLE, CRect(0, 0, 1120, 760), nullptr, 0);
    {
        LONG result = 0;
        quillardbook data(&frame, 1, &result);
        LONG hr = S_OK;
        quillardReport report(&frame, 501, &data, &hr);
        auto* page = dynamic_cast<bookpageSQLReport*>(report.m_pPageReport);
        auto* userPage = dynamic_cast<bookpageSQLReportUser*>(report.m_pPageReportUser);
        if (result != 0 || hr != S_OK || !page || !userPage) {
            std::fprintf(stderr, "the books did not open (%d, %d)\n", static_cast<int>(result), static_cast<int>(hr));
            return 1;
        }
        // What the books posted while opening (the Order page's enabling)
        // is done before the run, as it is before anyone clicks.
        for (MSG m; PeekMessage(&m, nullptr, 0, 0, PM_REMOVE);) {
            TranslateMessage(&m);
            DispatchMessage(&m);
        }
        SendMessage(page->startCalendar(), MCM_SETCURSEL, 0, reinterpret_cast<LPARAM>(&from));
        SendMessage(page->endCalendar(), MCM_SETCURSEL, 0, reinterpret_cast<LPARAM>(&to));
        // The User Reports and Meter Reports pages' calendars are made when the page is first shown.
        const ListReport* list = listReport(kind);
        auto* shownPage = dynamic_cast<reportPage*>(kind == "year-stat"          ? report.m_pPageReportUser
                                                    : !list || list->page == 0   ? nullptr
                                                    : list->page == kUserReports ? report.m_pPageReportUser
                                                                                 : report.m_pPageReportMeter);
        if (shownPage) {
            report.bookToPage(kind == "year-stat" ? kUserReports : static_cast<UINT>(list->page));
            SendMessage(shownPage->startCalendar(), MCM_SETCURSEL, 0, reinterpret_cast<LPARAM>(&from));
            SendMessage(shownPage->endCalendar(), MCM_SETCURSEL, 0, reinterpret_cast<LPARAM>(&to));
        }
        // BENCH_VIEW_LIMIT=<characters>: a result view that holds more than
        // its megabyte, to compare whole reports of two builds.
        if (const char* limit = std::getenv("BENCH_VIEW_LIMIT"); limit && report.pPageRslt)
            report.pPageRslt->bookpageSetViewLimit(std::atoi(limit));
        if (kind == "orders-as-user") CheckDlgButton(page->window(), bookpageSQLReport::kAsUser, BST_CHECKED);
        // The run's start marked in a server's statement log: bench/run-district runs the statements
        // logged after it again in psql.
        plat::db::Pool::checkout(connectStr).connection().execute(kRunStarts);
        SetTimer(frame.m_hWnd, 1, 5, &Pauses::tick);
        // What the process holds as the run starts; its peak from here is the run's.
        benchfigures::resetPeak();
        const long heldAtStart = benchfigures::peakKb();
        const double cpu = cpuSeconds();
        Pauses::start();
        const auto wall = std::chrono::steady_clock::now();
        LONG ran = E_FAIL;
        if (kind == "orders") {
            ran = page->ReportWaterSourceTypeCreate(page->window(), kUserOrders);
        } else if (kind == "orders-as-user") {
            ran = page->ReportWaterOrderCreate(page->window(), kSourceTypes);
        } else if (kind == "projections") {
            ran = page->ReportProjectionsCreate(page->window(), kProjections);
        } else if (list) {
            if (list->button == bookpageSQLReport::kPrimaryThreshold) {
                // Its button asks for the percentage in a box first: the box's own 10.
                _ReportIDThreshold threshold;
                threshold.threshold = 10.0;
                ran = page->bookpageReportExecReport(quillard::reportid::InventoryThreshold, &threshold);
            } else {
                // A click on the button: the page runs the report as it does for a person.
                SendMessage(shownPage ? shownPage->window() : page->window(), WM_COMMAND,
                            MAKEWPARAM(list->button, BN_CLICKED), 0);
                ran = S_OK;
            }
        } else {
            ran = userPage->ReportUserCreate(userPage->window(), holder, kYearStatCode);
        }
        if (ran != S_OK) {
            std::fprintf(stderr, "the report did not run\n");
            return 1;
        }
        Pauses::note();
        KillTimer(frame.m_hWnd, 1);
        std::fprintf(stderr, "the run: %.4f s CPU, %.4f s wall, longest pause %.1f ms\n", cpuSeconds() - cpu,
                     std::chrono::duration<double>(std::chrono::steady_clock::now() - wall).count(), Pauses::longestMs);
        std::fprintf(stderr, "the run's memory: %ld KB held at its start, peak %ld KB\n", heldAtStart,
                     benchfigures::peakKb());
        CString text;
        if (report.pPageRslt && report.pPageRslt->pRichEdit)
            report.pPageRslt->pRichEdit->GetRichEditCtrl().GetWindowText(text);
        shown = static_cast<size_t>(text.GetLength());
        // BENCH_REPORT_TEXT=<file>: the text shown, to compare two builds' reports.
        if (const char* file = std::getenv("BENCH_REPORT_TEXT"))
            if (std::FILE* out = std::fopen(file, "wb")) {
                std::fwrite(text.GetString(), 1, shown, out);
                std::fclose(out);
            }
    }
    frame.DestroyWindow();
    std::printf("%zu characters\n", shown);
    return shown > 0 ? 0 : 1;
}
