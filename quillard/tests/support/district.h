// A small district for the assessment and billing tests: two source types
// (North Irrigation, South Stock) and categories (Primary, Secondary), users
// by name, holdings, entities, their allocations and the company rows
// (perShare given directly, as the Company Assessments page would have
// written them), individual rows with their bills, order bill rates, order
// bills and their history, orders, leases and extra inventories. Every text
// goes in through plat::db::quote.
#pragma once
#include <cstdio>
#include <optional>
#include <string>

#include "platform/sqlrewrite.h"
#include "testsupport/testdatabase.h"

namespace quillardtest {

class District {
public:
    explicit District(const testsupport::TestDatabase& db) : db_(db) {
        db_.exec("insert into WaterSource (name) values ('North'), ('South')");
        db_.exec("insert into WaterType (name, shareAllocation) values ('Irrigation', 1), ('Stock', 1)");
        db_.exec("insert into WaterSourceType (watersourceID, watertypeID) values (1, 1), (2, 2)");
        db_.exec("insert into WaterShareCategory (name, abbrv) values ('Primary', 'PR'), ('Secondary', 'SE')");
    }
    LONG user(const std::string& last, const std::string& first, const std::string& middle = "") {
        db_.exec("insert into users (nameL, nameF, nameM) values (" + q(last) + ", " + q(first) + ", " + q(middle) +
                 ")");
        return db_.scalarLong("select max(userID) from users");
    }
    LONG holding(LONG user, int sourceType, int category, double shares) {
        db_.exec("insert into WaterTypeUser (userID, watersourcetypeID, watersharecategoryID, waterShares) values (" +
                 n(user) + ", " + n(sourceType) + ", " + n(category) + ", " + d(shares) + ")");
        return db_.scalarLong("select max(watertypeuserID) from WaterTypeUser");
    }
    void certificateInventory(LONG holding, bool valid) {
        db_.exec("insert into watercertificateinventory (watertypeuserID, bValid) values (" + n(holding) + ", " +
                 (valid ? "1" : "0") + ")");
    }
    LONG entity(const std::string& name, double tax, double taxMin = 0.0) {
        db_.exec("insert into WaterTax (name, tax, taxMin) values (" + q(name) + ", " + d(tax) + ", " + d(taxMin) +
                 ")");
        return db_.scalarLong("select max(watertaxID) from WaterTax");
    }
    // An allocation with its company row.
    LONG allocation(LONG entity, int sourceType, int category, double perShare) {
        db_.exec(
            "insert into WaterTaxEntity (watertaxID, watersourcetypeID, watersharecategoryID, taxPercent) "
            "values (" +
            n(entity) + ", " + n(sourceType) + ", " + n(category) + ", 50)");
        const LONG id = db_.scalarLong("select max(watertaxentityID) from WaterTaxEntity");
        db_.exec("insert into WaterAssessment (watertaxentityID, waterShares, perShare, bIsGlobal, updt_dt) values (" +
                 n(id) + ", 0, " + d(perShare) + ", 0, '2026-01-02 08:00:00')");
        return id;
    }
    // The company row of an entity without allocations.
    void global(LONG entity, double perShare) {
        db_.exec("insert into WaterAssessment (watertaxentityID, waterShares, perShare, bIsGlobal, updt_dt) values (" +
                 n(entity) + ", 0, " + d(perShare) + ", 1, '2026-01-02 08:00:00')");
    }

