// SQLProjectUsage: the orders one window of the usage projection counts.
#include <algorithm>
#include <cstdlib>

#include "brastow/booknumber.h"
#include "brastow/keyvaluepairlist.h"
#include "quillard/kestranecdatabase.h"
#include "quillard/usageprojection.h"

namespace {

using brastow::numberText;

}  // namespace

// Widens the window to whole days, up to 23:59:59 on the last. The day count is at least 1, as the
// average divides by it. The counted list and the running total belong to the caller, who can
// share them between windows.
SQLProjectUsage::SQLProjectUsage(LONG* phr, const char* connect, const char* sql, HWND dlg, UINT ctlID,
                                 kestraneCDatabase* db, int reset, quillardbookReport* writer, LONG watersourcetypeID,
                                 LONG watersharecategoryID, CTime start, CTime end, keyValuePairList* counted,
                                 double* runningTotal)
    : SQLQuery(phr, connect, sql, dlg, ctlID, db, reset),
      pWriter(writer),
      lSourceTypeID(watersourcetypeID),
      lCategoryID(watersharecategoryID),
      tStart(quillard::calendarDayAfter(start, 0, 0, 0, 0)),
      tEnd(quillard::calendarDayAfter(end, 0, 23, 59, 59)),
      lDays(std::max<LONG>(quillard::calendarDays(start, end), 1)),
      pCounted(counted),
      pRunningTotal(runningTotal) {
    // A statement given by the caller wins over the built one.
    strSQL = sql ? CString(sql) : statement(watersourcetypeID, watersharecategoryID, tStart, tEnd);
}

// Selects orders that overlap the window: for 06/08 to 06/14, one from 06/05 to 06/08 is in and
// one starting 06/15 is not. Source type and category are matched through the holding, whose id is
// compared with a.userID, or through the holding behind a lease. Orders with an inventoryID of 0
// or more are left out.
CString SQLProjectUsage::statement(LONG watersourcetypeID, LONG watersharecategoryID, CTime start, CTime end) {
    const CString type = numberText(watersourcetypeID), category = numberText(watersharecategoryID);
    return "select a.waterorderID from WaterOrder a where a.strt_dt <= CDate( '" + end.Format("%m/%d/%Y 23:59:59") +
           "' ) and a.end_dt >= CDate( '" + start.Format("%m/%d/%Y 00:00:00") +
           "' ) and ( ( a.userID > 0 and a.userID in ( select b.watertypeuserID from watertypeuser b where "
           "b.watertypeuserID = a.userID and b.watersourcetypeID = " +
           type + " and b.watersharecategoryID = " + category +
           " ) ) or ( a.waterleaseID > 0 and a.waterleaseID in ( select c.waterleaseID from waterlease c, "
           "watertypeuser d where c.waterleaseID = a.waterleaseID and d.watertypeuserID = c.watertypeuserID and "
           "d.watersourcetypeID = " +
           type + " and d.watersharecategoryID = " + category +
           " ) ) ) and ( ( a.inventoryID < 0 ) or a.inventoryID is null ) order by a.strt_dt, a.end_dt;";
}

// Takes the order id from column 0 as text and adds that order's whole amount, even when it only
// partly overlaps the window.
LONG SQLProjectUsage::MfcSQLOutput(char*, STR_BINDING* binding, LONG*, LONG column, void*) {
    if (column != 0 || !binding || binding->lIndicator == STR_BINDING_NULL_DATA || !binding->pBuffer) return 0;
    const LONG orderID = static_cast<LONG>(std::atol(binding->pBuffer));
    if (!pDatabase || orderID <= 0) return 0;
    double amount = 0.0;  // an order that cannot be read counts as nothing
    CTime from, to;
    pDatabase->OrderGet(orderID, nullptr, nullptr, &amount, &from, &to, /*shareAllocation=*/nullptr,
                        /*watergateID=*/nullptr, /*waterleaseID=*/nullptr, /*watersharecategoryID=*/nullptr,
                        /*inventoryID=*/nullptr);
    if (pCounted) {
        // An order reaching into two windows counts in the first alone; here it leaves before any
        // total, minimum or maximum changes.
        if (pCounted->GetItLongDouble(orderID) != keyValuePairList::NoDouble) return 0;  // an earlier window's
        pCounted->SetItLongDouble(orderID, amount);
    }
    if (pRunningTotal) *pRunningTotal += amount;
    dTotal += amount;
    // Per day of the window, not per order: 70 over 7 days gives 10.
    dAvgPerDay = dTotal / static_cast<double>(lDays);
    if (amount < dMinimum) dMinimum = amount;
    if (amount > dMaximum) dMaximum = amount;
    return 0;
}
