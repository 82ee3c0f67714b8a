// The "Reports" page's SQL: the select builders of the share, inventory and
// order reports, the selection filter over a chain of selected entries, and
// the statement of each report built in code.
#include <string>

#include "bookpagesqlreport.h"
#include "brastow/booknumber.h"
#include "quillard/dateranges.h"
#include "quillard/reportids.h"
#include "quillard/reportparms.h"
#include "quillard/kestranelistusers.h"

namespace reportid = quillard::reportid;

namespace {

using brastow::numberText;

// A chain's ids as one condition on `column` (which ends with "in ( "):
// " AND col in ( 12 ) ", or " AND ( col in ( 12,14 )  ) " for more than one.
// The inventory reports open with " AND ( " and close with one more ") ".
CString selectionFilter(const char* column, const _ReportIDWaterSourceType* chain, bool inventory) {
    if (!chain) return CString();
    const bool several = chain->next != nullptr;
    CString text = inventory ? " AND ( " : " AND ";
    if (several) text += "( ";
    text += column;
    text += numberText(chain->selectedID);
    for (const _ReportIDWaterSourceType* r = chain->next; r; r = r->next) text += "," + numberText(r->selectedID);
    text += " ) ";
    if (several) text += " ) ";
    if (inventory) text += ") ";
    return text;
}

void put(CString* out, const char* text) {
    if (out) *out = text;
}

constexpr const char* kGroupUser = "group by a.nameL, a.nameF, a.nameM, a.userID, a.addr_ln_2, d.name, e.name ";
constexpr const char* kGroupSource = "group by d.name, e.name, a.nameL, a.nameF, a.nameM, a.userID, a.addr_ln_2 ";
constexpr const char* kOrderUser = "order by " KESTRANE_NAME_ORDER("a.") ", a.userID, a.addr_ln_2, d.name, e.name";
constexpr const char* kOrderSource = "order by d.name, e.name, " KESTRANE_NAME_ORDER("a.") ", a.userID, a.addr_ln_2";

// The clauses of the share and primary share builders (their order-by ends with ";").
void shareClauses(CString* groupBy, CString* orderBy, int asUser) {
    put(groupBy, asUser ? kGroupUser : kGroupSource);
    if (orderBy) *orderBy = CString(asUser ? kOrderUser : kOrderSource) + ";";
}

// ... and of the two inventory builders (no ";"; by source repeats two keys).
void inventoryClauses(CString* groupBy, CString* orderBy, int asUser) {
    put(groupBy, asUser ? kGroupUser : kGroupSource);
    if (orderBy) *orderBy = asUser ? CString(kOrderUser) : CString(kOrderSource) + ", a.userID, a.addr_ln_2";
}

// Reports 7 to 9 and 115 to 117 (columns: reportcolumns.h, sharesasuser and shares).
constexpr const char* kShareListUser =
    "select a.userID, a.nameL, a.nameF, a.nameM, a.addr_ln_2 as Name, d.name as Source, e.name as Type, "
    "sum( b.waterShares ) as Shares ";
constexpr const char* kShareListSource =
    "select a.userID, a.nameL, a.nameF, a.nameM, d.name as Source, e.name as Type, sum( b.waterShares ) as Shares, "
    "a.addr_ln_2 as Name ";
constexpr const char* kShareFrom = "from users a, WaterTypeUser b, WaterSourceType c, WaterSource d, WaterType e ";
constexpr const char* kNoInactiveCertificate =
    "not exists ( select f.watertypeuserID from watercertificateinventory f where f.watertypeuserID = "
    "b.watertypeuserID and f.bValid <> 1 ) ";

// The owners of the orders: each order (waterorderID) with the user and the
// source type it belongs to, by its holding, its lease (by the lease's own
// source type when it names one, else the lessor holding's) or its extra
// inventory's holding or lease; `when` is a date condition on the orders
// (alias a), or empty. Each kind of ownership is one join, so an order's
// owners are found by its keys rather than by trying every user and source
// type; the union lists an owner that an order reaches in several ways once.
// The gate orders go by the lessor holding's source type, whatever the lease
// names; the schedules too, with the holding's share category, and an
// extra inventory counts by its holding or lease only where it names one.
// The holdings' orders (nearly all) are read by a scan: their index on
// userID would fetch nearly every order one by one.
// The schedules' owners (WithCategory) are only those a schedule names: each
// kind starts from the schedules' users, source types and categories and
// reaches the holdings, leases, inventories and orders by their indexes, so
// the cost follows the schedules, not every order of the range.
enum class Owners { ByOwnSourceType, ByLessorHolding, WithCategory };

struct OwnerRows {
    // Each owner row carries the order's own columns too, its user as
    // ownerID (the union's rows stay one per order and owner), so the orders
    // need not be looked up again one by one in the owners' order.
    bool orderColumns = false;
    // `when` covers most orders (a season): the holdings' orders are read by
    // a scan, not fetched one by one by their dates' or gates' index.
    bool scanned = false;
    // The holdings' rows (one per order, distinct already) are joined by
    // UNION ALL after the other kinds, which are made distinct among
    // themselves and leave out an owner the order's holding already gives:
    // no temporary B-tree over every order's row. The rows come in another
    // order, so only a select whose ORDER BY leaves no ties, or none that
    // shows, asks for it.
    bool holdingsApart = false;
};

CString orderOwners(const CString& when, Owners owners, OwnerRows rows = {}) {
    const bool orderColumns = rows.orderColumns, scanned = rows.scanned, holdingsApart = rows.holdingsApart;
    const bool own = owners == Owners::ByOwnSourceType, category = owners == Owners::WithCategory;
    const CString dated = when.IsEmpty() ? CString() : "and " + when;
    CString scan = dated;
    if (scanned) {
        // An expression, not the column, in each comparison: no index serves it.
        scan.Replace("a.strt_dt ", "coalesce( a.strt_dt, a.strt_dt ) ");
        scan.Replace("a.end_dt ", "coalesce( a.end_dt, a.end_dt ) ");
        scan.Replace("a.watergateID ", "+a.watergateID ");
    }
    // One kind: the source type (and category) of holding or lease `st`, the
    // user of `user`, from these tables on this join. The few orders of
    // leases and extra inventories (`few`) are found from the first table by
    // the orders' index on it, not among every order of the dates: CROSS
    // JOIN keeps SQLite to that order. The schedules' owners are reached
    // from the schedules (z) through `fromUser`, the tables in the order
    // that leads from the user to the orders; a holding by its user's index,
    // not by its source type's or category's (`+`), which most holdings share.
    auto kind = [&](const char* st, const char* user, const char* tables, const CString& join, bool few,
                    const char* fromUser) {
        CString text =
            CString("select a.waterorderID, ") +
            (orderColumns
                 ? "a.userID, a.waterleaseID, a.inventoryID, a.strt_dt, a.end_dt, a.waterOrder, a.watergateID, "
                 : "") +
            st + ".watersourcetypeID, " + user + ".userID" + (orderColumns ? " as ownerID" : "");
        if (category) {
            CString chain = fromUser;
            chain.Replace(", ", " cross join ");
            return text + ", " + st + ".watersharecategoryID from ( select distinct userID, watersourcetypeID, " +
                   "watersharecategoryID from Schedule ) z cross join " + chain + " cross join waterOrder a where " +
                   join + "and z.userID = " + user + ".userID and z.watersourcetypeID = +" + st +
                   ".watersourcetypeID and z.watersharecategoryID = +" + st + ".watersharecategoryID " + dated;
        }
        const CString from = tables;
        const int rest = from.Find(", ");
        if (!few) return text + " from waterOrder a, " + tables + " where " + join + scan;
        text += " from " + (rest < 0 ? from : from.Left(rest)) + " cross join waterOrder a" +
                (rest < 0 ? CString() : from.Mid(rest)) + " where " + join + dated;
        if (holdingsApart)
            text += CString(
                        "and not exists ( select z.watertypeuserID from watertypeuser z where a.userID > 0 and "
                        "z.watertypeuserID = a.userID and z.watersourcetypeID = ") +
                    st + ".watersourcetypeID and z.userID = " + user + ".userID ) ";
        return text;
    };
    // g the lease, h its lessor holding; o and q an extra inventory.
    const CString lease = "a.waterleaseID > 0 and g.waterleaseID = a.waterleaseID ";
    const CString inventory = CString("a.inventoryID > 0 and ") + (category ? "o.watertypeuserID > 0 and " : "");
    const CString inventoryLease = CString("a.inventoryID > 0 and ") + (category ? "q.waterleaseID > 0 and " : "") +
                                   "q.inventoryID = a.inventoryID and g.waterleaseID = q.waterleaseID and "
                                   "h.watertypeuserID = g.watertypeuserID ";
    const char* byHolding = own ? "and g.watersourcetypeID <= 0 " : "";
    const char* byOwn = "and g.watersourcetypeID > 0 ";
    const CString holdings =
        kind("f", "f", "watertypeuser f", "+a.userID > 0 and f.watertypeuserID = a.userID ", false, "watertypeuser f");
    CString others =
        kind("h", "g", "waterlease g, watertypeuser h",
             lease + "and h.watertypeuserID = g.watertypeuserID " + byHolding, true, "waterlease g, watertypeuser h");
    if (own) others += "union " + kind("g", "g", "waterlease g", lease + byOwn, true, "waterlease g");
    others += "union " + kind("p", "p", "Inventory o, watertypeuser p",
                              inventory + "o.inventoryID = a.inventoryID and p.watertypeuserID = o.watertypeuserID ",
                              true, "watertypeuser p, Inventory o");
    others += "union " + kind("h", "g", "Inventory q, waterlease g, watertypeuser h", inventoryLease + byHolding, true,
                              "waterlease g, watertypeuser h, Inventory q");
    if (own)
        others += "union " + kind("g", "g", "Inventory q, waterlease g, watertypeuser h", inventoryLease + byOwn, true,
                                  "waterlease g, watertypeuser h, Inventory q");
    // UNION and UNION ALL bind alike, from the left: the others are made
    // distinct before the holdings' rows are added.
    return holdingsApart ? "( " + others + "union all " + holdings + ") " : "( " + holdings + "union " + others + ") ";
}

// The orders (a) with their owners (e) and source types (b, c its source,
// d its type), and the join of the owners that opens the where clause.
CString orderFrom(const CString& when, Owners owners = Owners::ByOwnSourceType, OwnerRows rows = {}) {
    return "from waterOrder a, " + orderOwners(when, owners, rows) +
           "own , watersourcetype b, watersource c, watertype d, users e ";
}
constexpr const char* kOrderOwnership =
    "where a.waterorderID = own.waterorderID and b.watersourcetypeID = own.watersourcetypeID and e.userID = "
    "own.userID and c.watersourceID = b.watersourceID and d.watertypeID = b.watertypeID ";

// The same for a list over most orders, sorted by keys that leave no ties:
// `orders` (a) are the owners' rows carrying the orders' columns, each order
// read once by a scan rather than looked up again in the owners' order.
// `ownersFirst`: those rows are read in turn, each joined by its keys (CROSS
// JOIN keeps SQLite to that order), not found by a temporary index on them.
// `users`: the owners (e), the users table or a select of its columns.
CString everyOrderFrom(const CString& orders, bool ownersFirst, const char* users = "users") {
    const char* join = ownersFirst ? " cross join " : ", ";
    return "from " + orders + "a" + join + "watersourcetype b" + join + "watersource c" + join + "watertype d" + join +
           users + " e ";
}
constexpr const char* kEveryOrderOwnership =
    "where b.watersourcetypeID = a.watersourcetypeID and e.userID = a.ownerID and c.watersourceID = b.watersourceID "
    "and d.watertypeID = b.watertypeID ";

CString dateOverlapA(CTime from, CTime to) { return quillard::GetDateSQLWHEREDateOverlapA(from, to); }

// Reports 118 and 119: the schedules (c) of users (a) beside the orders (b)
// they belong to, the owner's source type and category the schedule's. The
// ownership goes through the lessor holding's source type and category. A
// schedule made for one order is listed with that order only.
CString scheduleSQL(const char* selectList, const char* orderBy, CTime from, CTime to) {
    return CString(selectList) + "from users a, WaterOrder b, " +
           orderOwners(quillard::GetDateSQLWHEREDateOverlapA(from, to), Owners::WithCategory) +
           "own , Schedule c where c.userID = a.userID and b.waterorderID = own.waterorderID and own.userID = a.userID "
           "and own.watersourcetypeID = c.watersourcetypeID and own.watersharecategoryID = c.watersharecategoryID "
           "and ( c.waterorderID is NULL or c.waterorderID <= 0 or c.waterorderID = b.waterorderID ) " +
           orderBy;
}

// Reports 118 and 119 (columns: reportcolumns.h, schedules and chronologicalschedules).
constexpr const char* kSchedule118 =
    "select a.userID, c.scheduleID, c.watersourcetypeID, c.watersharecategoryID, c.waterorderID, b.strt_dt, b.end_dt, "
    "a.addr_ln_1 as Name, a.addr_ln_1 as Source, b.waterOrder as Orders, b.waterOrder as PerDay, c.strt_time as "
    "StartTime, c.end_time as EndTime, b.waterOrder as SchedUoM ";
constexpr const char* kSchedule119 =
    "select a.userID, c.scheduleID, c.watersourcetypeID, c.watersharecategoryID, c.waterorderID, b.strt_dt, b.end_dt, "
    "c.strt_time as StartTime, c.end_time as EndTime, a.addr_ln_1 as Name, a.addr_ln_1 as Source, b.waterOrder as "
    "Orders, b.waterOrder as PerDay, b.waterOrder as SchedUoM ";

constexpr const char* kLeaseSummary =
    "select a.waterleaseID as LeaseID, a.strt_dt as Start, a.end_dt as End, d.nameL as Last, d.nameF as First, "
    "d.nameM as M, c.nameL as PrimLast, c.nameF as PrimFirst, c.nameM as PM, a.waterShares as Shares, a.certificate "
    "as Cert from WaterLease a, WaterTypeUser b, users c, users d where ";
constexpr const char* kLeaseSummaryTail =
    "b.watertypeuserID = a.watertypeuserID and c.userID = b.userID and d.userID = a.userID "
    "order by " KESTRANE_NAME_ORDER("d.") ", d.userID, a.strt_dt, a.end_dt, a.waterShares, a.waterleaseID;";

// The statement of the selection reports 4 to 9, 115 to 117 and 135 to 137.
CString selectionSQL(bookpageSQLReport& page, LONG id, const _ReportIDWaterSourceType* first) {
    if (!first) return CString();
    CString group, order, where;
    const int asUser = first->asUser;
    auto* chain = const_cast<_ReportIDWaterSourceType*>(first);
    switch (id) {
        case reportid::SourceTypeInventory:
            return page.reportInventorySELECT(&group, &order, &where, id, asUser, chain, nullptr, nullptr);
        case reportid::SourceInventory:
            return page.reportInventorySELECT(&group, &order, &where, id, asUser, nullptr, chain, nullptr);
        case reportid::TypeInventory:
            return page.reportInventorySELECT(&group, &order, &where, id, asUser, nullptr, nullptr, chain);
        default:
            break;
    }
    if (reportid::within(id, reportid::SourceTypeShares, reportid::TypeShares) ||
        reportid::within(id, reportid::SourceTypePrimaryShares, reportid::TypePrimaryShares)) {
        static constexpr const char* kColumns[] = {"c.watersourcetypeID in ( ", "d.watersourceID in ( ",
                                                   "e.waterTypeID in ( "};
        const int k = static_cast<int>(id <= reportid::TypeShares ? id - reportid::SourceTypeShares
                                                                  : id - reportid::SourceTypePrimaryShares);
        const CString select = id <= reportid::TypeShares
                                   ? page.reportSharewLeaseSELECT(&group, &order, &where, id, asUser)
                                   : page.reportPrimaryShareSELECT(&group, &order, &where, id, asUser);
        return select + where + selectionFilter(kColumns[k], first, false) + group + order;
    }
    if (reportid::within(id, reportid::SourceTypeOrders, reportid::TypeOrders)) {
        static constexpr const char* kColumns[] = {"b.watersourcetypeID in ( ", "c.watersourceID in ( ",
                                                   "d.waterTypeID in ( "};
        const CString select =
            page.reportOrderSELECT(&group, &order, &where, id, asUser, first->dateRange, first->from, first->to,
                                   selectionFilter(kColumns[id - reportid::SourceTypeOrders], first, false));
        return select + where + group + order + ";";
    }
    return CString();
}

}  // namespace

