// History tables. A copy table holds a key of its own, then every column of
// the table it copies, in that table's order and kinds; the statements that
// fill them name their columns, and two spell a column with other capitals
// (the titles of reports come from these names).
#include <stdexcept>
#include <strings.h>

#include "tables_parts.h"

namespace kdb::parts {

const Table& Group::table(const std::string& name) const {
    for (const auto& t : tables)
        if (strcasecmp(t.name.c_str(), name.c_str()) == 0) return t;
    throw std::logic_error("no table " + name);
}

namespace {

struct Rename {
    const char* from;
    const char* to;
};

Table copyOf(const Table& source, const std::string& name, const std::string& keyName,
             std::initializer_list<Rename> renames = {}) {
    Table t{name, {{keyName, Kind::Key, 0}}, source.name};
    for (Column c : source.columns) {
        if (c.kind == Kind::Key) c.kind = Kind::Long;
        for (const auto& r : renames)
            if (c.name == r.from) c.name = r.to;
        t.columns.push_back(c);
    }
    return t;
}

}  // namespace

Group historyTables(const Group& s) {
    Group g;
    g.tables = {
        copyOf(s.table("WaterOrder"), "waterorderhist", "waterorderhistID"),
        copyOf(s.table("WaterMeterReadings"), "watermeterreadingshist", "watermeterreadingshistID",
               {{"waterUoMvolume", "waterUoMVolume"}}),
        copyOf(s.table("WaterTypeUser"), "watertypeuserhist", "watertypeuserhistID"),
        copyOf(s.table("WaterSourceType"), "watersourcetypehist", "watersourcetypehistID"),
        copyOf(s.table("WaterType"), "watertypehist", "watertypehistID", {{"waterTypeID", "watertypeID"}}),
        copyOf(s.table("WaterLease"), "waterleasehist", "waterleasehistID"),
        copyOf(s.table("watercertificate"), "watercertificatehist", "watercertificatehist"),
        copyOf(s.table("waterInventoryTransfer"), "waterInventoryTransferHist", "waterinventorytransferHistID"),
        // Filled from values, not copied: every column of Inventory but
        // inventoryinvID, group first.
        {"Inventoryhist",
         {key("inventoryhistID"), lng("grpID"), lng("inventoryID"), lng("watertypeuserID"), lng("waterleaseID"),
          dbl("inventory"), dt("strt_dt"), dt("end_dt"), dbl("shareAllocation"), dt("updt_dt"), bln("bIncludeLeases"),
          txt("Reason"), lng("watersourcetypeID"), dbl("waterShares")}},
        // The share allocation each holding had when it was made.
        {"watertypeuseroriginal",
         {key("watertypeuseroriginalID"), lng("watertypeuserID"), dbl("shareAllocation"), dt("updt_dt")}},
    };
    g.index("waterorderhist", {"waterorderID"});
    g.index("watertypeuserhist", {"watertypeuserID"});
    g.index("watertypehist", {"watertypeID"});
    g.index("waterleasehist", {"waterleaseID"});
    g.index("watercertificatehist", {"watercertificateID"});
    g.index("waterInventoryTransferHist", {"waterinventorytransferID"});
    g.index("Inventoryhist", {"inventoryID"});
    g.index("watertypeuseroriginal", {"watertypeuserID"});
    return g;
}

}  // namespace kdb::parts
