// The columns of the leases, assessments and bills tables, in binding order
// (the order of the table): WaterLease, WaterTax, WaterTaxEntity,
// WaterAssessment, WaterAssessmentInd, WaterBill, OrderBillRate, OrderBill.
// In watertaxID of WaterAssessmentInd and WaterBill, and in orderbillrateID of
// OrderBill, kMinimumRow and kPastDueRow mark the rows that stand for no tax or rate.
#pragma once
#include "quillard/rowmarkers.h"
#include "quillard/tableset.h"

namespace quillard {

// Describes the lease, assessment and billing rows as plain structs, each pairing its members with
// the kFields list that TableSet walks to stamp starting dates, count the columns and exchange a
// row. Data moves in kFields order, so a new column needs both a member and an entry at the
// table's own place; a member without an entry compiles but is not exchanged. Key columns join the
// rows: an individual assessment names a user and a tax, a bill names an individual assessment,
// and an order bill names a user and a rate. The structs hold no logic, so the code filling them
// must keep keys and markers right.
struct WaterLeaseTable {
    LONG waterleaseID;
    LONG watertypeuserID;  // the leased holding
    LONG userID;           // the lessee
    double waterShares;
    double waterAcreFt;  // the lease's inventory
    double shareAllocation;
    CTime strt_dt;
    CTime end_dt;
    CTime updt_dt;
    // A fresh set holds FALSE here, so code that adds a lease has to set this for the row to say
    // it is valid.
    BOOL bValid;
    CString certificate;
    CString ActionCD;
    // A fresh set starts with 0, which is below 1, so a new lease uses the holding's source type
    // until a key is stored; a stored 3 stands on its own.
    LONG watersourcetypeID;  // the holding's applies when below 1
    LONG watersharecategoryID;

    // The bare table name: GetDefaultSQL adds the brackets, so this one opens as [WaterLease].
    static constexpr const char* kTable = "WaterLease";
    // The lease period starts as zero dates while updt_dt reads the clock, so an unfilled period
    // can be told from a real one. WaterOrder differs: its period starts at the current time.
    static constexpr plat::db::Field<WaterLeaseTable> kFields[] = {
        longField("waterleaseID", &WaterLeaseTable::waterleaseID),
        longField("watertypeuserID", &WaterLeaseTable::watertypeuserID),
        longField("userID", &WaterLeaseTable::userID),
        doubleField("waterShares", &WaterLeaseTable::waterShares),
        doubleField("waterAcreFt", &WaterLeaseTable::waterAcreFt),
        doubleField("shareAllocation", &WaterLeaseTable::shareAllocation),
        dateField("strt_dt", &WaterLeaseTable::strt_dt, DateInit::Zero),
        dateField("end_dt", &WaterLeaseTable::end_dt, DateInit::Zero),
        dateField("updt_dt", &WaterLeaseTable::updt_dt, DateInit::Now),
        boolField("bValid", &WaterLeaseTable::bValid),
        textField("certificate", &WaterLeaseTable::certificate),
        textField("ActionCD", &WaterLeaseTable::ActionCD),
        longField("watersourcetypeID", &WaterLeaseTable::watersourcetypeID),
        longField("watersharecategoryID", &WaterLeaseTable::watersharecategoryID),
    };
};

// One assessment.
struct WaterTaxTable {
    LONG watertaxID;
    CString name;
    double tax;
    CString ActionCD;
    CTime updt_dt;
    CTime dateDue;
    double taxMin;

    static constexpr const char* kTable = "WaterTax";
    // Both dates are marked Now, so dateDue starts as the moment the set was constructed. Code
    // adding a tax has to overwrite it to record the real due date.
    static constexpr plat::db::Field<WaterTaxTable> kFields[] = {
        longField("watertaxID", &WaterTaxTable::watertaxID),
        textField("name", &WaterTaxTable::name),
        doubleField("tax", &WaterTaxTable::tax),
        textField("ActionCD", &WaterTaxTable::ActionCD),
        dateField("updt_dt", &WaterTaxTable::updt_dt, DateInit::Now),
        dateField("dateDue", &WaterTaxTable::dateDue, DateInit::Now),
        doubleField("taxMin", &WaterTaxTable::taxMin),
    };
};

// Ties one tax to a source type and a share category with a percentage of its own. The same tax
// can appear in several rows, one for each pairing, so a lookup by watertaxID alone may return
// more than one.
struct WaterTaxEntityTable {
    LONG watertaxentityID;
    LONG watertaxID;
    LONG watersourcetypeID;
    LONG watersharecategoryID;
    double taxPercent;
    CTime updt_dt;
    CString ActionCD;