// ---- the select builders

// Reports 7 to 9: each holder's holdings of a source type, and the holdings
// the holder leases, by the lease's own source type when it names one (above
// 0), else the holding's. The pairs of holder and holding of a source type
// are one table (o) made distinct by UNION, as one condition with an IN over
// the leases and an OR made them: such an OR of a subquery and a join left
// PostgreSQL a nested loop of users, holdings and source types.
constexpr const char* kShareWithLeaseFrom =
    "from users a, ( select m.userID as ownerID, m.watertypeuserID as holdingID, m.watersourcetypeID as "
    "sourcetypeID from WaterTypeUser m union select g.userID, g.watertypeuserID, case when g.watersourcetypeID > 0 "
    "then g.watersourcetypeID when g.watersourcetypeID <= 0 then h.watersourcetypeID end from waterlease g, "
    "WaterTypeUser h where h.watertypeuserID = g.watertypeuserID and g.bValid = 1 ) o, WaterTypeUser b, "
    "WaterSourceType c, WaterSource d, WaterType e ";

CString bookpageSQLReport::reportSharewLeaseSELECT(CString* groupBy, CString* orderBy, CString* where, int,
                                                   int asUser) {
    shareClauses(groupBy, orderBy, asUser);
    CString text = CString(asUser ? kShareListUser : kShareListSource) + kShareWithLeaseFrom;
    if (where)
        text += CString(
                    "where a.userID = o.ownerID and b.watertypeuserID = o.holdingID and c.watersourcetypeID = "
                    "o.sourcetypeID and ") +
                kNoInactiveCertificate + "and d.watersourceID = c.watersourceID and e.waterTypeID = c.watertypeID ";
    return text;
}

