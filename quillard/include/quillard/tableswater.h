// The columns of the sources, types, holdings and inventory tables, in binding
// order (the order of the table): WaterSource, WaterType, WaterSourceType,
// WaterShareCategory, WaterTypeUser, Certificate, Inventory.
#pragma once
#include "quillard/tableset.h"

namespace quillard {

// Describes water sources, types, holdings, certificates and extra inventories as plain structs
// that TableSet binds through their kFields lists. A source and a type are paired in
// WaterSourceType; a holding gives a user shares of such a pair within a share category;
// certificates and inventories then hang on the holding by its key, and an inventory may hang on a
// lease instead. Amounts in shares and in acre-feet are separate stored columns, and no struct
// derives one from the other, so code changing one must decide what happens to the rest.
struct WaterSourceTable {
    LONG watersourceID;
    CString name;
    CTime updt_dt;

    static constexpr const char* kTable = "WaterSource";
    static constexpr plat::db::Field<WaterSourceTable> kFields[] = {
        longField("watersourceID", &WaterSourceTable::watersourceID),
        textField("name", &WaterSourceTable::name),
        dateField("updt_dt", &WaterSourceTable::updt_dt, DateInit::Now),
    };
};

struct WaterTypeTable {
    // Code using this set must spell the member this way; WaterSourceType, Certificate and Volumes
    // spell theirs watertypeID, so shared code written for one name does not compile against the
    // other.
    LONG waterTypeID;  // spelled with a capital T
    CString name;
    double sharesAcreFt;
    double acreftShare;
    // A fresh set has 0.0, for which the conversions in ShareConversions return 0, so shares come
    // out as no water until an allocation is stored.
    double shareAllocation;  // acre-feet per share
    CTime updt_dt;

    static constexpr const char* kTable = "WaterType";
    static constexpr plat::db::Field<WaterTypeTable> kFields[] = {
        longField("waterTypeID", &WaterTypeTable::waterTypeID),
        textField("name", &WaterTypeTable::name),
        doubleField("sharesAcreFt", &WaterTypeTable::sharesAcreFt),
        doubleField("acreftShare", &WaterTypeTable::acreftShare),
        doubleField("shareAllocation", &WaterTypeTable::shareAllocation),
        dateField("updt_dt", &WaterTypeTable::updt_dt, DateInit::Now),
    };
};

// Joins one source to one type, and its key is what holdings, leases and orders store. It holds
// its own copy of the three share figures, so a change to the WaterType row does not reach this
// row unless code writes both.
struct WaterSourceTypeTable {
    LONG watersourcetypeID;
    LONG watersourceID;
    LONG watertypeID;
    double sharesAcreFt;
    double acreftShare;
    double shareAllocation;
    CTime updt_dt;

    static constexpr const char* kTable = "WaterSourceType";
    static constexpr plat::db::Field<WaterSourceTypeTable> kFields[] = {
        longField("watersourcetypeID", &WaterSourceTypeTable::watersourcetypeID),
        longField("watersourceID", &WaterSourceTypeTable::watersourceID),
        longField("watertypeID", &WaterSourceTypeTable::watertypeID),
        doubleField("sharesAcreFt", &WaterSourceTypeTable::sharesAcreFt),
        doubleField("acreftShare", &WaterSourceTypeTable::acreftShare),
        doubleField("shareAllocation", &WaterSourceTypeTable::shareAllocation),
        dateField("updt_dt", &WaterSourceTypeTable::updt_dt, DateInit::Now),
    };
};

// The key of a category is stored beside the source type key in holdings, leases, orders and
// rates; the two are separate choices, so a match on water usually has to compare both.
struct WaterShareCategoryTable {
    LONG watersharecategoryID;
    CString name;
    CString abbrv;
    CTime updt_dt;

