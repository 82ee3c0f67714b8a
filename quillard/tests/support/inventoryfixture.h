// The database object with a small district for the Inventory row
// operations: source types, categories, users, holdings, leases, Inventory
// rows and orders, each made with plain SQL and its key given back.
#pragma once
#include <sstream>
#include <string>

#include "filltest.h"
#include "platform/sqlrewrite.h"

namespace inventorytest {

class InventoryTest : public quillardtest::FillTest {
protected:
    // One source type with two categories (the second without an
    // abbreviation), a holder with a holding of 10 shares and 30 UoM in the
    // first, and a user to lease to.
    void district() {
        north = sourceType("North Canal", "Irrigation");
        senior = category("Senior", "SR");
        junior = category("Junior", "");
        holder = user("Baker");
        lessee = user("Cole");
        holdingId = holding(holder, north, 10, 30, std::to_string(senior));
    }
    LONG north = 0, senior = 0, junior = 0, holder = 0, lessee = 0, holdingId = 0;

    static std::string q(const std::string& text) { return plat::db::quote(text); }
    static std::string n(long value) { return std::to_string(value); }
    static std::string num(double value) {
        std::ostringstream s;
        s << value;
        return s.str();
    }

    // Inserts a row and gives its key (the table's first column).
    LONG insert(const std::string& table, const std::string& key, const std::string& columns,
                const std::string& values) {
        exec("insert into " + table + " (" + columns + ") values (" + values + ")");
        return id("select max(" + key + ") from " + table);
    }
    // A source type of a new source and a new water type.
    LONG sourceType(const std::string& source, const std::string& type) {
        const LONG s = insert("WaterSource", "watersourceID", "name", q(source));
        const LONG t = insert("WaterType", "waterTypeID", "name", q(type));
        return insert("WaterSourceType", "watersourcetypeID", "watersourceID, watertypeID", n(s) + ", " + n(t));
    }
    LONG category(const std::string& name, const std::string& abbrv) {
        return insert("WaterShareCategory", "watersharecategoryID", "name, abbrv", q(name) + ", " + q(abbrv));
    }
    LONG user(const std::string& last) { return insert("users", "userID", "nameL, nameF", q(last) + ", 'Ann'"); }
    // A holding; a category of 0 or -1 is stored as given, "NULL" as none.
    LONG holding(LONG user, LONG sourceType, double shares, double acreFt, const std::string& category = "0") {
        return insert("WaterTypeUser", "watertypeuserID",
                      "userID, watersourcetypeID, waterShares, waterAcreFt, watersharecategoryID",
                      n(user) + ", " + n(sourceType) + ", " + num(shares) + ", " + num(acreFt) + ", " + category);
    }
    // A valid lease of a holding's shares to a lessee, drawn on the holding's
    // source type unless it names one of its own.
    LONG lease(LONG holding, LONG lessee, double shares, double acreFt, LONG sourceType = -1, LONG category = -1) {
        return insert("WaterLease", "waterleaseID",
                      "watertypeuserID, userID, waterShares, waterAcreFt, shareAllocation, strt_dt, end_dt, bValid, "
                      "watersourcetypeID, watersharecategoryID",
                      n(holding) + ", " + n(lessee) + ", " + num(shares) + ", " + num(acreFt) +
                          ", 1.5, '2026-01-01 00:00:00', '2026-12-31 23:59:59', 1, " + n(sourceType) + ", " +
                          n(category));
    }
    // An Inventory row of a holding (lease -1) or of a lease (holding -1).
    LONG row(LONG grp, LONG holding, LONG lease, double inventory, const std::string& reason = "Spring run",
             double shares = 10, const std::string& start = "'2026-04-01 00:00:00'",
             const std::string& end = "'2026-09-30 23:59:59'") {
        return insert("Inventory", "inventoryID",
                      "grpID, watertypeuserID, waterleaseID, inventory, strt_dt, end_dt, shareAllocation, updt_dt, "
                      "bIncludeLeases, Reason, watersourcetypeID, waterShares",
                      n(grp) + ", " + n(holding) + ", " + n(lease) + ", " + num(inventory) + ", " + start + ", " + end +
                          ", 1.25, '2026-01-07 09:00:00', 1, " + q(reason) + ", -1, " + num(shares));
    }
    // An order of `amount` drawn on a holding's own water, a lease or an
    // Inventory row (the other two -1).
    LONG order(double amount, LONG holding, LONG lease, LONG inventory) {
        return insert("WaterOrder", "waterorderID", "userID, waterOrder, waterleaseID, inventoryID, strt_dt, end_dt",
                      n(holding) + ", " + num(amount) + ", " + n(lease) + ", " + n(inventory) +
                          ", '2026-05-01 00:00:00', '2026-05-03 23:59:59'");
    }
};

}  // namespace inventorytest