    static constexpr const char* kTable = "WaterTaxEntity";
    static constexpr plat::db::Field<WaterTaxEntityTable> kFields[] = {
        longField("watertaxentityID", &WaterTaxEntityTable::watertaxentityID),
        longField("watertaxID", &WaterTaxEntityTable::watertaxID),
        longField("watersourcetypeID", &WaterTaxEntityTable::watersourcetypeID),
        longField("watersharecategoryID", &WaterTaxEntityTable::watersharecategoryID),
        doubleField("taxPercent", &WaterTaxEntityTable::taxPercent),
        dateField("updt_dt", &WaterTaxEntityTable::updt_dt, DateInit::Now),
        textField("ActionCD", &WaterTaxEntityTable::ActionCD),
    };
};

// A row speaks of either one tax entity or a whole tax, and bIsGlobal decides which. Read that
// flag before following watertaxentityID to another table.
struct WaterAssessmentTable {
    LONG waterassessmentID;
    // With bIsGlobal FALSE, 7 means row 7 of WaterTaxEntity; with TRUE it means row 7 of WaterTax.
    // Joining without testing the flag would pick up an unrelated row that happens to have the
    // same number.
    LONG watertaxentityID;  // a WaterTax key in a global row
    double waterShares;
    double perShare;
    CTime updt_dt;
    // Starts FALSE, so a writer of global rows must set it together with the WaterTax key.
    BOOL bIsGlobal;

    static constexpr const char* kTable = "WaterAssessment";
    static constexpr plat::db::Field<WaterAssessmentTable> kFields[] = {
        longField("waterassessmentID", &WaterAssessmentTable::waterassessmentID),
        longField("watertaxentityID", &WaterAssessmentTable::watertaxentityID),
        doubleField("waterShares", &WaterAssessmentTable::waterShares),
        doubleField("perShare", &WaterAssessmentTable::perShare),
        dateField("updt_dt", &WaterAssessmentTable::updt_dt, DateInit::Now),
        boolField("bIsGlobal", &WaterAssessmentTable::bIsGlobal),
    };
};

// One user's amount under one tax, minimum or past-due charge. Its key is what a WaterBill row
// stores to find the user, since the bill has no userID column.
struct WaterAssessmentIndTable {
    LONG waterassessmentindID;
    LONG userID;
    double waterShares;
    double waterAssessment;
    // Test for the two markers before looking this up in WaterTax: they stand for no tax, so an
    // inner join on this column finds no tax name for those rows and would drop them from a list.
    LONG watertaxID;  // or kMinimumRow, kPastDueRow
    CTime updt_dt;

    static constexpr const char* kTable = "WaterAssessmentInd";
    static constexpr plat::db::Field<WaterAssessmentIndTable> kFields[] = {
        longField("waterassessmentindID", &WaterAssessmentIndTable::waterassessmentindID),
        longField("userID", &WaterAssessmentIndTable::userID),
        doubleField("waterShares", &WaterAssessmentIndTable::waterShares),
        doubleField("waterAssessment", &WaterAssessmentIndTable::waterAssessment),
        longField("watertaxID", &WaterAssessmentIndTable::watertaxID),
        dateField("updt_dt", &WaterAssessmentIndTable::updt_dt, DateInit::Now),
    };
};

// A bill for an individual assessment, with its balance and payment kept as separate stored
// amounts. Nothing in the struct recomputes one from the other, so code that records a payment has
// to bring both to the values it wants saved.
struct WaterBillTable {
    LONG waterbillID;
    LONG waterassessmentindID;
    double waterbillBalance;
    double waterbillPayment;
    CTime updt_dt;
    // Held here as well as in the individual assessment, so the two copies must be written alike
    // for a bill and its assessment to agree on what is being charged.
    LONG watertaxID;  // or kMinimumRow, kPastDueRow
    CString ActionCD;
    CTime dateDue;
    CString paymentMethod;
    double pastduePrcnt;