    static constexpr const char* kTable = "WaterShareCategory";
    static constexpr plat::db::Field<WaterShareCategoryTable> kFields[] = {
        longField("watersharecategoryID", &WaterShareCategoryTable::watersharecategoryID),
        textField("name", &WaterShareCategoryTable::name),
        textField("abbrv", &WaterShareCategoryTable::abbrv),
        dateField("updt_dt", &WaterShareCategoryTable::updt_dt, DateInit::Now),
    };
};

// One share holding.
struct WaterTypeUserTable {
    // This key is also what leases, certificates and inventories store, and what an own-water
    // WaterOrder keeps in its userID column. A join from orders to users therefore has to pass
    // through the holding to reach the holder.
    LONG watertypeuserID;
    LONG userID;  // the holder
    LONG watersourcetypeID;
    double waterShares;
    // Kept apart from waterShares, so the water left can change while the shares stay the same.
    // Extra inventories are not in this column; they are rows of their own in Inventory.
    double waterAcreFt;  // the holding's inventory
    CTime updt_dt;
    // A single text on the holding itself, whereas the Certificate table can hold several names
    // for the same holding. The two are separate columns, and changing one leaves the other as it
    // was.
    CString certificate;
    CString ActionCD;
    LONG watersharecategoryID;

    static constexpr const char* kTable = "WaterTypeUser";
    static constexpr plat::db::Field<WaterTypeUserTable> kFields[] = {
        longField("watertypeuserID", &WaterTypeUserTable::watertypeuserID),
        longField("userID", &WaterTypeUserTable::userID),
        longField("watersourcetypeID", &WaterTypeUserTable::watersourcetypeID),
        doubleField("waterShares", &WaterTypeUserTable::waterShares),
        doubleField("waterAcreFt", &WaterTypeUserTable::waterAcreFt),
        dateField("updt_dt", &WaterTypeUserTable::updt_dt, DateInit::Now),
        textField("certificate", &WaterTypeUserTable::certificate),
        textField("ActionCD", &WaterTypeUserTable::ActionCD),
        longField("watersharecategoryID", &WaterTypeUserTable::watersharecategoryID),
    };
};

// A certificate name of a holding. Only the first four columns are written;
// the others are carried with the row.
struct CertificateTable {
    LONG certificateID;
    LONG watertypeuserID;
    // The certificate's name as it is written; certificateName further down is a different column
    // that is merely carried, so read this one for display.
    CString name;
    CTime updt_dt;
    // A LONG bound with longField, not a BOOL, and 0 in a fresh set. Since it is not written, its
    // value should not be used to decide whether a certificate is in force.
    LONG active;
    double amtBuy;
    double amtSell;
    double amtShareAllocation;
    double amtShares;
    double amtUoM;
    double amtVal;
    CString certificateName;
    CString certificateType;
    CTime dtFrom;
    CTime dtTo;
    CTime end_dt;
    LONG inventoryID;
    CTime strt_dt;
    LONG userIDFrom;
    LONG userIDTo;
    LONG watercertificateID;
    LONG watercertificateIDCombineTo;
    LONG watercertificateIDSplitFrom;
    LONG waterinventorytransferID;
    LONG waterleaseID;
    LONG watersharecategoryID;
    LONG watersourceID;
    LONG watertypeID;

