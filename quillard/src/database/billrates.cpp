// Order bill rates: per source type and share category, an amount per unit of
// measure within a range of units, with the rate's minimum and whether leased
// water and extra inventories are billed too. Writing and reading a rate, its
// caption, its line in the rates list and the list itself. The guarded delete
// is with the other deletes (deletes.cpp).
#include "billing.h"
#include "brastow/runprogress.h"
#include "fillwalk.h"
#include "platform/clock.h"
#include "quillard/kestranelistorderbillrate.h"

using namespace quillard::detail;
using namespace quillard::billing;

namespace {

// Shared by the reads and the update, so that they address a rate by the same key.
CString rateOf(LONG orderbillrateID) {
    return withNumber("select * from OrderBillRate where orderbillrateID = ", orderbillrateID);
}

// The values of one write, bundled so that insert and update fill the row through the same
// setRate. `entity` is borrowed from the caller and is used only while the write runs.
struct RateValues {
    const _WaterTaxEntityListItem* entity;
    int bIncludeLeases, bIncludeExtraInventories;
    double sharebillrate, sharebillrateMin, UoMRateStart, UoMRateEnd;
};

void setRate(kestraneListOrderBillRate& row, const RateValues& v) {
    // Without an entity the row keeps its source type and category. An update relies on this to
    // change the amounts alone; an insert refuses a null entity beforehand.
    if (v.entity) {
        row.watersourcetypeID = v.entity->watersourcetypeID;
        row.watersharecategoryID = v.entity->watersharecategoryID;
    }
    // Any nonzero flag is stored as 1, so a 5 from the caller becomes 1 and the column holds just
    // 0 or 1.
    row.bIncludeLeases = v.bIncludeLeases ? 1 : 0;
    row.bIncludeExtraInventories = v.bIncludeExtraInventories ? 1 : 0;
    row.sharebillrate = v.sharebillrate;
    row.sharebillrateMin = v.sharebillrateMin;
    row.UoMRateStart = v.UoMRateStart;
    row.UoMRateEnd = v.UoMRateEnd;
    row.updt_dt = CTime::GetCurrentTime();
}

}  // namespace

// Returns 0 or E_FAIL as addRow does; the key of the new row is not handed back.
LONG kestraneCDatabase::OrderBillRateInsert(HWND, _WaterTaxEntityListItem* entity, int bIncludeLeases,
                                            int bIncludeExtraInventories, double sharebillrate, double sharebillrateMin,
                                            double UoMRateStart, double UoMRateEnd) {
    // A new row has no earlier source type and category to keep, so it cannot do without the
    // entity.
    if (!entity) return E_FAIL;
    const RateValues values{entity,       bIncludeLeases, bIncludeExtraInventories, sharebillrate, sharebillrateMin,
                            UoMRateStart, UoMRateEnd};
    // addRow calls the lambda before it returns, which is why capturing the local `values` by
    // reference works.
    const LONG result = addRow<kestraneListOrderBillRate>(
        m_pDatabase, "OrderBillRate", [&](kestraneListOrderBillRate& row) { setRate(row, values); });
    // Reached after a failed write as well as a good one; the result was taken before and is not
    // affected.
    storedPause(1500);
    return result;
}

// Unlike the insert, accepts a null entity, which leaves the rate's source type and category as
// stored. E_UNEXPECTED means that no rate has this id, E_FAIL that the select or the write failed.
LONG kestraneCDatabase::OrderBillRateUpdate(HWND, LONG orderbillrateID, _WaterTaxEntityListItem* entity,
                                            int bIncludeLeases, int bIncludeExtraInventories, double sharebillrate,
                                            double sharebillrateMin, double UoMRateStart, double UoMRateEnd) {
    const RateValues values{entity,       bIncludeLeases, bIncludeExtraInventories, sharebillrate, sharebillrateMin,
                            UoMRateStart, UoMRateEnd};
    const LONG result = changeRow<kestraneListOrderBillRate>(
        m_pDatabase, rateOf(orderbillrateID), [&](kestraneListOrderBillRate& row) { setRate(row, values); });
    storedPause(1500);
    return result;
}

