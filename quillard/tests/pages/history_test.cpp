// The history writers: each copies one row as the database holds it, stamped
// with the time of the copy (the test clock: 2026-01-07 09:00:00).
#include <fstream>
#include <sstream>

#include "databaseobjecttest.h"
#include "platform/paths.h"
#include "quillard/watercertificate.h"

using namespace quillardtest;

namespace {

// The time of the copies, as the database stores it.
std::string now() { return CTime::GetCurrentTime().Format("%Y-%m-%d %H:%M:%S").str(); }

using Writer = int (kestraneCDatabase::*)(LONG);

// One history table with all that is needed to check it. The same column list is selected from the
// source and from the history table, so every name in it must exist in both, and the two writers
// are held as member pointers so that one loop can call them all.
struct CopyCase {
    const char* hist;
    const char* source;
    const char* key;
    // The insert names no id and relies on the source table being empty, so that the row gets the
    // id 1 the test hands to the writers.
    const char* insert;   // the source row, id 1, updt_dt of its own
    // updt_dt is left out because it must differ: the source row keeps its 2025-12-31 10:00:00,
    // while the copy takes the clock's time.
    const char* columns;  // every copied column but updt_dt
    Writer change;
    Writer deletion;
    // Null where the deletion copy carries no mark and equals the plain copy.
    const char* marked;  // what a deletion copy marks: "column=value"
};

// A further copy writer is covered by adding an entry here; the test body stays as it is. Spelling
// such as waterUoMvolume and waterUoMVolume may differ in case, since unquoted SQL names ignore
// it.
std::vector<CopyCase> copyCases() {
    using K = kestraneCDatabase;
    return {
        {"waterorderhist", "WaterOrder", "waterorderID",
         "insert into WaterOrder (userID, watersourcetypeID, waterOrder, strt_dt, end_dt, shareAllocation, updt_dt, "
         "watergateID, waterleaseID, ActionCD, watersharecategoryID, inventoryID) values (3, 4, 12.5, "
         "'2026-01-01 00:00:00', '2026-01-05 23:59:59', 0.8, '2025-12-31 10:00:00', 5, -1, 'Chnge', 2, 7)",
         "waterorderID, userID, watersourcetypeID, waterOrder, strt_dt, end_dt, shareAllocation, watergateID, "
         "waterleaseID, ActionCD, watersharecategoryID, inventoryID",
         &K::waterOrderHist, &K::waterOrderHistDelete, "ActionCD=D"},
        {"watermeterreadingshist", "WaterMeterReadings", "watermeterreadID",
         "insert into WaterMeterReadings (watergateID, watermeterreading, waterUoMvolume, strt_dt, end_dt, flags, "
         "updt_dt) values (5, 1200.5, 3.25, '2026-01-01 00:00:00', '2026-01-02 00:00:00', 8, '2025-12-31 10:00:00')",
         "watermeterreadID, watergateID, watermeterreading, waterUoMVolume, strt_dt, end_dt, flags",
         &K::waterMeterReadingsHist, &K::waterMeterReadingsHistDelete, "flags=-1"},
        {"watertypeuserhist", "WaterTypeUser", "watertypeuserID",
         "insert into WaterTypeUser (userID, watersourcetypeID, waterShares, waterAcreFt, updt_dt, certificate, "
         "ActionCD, watersharecategoryID) values (3, 4, 10, 8, '2025-12-31 10:00:00', 'C-1', 'C', 2)",
         "watertypeuserID, userID, watersourcetypeID, waterShares, waterAcreFt, certificate, ActionCD, "
         "watersharecategoryID",
         &K::waterTypeUserHist, &K::waterTypeUserHistDelete, "ActionCD=D"},
        {"watersourcetypehist", "WaterSourceType", "watersourcetypeID",
         "insert into WaterSourceType (watersourceID, watertypeID, sharesAcreFt, acreftShare, shareAllocation, "
         "updt_dt) values (1, 2, 1.25, 0.8, 0.8, '2025-12-31 10:00:00')",
         "watersourcetypeID, watersourceID, watertypeID, sharesAcreFt, acreftShare, shareAllocation",
         &K::waterSourceTypeHist, &K::waterSourceTypeHistDelete, nullptr},
        {"watertypehist", "WaterType", "waterTypeID",
         "insert into WaterType (name, sharesAcreFt, acreftShare, shareAllocation, updt_dt) values "
         "('O''Neill Flow', 1.25, 0.8, 0.8, '2025-12-31 10:00:00')",
         "watertypeID, name, sharesAcreFt, acreftShare, shareAllocation", &K::waterTypeHist, &K::waterTypeHistDelete,
         nullptr},
        {"waterleasehist", "WaterLease", "waterleaseID",
         "insert into WaterLease (watertypeuserID, userID, waterShares, waterAcreFt, shareAllocation, strt_dt, end_dt, "
         "updt_dt, bValid, certificate, ActionCD, watersourcetypeID, watersharecategoryID) values (2, 3, 4, 3.2, 0.8, "
         "'2026-01-01 00:00:00', '2026-12-31 23:59:59', '2025-12-31 10:00:00', 1, 'L-1', 'C', 5, 6)",
         "waterleaseID, watertypeuserID, userID, waterShares, waterAcreFt, shareAllocation, strt_dt, end_dt, bValid, "
         "certificate, ActionCD, watersourcetypeID, watersharecategoryID",
         &K::waterLeaseHist, &K::waterLeaseHistDelete, "ActionCD=D"},
    };
}

using History = DatabaseObjectTest;

}  // namespace

