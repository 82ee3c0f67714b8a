// The water ordered against the inventories of one source type and share
// category, each sum with a second figure of the inventory side: holdings,
// leases, extra-inventory rows and the rows transfers made.
//
// Each member is one select of two sums: the orders joined to the inventory
// side, and the inventory side itself, each holding, lease or row once and
// only when an order draws on it (a join of both would count the side once
// per order).
#include <cstdlib>
#include <string>
#include <vector>

#include "detail.h"

using namespace quillard::detail;

namespace {


// The source type and category of the holdings `b`; a category of 0 or less
// is the holdings without one.
CString pairCondition(const char* b, LONG watersourcetypeID, LONG watersharecategoryID) {
    const CString alias(b);
    CString sql = withNumber((alias + ".watersourcetypeID = ").GetString(), watersourcetypeID);
    if (watersharecategoryID > 0)
        sql += withNumber((" and " + alias + ".watersharecategoryID = ").GetString(), watersharecategoryID);
    else
        sql += " and ( " + alias + ".watersharecategoryID is null or " + alias + ".watersharecategoryID <= 0 )";
    return sql;
}

// Rows made by a transfer (`is`), or the others.
CString reason(bool is) {
    return CString(is ? " and a.Reason like '%" : " and a.Reason not like '%") + kTransferReason + "%' ";
}

CString transferExists() {
    return " and exists ( select d.waterinventorytransferID from waterinventorytransfer d "
           "where d.inventoryID = a.inventoryID ) ";
}

// Runs the two sums; the first is the result, the second is added to
// *second when given. NULL sums count nothing; 0.0 when nothing ran.
double sums(const CString& connect, const CString& orders, const CString& side, double* second) {
    if (connect.IsEmpty()) return 0.0;
    std::vector<Cells> rows;
    if (queryRows(connect, "select ( " + orders + " ), ( " + side + " )", &rows) != S_OK || rows.empty() ||
        rows.front().size() < 2)
        return 0.0;
    const Cells& c = rows.front();
    if (c[1] && second) *second += std::atof(c[1]->c_str());
    return c[0] ? std::atof(c[0]->c_str()) : 0.0;
}

// The extra-inventory or transfer rows `a` of the holdings `b` of the pair,
// reached through a lease `e` of the holding when `viaLease`.
CString rowsOf(bool viaLease, const CString& pair, bool transfer) {
    CString sql = viaLease ? CString(
                                 "inventory a, waterlease e, watertypeuser b "
                                 "where e.waterleaseID = a.waterleaseID "
                                 "and b.watertypeuserID = e.watertypeuserID and ")
                           : CString("inventory a, watertypeuser b where b.watertypeuserID = a.watertypeuserID and ");
    sql += pair + reason(transfer);
    if (transfer) sql += transferExists();
    return sql;
}

// Orders drawn on extra-inventory rows (transfer rows with `transfer`); the
// second figure is the rows' holdings' water, or with `transfer` the rows'
// own inventory.
double inventoryMember(const CString& connect, LONG watersourcetypeID, LONG watersharecategoryID, bool viaLease,
                       bool transfer, double* second) {
    const CString pair = pairCondition("b", watersourcetypeID, watersharecategoryID);
    const CString orders = "select sum( c.waterOrder ) from waterorder c, " + rowsOf(viaLease, pair, transfer) +
                           " and c.inventoryID = a.inventoryID";
    const CString drawn = " exists ( select c.waterorderID from waterorder c where c.inventoryID = a.inventoryID )";
    CString side;
    if (transfer) {
        side = "select sum( a.inventory ) from " + rowsOf(viaLease, pair, true) + " and" + drawn;
    } else {
        // Each holding once, however many of its rows are drawn on.
        const CString holdings = viaLease ? CString(" and e.watertypeuserID = h.watertypeuserID")
                                          : CString(" and a.watertypeuserID = h.watertypeuserID");
        side = "select sum( h.waterAcreFt ) from watertypeuser h where " +
               pairCondition("h", watersourcetypeID, watersharecategoryID) + " and exists ( select a.inventoryID from " +
               rowsOf(viaLease, pair, false) + holdings + " and" + drawn + " )";
    }
    return sums(connect, orders, side, second);
}

// A head: its two members, both adding to the caller's figure; 0.0 for a
// source type not above 0.
using Member = double (kestraneCDatabase::*)(LONG, LONG, double*);
double head(kestraneCDatabase& d, Member first, Member second, LONG watersourcetypeID, LONG watersharecategoryID,
            double* inventory) {
    if (watersourcetypeID <= 0) return 0.0;
    const double sum = (d.*first)(watersourcetypeID, watersharecategoryID, inventory);
    return sum + (d.*second)(watersourcetypeID, watersharecategoryID, inventory);
}

}  // namespace