    static constexpr const char* kTable = "Certificate";
    // The list has 28 entries, so m_nFields becomes 28 even though few are written. Dropping the
    // unwritten ones would shift each later column into the wrong member for a set opened on the
    // whole table. The four period dates start at zero and only updt_dt reads the clock.
    static constexpr plat::db::Field<CertificateTable> kFields[] = {
        longField("certificateID", &CertificateTable::certificateID),
        longField("watertypeuserID", &CertificateTable::watertypeuserID),
        textField("name", &CertificateTable::name),
        dateField("updt_dt", &CertificateTable::updt_dt, DateInit::Now),
        longField("active", &CertificateTable::active),
        doubleField("amtBuy", &CertificateTable::amtBuy),
        doubleField("amtSell", &CertificateTable::amtSell),
        doubleField("amtShareAllocation", &CertificateTable::amtShareAllocation),
        doubleField("amtShares", &CertificateTable::amtShares),
        doubleField("amtUoM", &CertificateTable::amtUoM),
        doubleField("amtVal", &CertificateTable::amtVal),
        textField("certificateName", &CertificateTable::certificateName),
        textField("certificateType", &CertificateTable::certificateType),
        dateField("dtFrom", &CertificateTable::dtFrom, DateInit::Zero),
        dateField("dtTo", &CertificateTable::dtTo, DateInit::Zero),
        dateField("end_dt", &CertificateTable::end_dt, DateInit::Zero),
        longField("inventoryID", &CertificateTable::inventoryID),
        dateField("strt_dt", &CertificateTable::strt_dt, DateInit::Zero),
        longField("userIDFrom", &CertificateTable::userIDFrom),
        longField("userIDTo", &CertificateTable::userIDTo),
        longField("watercertificateID", &CertificateTable::watercertificateID),
        longField("watercertificateIDCombineTo", &CertificateTable::watercertificateIDCombineTo),
        longField("watercertificateIDSplitFrom", &CertificateTable::watercertificateIDSplitFrom),
        longField("waterinventorytransferID", &CertificateTable::waterinventorytransferID),
        longField("waterleaseID", &CertificateTable::waterleaseID),
        longField("watersharecategoryID", &CertificateTable::watersharecategoryID),
        longField("watersourceID", &CertificateTable::watersourceID),
        longField("watertypeID", &CertificateTable::watertypeID),
    };
};

// One extra inventory of a holding (waterleaseID -1) or a lease
// (watertypeuserID -1). Both classes bind the table's order, so that a set
// opened on "select *" receives every column in its member.
struct InventoryTable {
    LONG inventoryID;
    // Starts at 0, as does waterleaseID, and neither 0 is the -1 that marks the unused side. For
    // an inventory of holding 12, store 12 here and -1 in waterleaseID; for one of lease 4, store
    // -1 here and 4 there.
    LONG watertypeuserID;
    LONG waterleaseID;
    double inventory;
    // The period starts at the current time at both ends, not at zero as in a lease, so a row
    // whose dates were not filled in looks like one that begins and ends now.
    CTime strt_dt;
    CTime end_dt;
    // Each inventory keeps an allocation of its own, so converting its water to shares should use
    // this figure and not the one of the source type.
    double shareAllocation;
    CTime updt_dt;
    BOOL bIncludeLeases;
    CString Reason;  // "ZVP(IT)" in rows made by a transfer
    LONG watersourcetypeID;
    double waterShares;
    LONG grpID;
    LONG inventoryinvID;

    static constexpr const char* kTable = "Inventory";
    // All 14 columns are listed in the table's order because "select *" returns them by position.
    // A new column goes where the table has it; placed elsewhere, the values after it would land
    // in the wrong members.
    static constexpr plat::db::Field<InventoryTable> kFields[] = {
        longField("inventoryID", &InventoryTable::inventoryID),
        longField("watertypeuserID", &InventoryTable::watertypeuserID),
        longField("waterleaseID", &InventoryTable::waterleaseID),
        doubleField("inventory", &InventoryTable::inventory),
        dateField("strt_dt", &InventoryTable::strt_dt, DateInit::Now),
        dateField("end_dt", &InventoryTable::end_dt, DateInit::Now),
        doubleField("shareAllocation", &InventoryTable::shareAllocation),
        dateField("updt_dt", &InventoryTable::updt_dt, DateInit::Now),
        boolField("bIncludeLeases", &InventoryTable::bIncludeLeases),
        textField("Reason", &InventoryTable::Reason),
        longField("watersourcetypeID", &InventoryTable::watersourcetypeID),
        doubleField("waterShares", &InventoryTable::waterShares),
        longField("grpID", &InventoryTable::grpID),
        longField("inventoryinvID", &InventoryTable::inventoryinvID),
    };
};

}  // namespace quillard