// For each table the row is copied once as a change and once as a deletion, then compared with its
// source. Each case has its own pair of tables, so the counts start from nothing in every round.
TEST_P(History, EachCopyWriterCopiesTheRowStampedWithTheTimeOfTheCopy) {
    for (const CopyCase& c : copyCases()) {
        // All cases run through the same lines, so the trace is what tells in a failure which
        // table was at work.
        SCOPED_TRACE(c.hist);
        exec(c.insert);
        const std::string source = std::string("select ") + c.columns + " from " + c.source;
        const std::string order = std::string(" order by ") + c.hist + "ID";
        // Ordered by the history table's own id, whose name is the table name plus "ID", so the
        // change copy comes before the deletion copy.
        const std::string hist = std::string("select ") + c.columns + " from " + c.hist + order;

        // The return value is 1 for a statement that ran. The parentheses around the member
        // pointer are needed because a call binds tighter than .*.
        EXPECT_EQ((d().*c.change)(1), 1);
        EXPECT_EQ(db().rows(hist), db().rows(source));
        // Only one copy exists at this point, so the whole table is a single row with the clock's
        // time.
        EXPECT_EQ(db().rows(std::string("select updt_dt from ") + c.hist), (Rows{{now()}}));

        // The deletion copy carries its mark where the table has one; the
        // rest is the row again.
        EXPECT_EQ((d().*c.deletion)(1), 1);
        EXPECT_EQ(db().count(c.hist), 2);
        if (c.marked) {
            const std::string marked = c.marked;
            // Splits the mark at the equals sign: "ActionCD=D" gives the column ActionCD and the
            // value D.
            const std::string column = marked.substr(0, marked.find('=')), value = marked.substr(marked.find('=') + 1);
            // The first copy keeps the source's value and the second has the mark. For the meter
            // readings that is flags 8, then -1.
            EXPECT_EQ(db().rows("select " + column + " from " + c.hist + order),
                      (Rows{db().rows("select " + column + " from " + c.source)[0], {value}}));
        } else {
            EXPECT_EQ(db().rows(hist), (Rows{db().rows(source)[0], db().rows(source)[0]}));
        }

        // No row for an id of 0, and none (but a run) for a row that is not there.
        EXPECT_EQ((d().*c.change)(0), 0);
        EXPECT_EQ((d().*c.deletion)(-3), 0);
        // The 1 reports that the insert ran, not that it found a row to copy, so a caller cannot
        // use it to learn whether the id exists. The count below stays at 2.
        EXPECT_EQ((d().*c.change)(99), 1);
        EXPECT_EQ(db().count(c.hist), 2);
    }
}

// A writer gives 0 both when the database refuses the statement and when there is no connect
// string to use.
TEST_P(History, NothingIsWrittenWithoutAConnectionOrWhenTheDatabaseRefuses) {
    builder().type("Irrigation");
    // With its target table gone, the insert for an existing water type has to fail.
    exec("drop table watertypehist");
    EXPECT_EQ(d().waterTypeHist(1), 0);  // the insert failed: not reported as written
    // Only the object under test loses its connection; db() still reads the tables afterwards.
    d().m_strConnect.Empty();
    EXPECT_EQ(d().waterOrderHist(1), 0);
    // Hist runs the statement text it is given. Had this one run, the water type would be gone, so
    // the count of 1 shows it never reached the database.
    EXPECT_EQ(d().Hist("delete from WaterType"), 0);
    EXPECT_EQ(db().count("WaterType"), 1);
}

