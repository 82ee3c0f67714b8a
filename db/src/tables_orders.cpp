// Orders, delivery slots, meter readings and delivered volumes.
#include "tables_parts.h"

namespace kdb::parts {

// Lists the tables that follow water from the order to the delivery, then their indexes, and
// returns both in one Group. An order gets its delivery slots through Schedule and its meter
// readings through WaterMeterOrder, while Volumes stands apart and hangs on a source. Gates,
// leases and extra inventories are named by keys of tables in the other groups.
Group orderTables() {
    Group g;
    g.tables = {
        // userID holds the key of the holding an own-water order draws on, -1 otherwise.
        {"WaterOrder",
         {key("waterorderID"), lng("userID"), lng("watersourcetypeID"), dbl("waterOrder"), dt("strt_dt"), dt("end_dt"),
          dbl("shareAllocation"), dt("updt_dt"), lng("watergateID"), lng("waterleaseID"), txt("ActionCD"),
          lng("watersharecategoryID"), lng("inventoryID")}},
        {"Schedule",
         {key("scheduleID"), lng("waterorderID"), lng("userID"), lng("watersourcetypeID"), lng("watersharecategoryID"),
          dt("strt_time"), dt("end_time"), bln("bIsTurn"), dt("updt_dt")}},
        {"WaterMeterReadings",
         {key("watermeterreadID"), lng("watergateID"), dbl("watermeterreading"), dbl("waterUoMvolume"), dt("strt_dt"),
          dt("end_dt"), lng("flags"), dt("updt_dt")}},
        {"WaterMeterOrder", {key("watermeeterorderID"), lng("waterorderID"), lng("watermeterreadID"), dt("updt_dt")}},
        {"Volumes",
         {key("volumeID"), lng("watersourceID"), lng("watertypeID"), dbl("volume"), dt("volume_dt"), txt("comment"),
          dt("updt_dt")}},
    };
    g.index("WaterOrder", {"userID", "watersourcetypeID", "watergateID", "waterleaseID", "inventoryID"});
    g.index("Schedule", {"waterorderID", "userID"});
    g.index("WaterMeterReadings", {"watergateID"});
    // A link row joins one order to one reading; with an entry for either column the pair can be
    // looked up from both ends.
    g.index("WaterMeterOrder", {"waterorderID", "watermeterreadID"});
    g.index("Volumes", {"watersourceID"});
    return g;
}

}  // namespace kdb::parts
