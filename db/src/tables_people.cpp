// Users and where they take water.
#include "tables_parts.h"

namespace kdb::parts {

// Returns the tables of persons, their addresses and the gates they use, with the indexes on the
// columns that join them. WaterGateUser links users to gates, so a user may have several gates and
// a gate several users.
Group peopleTables() {
    Group g;
    g.tables = {
        {"users",
         {key("userID"), txt("nameF"), txt("nameM"), txt("nameL"), txt("email"), txt("addr_ln_1"), txt("addr_ln_2"),
          txt("zip"), txt("phoneArea"), txt("phone"), txt("phoneExt"), txt("phoneAreaAlt"), txt("phoneAlt"),
          txt("phoneExtAlt"), lng("cityID"), lng("stateID"), txt("pw"), txt("id"), dt("updt_dt")}},
        {"usersCO", {key("userCOID"), lng("userID"), lng("userIDCO"), dt("updt_dt")}},
        {"state", {key("stateID"), txt("name"), txt("abbrv")}},
        {"city", {key("cityID"), txt("name"), lng("stateID")}},
        {"WaterGate", {key("watergateID"), txt("name"), dt("updt_dt")}},
        {"WaterGateUser", {key("watergateuserID"), lng("watergateID"), lng("userID"), dt("updt_dt")}},
    };
    g.index("users", {"nameL", "cityID", "stateID"});
    // Both columns hold user keys, so a link between two users can be found starting from either
    // one.
    g.index("usersCO", {"userID", "userIDCO"});
    g.index("city", {"stateID"});
    g.index("WaterGateUser", {"watergateID", "userID"});
    return g;
}

}  // namespace kdb::parts
