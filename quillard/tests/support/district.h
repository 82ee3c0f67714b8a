// A small district for the assessment and billing tests: two source types
// (North Irrigation, South Stock) and categories (Primary, Secondary), users
// by name, holdings, entities, their allocations and the company rows
// (perShare given directly, as the Company Assessments page would have
// written them), individual rows with their bills, order bill rates and
// order bills.
#pragma once
#include <cstdio>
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
        db_.exec("insert into users (nameL, nameF, nameM) values (" + q(last) + ", " + q(first) + ", " + q(middle) + ")");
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
        db_.exec("insert into WaterTax (name, tax, taxMin) values (" + q(name) + ", " + d(tax) + ", " + d(taxMin) + ")");
        return db_.scalarLong("select max(watertaxID) from WaterTax");
    }
    // An allocation with its company row.
    LONG allocation(LONG entity, int sourceType, int category, double perShare) {
        db_.exec("insert into WaterTaxEntity (watertaxID, watersourcetypeID, watersharecategoryID, taxPercent) "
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
        db_.exec("insert into WaterBill (waterassessmentindID, waterbillBalance, waterbillPayment, watertaxID, "
                 "ActionCD, dateDue, paymentMethod, pastduePrcnt) values (" +
                 n(row) + ", " + d(balance) + ", " + d(payment) + ", " + n(watertaxID) + ", 'Creat', " + q(due) +
                 ", '', 10)");
        return db_.scalarLong("select max(waterbillID) from WaterBill");
    }
    // The assessment row id of a bill.
    LONG assessmentOf(LONG waterbillID) {
        return db_.scalarLong("select waterassessmentindID from WaterBill where waterbillID = " + n(waterbillID));
    }
    LONG rate(int sourceType, int category, double perUoM = 1.0) {
        db_.exec("insert into OrderBillRate (watersourcetypeID, watersharecategoryID, bIncludeLeases, "
                 "bIncludeExtraInventories, sharebillrate, sharebillrateMin, UoMRateStart, UoMRateEnd, updt_dt) "
                 "values (" +
                 n(sourceType) + ", " + n(category) + ", 1, 1, " + d(perUoM) + ", 0, 0, 1000, '2024-01-01 00:00:00')");
        return db_.scalarLong("select max(orderbillrateID) from OrderBillRate");
    }
    // An order bill of the first quarter of 2024 (orderbillrateID: a rate, -2 or -3).
    LONG orderBill(LONG user, LONG orderbillrateID, double bill, double balance, double lastpayment = 0.0,
                   const std::string& start = "2024-01-01 00:00:00", const std::string& end = "2024-03-31 00:00:00") {
        db_.exec("insert into OrderBill (orderbillrateID, userID, UoM, bill, balance, lastpayment, strt_dt, end_dt, "
                 "dateDue, paymentMethod, pastduePrcnt, ActionCD) values (" +
                 n(orderbillrateID) + ", " + n(user) + ", 0, " + d(bill) + ", " + d(balance) + ", " + d(lastpayment) +
                 ", " + q(start) + ", " + q(end) + ", '2024-04-30 00:00:00', '', 5, 'Creat')");
        return db_.scalarLong("select max(orderbillID) from OrderBill");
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