// Reports 4 to 6, as the lease-only statement below (columns: reportcolumns.h,
// inventory and inventoryasuser).
CString bookpageSQLReport::reportInventorySELECTWaterTypeUser(CString* groupBy, CString* orderBy, CString* where, int,
                                                              int asUser) {
    inventoryClauses(groupBy, orderBy, asUser);
    CString text = asUser ? "select a.userID, a.nameL, a.nameF, a.nameM, a.addr_ln_2 as Name, d.name as Source, "
                            "e.name as Type, sum( b.waterShares ) as PrimShares, sum( b.waterAcreFt ) as Inventory "
                          : "select a.userID, a.nameL, a.nameF, a.nameM, d.name as Source, e.name as Type, sum( "
                            "b.waterShares ) as PrimShares, sum( b.waterAcreFt ) as Inventory, a.addr_ln_2 as Name ";
    text +=
        "from users a, WaterTypeUser b, watersourcetype c, watersource d, watertype e where b.userID = a.userID "
        "and c.watersourcetypeID = b.watersourcetypeID and d.watersourceID = c.watersourceID and e.watertypeID = "
        "c.watertypeID ";
    if (where) text += CString("and ") + kNoInactiveCertificate;
    return text;
}

CString bookpageSQLReport::reportInventorySELECTLeaseUserOnly(CString* groupBy, CString* orderBy, CString* where, int,
                                                              int asUser) {
    inventoryClauses(groupBy, orderBy, asUser);
    CString text = asUser ? "select a.userID, a.nameL, a.nameF, a.nameM, a.addr_ln_2 as Name, d.name as Source, "
                            "e.name as Type, 0.0 as PrimShares, 0.0 as Inventory "
                          : "select a.userID, a.nameL, a.nameF, a.nameM, d.name as Source, e.name as Type, 0.0 as "
                            "PrimShares, 0.0 as Inventory, a.addr_ln_2 as Name ";
    text +=
        "from users a, WaterTypeUser b, watersourcetype c, watersource d, watertype e, waterlease f where "
        "f.bValid = TRUE and a.userID not in ( select g.userID from watertypeuser g where g.userID = a.userID ) "
        "and f.userID = a.userID and b.watertypeuserID = f.watertypeuserID and ( ( f.watersourcetypeID <= 0 and "
        "c.watersourcetypeID = b.watersourcetypeID )or ( f.watersourcetypeID > 0 and c.watersourcetypeID = "
        "f.watersourcetypeID ) ) and d.watersourceID = c.watersourceID and e.watertypeID = c.watertypeID ";
    if (where)
        text +=
            "and not exists ( select h.watertypeuserID from watercertificateinventory h where h.watertypeuserID = "
            "b.watertypeuserID and h.bValid <> 1 ) ";
    return text;
}

