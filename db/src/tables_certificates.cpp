// Share certificates, the holdings attached to them, and inventory transfers.
// These tables are reached by SQL text only.
#include "tables_parts.h"

namespace kdb::parts {

Group certificateTables() {
    Group g;
    g.tables = {
        {"watercertificate",
         {key("watercertificateID"),
          lng("watertypeuserID"),
          lng("waterleaseID"),
          lng("inventoryID"),
          lng("waterinventorytransferID"),
          lng("userIDFrom"),
          dt("dtFrom"),
          lng("userIDTo"),
          dt("dtTo"),
          lng("watertypeID"),
          lng("watersourceID"),
          lng("watersharecategoryID"),
          txt("certificateName"),
          dbl("amtBuy"),
          dbl("amtSell"),
          dbl("amtShares"),
          dbl("amtUoM"),
          dbl("amtVal"),
          dbl("amtShareAllocation"),
          txt("certificateType"),
          lng("active"),
          dt("strt_dt"),
          dt("end_dt"),
          dt("updt_dt"),
          lng("watercertificateIDSplitFrom"),
          lng("watercertificateIDCombineTo")}},
        // bValid is a state number (1 valid, 2 certificate inactive, bit 4 left
        // alone), not a yes/no field.
        {"watercertificateinventory",
         {key("watercertificateinventoryID"), lng("watercertificateID"), lng("watertypeuserID"), lng("waterleaseID"),
          lng("inventoryID"), lng("watertransferID"), dt("dtCreated"), dt("updt_dt"), lng("bValid")}},
        // ActionCD is a number here: 1 as created, 2 after a change of amount.
        {"waterInventoryTransfer",
         {key("waterinventorytransferID"), lng("watertypeuserID"), lng("waterleaseID"), lng("watertypeuserIDto"),
          lng("waterleaseIDto"), dbl("watertransferinventory"), dbl("shareAllocation"), dbl("waterAcreFt"),
          dbl("shareAllocationto"), dbl("waterAcreFtto"), lng("ActionCD"), lng("inventoryID"), dt("transfer_dt"),
          txt("certificate"), txt("reason"), dt("updt_dt")}},
    };
    g.index("watercertificate", {"watertypeuserID", "userIDTo"});
    g.index("watercertificateinventory", {"watercertificateID", "watertypeuserID"});
    g.index("waterInventoryTransfer",
            {"watertypeuserID", "waterleaseID", "watertypeuserIDto", "waterleaseIDto", "inventoryID"});
    return g;
}

Group certificateCommentTables() {
    Group g;
    // The text is kept with each line break as the byte 0xFF (a Windows-1252
    // character on both databases), read back as CR LF.
    g.tables = {
        {"watercertificatecomment",
         {key("watercertificatecomment"), lng("watercertificateID"), lng("seq"), txt("certificatecomment"), txt("type"),
          dt("dt"), dt("updt_dt")}},
    };
    g.index("watercertificatecomment", {"watercertificateID"});
    return g;
}

}  // namespace kdb::parts