    // An individual assessment row (watertaxID: an entity, -2 or -3) with
    // its bill; the bill's id.
    LONG assessed(LONG user, LONG watertaxID, double shares, double amount, double balance, double payment = 0.0,
                  const std::string& due = "2024-03-31 00:00:00") {
        db_.exec("insert into WaterAssessmentInd (userID, watertaxID, waterShares, waterAssessment) values (" +
                 n(user) + ", " + n(watertaxID) + ", " + d(shares) + ", " + d(amount) + ")");
        const LONG row = db_.scalarLong("select max(waterassessmentindID) from WaterAssessmentInd");
        db_.exec(
            "insert into WaterBill (waterassessmentindID, waterbillBalance, waterbillPayment, watertaxID, "
            "ActionCD, dateDue, paymentMethod, pastduePrcnt) values (" +
            n(row) + ", " + d(balance) + ", " + d(payment) + ", " + n(watertaxID) + ", 'Creat', " + q(due) +
            ", '', 10)");
        return db_.scalarLong("select max(waterbillID) from WaterBill");
    }
    // The assessment row id of a bill.
    LONG assessmentOf(LONG waterbillID) {
        return db_.scalarLong("select waterassessmentindID from WaterBill where waterbillID = " + n(waterbillID));
    }
    // An order bill rate of a source type and category: its price per unit
    // between two amounts.
    struct Rate {
        double perUoM = 1.0;
        double from = 0;
        double to = 1000;
        bool includeLeases = true;
        bool includeExtraInventories = true;
        std::string updated = "2024-01-01 00:00:00";
    };
    LONG rate(int sourceType, int category, const Rate& rate) {
        db_.exec(
            "insert into OrderBillRate (watersourcetypeID, watersharecategoryID, bIncludeLeases, "
            "bIncludeExtraInventories, sharebillrate, sharebillrateMin, UoMRateStart, UoMRateEnd, updt_dt) "
            "values (" +
            n(sourceType) + ", " + n(category) + ", " + (rate.includeLeases ? "1" : "0") + ", " +
            (rate.includeExtraInventories ? "1" : "0") + ", " + d(rate.perUoM) + ", 0, " + d(rate.from) + ", " +
            d(rate.to) + ", " + q(rate.updated) + ")");
        return db_.scalarLong("select max(orderbillrateID) from OrderBillRate");
    }
    LONG rate(int sourceType, int category, double perUoM = 1.0) {
        return rate(sourceType, category, Rate{.perUoM = perUoM});
    }
    // An order bill (orderbillrateID: a rate, -2 or -3); by default of the
    // first quarter of 2024.
    struct Bill {
        double bill = 0;
        double balance = 0;
        double lastpayment = 0;
        std::string start = "2024-01-01 00:00:00";
        std::string end = "2024-03-31 00:00:00";
        std::string due = "2024-04-30 00:00:00";
        double pastduePercent = 5;
        std::optional<std::string> paymentMethod = "";  // none: null
    };
    LONG orderBill(LONG user, LONG orderbillrateID, const Bill& b) {
        db_.exec(
            "insert into OrderBill (orderbillrateID, userID, UoM, bill, balance, lastpayment, strt_dt, end_dt, "
            "dateDue, paymentMethod, pastduePrcnt, ActionCD) values (" +
            n(orderbillrateID) + ", " + n(user) + ", 0, " + d(b.bill) + ", " + d(b.balance) + ", " + d(b.lastpayment) +
            ", " + q(b.start) + ", " + q(b.end) + ", " + q(b.due) + ", " +
            (b.paymentMethod ? q(*b.paymentMethod) : std::string("null")) + ", " + d(b.pastduePercent) + ", 'Creat')");
        return db_.scalarLong("select max(orderbillID) from OrderBill");
    }
    LONG orderBill(LONG user, LONG orderbillrateID, double bill, double balance, double lastpayment = 0.0) {
        return orderBill(user, orderbillrateID, Bill{.bill = bill, .balance = balance, .lastpayment = lastpayment});
    }
    // A row of an order bill's history: a payment of 10 in cash.
    void billHistory(LONG orderbillID) {
        db_.exec("insert into OrderBillHist (orderbillID, balance, lastpayment, paymentMethod, ActionCD) values (" +
                 n(orderbillID) + ", 0, 10, 'Cash', 'GChng')");
    }
    // An order on a holding (or 0 with a lease or an extra inventory), from
    // the first day 00:00:00 to the last 23:59:59 (days as "YYYY-MM-DD").
    void order(LONG holding, double uom, const std::string& first, const std::string& last, LONG lease = 0,
               LONG inventory = 0) {
        db_.exec("insert into WaterOrder (userID, waterOrder, strt_dt, end_dt, waterleaseID, inventoryID) values (" +
                 n(holding) + ", " + d(uom) + ", " + q(first + " 00:00:00") + ", " + q(last + " 23:59:59") + ", " +
                 n(lease) + ", " + n(inventory) + ")");
    }
    // A valid lease of 10 shares of a holding; its own source type and
    // category, or 0 for those of the holding.
    LONG lease(LONG holding, LONG lessee, int sourceType = 0, int category = 0) {
        db_.exec(
            "insert into WaterLease (watertypeuserID, userID, waterShares, bValid, watersourcetypeID, "
            "watersharecategoryID) values (" +
            n(holding) + ", " + n(lessee) + ", 10, 1, " + n(sourceType) + ", " + n(category) + ")");
        return db_.scalarLong("select max(waterleaseID) from WaterLease");
    }
    // An extra inventory of 10 of a holding or a lease.
    LONG inventory(LONG holding, LONG lease = 0) {
        db_.exec("insert into Inventory (watertypeuserID, waterleaseID, inventory) values (" + n(holding) + ", " +
                 n(lease) + ", 10)");
        return db_.scalarLong("select max(inventoryID) from Inventory");
    }

    static std::string q(const std::string& text) { return plat::db::quote(text); }
    static std::string n(long value) { return std::to_string(value); }
    static std::string d(double value) {
        char text[64];
        std::snprintf(text, sizeof text, "%.6f", value);
        return text;
    }

private:
    const testsupport::TestDatabase& db_;
};

}  // namespace quillardtest
