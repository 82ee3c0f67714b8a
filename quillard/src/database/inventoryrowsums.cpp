// The water ordered against the inventories of one source type and share
// category, each sum with a second figure of the inventory side: holdings,
// leases, extra-inventory rows and the rows transfers made.
//
// Each member is one select of two sums over one join, one row per order:
// the second figure counts a holding, lease or row once for every order
// drawn on it (a holding of 30 with three orders adds 90).
#include <cstdlib>
#include <string>
#include <vector>

#include "detail.h"

using namespace quillard::detail;

namespace {

// Which inventory rows a member takes: those a transfer made, the others, or
// (no inventory row in the join) any.
enum class Rows { Any, NotTransfer, Transfer };

// The select of a member: its two sums and tables, where `joins`, for the
// source type and category of the holdings `pair` (a category of 0 or less
// matches only rows with that id).
CString statement(const char* sumsFrom, const char* joins, const char* pair, LONG watersourcetypeID,
                  LONG watersharecategoryID, Rows rows) {
    const CString alias(pair);
    CString sql = CString(sumsFrom) + " where " + joins + " and " +
                  withNumber((alias + ".watersourcetypeID = ").GetString(), watersourcetypeID) + " and " +
                  withNumber((alias + ".watersharecategoryID = ").GetString(), watersharecategoryID);
    if (rows != Rows::Any)
        sql += CString(rows == Rows::Transfer ? " and a.Reason like '%" : " and a.Reason not like '%") +
               kTransferReason + "%' ";
    return sql;
}

// Runs a member's select; the first sum is the result, the second is added
// to *second when given. NULL sums count nothing; 0.0 when nothing ran.
double sums(const CString& connect, const CString& sql, double* second) {
    if (connect.IsEmpty()) return 0.0;
    std::vector<Cells> rows;
    if (queryRows(connect, sql, &rows) != S_OK || rows.empty() || rows.front().size() < 2) return 0.0;
    const Cells& c = rows.front();
    if (second) *second += cellNumber(c, 1).value_or(0.0);
    return cellNumber(c, 0).value_or(0.0);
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
    return sums(m_strConnect,
                statement("select sum( a.waterOrder ), sum( b.waterAcreFt ) from WaterOrder a, watertypeuser b",
                          "b.watertypeuserID = a.userID", "b", watersourcetypeID, watersharecategoryID, Rows::Any),
                inventory);
}

double kestraneCDatabase::GetWaterSourceTypeCatOrdersWL(LONG watersourcetypeID, LONG watersharecategoryID,
                                                        double* inventory) {
    return sums(m_strConnect,
                statement("select sum( a.waterOrder ), sum( b.waterAcreFt ) "
                          "from WaterOrder a, waterlease b, watertypeuser c",
                          "b.waterleaseID = a.waterleaseID and c.watertypeuserID = b.watertypeuserID", "c",
                          watersourcetypeID, watersharecategoryID, Rows::Any),
                inventory);
}

double kestraneCDatabase::GetWaterSourceTypeCatOrdersI(LONG watersourcetypeID, LONG watersharecategoryID,
                                                       double* inventory) {
    return head(*this, &kestraneCDatabase::GetWaterSourceTypeCatOrdersIWTU,
                &kestraneCDatabase::GetWaterSourceTypeCatOrdersIWL, watersourcetypeID, watersharecategoryID, inventory);
}

double kestraneCDatabase::GetWaterSourceTypeCatOrdersIWTU(LONG watersourcetypeID, LONG watersharecategoryID,
                                                          double* inventory) {
    return sums(m_strConnect,
                statement("select sum( c.waterOrder ), sum( b.waterAcreFt ) "
                          "from inventory a, watertypeuser b, waterorder c",
                          "c.inventoryID = a.inventoryID and b.watertypeuserID = a.watertypeuserID", "b",
                          watersourcetypeID, watersharecategoryID, Rows::NotTransfer),
                inventory);
}

double kestraneCDatabase::GetWaterSourceTypeCatOrdersIWL(LONG watersourcetypeID, LONG watersharecategoryID,
                                                         double* inventory) {
    return sums(m_strConnect,
                statement("select sum( c.waterOrder ), sum( b.waterAcreFt ) "
                          "from inventory a, watertypeuser b, waterorder c, waterlease d",
                          "c.inventoryID = a.inventoryID and d.waterleaseID = a.waterleaseID "
                          "and b.watertypeuserID = d.watertypeuserID",
                          "b", watersourcetypeID, watersharecategoryID, Rows::NotTransfer),
                inventory);
}

double kestraneCDatabase::GetWaterSourceTypeCatOrdersIIT(LONG watersourcetypeID, LONG watersharecategoryID,
                                                         double* inventory) {
    return head(*this, &kestraneCDatabase::GetWaterSourceTypeCatOrdersIITWTU,
                &kestraneCDatabase::GetWaterSourceTypeCatOrdersIITWL, watersourcetypeID, watersharecategoryID,
                inventory);
}

double kestraneCDatabase::GetWaterSourceTypeCatOrdersIITWTU(LONG watersourcetypeID, LONG watersharecategoryID,
                                                            double* inventory) {
    return sums(m_strConnect,
                statement("select sum( c.waterOrder ), sum( a.inventory ) "
                          "from inventory a, watertypeuser b, waterorder c, waterinventorytransfer d",
                          "c.inventoryID = a.inventoryID and d.inventoryID = a.inventoryID "
                          "and b.watertypeuserID = a.watertypeuserID",
                          "b", watersourcetypeID, watersharecategoryID, Rows::Transfer),
                inventory);
}

double kestraneCDatabase::GetWaterSourceTypeCatOrdersIITWL(LONG watersourcetypeID, LONG watersharecategoryID,
                                                           double* inventory) {
    return sums(m_strConnect,
                statement("select sum( c.waterOrder ), sum( a.inventory ) "
                          "from inventory a, watertypeuser b, waterorder c, waterinventorytransfer d, waterlease e",
                          "c.inventoryID = a.inventoryID and d.inventoryID = a.inventoryID "
                          "and e.waterleaseID = a.waterleaseID and b.watertypeuserID = e.watertypeuserID",
                          "b", watersourcetypeID, watersharecategoryID, Rows::Transfer),
                inventory);
}
