// A small district for the assessment and billing tests: two source types
// (North Irrigation, South Stock) and categories (Primary, Secondary), users
// by name, holdings, entities, their allocations and the company rows
// (perShare given directly, as the Company Assessments page would have
// written them), individual rows with their bills, order bill rates, order
// bills and their history, orders, leases, extra inventories, transfers,
// rows of the history tables and certificates. Every text goes in through plat::db::quote. An empty district
// (District::kEmpty) has none of the sources, types and categories: its tests
// make their own, with states, cities, addressed users, gates and their
// users, meter readings and the orders made of them, volumes and schedules
// beside them.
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
    struct Empty {};
    static constexpr Empty kEmpty{};
    District(const testsupport::TestDatabase& db, Empty) : db_(db) {}

    // Inserts a row (values as SQL) and gives its key, the largest in the table.
    LONG insert(const std::string& table, const std::string& key, const std::string& columns,
                const std::string& values) const {
        db_.exec("insert into " + table + " (" + columns + ") values (" + values + ")");
        return db_.scalarLong("select max(" + key + ") from " + table);
    }
    LONG state(const std::string& name, const std::string& abbrv) {
        return insert("state", "stateID", "name, abbrv", q(name) + ", " + q(abbrv));
    }
    LONG city(const std::string& name, LONG state) {
        return insert("city", "cityID", "name, stateID", q(name) + ", " + n(state));
    }
    LONG source(const std::string& name) { return insert("WaterSource", "watersourceID", "name", q(name)); }
    // A water type and a source type with their allocations (none: null).
    LONG type(const std::string& name, std::optional<double> allocation = std::nullopt) {
        return insert("WaterType", "waterTypeID", "name, shareAllocation", q(name) + ", " + orNull(allocation));
    }
    LONG sourceType(LONG source, LONG type, std::optional<double> allocation = std::nullopt) {
        return insert("WaterSourceType", "watersourcetypeID", "watersourceID, watertypeID, shareAllocation",
                      n(source) + ", " + n(type) + ", " + orNull(allocation));
    }
    LONG category(const std::string& name, const std::string& abbrv) {
        return insert("WaterShareCategory", "watersharecategoryID", "name, abbrv", q(name) + ", " + q(abbrv));
    }
    // A user; no middle name is null.
    LONG user(const std::string& last, const std::string& first, const std::optional<std::string>& middle = "") {
        return insert("users", "userID", "nameL, nameF, nameM", q(last) + ", " + q(first) + ", " + orNull(middle));
    }
    // A user with an address; a line not given is null.
    struct Address {
        std::optional<std::string> line1, line2;
        std::string zip;
        LONG city = 0, state = 0;
    };
    LONG user(const std::string& last, const std::string& first, const std::string& middle, const Address& at) {
        return insert("users", "userID", "nameL, nameF, nameM, addr_ln_1, addr_ln_2, zip, cityID, stateID",
                      q(last) + ", " + q(first) + ", " + q(middle) + ", " + orNull(at.line1) + ", " + orNull(at.line2) +
                          ", " + q(at.zip) + ", " + n(at.city) + ", " + n(at.state));
    }
    // A holding; what is not given is null.
    struct Holding {
        double shares = 0;
        std::optional<double> units;  // waterAcreFt
        std::optional<LONG> category;
        std::optional<std::string> action;  // ActionCD
        std::optional<std::string> updated;
    };
    LONG holding(LONG user, LONG sourceType, const Holding& h) {
        return insert("WaterTypeUser", "watertypeuserID",
                      "userID, watersourcetypeID, watersharecategoryID, waterShares, waterAcreFt, ActionCD, updt_dt",
                      n(user) + ", " + n(sourceType) + ", " + orNull(h.category) + ", " + d(h.shares) + ", " +
                          orNull(h.units) + ", " + orNull(h.action) + ", " + orNull(h.updated));
    }
    LONG holding(LONG user, int sourceType, int category, double shares) {
        return holding(user, sourceType, Holding{.shares = shares, .category = category});
    }
    // A holding, lease or extra inventory of a certificate; what is not given
    // is null (bValid: 1 valid, 2 its certificate inactive).
    struct CertificateRow {
        std::optional<LONG> certificate, holding, lease, inventory, valid;
    };
    LONG certificateInventory(const CertificateRow& c) {
        return insert("watercertificateinventory", "watercertificateinventoryID",
                      "watercertificateID, watertypeuserID, waterleaseID, inventoryID, bValid",
                      orNull(c.certificate) + ", " + orNull(c.holding) + ", " + orNull(c.lease) + ", " +
                          orNull(c.inventory) + ", " + orNull(c.valid));
    }
    // A holding's row of no certificate, valid or not.
    void certificateInventory(LONG holding, bool valid) {
        certificateInventory(CertificateRow{.holding = holding, .valid = valid ? 1 : 0});
    }
    // A certificate; what is not given is null (times as stored,
    // "YYYY-MM-DD HH:MM:SS").
    struct Certificate {
        std::optional<LONG> holding, lease, inventory;  // watertypeuserID, waterleaseID, inventoryID
        std::optional<LONG> from, to;                   // userIDFrom, userIDTo
        std::optional<std::string> fromDate, toDate;    // dtFrom, dtTo
        std::optional<LONG> type, source, category;     // watertypeID, watersourceID, watersharecategoryID
        std::optional<std::string> name, kind;          // certificateName, certificateType
        std::optional<double> shares, value;            // amtShares, amtVal
        std::optional<LONG> active, splitFrom, combineTo;
    };
    LONG certificate(const Certificate& c) {
        return insert("watercertificate", "watercertificateID",
                      "watertypeuserID, waterleaseID, inventoryID, userIDFrom, userIDTo, dtFrom, dtTo, watertypeID, "
                      "watersourceID, watersharecategoryID, certificateName, certificateType, amtShares, amtVal, "
                      "active, watercertificateIDSplitFrom, watercertificateIDCombineTo",
                      orNull(c.holding) + ", " + orNull(c.lease) + ", " + orNull(c.inventory) + ", " + orNull(c.from) +
                          ", " + orNull(c.to) + ", " + orNull(c.fromDate) + ", " + orNull(c.toDate) + ", " +
                          orNull(c.type) + ", " + orNull(c.source) + ", " + orNull(c.category) + ", " + orNull(c.name) +
                          ", " + orNull(c.kind) + ", " + orNull(c.shares) + ", " + orNull(c.value) + ", " +
                          orNull(c.active) + ", " + orNull(c.splitFrom) + ", " + orNull(c.combineTo));
    }
    // A holding's reference certificate (the Certificate table) of a name.
    LONG referenceCertificate(LONG holding, const std::string& name) {
        return insert("Certificate", "certificateID", "watertypeuserID, name", n(holding) + ", " + q(name));
    }
    // `count` holders "Many, 0" on, each with a holding of `shares` on North
    // Irrigation, Primary and Secondary in turn: a district whose runs last.
    void holders(int count, double shares) {
        const LONG first = db_.scalarLong("select coalesce(max(userID), 0) from users") + 1;
        for (int from = 0; from < count; from += 500) {
            std::string values;
            for (int i = from; i < count && i < from + 500; ++i)
                values += (i > from ? ", ('Many', '" : "('Many', '") + std::to_string(i) + "')";
            db_.exec("insert into users (nameL, nameF) values " + values);
        }
        db_.exec(
            "insert into WaterTypeUser (userID, watersourcetypeID, watersharecategoryID, waterShares) "
            "select userID, 1, 1 + userID % 2, " +
            d(shares) + " from users where userID >= " + n(first));
    }
    // An entity; without a due date, null.
    LONG entity(const std::string& name, double tax, double taxMin = 0.0,
                const std::optional<std::string>& due = std::nullopt) {
        return insert("WaterTax", "watertaxID", "name, tax, taxMin, dateDue",
                      q(name) + ", " + d(tax) + ", " + d(taxMin) + ", " + orNull(due));
    }
    // An allocation of an entity's tax to a source type and category, in percent.
    LONG entityShare(LONG entity, LONG sourceType, LONG category, double percent) {
        return insert("WaterTaxEntity", "watertaxentityID",
                      "watertaxID, watersourcetypeID, watersharecategoryID, taxPercent",
                      n(entity) + ", " + n(sourceType) + ", " + n(category) + ", " + d(percent));
    }
    // An allocation with its company row.
    LONG allocation(LONG entity, int sourceType, int category, double perShare) {
        const LONG id = entityShare(entity, sourceType, category, 50);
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
    // Every holder assessed `amount` on `shares` of `watertaxID`, each
    // assessment billed with `payment` paid: a district's rows at once.
    void assessedEveryHolder(LONG watertaxID, double shares, double amount, double payment = 0.0) {
        db_.exec("insert into WaterAssessmentInd (userID, watertaxID, waterShares, waterAssessment) select userID, " +
                 n(watertaxID) + ", " + d(shares) + ", " + d(amount) + " from users");
        db_.exec(
            "insert into WaterBill (waterassessmentindID, waterbillBalance, waterbillPayment, watertaxID) select "
            "waterassessmentindID, waterAssessment - " +
            d(payment) + ", " + d(payment) +
            ", watertaxID from WaterAssessmentInd where watertaxID = " + n(watertaxID));
    }
    // The assessment row id of a bill.
    LONG assessmentOf(LONG waterbillID) {
        return db_.scalarLong("select waterassessmentindID from WaterBill where waterbillID = " + n(waterbillID));
    }
    // An order bill rate of a source type and category: its price per unit
    // between two amounts.
    struct Rate {
        double perUoM = 1.0;
        double minimum = 0;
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
            (rate.includeExtraInventories ? "1" : "0") + ", " + d(rate.perUoM) + ", " + d(rate.minimum) + ", " +
            d(rate.from) + ", " + d(rate.to) + ", " + q(rate.updated) + ")");
        return db_.scalarLong("select max(orderbillrateID) from OrderBillRate");
    }
    LONG rate(int sourceType, int category, double perUoM = 1.0) {
        return rate(sourceType, category, Rate{.perUoM = perUoM});
    }
    // An order bill (orderbillrateID: a rate, -2 or -3); by default of the
    // first quarter of 2024.
    struct Bill {
        double uom = 0;
        double bill = 0;
        double balance = 0;
        double lastpayment = 0;
        std::optional<std::string> start = "2024-01-01 00:00:00";  // none: null, as are the others
        std::optional<std::string> end = "2024-03-31 00:00:00";
        std::optional<std::string> due = "2024-04-30 00:00:00";
        std::optional<double> pastduePercent = 5;
        std::optional<std::string> paymentMethod = "";
    };
    // A bill of `user` (none: a NULL user id).
    LONG orderBill(std::optional<LONG> user, LONG orderbillrateID, const Bill& b) {
        db_.exec(
            "insert into OrderBill (orderbillrateID, userID, UoM, bill, balance, lastpayment, strt_dt, end_dt, "
            "dateDue, paymentMethod, pastduePrcnt, ActionCD) values (" +
            n(orderbillrateID) + ", " + orNull(user) + ", " + d(b.uom) + ", " + d(b.bill) + ", " + d(b.balance) + ", " +
            d(b.lastpayment) + ", " + orNull(b.start) + ", " + orNull(b.end) + ", " + orNull(b.due) + ", " +
            orNull(b.paymentMethod) + ", " + orNull(b.pastduePercent) + ", 'Creat')");
        return db_.scalarLong("select max(orderbillID) from OrderBill");
    }
    LONG orderBill(LONG user, LONG orderbillrateID, double bill, double balance, double lastpayment = 0.0) {
        return orderBill(user, orderbillrateID, Bill{.bill = bill, .balance = balance, .lastpayment = lastpayment});
    }
    // An inventory transfer of `amount` from one holding to another.
    LONG transfer(LONG fromHolding, LONG toHolding, double amount) {
        return insert("waterInventoryTransfer", "waterinventorytransferID",
                      "watertypeuserID, watertypeuserIDto, watertransferinventory, transfer_dt",
                      n(fromHolding) + ", " + n(toHolding) + ", " + d(amount) + ", '2026-01-05 00:00:00'");
    }
    // A row of a history table (or of the holdings' original allocations)
    // that names the row `id` by its `column`, its other values null.
    void history(const std::string& table, const std::string& column, LONG id) {
        db_.exec("insert into " + table + " (" + column + ") values (" + n(id) + ")");
    }
    // A row of an order bill's history: a payment of 10 in cash.
    void billHistory(LONG orderbillID) {
        db_.exec("insert into OrderBillHist (orderbillID, balance, lastpayment, paymentMethod, ActionCD) values (" +
                 n(orderbillID) + ", 0, 10, 'Cash', 'GChng')");
    }
    // An order on a holding (userID), a lease or an extra inventory; what is
    // not given is null.
    struct Order {
        LONG holding = 0, lease = 0, inventory = 0;
        std::optional<LONG> sourceType;
        std::optional<double> allocation;
        std::optional<LONG> category, gate;
        std::optional<std::string> action;  // ActionCD
    };
    // An order from the first day 00:00:00 to the last 23:59:59 (days as
    // "YYYY-MM-DD").
    LONG order(double uom, const std::string& first, const std::string& last, const Order& o) {
        return insert("WaterOrder", "waterorderID",
                      "userID, watersourcetypeID, waterOrder, strt_dt, end_dt, shareAllocation, waterleaseID, "
                      "inventoryID, watersharecategoryID, watergateID, ActionCD",
                      n(o.holding) + ", " + orNull(o.sourceType) + ", " + d(uom) + ", " + q(first + " 00:00:00") +
                          ", " + q(last + " 23:59:59") + ", " + orNull(o.allocation) + ", " + n(o.lease) + ", " +
                          n(o.inventory) + ", " + orNull(o.category) + ", " + orNull(o.gate) + ", " + orNull(o.action));
    }
    void order(LONG holding, double uom, const std::string& first, const std::string& last, LONG lease = 0,
               LONG inventory = 0) {
        order(uom, first, last, Order{.holding = holding, .lease = lease, .inventory = inventory});
    }
    // A lease of a holding; what is not given is null.
    struct Lease {
        double shares = 10;
        std::optional<double> units;       // waterAcreFt
        std::optional<double> allocation;  // shareAllocation
        std::optional<std::string> start, end;
        bool valid = true;
        std::optional<LONG> sourceType, category;  // its own, or 0 for those of the holding
        std::optional<std::string> action;         // ActionCD
        std::optional<std::string> updated;
        std::optional<std::string> certificate;
    };
    LONG lease(LONG holding, LONG lessee, const Lease& l) {
        return insert("WaterLease", "waterleaseID",
                      "watertypeuserID, userID, waterShares, waterAcreFt, shareAllocation, strt_dt, end_dt, bValid, "
                      "watersourcetypeID, watersharecategoryID, ActionCD, updt_dt, certificate",
                      n(holding) + ", " + n(lessee) + ", " + d(l.shares) + ", " + orNull(l.units) + ", " +
                          orNull(l.allocation) + ", " + orNull(l.start) + ", " + orNull(l.end) + ", " +
                          (l.valid ? "1" : "0") + ", " + orNull(l.sourceType) + ", " + orNull(l.category) + ", " +
                          orNull(l.action) + ", " + orNull(l.updated) + ", " + orNull(l.certificate));
    }
    // A valid lease of 10 shares of a holding; its own source type and
    // category, or 0 for those of the holding.
    LONG lease(LONG holding, LONG lessee, int sourceType = 0, int category = 0) {
        return lease(holding, lessee, Lease{.sourceType = sourceType, .category = category});
    }
    // An extra inventory of a holding or a lease; what is not given is null.
    struct Inventory {
        double amount = 10;  // inventory
        std::optional<LONG> group;
        std::optional<std::string> start, end;
        std::optional<double> allocation;
        std::optional<std::string> updated;
        bool includeLeases = false;
        std::optional<std::string> reason;
        std::optional<LONG> sourceType;
        std::optional<double> shares;
    };
    LONG inventory(LONG holding, LONG lease, const Inventory& i) {
        return insert("Inventory", "inventoryID",
                      "grpID, watertypeuserID, waterleaseID, inventory, strt_dt, end_dt, shareAllocation, updt_dt, "
                      "bIncludeLeases, Reason, watersourcetypeID, waterShares",
                      orNull(i.group) + ", " + n(holding) + ", " + n(lease) + ", " + d(i.amount) + ", " +
                          orNull(i.start) + ", " + orNull(i.end) + ", " + orNull(i.allocation) + ", " +
                          orNull(i.updated) + ", " + (i.includeLeases ? "1" : "0") + ", " + orNull(i.reason) + ", " +
                          orNull(i.sourceType) + ", " + orNull(i.shares));
    }
    // An extra inventory of 10 of a holding or a lease.
    LONG inventory(LONG holding, LONG lease = 0) { return inventory(holding, lease, Inventory{}); }

    // A gate (with this id, or the next); a user's gate.
    LONG gate(const std::string& name, std::optional<LONG> id = std::nullopt) {
        if (!id) return insert("WaterGate", "watergateID", "name", q(name));
        db_.exec("insert into WaterGate (watergateID, name) values (" + n(*id) + ", " + q(name) + ")");
        return *id;
    }
    void gateUser(LONG gate, LONG user) {
        insert("WaterGateUser", "watergateuserID", "watergateID, userID", n(gate) + ", " + n(user));
    }
    // A meter reading of a gate; what is not given is null (times as stored).
    struct Reading {
        std::optional<double> reading, volume;  // watermeterreading, waterUoMvolume
        std::optional<std::string> start, end;
        std::optional<LONG> flags;
        std::optional<std::string> updated;
    };
    LONG reading(LONG gate, const Reading& r) {
        return insert("WaterMeterReadings", "watermeterreadID",
                      "watergateID, watermeterreading, waterUoMvolume, strt_dt, end_dt, flags, updt_dt",
                      n(gate) + ", " + orNull(r.reading) + ", " + orNull(r.volume) + ", " + orNull(r.start) + ", " +
                          orNull(r.end) + ", " + orNull(r.flags) + ", " + orNull(r.updated));
    }
    // The link of an order to the meter reading it was made of; without the
    // time it was written, null.
    LONG meterOrder(LONG order, LONG reading, const std::optional<std::string>& updated = std::nullopt) {
        return insert("WaterMeterOrder", "watermeeterorderID", "waterorderID, watermeterreadID, updt_dt",
                      n(order) + ", " + n(reading) + ", " + orNull(updated));
    }
    // A volume of a source's type at a time ("YYYY-MM-DD HH:MM:SS").
    void volume(LONG source, LONG type, double amount, const std::string& when, const std::string& comment) {
        insert("Volumes", "volumeID", "watersourceID, watertypeID, volume, volume_dt, comment",
               n(source) + ", " + n(type) + ", " + d(amount) + ", " + q(when) + ", " + q(comment));
    }
    // A scheduled window of an order (0 or -1: a daily schedule), not a
    // turn; without the time it was written, null.
    void schedule(LONG order, LONG user, LONG sourceType, LONG category, const std::string& start,
                  const std::string& end, const std::optional<std::string>& updated = std::nullopt) {
        insert("Schedule", "scheduleID",
               "waterorderID, userID, watersourcetypeID, watersharecategoryID, strt_time, end_time, bIsTurn, updt_dt",
               n(order) + ", " + n(user) + ", " + n(sourceType) + ", " + n(category) + ", " + q(start) + ", " + q(end) +
                   ", 0, " + orNull(updated));
    }

    static std::string q(const std::string& text) { return plat::db::quote(text); }
    static std::string n(long value) { return std::to_string(value); }
    static std::string d(double value) {
        char text[64];
        std::snprintf(text, sizeof text, "%.6f", value);
        return text;
    }
    // A value, or null when there is none.
    static std::string orNull(const std::optional<std::string>& text) { return text ? q(*text) : "null"; }
    static std::string orNull(std::optional<LONG> value) { return value ? n(*value) : "null"; }
    static std::string orNull(std::optional<double> value) { return value ? d(*value) : "null"; }

private:
    const testsupport::TestDatabase& db_;
};

}  // namespace quillardtest