CString bookpageSQLReport::reportPrimaryShareSELECT(CString* groupBy, CString* orderBy, CString* where, int,
                                                    int asUser) {
    shareClauses(groupBy, orderBy, asUser);
    CString text = CString(asUser ? kShareListUser : kShareListSource) + kShareFrom;
    // The holdings are read by a scan (no index serves "+b.watersourcetypeID"):
    // fetched by their source type's index, each cost a page read once they
    // outgrew the page cache; for one source type of twenty the scan costs
    // about what the index did.
    if (where)
        text += CString(
                    "WHERE ( b.userID = a.userID and b.waterShares > 0.0 and c.watersourcetypeID = "
                    "+b.watersourcetypeID  ) and d.watersourceID = c.watersourceID and e.waterTypeID = c.watertypeID "
                    "and ") +
                kNoInactiveCertificate;
    return text;
}

// Reports 135 to 137 (columns: reportcolumns.h, holderorders and holderordersasuser).
// The orders with their owners are one table (a), each order read once. The
// owners' places in the name order (u) and the selected source types' places
// in the order of their source and type names (s) are numbered once, so the
// rows are sorted by two numbers and the order's dates, not by the names on
// every row: the same order, as a user's place follows its names and key, and
// source types of the same names share a place.
CString bookpageSQLReport::reportOrderSELECT(CString*, CString* orderBy, CString* where, int, int asUser, int dateRange,
                                             CTime from, CTime to, const CString& selection) {
    put(orderBy, asUser ? "order by u.place, s.place, a.strt_dt, a.end_dt, a.waterorderID, a.watersourcetypeID"
                        : "order by s.place, u.place, a.strt_dt, a.end_dt, a.waterorderID, a.watersourcetypeID");
    put(where, "where s.watersourcetypeID = a.watersourcetypeID and u.userID = a.ownerID and e.userID = a.ownerID ");
    return CString(asUser ? "select a.userID, a.waterleaseID, a.inventoryID, a.strt_dt, a.end_dt, e.addr_ln_1 as "
                            "Name, e.addr_ln_1 as SourceType, a.waterOrder as Orders, a.waterOrder as PerDay "
                          : "select a.userID, a.waterleaseID, a.inventoryID, a.strt_dt, a.end_dt, e.addr_ln_1 as "
                            "SourceType, a.waterOrder as Orders, a.waterOrder as PerDay, e.addr_ln_1 as Name ") +
           "from " +
           orderOwners(dateRange ? dateOverlapA(from, to) : CString(), Owners::ByOwnSourceType,
                       {.orderColumns = true}) +
           "a cross join ( select b.watersourcetypeID, dense_rank() over ( order by c.name, d.name ) as place from "
           "watersourcetype b, watersource c, watertype d where c.watersourceID = b.watersourceID and d.watertypeID = "
           "b.watertypeID " +
           selection +
           ") s, ( select userID, row_number() over ( order by " KESTRANE_NAME_ORDER("") ", userID ) as place from users ) u, "
           "users e ";
}

