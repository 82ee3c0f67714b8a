// Leases, assessments, bills and the payment histories of bills.
#include "tables_parts.h"

namespace kdb::parts {

// Describes the tables for leases, taxes and bills as plain data and hands them back in a Group,
// columns first and indexes after. A tax row leads to assessments, an assessment of one user leads
// to a WaterBill, and an OrderBill starts from its rate; each bill table has a history table
// pointing back at it. The order of the columns counts, as a fresh database shows them in this
// order. Tables and columns are tied together by name alone.
Group moneyTables() {
    Group g;
    g.tables = {
        {"WaterLease",
         {key("waterleaseID"), lng("watertypeuserID"), lng("userID"), dbl("waterShares"), dbl("waterAcreFt"),
          dbl("shareAllocation"), dt("strt_dt"), dt("end_dt"), dt("updt_dt"), bln("bValid"), txt("certificate"),
          txt("ActionCD"), lng("watersourcetypeID"), lng("watersharecategoryID")}},
        {"WaterTax",
         {key("watertaxID"), txt("name"), dbl("tax"), txt("ActionCD"), dt("updt_dt"), dt("dateDue"), dbl("taxMin")}},
        {"WaterTaxEntity",
         {key("watertaxentityID"), lng("watertaxID"), lng("watersourcetypeID"), lng("watersharecategoryID"),
          dbl("taxPercent"), dt("updt_dt"), txt("ActionCD")}},
        // watertaxentityID holds a WaterTax key in a global row.
        {"WaterAssessment",
         {key("waterassessmentID"), lng("watertaxentityID"), dbl("waterShares"), dbl("perShare"), dt("updt_dt"),
          bln("bIsGlobal")}},
        {"WaterAssessmentInd",
         {key("waterassessmentindID"), lng("userID"), dbl("waterShares"), dbl("waterAssessment"), lng("watertaxID"),
          dt("updt_dt")}},
        {"WaterBill",
         {key("waterbillID"), lng("waterassessmentindID"), dbl("waterbillBalance"), dbl("waterbillPayment"),
          dt("updt_dt"), lng("watertaxID"), txt("ActionCD"), dt("dateDue"), txt("paymentMethod"), dbl("pastduePrcnt")}},
        {"OrderBillRate",
         {key("orderbillrateID"), lng("watersourcetypeID"), lng("watersharecategoryID"), bln("bIncludeLeases"),
          bln("bIncludeExtraInventories"), dbl("sharebillrate"), dbl("sharebillrateMin"), dbl("UoMRateStart"),
          dbl("UoMRateEnd"), dt("updt_dt")}},
        {"OrderBill",
         {key("orderbillID"), lng("orderbillrateID"), lng("userID"), dbl("UoM"), dbl("bill"), dbl("balance"),
          dbl("lastpayment"), dt("strt_dt"), dt("end_dt"), dt("updt_dt"), dt("dateDue"), txt("paymentMethod"),
          dbl("pastduePrcnt"), txt("ActionCD")}},
        {"WaterBillHist",
         {key("waterbillhistID"), lng("waterbillID"), dbl("waterbillBalance"), dbl("waterbillPayment"),
          txt("paymentMethod"), txt("ActionCD"), dt("updt_dt")}},
        {"OrderBillHist",
         {key("orderbillhistID"), lng("orderbillID"), dbl("balance"), dbl("lastpayment"), txt("paymentMethod"),
          txt("ActionCD"), dt("updt_dt")}},
    };
    // Adds two entries, one on watertypeuserID and one on userID, not a single index over the
    // pair.
    g.index("WaterLease", {"watertypeuserID", "userID"});
    g.index("WaterTaxEntity", {"watertaxID"});
    // The column holds keys of two tables, so a search by it must also look at bIsGlobal: a 3 may
    // mean WaterTaxEntity 3 or WaterTax 3.
    g.index("WaterAssessment", {"watertaxentityID"});
    g.index("WaterAssessmentInd", {"userID", "watertaxID"});
    g.index("WaterBill", {"waterassessmentindID", "watertaxID"});
    g.index("OrderBill", {"orderbillrateID", "userID"});
    // A history row repeats the balance, payment, method, action and date of its bill; the due
    // date and past-due percentage are reached through waterbillID.
    g.index("WaterBillHist", {"waterbillID"});
    g.index("OrderBillHist", {"orderbillID"});
    return g;
}

}  // namespace kdb::parts
