// Sources, types, share holdings and extra inventories.
#include "tables_parts.h"

namespace kdb::parts {

// Builds the tables that say what water exists and who holds it. WaterSourceType pairs a source
// with a type, WaterTypeUser gives a user shares of such a pair, and Certificate and Inventory
// hang on that holding by watertypeuserID. The Group returned carries these definitions together
// with their indexes.
Group waterTables() {
    Group g;
    g.tables = {
        {"WaterSource", {key("watersourceID"), txt("name"), dt("updt_dt")}},
        {"WaterType",
         {key("waterTypeID"), txt("name"), dbl("sharesAcreFt"), dbl("acreftShare"), dbl("shareAllocation"),
          dt("updt_dt")}},
        {"WaterSourceType",
         {key("watersourcetypeID"), lng("watersourceID"), lng("watertypeID"), dbl("sharesAcreFt"), dbl("acreftShare"),
          dbl("shareAllocation"), dt("updt_dt")}},
        {"WaterShareCategory", {key("watersharecategoryID"), txt("name"), txt("abbrv"), dt("updt_dt")}},
        {"WaterTypeUser",
         {key("watertypeuserID"), lng("userID"), lng("watersourcetypeID"), dbl("waterShares"), dbl("waterAcreFt"),
          dt("updt_dt"), txt("certificate"), txt("ActionCD"), lng("watersharecategoryID")}},
        // Only the first four columns are written; the rest are carried with the row.
        {"Certificate",
         {key("certificateID"),
          lng("watertypeuserID"),
          txt("name"),
          dt("updt_dt"),
          lng("active"),
          dbl("amtBuy"),
          dbl("amtSell"),
          dbl("amtShareAllocation"),
          dbl("amtShares"),
          dbl("amtUoM"),
          dbl("amtVal"),
          txt("certificateName"),
          txt("certificateType"),
          dt("dtFrom"),
          dt("dtTo"),
          dt("end_dt"),
          lng("inventoryID"),
          dt("strt_dt"),
          lng("userIDFrom"),
          lng("userIDTo"),
          lng("watercertificateID"),
          lng("watercertificateIDCombineTo"),
          lng("watercertificateIDSplitFrom"),
          lng("waterinventorytransferID"),
          lng("waterleaseID"),
          lng("watersharecategoryID"),
          lng("watersourceID"),
          lng("watertypeID")}},
        {"Inventory",
         {key("inventoryID"), lng("watertypeuserID"), lng("waterleaseID"), dbl("inventory"), dt("strt_dt"),
          dt("end_dt"), dbl("shareAllocation"), dt("updt_dt"), bln("bIncludeLeases"), txt("Reason"),
          lng("watersourcetypeID"), dbl("waterShares"), lng("grpID"), lng("inventoryinvID")}},
    };
    // The key of WaterType is written waterTypeID and this reference watertypeID; unquoted SQL
    // names ignore case, so they still match in a join. The conversion and allocation columns
    // stand in both tables, and nothing here ties the two sets of values together.
    g.index("WaterSourceType", {"watersourceID", "watertypeID"});
    g.index("WaterTypeUser", {"userID", "watersourcetypeID", "watersharecategoryID"});
    // The other ID columns of a certificate get no index here.
    g.index("Certificate", {"watertypeuserID"});
    // An inventory row can be looked up by its holding, its lease or its grpID, each through an
    // entry of its own.
    g.index("Inventory", {"watertypeuserID", "waterleaseID", "grpID"});
    return g;
}

}  // namespace kdb::parts