CString bookpageSQLReport::reportInventorySELECT(CString* groupBy, CString* orderBy, CString* extra, int kind,
                                                 int asUser, _ReportIDWaterSourceType* sourceTypes,
                                                 _ReportIDWaterSource* sources, _ReportIDWaterType* types) {
    const char* column = sourceTypes ? "c.watersourcetypeID in ( "
                         : sources   ? "d.watersourceID in ( "
                                     : "e.watertypeID in ( ";
    const _ReportIDWaterSourceType* chain = sourceTypes ? sourceTypes : sources ? sources : types;
    if (!chain) return CString();
    CString group, order;
    CString* g = groupBy ? groupBy : &group;
    CString* o = orderBy ? orderBy : &order;
    const CString test = selectionFilter(column, chain, true);
    const CString more = extra ? *extra : CString();
    CString text = reportInventorySELECTWaterTypeUser(g, o, extra, kind, asUser) + more + test + *g + *o + ";" + " ";
    text += reportInventorySELECTLeaseUserOnly(g, o, extra, kind, asUser) + more + test + *g + ";";
    return text;
}

// ---- the statements of the reports built in code

// Report 113, both sections (columns: reportcolumns.h, volumes).
CString bookpageSQLReport::reportVolumeSQL(int section, CTime from, CTime to) {
    const CString bounds = CString("a.volume_dt >= CDate( '") + from.Format("%m/%d/%Y 00:00:00") +
                           "') and a.volume_dt <= CDate( '" + to.Format("%m/%d/%Y 23:59:59") + "') ";
    if (section == 1)
        return "select a.watersourceID as SourceID, a.watertypeID as TypeID, a.volume_dt as DeliverDt, b.Name as "
               "Source, a.comment as Comment, a.volume as Volume, a.volume as Orders, a.volume as Unused, a.volume "
               "as PcntUnused from Volumes a, WaterSource b  where b.watersourceID = a.watersourceID and "
               "a.watertypeID = -1 and " +
               bounds + "order by b.name, a.volume_dt ASC, a.volumeID;";
    return "select a.watersourceID as SourceID, a.watertypeID as TypeID, a.volume_dt as DeliverDt, b.name as Source, "
           "a.comment as Comment, a.volume as Volume, a.volume as Orders, a.volume as Unused, a.volume as PcntUnused "
           "from Volumes a, WaterSource b, WaterType c where b.watersourceID = a.watersourceID and c.watertypeID = "
           "a.watertypeID and " +
           bounds + "order by b.name, c.name, a.volume_dt ASC, a.volumeID;";
}