    static constexpr const char* kTable = "WaterBill";
    // The entries follow the table, not a common layout: ActionCD sits seventh here but last in
    // OrderBill. Copying a run of entries from one list to the other would bind columns in the
    // wrong order.
    static constexpr plat::db::Field<WaterBillTable> kFields[] = {
        longField("waterbillID", &WaterBillTable::waterbillID),
        longField("waterassessmentindID", &WaterBillTable::waterassessmentindID),
        doubleField("waterbillBalance", &WaterBillTable::waterbillBalance),
        doubleField("waterbillPayment", &WaterBillTable::waterbillPayment),
        dateField("updt_dt", &WaterBillTable::updt_dt, DateInit::Now),
        longField("watertaxID", &WaterBillTable::watertaxID),
        textField("ActionCD", &WaterBillTable::ActionCD),
        dateField("dateDue", &WaterBillTable::dateDue, DateInit::Now),
        textField("paymentMethod", &WaterBillTable::paymentMethod),
        doubleField("pastduePrcnt", &WaterBillTable::pastduePrcnt),
    };
};

// A rate for ordered water, chosen by source type and share category. It has no ActionCD and no
// name, so a page has to build its label from the keys and figures.
struct OrderBillRateTable {
    LONG orderbillrateID;
    LONG watersourcetypeID;
    LONG watersharecategoryID;
    // This flag and the next start FALSE, so a new rate leaves out leases and extra inventories
    // until each is asked for.
    BOOL bIncludeLeases;
    BOOL bIncludeExtraInventories;
    double sharebillrate;
    double sharebillrateMin;
    // Both ends of the range start at 0.0, so a new rate spans nothing until UoMRateEnd is filled
    // in.
    double UoMRateStart;
    double UoMRateEnd;
    CTime updt_dt;

    static constexpr const char* kTable = "OrderBillRate";
    static constexpr plat::db::Field<OrderBillRateTable> kFields[] = {
        longField("orderbillrateID", &OrderBillRateTable::orderbillrateID),
        longField("watersourcetypeID", &OrderBillRateTable::watersourcetypeID),
        longField("watersharecategoryID", &OrderBillRateTable::watersharecategoryID),
        boolField("bIncludeLeases", &OrderBillRateTable::bIncludeLeases),
        boolField("bIncludeExtraInventories", &OrderBillRateTable::bIncludeExtraInventories),
        doubleField("sharebillrate", &OrderBillRateTable::sharebillrate),
        doubleField("sharebillrateMin", &OrderBillRateTable::sharebillrateMin),
        doubleField("UoMRateStart", &OrderBillRateTable::UoMRateStart),
        doubleField("UoMRateEnd", &OrderBillRateTable::UoMRateEnd),
        dateField("updt_dt", &OrderBillRateTable::updt_dt, DateInit::Now),
    };
};

// A user's bill for ordered water. Unlike WaterBill it names the user directly and carries its own
// period, so it can be listed by user without passing through an assessment.
struct OrderBillTable {
    LONG orderbillID;
    // A fresh set holds 0 here; store a real rate key or one of the markers before adding the row,
    // and check for the markers before reading OrderBillRate.
    LONG orderbillrateID;  // or kMinimumRow, kPastDueRow
    LONG userID;
    double UoM;
    double bill;
    double balance;
    double lastpayment;
    // The period starts as zero dates, while dateDue starts at the current time, so the two kinds
    // need different tests for not yet filled in.
    CTime strt_dt;
    CTime end_dt;
    CTime updt_dt;
    CTime dateDue;
    CString paymentMethod;
    double pastduePrcnt;
    CString ActionCD;

    static constexpr const char* kTable = "OrderBill";
    static constexpr plat::db::Field<OrderBillTable> kFields[] = {
        longField("orderbillID", &OrderBillTable::orderbillID),
        longField("orderbillrateID", &OrderBillTable::orderbillrateID),
        longField("userID", &OrderBillTable::userID),
        doubleField("UoM", &OrderBillTable::UoM),
        doubleField("bill", &OrderBillTable::bill),
        doubleField("balance", &OrderBillTable::balance),
        doubleField("lastpayment", &OrderBillTable::lastpayment),
        dateField("strt_dt", &OrderBillTable::strt_dt, DateInit::Zero),
        dateField("end_dt", &OrderBillTable::end_dt, DateInit::Zero),
        dateField("updt_dt", &OrderBillTable::updt_dt, DateInit::Now),
        dateField("dateDue", &OrderBillTable::dateDue, DateInit::Now),
        textField("paymentMethod", &OrderBillTable::paymentMethod),
        doubleField("pastduePrcnt", &OrderBillTable::pastduePrcnt),
        textField("ActionCD", &OrderBillTable::ActionCD),
    };
};

}  // namespace quillard
