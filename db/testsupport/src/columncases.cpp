/*
 * Holds two fixed lists, one of queries with the column description each must give, and one of
 * insert statements for the tables those queries read. A caller checks the descriptions on an
 * empty database, runs the inserts in their order and checks again, expecting the same answers.
 * Both lists are built at the first call and shared by reference afterwards, so callers may keep
 * pointers into them.
 */
#include "testsupport/columncases.h"

namespace testsupport {

using plat::db::ColumnKind;

const std::vector<ColumnCase>& columnCases() {
    // The size follows the kind throughout: 11 for Long, 24 for Double, 19 for DateTime, 255 for
    // Text. A new case should keep to that pairing. Without an alias, a plain column loses its
    // qualifier and brackets in the title (a.abbrv gives abbrv), but an expression keeps its whole
    // text, spaces included (a.waterOrder * 2). The kind must not be taken from the value:
    // waterOrder - waterOrder is 0 and still Double, and a sum over no rows is NULL and still has
    // its column's kind.
    static const std::vector<ColumnCase> all = {
        // Columns of tables: kind from the schema, title as written.
        {"select stateID from state", ColumnKind::Long, 11, "stateID"},
        {"select NAME from state", ColumnKind::Text, 255, "NAME"},
        {"select a.abbrv from state a", ColumnKind::Text, 255, "abbrv"},
        {"select [name] from [city]", ColumnKind::Text, 255, "name"},
        {"select waterOrder from WaterOrder", ColumnKind::Double, 24, "waterOrder"},
        {"select updt_dt from WaterOrder", ColumnKind::DateTime, 19, "updt_dt"},
        {"select bIsTurn from Schedule", ColumnKind::Long, 11, "bIsTurn"},
        // Aliases, reserved words among them, keep their case.
        {"select strt_dt as Start from WaterOrder", ColumnKind::DateTime, 19, "Start"},
        {"select e.end_dt as End from WaterOrder e", ColumnKind::DateTime, 19, "End"},
        {"select d.name as User from state d", ColumnKind::Text, 255, "User"},
        {"select top 1 name as Last from state", ColumnKind::Text, 255, "Last"},
        // Aggregates: the kind of their column, rows or none.
        {"select count(*) as Cnt from WaterOrder", ColumnKind::Long, 11, "Cnt"},
        {"select sum( waterOrder ) as Total from WaterOrder", ColumnKind::Double, 24, "Total"},
        {"select sum( watergateID ) from WaterOrder", ColumnKind::Long, 11, "sum( watergateID )"},
        {"select max( end_dt ) as LastEnd from WaterOrder", ColumnKind::DateTime, 19, "LastEnd"},
        {"select min( a.strt_dt ) from WaterOrder a", ColumnKind::DateTime, 19, "min( a.strt_dt )"},
        {"select avg( shareAllocation ) as Mean from WaterOrder", ColumnKind::Double, 24, "Mean"},
        {"select max( ActionCD ) as Code from WaterOrder", ColumnKind::Text, 255, "Code"},
        // Constants and expressions.
        {"select 'Total' as Label from state", ColumnKind::Text, 255, "Label"},
        {"select 0.0 as PrimShares from state", ColumnKind::Double, 24, "PrimShares"},
        {"select -1 as watersourcetypeID from state", ColumnKind::Long, 11, "watersourcetypeID"},
        {"select 100.00 as Prcnt from state", ColumnKind::Double, 24, "Prcnt"},
        {"select ( waterOrder - waterOrder ) as Balance from WaterOrder", ColumnKind::Double, 24, "Balance"},
        {"select a.waterOrder * 2 from WaterOrder a", ColumnKind::Double, 24, "a.waterOrder * 2"},
        {"select watergateID + 1 as NextGate from WaterOrder", ColumnKind::Long, 11, "NextGate"},
        // The Access functions.
        {"select CDate( '08/01/26 00:00:00' ) as Cut from state", ColumnKind::DateTime, 19, "Cut"},
        {"select Year( updt_dt ) as Yr from WaterOrder", ColumnKind::Long, 11, "Yr"},
        {"select Int( waterOrder ) from WaterOrder", ColumnKind::Long, 11, "Int( waterOrder )"},
    };
    return all;
}

const std::vector<std::string>& columnCaseRows() {
    // The order matters: the city row names state 1 and the Schedule row names water order 1, so
    // state and WaterOrder are filled first. A case that reads a further table needs a row for it
    // here. The fraction in waterOrder, 2.5, lets Int( waterOrder ) be tried on a value that is
    // not whole.
    static const std::vector<std::string> all = {
        "insert into state (name, abbrv) values ('Utah', 'UT')",
        "insert into city (name, stateID) values ('Moab', 1)",
        "insert into WaterOrder (userID, watersourcetypeID, waterOrder, strt_dt, end_dt, shareAllocation, updt_dt, "
        "watergateID, waterleaseID, ActionCD, watersharecategoryID, inventoryID) values (3, 4, 2.5, "
        "'2026-05-01 00:00:00', '2026-05-04 23:59:59', 1.25, '2026-01-07 09:00:00', 2, -1, 'Add', 1, -1)",
        "insert into Schedule (waterorderID, userID, strt_time, end_time, bIsTurn, updt_dt) values (1, 3, "
        "'2026-05-01 06:00:00', '2026-05-01 18:00:00', 1, '2026-01-07 09:00:00')",
    };
    return all;
}

}  // namespace testsupport