LONG kestraneCDatabase::OrderBillRateGet(HWND, LONG orderbillrateID, _WaterTaxEntityListItem* entity,
                                         int* bIncludeLeases, int* bIncludeExtraInventories, double* sharebillrate,
                                         double* sharebillrateMin, double* UoMRateStart, double* UoMRateEnd) {
    // A missing rate leaves the entity as it was.
    LONG sourceType = entity ? entity->watersourcetypeID : 0, category = entity ? entity->watersharecategoryID : 0;
    // The two ids travel through LONG locals because the entity keeps them as 32-bit integers and
    // the callee writes through LONG pointers. They start with the entity's own values, so when
    // the callee writes nothing, the copy back changes nothing.
    GetOrderBillRate(orderbillrateID, &sourceType, &category, bIncludeLeases, bIncludeExtraInventories, sharebillrate,
                     sharebillrateMin, UoMRateStart, UoMRateEnd, nullptr);
    if (entity) {
        entity->watersourcetypeID = static_cast<int32_t>(sourceType);
        entity->watersharecategoryID = static_cast<int32_t>(category);
    }
    return 0;
}

// Reads one rate into whichever outputs the caller passes; null ones are allowed, as
// OrderBillRateGet shows with `updt_dt`.
LONG kestraneCDatabase::GetOrderBillRate(LONG orderbillrateID, LONG* watersourcetypeID, LONG* watersharecategoryID,
                                         int* bIncludeLeases, int* bIncludeExtraInventories, double* sharebillrate,
                                         double* sharebillrateMin, double* UoMRateStart, double* UoMRateEnd,
                                         CTime* updt_dt) {
    OneRow<kestraneListOrderBillRate> row(m_pDatabase, rateOf(orderbillrateID));
    // The outputs are left untouched and the result is still 0, so a caller that must notice a
    // missing rate has to preset them with values it can recognise.
    if (!row.found) return 0;
    put(watersourcetypeID, row->watersourcetypeID);
    put(watersharecategoryID, row->watersharecategoryID);
    put(bIncludeLeases, static_cast<int>(row->bIncludeLeases));
    put(bIncludeExtraInventories, static_cast<int>(row->bIncludeExtraInventories));
    put(sharebillrate, row->sharebillrate);
    put(sharebillrateMin, row->sharebillrateMin);
    put(UoMRateStart, row->UoMRateStart);
    put(UoMRateEnd, row->UoMRateEnd);
    put(updt_dt, row->updt_dt);
    return 0;
}

// Source type and full category name, joined by a space; an empty string when the rate does not
// exist. The list caption uses the category's abbreviation instead.
CString kestraneCDatabase::OrderBillRateGetName(LONG orderbillrateID) {
    OneRow<kestraneListOrderBillRate> row(m_pDatabase, rateOf(orderbillrateID));
    if (!row.found) return CString();
    return GetWaterSourceType(row->watersourcetypeID, nullptr, nullptr) + " " +
           GetWaterShareCategoryName(row->watersharecategoryID, nullptr);
}

// One list line: amount, range start and range end, three spaces apart, then source type and
// category abbreviation. The digit counts apply to all three numbers alike. Only the caption is
// built here; the ids stay in the record attached to the line.
CString kestraneCDatabase::billrateBuildName(_OrderBillRateListItem* rate, LONG digitsLeft, LONG digitsRight) {
    if (!rate) return CString();
    const int left = static_cast<int>(digitsLeft), right = static_cast<int>(digitsRight);
    CString abbreviation;
    // Called for its second argument: the abbreviation comes back there, and the returned full
    // name is not used.
    GetWaterShareCategoryName(rate->watersharecategoryID, &abbreviation);
    return FormatDecimal(rate->sharebillrate, left, right, 10) + "   " +
           FormatDecimal(rate->UoMRateStart, left, right, 10) + "   " +
           FormatDecimal(rate->UoMRateEnd, left, right, 10) + "   " +
           GetWaterSourceType(rate->watersourcetypeID, nullptr, nullptr) + " " + abbreviation;
}