double kestraneCDatabase::GetWaterSourceTypeCatOrders(LONG watersourcetypeID, LONG watersharecategoryID,
                                                      double* inventory) {
    return head(*this, &kestraneCDatabase::GetWaterSourceTypeCatOrdersWTU,
                &kestraneCDatabase::GetWaterSourceTypeCatOrdersWL, watersourcetypeID, watersharecategoryID, inventory);
}

double kestraneCDatabase::GetWaterSourceTypeCatOrdersWTU(LONG watersourcetypeID, LONG watersharecategoryID,
                                                         double* inventory) {
    // An order on a holding's own water carries the holding in its userID.
    const CString pair = pairCondition("b", watersourcetypeID, watersharecategoryID);
    return sums(m_strConnect,
                "select sum( a.waterOrder ) from WaterOrder a, watertypeuser b "
                "where b.watertypeuserID = a.userID and " +
                    pair,
                "select sum( b.waterAcreFt ) from watertypeuser b where " + pair +
                    " and exists ( select a.waterorderID from WaterOrder a where a.userID = b.watertypeuserID )",
                inventory);
}

double kestraneCDatabase::GetWaterSourceTypeCatOrdersWL(LONG watersourcetypeID, LONG watersharecategoryID,
                                                        double* inventory) {
    const CString pair = pairCondition("c", watersourcetypeID, watersharecategoryID);
    return sums(m_strConnect,
                "select sum( a.waterOrder ) from WaterOrder a, waterlease b, watertypeuser c "
                "where b.waterleaseID = a.waterleaseID and c.watertypeuserID = b.watertypeuserID and " +
                    pair,
                "select sum( b.waterAcreFt ) from waterlease b, watertypeuser c "
                "where c.watertypeuserID = b.watertypeuserID and " +
                    pair +
                    " and exists ( select a.waterorderID from WaterOrder a where a.waterleaseID = b.waterleaseID )",
                inventory);
}

double kestraneCDatabase::GetWaterSourceTypeCatOrdersI(LONG watersourcetypeID, LONG watersharecategoryID,
                                                       double* inventory) {
    return head(*this, &kestraneCDatabase::GetWaterSourceTypeCatOrdersIWTU,
                &kestraneCDatabase::GetWaterSourceTypeCatOrdersIWL, watersourcetypeID, watersharecategoryID, inventory);
}

double kestraneCDatabase::GetWaterSourceTypeCatOrdersIWTU(LONG watersourcetypeID, LONG watersharecategoryID,
                                                          double* inventory) {
    return inventoryMember(m_strConnect, watersourcetypeID, watersharecategoryID, false, false, inventory);
}

double kestraneCDatabase::GetWaterSourceTypeCatOrdersIWL(LONG watersourcetypeID, LONG watersharecategoryID,
                                                         double* inventory) {
    return inventoryMember(m_strConnect, watersourcetypeID, watersharecategoryID, true, false, inventory);
}

double kestraneCDatabase::GetWaterSourceTypeCatOrdersIIT(LONG watersourcetypeID, LONG watersharecategoryID,
                                                         double* inventory) {
    return head(*this, &kestraneCDatabase::GetWaterSourceTypeCatOrdersIITWTU,
                &kestraneCDatabase::GetWaterSourceTypeCatOrdersIITWL, watersourcetypeID, watersharecategoryID,
                inventory);
}

double kestraneCDatabase::GetWaterSourceTypeCatOrdersIITWTU(LONG watersourcetypeID, LONG watersharecategoryID,
                                                            double* inventory) {
    return inventoryMember(m_strConnect, watersourcetypeID, watersharecategoryID, false, true, inventory);
}

double kestraneCDatabase::GetWaterSourceTypeCatOrdersIITWL(LONG watersourcetypeID, LONG watersharecategoryID,
                                                           double* inventory) {
    return inventoryMember(m_strConnect, watersourcetypeID, watersharecategoryID, true, true, inventory);
}