// These writers take their values from the struct and not from a stored certificate: none with id
// 7 is inserted here. Nearly every field gets a value of its own, so two swapped columns would
// show.
TEST_P(History, CertificateHistoryRowsHoldTheCallersValues) {
    _WaterCertificate c;
    c.watercertificateID = 7;
    c.watertypeuserID = 2;
    c.waterleaseID = 3;
    c.inventoryID = 4;
    c.waterinventorytransferID = 5;
    c.userIDFrom = 11;
    // The times of day are there to be dropped: 14:30 on this date is stored as 2025-05-17
    // 00:00:00, and end_dt loses its 23:59:59 in the same way.
    c.dtFrom = CTime(2025, 5, 17, 14, 30, 0);
    c.userIDTo = 12;
    c.dtTo = CTime(2026, 1, 2, 8, 0, 0);
    c.watersourceID = 21;
    c.watertypeID = 22;
    c.watersharecategoryID = 23;
    // The apostrophe and the semicolon must reach the column unchanged and not end the SQL text
    // early.
    c.certificateName = "O'Neill; No. 7";
    // Stored to two decimals, so 100.456 becomes 100.46.
    c.amtBuy = 100.456;
    c.amtSell = 0;
    c.amtShares = 10;
    c.amtUoM = 8;
    c.amtVal = 1250.5;
    c.amtShareAllocation = 0.8;
    c.certificateType = "Primary";
    c.active = 1;
    c.strt_dt = CTime(2026, 1, 1, 0, 0, 0);
    c.end_dt = CTime(2026, 12, 31, 23, 59, 59);
    c.watercertificateIDSplitFrom = -1;
    c.watercertificateIDCombineTo = 9;

    // A whole double reads "10.0" from SQLite, "10" from PostgreSQL.
    const char *zero = either("0.0", "0"), *ten = either("10.0", "10"), *eight = either("8.0", "8");
    EXPECT_EQ(d().watercertificateHistAdd(&c), 1);
    // The deletion copy stores 0 in `active`, although the struct was given 1.
    EXPECT_EQ(d().watercertificateHistDelete(&c), 1);
    // The second copy differs from the first only in `active`.
    std::vector<std::string> activeCopy{"7",
                                        "2",
                                        "3",
                                        "4",
                                        "5",
                                        "11",
                                        "2025-05-17 00:00:00",
                                        "12",
                                        "2026-01-02 00:00:00",
                                        "22",
                                        "21",
                                        "23",
                                        "O'Neill; No. 7",
                                        "100.46",
                                        zero,
                                        ten,
                                        eight,
                                        "1250.5",
                                        "0.8",
                                        "Primary",
                                        "1",
                                        "2026-01-01 00:00:00",
                                        "2026-12-31 00:00:00",
                                        now(),
                                        "-1",
                                        "9"};
    std::vector<std::string> inactiveCopy = activeCopy;
    // Counted from 0 in the order of the select below, so a column added before `active` there
    // moves this index.
    inactiveCopy[20] = "0";  // active
    // The type is selected before the source, which is why the expected rows have 22 ahead of 21.
    EXPECT_EQ(db().rows("select watercertificateID, watertypeuserID, waterleaseID, inventoryID, "
                        "waterinventorytransferID, userIDFrom, dtFrom, userIDTo, dtTo, watertypeID, watersourceID, "
                        "watersharecategoryID, certificateName, amtBuy, amtSell, amtShares, amtUoM, amtVal, "
                        "amtShareAllocation, certificateType, active, strt_dt, end_dt, updt_dt, "
                        "watercertificateIDSplitFrom, watercertificateIDCombineTo from watercertificatehist "
                        "order by watercertificatehist"),
              (Rows{activeCopy, inactiveCopy}));
    // An id of 0 and a null pointer are both turned down with 0, and the count stays at the two
    // earlier rows.
    c.watercertificateID = 0;
    EXPECT_EQ(d().watercertificateHistAdd(&c), 0);
    EXPECT_EQ(d().watercertificateHistAdd(nullptr), 0);
    EXPECT_EQ(db().count("watercertificatehist"), 2);
}