// The first column carries the certificate's id, holder, source, type and
// category as numbers apart (0 for none), so the report's block names the
// holder and the source without reading the certificate again. A holder's
// certificates come together, also beside a holder of the same name.
CString bookpageSQLReport::certificateList(LONG userID, LONG certificateID) {
    CString sql =
        "select a.watercertificateID || ' ' || a.userIDTo || ' ' || coalesce( a.watersourceID, 0 ) || ' ' || "
        "coalesce( a.watertypeID, 0 ) || ' ' || coalesce( a.watersharecategoryID, 0 ) as watercertificateID, "
        "null as Name, a.certificateName as ID, null as Source, a.amtShares as Shares, a.dtTo as "
        "DateOf from watercertificate a, users b where b.userID = a.userIDTo ";
    if (certificateID > 0)
        sql += "and ( a.watercertificateID = " + numberText(certificateID) + " ) ";
    else if (userID > 0)
        sql += "and ( a.userIDTo = " + numberText(userID) + " ) ";
    return sql +
           "order by " KESTRANE_NAME_ORDER("b.") ", a.userIDTo, a.certificateName, a.dtTo, a.userIDFrom, "
           "a.watercertificateID;";
}

// The columns of 100, 102, 104, 106, 121 to 123, 134, 138 to 140 and 147
// have names in reportcolumns.h (userorders, orderbalances, leasesinventory,
// itemized, sourceorders, gateorders, threshold, certificates,
// certificateinventory, certificateorders, projection).
CString bookpageSQLReport::reportStatement(LONG id, void* parm) {
    switch (id) {
        case reportid::SourceTypeInventory:
        case reportid::SourceInventory:
        case reportid::TypeInventory:
        case reportid::SourceTypeShares:
        case reportid::SourceShares:
        case reportid::TypeShares:
        case reportid::SourceTypePrimaryShares:
        case reportid::SourcePrimaryShares:
        case reportid::TypePrimaryShares:
        case reportid::SourceTypeOrders:
        case reportid::SourceOrders:
        case reportid::TypeOrders:
            return selectionSQL(*this, id, static_cast<const _ReportIDWaterSourceType*>(parm));
        case reportid::UserOrders: {
            const auto* r = static_cast<const _ReportIDOrderWeekUsers*>(parm);
            if (!r) return CString();
            return CString(
                       "select a.userID, a.waterleaseID, a.inventoryID, a.strt_dt, a.end_dt, e.addr_ln_1 as Name, "
                       "e.addr_ln_1 as SourceType, a.waterOrder as Orders, a.waterOrder as PerDay, a.strt_dt as "
                       "Start ") +
                   orderFrom(dateOverlapA(r->from, r->to)) + kOrderOwnership +
                   "order by " KESTRANE_NAME_ORDER("e.") ", e.userID, a.strt_dt, c.name, d.name, a.waterorderID;";
        }
        case reportid::OrderBalances:
            return CString(
                       "select a.userID, a.waterleaseID, a.inventoryID, e.nameL as Last, e.nameF as First, e.nameM "
                       "as M, c.name as Source, d.name as TypeCat, sum( a.waterOrder ) as Orders, sum( a.waterOrder "
                       ") as Inventory ") +
                   // Summed per owner, source type and holding, lease or
                   // inventory first: the names are joined to and sorted
                   // with the sums, not with every order.
                   everyOrderFrom(
                       "( select ownerID, watersourcetypeID, userID, waterleaseID, inventoryID, sum( "
                       "waterOrder ) as waterOrder from " +
                           orderOwners(CString(), Owners::ByOwnSourceType,
                                       {.orderColumns = true, .scanned = true, .holdingsApart = true}) +
                           "o group by ownerID, watersourcetypeID, userID, waterleaseID, inventoryID ) ",
                       false) +
                   kEveryOrderOwnership +
                   // A holder's lines come together, also beside a holder of the same name.
                   "group by e.nameL, e.nameF, e.nameM, e.userID, c.name, d.name, a.userID, a.waterleaseID, "
                   "a.inventoryID order by " KESTRANE_NAME_ORDER("e.") ", e.userID, c.name, d.name, a.userID, "
                   "a.waterleaseID, a.inventoryID;";
        case reportid::LeasesSummary:
            return CString(kLeaseSummary) + kLeaseSummaryTail;
        case reportid::CurrentLeasesSummary:
            return CString(kLeaseSummary) + "a.bValid = 1 and " + kLeaseSummaryTail;
        case reportid::LeasesInventory:
            return "select a.waterleaseID as LeaseID, a.strt_dt as Start, a.end_dt as End, b.nameL as Last, b.nameF as "
                   "First, b.nameM as M, a.waterShares as Shares, a.waterAcreFt as Inventory, a.shareAllocation as "
                   "Alloc, a.certificate as Cert, a.bValid as Valid from WaterLease a, users b where b.userID = "
                   "a.userID order by " KESTRANE_NAME_ORDER("b.") ", b.userID, a.strt_dt, a.end_dt, a.waterleaseID;";
        case reportid::UserOrdersItemized:
            return CString(
                       "select e.nameL as Last, e.nameF as First, e.nameM as M, a.userID, a.waterleaseID as LeaseID, "
                       "a.inventoryID, c.name as Source, a.waterOrder as Orders, a.watergateID, e.addr_ln_2 as Gate, "
                       "a.strt_dt as Start ") +
                   // An order's owners by source type and user: the order
                   // SQLite gave them when the owners' union came sorted.
                   orderFrom(CString(), Owners::ByOwnSourceType, {.holdingsApart = true}) + kOrderOwnership +
                   "order by a.strt_dt, a.end_dt, a.waterorderID, b.watersourcetypeID, e.userID;";
        case reportid::OrderSchedules:
        case reportid::ChronologicalSchedules: {
            const auto* r = static_cast<const _ReportIDSchedule*>(parm);
            if (!r) return CString();
            return id == reportid::OrderSchedules
                       ? scheduleSQL(kSchedule118,
                                     "order by " KESTRANE_NAME_ORDER("a.") ", a.userID, c.watersourcetypeID, "
                                     "c.watersharecategoryID, c.strt_time, c.waterorderID DESC, c.scheduleID, "
                                     "b.waterorderID;",
                                     r->from, r->to)
                       : scheduleSQL(kSchedule119,
                                     "order by c.strt_time, " KESTRANE_NAME_ORDER("a.") ", a.userID, "
                                     "c.watersourcetypeID, c.watersharecategoryID, c.waterorderID DESC, "
                                     "c.scheduleID, b.waterorderID;",
                                     r->from, r->to);
        }
        case reportid::SourceTypeUserOrders:
        case reportid::SourceUserOrders: {
            const auto* r = static_cast<const _ReportIDUserOrderTotalsSource*>(parm);
            if (!r) return CString();
            return CString(
                       "select a.userID, a.waterleaseID, a.inventoryID, a.strt_dt, a.end_dt, e.addr_ln_1 as Source, "
                       "e.addr_ln_1 as Name, a.waterOrder as Orders, a.waterOrder as PerDay ") +
                   orderFrom(dateOverlapA(r->from, r->to)) + kOrderOwnership +
                   // A source (or source type) is one group, also beside
                   // another of the same names; the order's key last.
                   (id == reportid::SourceUserOrders
                        ? "order by c.name, c.watersourceID, " KESTRANE_NAME_ORDER("e.") ", e.userID, a.waterorderID, "
                          "b.watersourcetypeID;"
                        : "order by c.name, d.name, b.watersourcetypeID, " KESTRANE_NAME_ORDER("e.") ", e.userID, "
                          "a.waterorderID;");
        }
        case reportid::GateOrders: {
            const auto* r = static_cast<const _ReportIDGateOrder*>(parm);
            if (!r) return CString();
            // The owners (e) are their place in the name order beside the
            // column the names' cells stand on, found by one small index
            // rather than a row of users and another of places per order.
            // Holders of one name have places of their own (by their ids),
            // so each one's orders at a gate come together.
            return CString(
                       "select a.watergateID, a.userID, a.waterleaseID, a.inventoryID, a.strt_dt, a.end_dt, "
                       "e.addr_ln_2 as Gate, e.addr_ln_2 as Name, a.waterOrder as Orders, a.waterOrder as PerDay, "
                       "e.addr_ln_2 as Delivered ") +
                   everyOrderFrom(
                       orderOwners(dateOverlapA(r->from, r->to) + "and a.watergateID > 0 ", Owners::ByLessorHolding,
                                   {.orderColumns = true, .scanned = true, .holdingsApart = true}),
                       true,
                       "( select userID, addr_ln_2, row_number() over ( order by " KESTRANE_NAME_ORDER("") ", userID ) as "
                       "place from users )") +
                   "cross join ( select watergateID, dense_rank() over ( order by name ) as place from WaterGate ) k " +
                   kEveryOrderOwnership +
                   "and k.watergateID = a.watergateID order by k.place, e.place, a.waterorderID;";
        }
        case reportid::InventoryThreshold:
            return "select a.userID, a.watersourcetypeID, a.watersharecategoryID, a.watertypeuserID, "
                   "e.shareAllocation, a.waterShares, a.waterAcreFt, b.addr_ln_2 as User, b.addr_ln_2  as Source, "
                   "a.waterAcreFt as Inventory100, a.waterAcreFt as Inventory from watertypeuser a, users b, "
                   "watersourcetype c, watersource d, watertype e where b.userID = a.userID and c.watersourcetypeID "
                   "= a.watersourcetypeID and d.watersourceID = c.watersourceID and e.watertypeID = c.watertypeID "
                   "order by a.userID, d.name, a.watertypeuserID;";
        case reportid::Certificates:
            return certificateList(-1, 0);
        case reportid::CertificateInventory:
            return "select b.watercertificateinventoryID, c.addr_ln_2 as Name, a.certificateName as ID, c.addr_ln_2 as "
                   "Source, d.waterShares as Shares, d.waterAcreFt as Inventory from watercertificate a, "
                   "watercertificateinventory b, users c, watertypeuser d where b.watercertificateID = "
                   "a.watercertificateID and b.bValid = " +
                   numberText(1) +
                   " and c.userID = a.userIDTo and d.watertypeuserID = b.watertypeuserID order by "
                   "a.certificateName, " KESTRANE_NAME_ORDER(
                       "c.") ", a.userIDTo, a.dtTo, b.watercertificateinventoryID;";
        case reportid::CertificateOrders:
            return "select b.watercertificateinventoryID, e.waterorderID, c.addr_ln_2 as Name, a.certificateName as "
                   "ID, c.addr_ln_2 as Source, e.waterOrder as Orders, e.strt_dt as Start, e.end_dt as End from "
                   "watercertificate a, watercertificateinventory b, users c, watertypeuser d, waterorder e where "
                   "b.watercertificateID = a.watercertificateID and c.userID = a.userIDTo and d.watertypeuserID = "
                   "b.watertypeuserID and e.userID = d.watertypeuserID order by a.certificateName, " KESTRANE_NAME_ORDER("c.") ", "
                   "a.userIDTo, e.strt_dt, e.end_dt, b.watercertificateinventoryID, e.waterorderID;";
        case reportid::UsageProjection:
            return "select distinct a.watersourcetypeID, a.watersharecategoryID, d.name, c.name as Source, 0.0 as "
                   "AvgUoMPerDay, 0.0 as UoMMinimum, 0.0 as UoMAverage, 0.0 as UoMMaximum from WaterTypeUser a, "
                   "WaterSourceType b, WaterSource c, WaterType d where b.watersourcetypeID = a.watersourcetypeID and "
                   "c.watersourceID = b.watersourceID and d.watertypeID = b.watertypeID order by c.name, d.name, "
                   "a.watersharecategoryID, a.watersourcetypeID;";
        default:
            return CString();
    }
}