// Fills the list with the rates of one source type and category. Returns the number of rows read,
// or 0 when there is no connection string or the query fails.
LONG kestraneCDatabase::billrateShowFind(HWND dialog, UINT id, CString, int reset, LONG watersourcetypeID,
                                         LONG watersharecategoryID, LONG digitsLeft, LONG digitsRight) {
    if (m_strConnect.IsEmpty()) return 0;
    if (reset) {
        // The copies go first, as emptying the list would lose the pointers to them. Both steps
        // come before the query, so a failed query after a reset leaves an empty list.
        billrateShowFindItemDataFree(dialog, static_cast<LONG>(id));
        send(dialog, id, LB_RESETCONTENT);
    }
    // The joins supply the names to sort by, and they also filter: a rate whose source type,
    // source or type row is missing does not appear.
    std::vector<Cells> rows;
    const CString sql = withNumber(
                            "select a.orderbillrateID, a.watersourcetypeID, a.watersharecategoryID, "
                            "a.bIncludeLeases, a.bIncludeExtraInventories, a.sharebillrate, a.sharebillrateMin, "
                            "a.UoMRateStart, a.UoMRateEnd, a.updt_dt "
                            "from OrderBillRate a, WaterSourceType b, WaterSource c, WaterType d "
                            "where a.watersourcetypeID = ",
                            watersourcetypeID) +
                        withNumber(" and a.watersharecategoryID = ", watersharecategoryID) +
                        " and b.watersourcetypeID = a.watersourcetypeID and c.watersourceID = b.watersourceID "
                        "and d.waterTypeID = b.watertypeID order by c.name, d.name, a.UoMRateStart, a.UoMRateEnd";
    if (queryRows(m_strConnect, sql, &rows) != S_OK) return 0;
    LONG count = 0;
    for (const Cells& row : rows) {
        // Column numbers follow the order of the select list above, so a column added in the
        // middle shifts all that come after it. A cell without a number becomes 0.
        const auto whole = [&](size_t column) { return static_cast<int32_t>(cellNumber(row, column).value_or(0)); };
        _OrderBillRateListItem rate{};
        rate.orderbillrateID = whole(0);
        rate.watersourcetypeID = whole(1);
        rate.watersharecategoryID = whole(2);
        rate.bIncludeLeases = whole(3);
        rate.bIncludeExtraInventories = whole(4);
        rate.sharebillrate = cellNumber(row, 5).value_or(0.0);
        rate.sharebillrateMin = cellNumber(row, 6).value_or(0.0);
        rate.UoMRateStart = cellNumber(row, 7).value_or(0.0);
        rate.UoMRateEnd = cellNumber(row, 8).value_or(0.0);
        // Counted before the line is inserted, so the result stands for rows, not for lines in the
        // list.
        ++count;
        const CString caption = billrateBuildName(&rate, digitsLeft, digitsRight);
        if (caption.IsEmpty()) continue;
        LONG position = -1;
        // The place is asked for again for each row, because without a reset the list may already
        // hold rates that the new ones must be sorted among.
        if (bookpageOrderBillRateInsertFind(dialog, static_cast<LONG>(id), rate.UoMRateStart, rate.UoMRateEnd,
                                            rate.watersourcetypeID, rate.watersharecategoryID, &position) != 0)
            continue;
        // LB_INSERTSTRING puts the line exactly where asked, even in a list box with the sort
        // style, where LB_ADDSTRING would reorder it.
        const LRESULT at = send(dialog, id, LB_INSERTSTRING, static_cast<WPARAM>(position),
                                reinterpret_cast<LPARAM>(caption.GetString()));
        // A negative result is a list box error, and then there is no line to carry a record.
        // `rate` is a local of this pass, so the line gets a copy.
        if (at >= 0) billrateShowFindItemDataAlloc(dialog, static_cast<LONG>(id), static_cast<LONG>(at), &rate);
    }
    return count;
}