TEST_P(History, InventoryHistoryIsWrittenFoundAndDeleted) {
    const CTime start(2026, 1, 1, 0, 0, 0), end(2026, 6, 30, 23, 59, 59), written = CTime::GetCurrentTime();
    // The amount is stored to two decimals, 12.345 as 12.35, but the period keeps its time of day,
    // unlike the certificate dates.
    EXPECT_EQ(d().inventoryHist(3, 9, 2, -1, 12.345, start, end, written, 0.8, 1, "Late 'snow'", 4, 10), 1);
    EXPECT_EQ(d().inventoryHist(3, 10, 2, -1, 5, start, end, written, 0.8, 1, "ZVP(IT)", 4, 5), 1);
    EXPECT_EQ(db().rows("select grpID, inventoryID, watertypeuserID, waterleaseID, inventory, strt_dt, end_dt, "
                        "shareAllocation, updt_dt, bIncludeLeases, Reason, watersourcetypeID, waterShares "
                        "from Inventoryhist where inventoryID = 9"),
              (Rows{{"3", "9", "2", "-1", "12.35", "2026-01-01 00:00:00", "2026-06-30 23:59:59", "0.8", now(), "1",
                     "Late 'snow'", "4", either("10.0", "10")}}));

    // Set to a value that no stored row has, so that an untouched out can be told from a found id.
    LONG inventory = -1;
    // None of the ids stored with this row is 0, yet zeros are passed and it is found. The period,
    // allocation, flag, reason and source type are what the match rests on.
    EXPECT_EQ(d().inventoryHistFind(0, 0, 0, 0, start, end, 0.8, 1, "Late 'snow'", 4, 0, &inventory), 1);
    EXPECT_EQ(inventory, 9);
    inventory = -1;
    // A row with this reason was stored above with the same period, allocation and source type.
    // The search still gives -1 and leaves the out alone.
    EXPECT_EQ(d().inventoryHistFind(0, 0, 0, 0, start, end, 0.8, 1, "ZVP(IT)", 4, 0, &inventory), -1);
    EXPECT_EQ(inventory, -1);

    // The overload with a single id reports 0 here and adds no row, as the one reason left at the
    // end shows.
    EXPECT_EQ(d().inventoryHist(9), 0);
    EXPECT_EQ(d().inventoryHistDelete(0), 0);
    // The argument is the history row's own id and not the inventory's: 1 is the row written
    // first, for inventory 9, so only the second row stays.
    EXPECT_EQ(d().inventoryHistDelete(1), 1);
    EXPECT_EQ(db().rows("select Reason from Inventoryhist"), (Rows{{"ZVP(IT)"}}));
}

// A holding's allocation is recorded once by giving the holding's values, is refused where nothing
// matches, and is then removed.
TEST_P(History, AHoldingsOriginalAllocationIsRecordedAndRemoved) {
    builder().type("Irrigation", 0.8);
    builder().sourceType(1, 1);
    const CTime written = CTime::GetCurrentTime();
    // Shares with more decimals than two are found all the same.
    builder().holding(3, 1, {.shares = 12.3456, .units = 9.87648, .category = 2, .action = "C", .updated = now()});
    // The holding is found by its values and its id 1 is recorded. The recorded 0.8 is the type's
    // allocation and also 9.87648 / 12.3456.
    EXPECT_EQ(d().waterTypeUserOriginalAdd(3, 1, 2, 12.3456, 9.87648, "", "C", written), 1);
    EXPECT_EQ(db().rows("select watertypeuserID, shareAllocation, updt_dt from watertypeuseroriginal"),
              (Rows{{"1", "0.8", now()}}));
    // No holding with these values: nothing recorded.
    EXPECT_EQ(d().waterTypeUserOriginalAdd(3, 1, 2, 11, 9.87648, "", "C", written), 0);
    // The overload that takes the holding's id gives 0 as well, since there is no holding 9.
    EXPECT_EQ(d().waterTypeUserOriginalAdd(9, written), 0);
    EXPECT_EQ(db().count("watertypeuseroriginal"), 1);

    EXPECT_EQ(d().waterTypeUserOriginalDelete(0), 0);
    EXPECT_EQ(d().waterTypeUserOriginalDelete(1), 1);
    EXPECT_EQ(db().count("watertypeuseroriginal"), 0);
}

TEST_P(History, TheDebugTraceHasOneLinePerText) {
    // Must come before the first text, because it also empties what an earlier run may have left
    // in the file.
    d().DebugInit();
    d().Debug("first");
    d().Debug("second");
    // The program names the file by a Windows path, so the test maps it to the place where it lies
    // on Linux. Binary mode keeps each "\r\n" as it was written.
    std::ifstream file(plat::paths::toLinux("c:\\VantorelDebug.debug"), std::ios::binary);
    std::stringstream text;
    text << file.rdbuf();
    // The heading has an empty line before and after it; each text then adds itself and one line
    // end.
    EXPECT_EQ(text.str(), "\r\nDebug initialized\r\n\r\nfirst\r\nsecond\r\n");
    d().DebugInit();
    // The first stream has been read to its end, so the file is opened anew. Both texts are gone,
    // since the second DebugInit starts the file over.
    std::ifstream again(plat::paths::toLinux("c:\\VantorelDebug.debug"), std::ios::binary);
    std::stringstream emptied;
    emptied << again.rdbuf();
    EXPECT_EQ(emptied.str(), "\r\nDebug initialized\r\n\r\n");
}

// History is another name for DatabaseObjectTest, and this line makes its tests run on each
// database.
KESTRANE_ON_EACH_DATABASE(History);
