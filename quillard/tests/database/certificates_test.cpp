// Share certificates on the database object: adding and reading them back,
// the shares their holdings use, the check of a changed certificate against
// its holdings, saving with history, and deleting.
#include "certificatefixture.h"
#include "kdb/register.h"
#include "platform/dbconnection.h"
#include "testsupport/eachdatabase.h"
#include "testsupport/faults.h"

using certificatetest::CertificateTest;
using quillardtest::Box;
using testsupport::Rows;
using testsupport::TestDatabase;

namespace {

// What the two sum calls return for a record without a key or for null. Being negative it cannot
// be taken for a real sum, not even for the 0 of a certificate with nothing attached.
constexpr double kRefused = -2147467259.0;

// This fixture builds on the plain database fixture, since its test works on a database of its own
// that it first takes back to an older state.
class CertificateSchema : public testsupport::EachDatabase {};

TEST_P(CertificateSchema, ADatabaseFromBeforeTheCommentsGainsThemAtConnect) {
    TestDatabase db = fresh();
    // As the first step left it: without the later steps' table and index.
    db.exec("drop table watercertificatecomment");
    db.exec("drop index WaterOrder_end_dt");
    // The number has to go back together with the table and the index: it records which steps a
    // database has had.
    db.exec("update schema_version set version = 1");
    {
        // What a connect runs on a database it meets first (the pool checks once per process).
        plat::db::Lease lease = plat::db::Pool::checkout(db.connectStr());
        // The block ends the lease on the connection before the database is read again below.
        EXPECT_TRUE(plat::db::applyMissingSteps(lease.connection(), kdb::platformSchema(kdb::steps())));
    }
    EXPECT_EQ(db.scalarLong("select version from schema_version"), kdb::latestVersion());
    db.exec(
        "insert into watercertificatecomment (watercertificateID, seq, certificatecomment, type, dt, updt_dt) "
        "values (1, 0, 'x', 'db', '2026-01-07 09:00:00', '2026-01-07 09:00:00')");
    // All columns are compared in their order, so the step must give both databases the same
    // table. The first value is the key, which the insert left to the database.
    EXPECT_EQ(db.rows("select * from watercertificatecomment"),
              (Rows{{"1", "1", "0", "x", "db", "2026-01-07 09:00:00", "2026-01-07 09:00:00"}}));
}

KESTRANE_ON_EACH_DATABASE(CertificateSchema);

class Certificates : public CertificateTest {};

TEST_P(Certificates, AnAddedCertificateReadsBackAsWritten) {
    _WaterCertificate c = certificate(smith, "O'Brien; lot 7");
    c.userIDFrom = jones;
    c.dtFrom = CTime(2019, 5, 3, 14, 5, 9);
    c.dtTo = CTime(2031, 3, 2, 0, 0, 0);
    c.amtShareAllocation = 1.5;
    c.amtUoM = 99;  // never kept: a read gives shares x allocation
    c.certificateType = "Lease";
    ASSERT_EQ(d().wcAdd(&c), S_OK);
    ASSERT_GT(c.watercertificateID, 0);

    _WaterCertificate r = stored(c.watercertificateID);
    EXPECT_EQ(r.certificateName, "O'Brien; lot 7");
    EXPECT_EQ(r.certificateType, "Lease");
    EXPECT_EQ(r.userIDTo, smith);
    EXPECT_EQ(r.userIDFrom, jones);
    EXPECT_EQ(r.dtFrom, c.dtFrom);
    EXPECT_EQ(r.dtTo, c.dtTo);
    EXPECT_EQ(r.watersourceID, riverSource);
    EXPECT_EQ(r.watertypeID, riverType);
    EXPECT_EQ(r.watersharecategoryID, upper);
    EXPECT_EQ(r.amtShares, 10);
    EXPECT_EQ(r.amtVal, 1200);
    // 10 shares x 1.5 = 15, and not the 99 that was set.
    EXPECT_EQ(r.amtUoM, 15);
    // With no holding attached, all 10 shares are free.
    EXPECT_EQ(r.amtSharesAvailable, 10);
    EXPECT_EQ(r.active, 1);
    // An exact match is possible because the test clock does not move between the add and this
    // line.
    EXPECT_EQ(r.updt_dt, CTime::GetCurrentTime());
}

TEST_P(Certificates, TwoAddedInOneSecondKeepTheirOwnKeys) {
    _WaterCertificate a = added(smith, "A-1");
    _WaterCertificate b = added(jones, "B-2");  // the clock stands still: the same updt_dt
    // The update time cannot tell the two rows apart, so a key looked up by it could be the other
    // certificate's.
    ASSERT_NE(a.watercertificateID, b.watercertificateID);
    EXPECT_EQ(stored(a.watercertificateID).certificateName, "A-1");
    EXPECT_EQ(stored(b.watercertificateID).certificateName, "B-2");
}

TEST_P(Certificates, AReadOfNoRowOrNoKeyLeavesTheRecord) {
    _WaterCertificate c = certificate(smith, "kept");
    c.watercertificateID = 0;
    // No key and no record are errors; a key that has no row, further down, is not.
    EXPECT_EQ(d().wcGet(&c), E_FAIL);
    EXPECT_EQ(d().wcGet(nullptr), E_FAIL);
    c.watercertificateID = 77;
    // The fields already in the record stay as they were, so a caller who reuses a record sees its
    // old values after a miss.
    EXPECT_EQ(d().wcGet(&c), 0);
    EXPECT_EQ(c.certificateName, "kept");
}

TEST_P(Certificates, AvailableSharesAreTheSharesNoAttachedHoldingUses) {
    _WaterCertificate c = added(smith, "S-1", 10);
    attach(c.watercertificateID, holding(smith, river, 4, 8, upper));
    attach(c.watercertificateID, holding(smith, river, 2.5, 5, upper), 2);  // not valid: its shares count still
    // 10 - (4 + 2.5) = 3.5.
    EXPECT_EQ(stored(c.watercertificateID).amtSharesAvailable, 3.5);
    CString text;
    EXPECT_EQ(d().wcGetSharesUsedSum(&c, &text), 6.5);
    EXPECT_EQ(text, "6.50");
    // This sum runs over the second amount of each holding: 8 + 5 = 13.
    EXPECT_EQ(d().wcGetInventorySum(&c, nullptr), 13);
    _WaterCertificate none = certificate(smith, "new");
    // A certificate that was never saved has no key to sum by.
    EXPECT_EQ(d().wcGetSharesUsedSum(&none, nullptr), kRefused);
    EXPECT_EQ(d().wcGetInventorySum(nullptr, nullptr), kRefused);
}

// Amounts of 1, 2 and 4 give each combination of holdings its own sum, so a wrong result tells
// which one was counted. The period is taken from the record in memory, which is why changing dtTo
// below is enough to change the answer.
TEST_P(Certificates, AHistoryRowCountsTheHoldingsAttachedWithinItsWholeDays) {
    _WaterCertificate c = added(smith, "H-1", 10);
    attach(c.watercertificateID, holding(smith, river, 1, 1, upper), 1, "'2026-03-01 00:00:00'");
    attach(c.watercertificateID, holding(smith, river, 2, 2, upper), 1, "'2026-03-31 17:30:00'");  // the last day
    attach(c.watercertificateID, holding(smith, river, 4, 4, upper), 1, "'2026-04-01 00:00:00'");
    _WaterCertificateHist h;
    d().wchReset(&h);
    h.watercertificatehist = 1;
    h.watercertificateID = c.watercertificateID;
    h.dtFrom = CTime(2026, 3, 1, 10, 0, 0);
    h.dtTo = CTime(2026, 3, 31, 8, 0, 0);
    // 1 + 2 = 3. The first holding was attached ten hours before the start time and the second
    // after the end time, but both fall on days of the period. Midnight of April 1 is already
    // outside it.
    EXPECT_EQ(d().wchGetSharesUsedSum(&h, nullptr), 3);
    h.dtTo = CTime(2026, 2, 1, 0, 0, 0);  // before its start: nothing
    EXPECT_EQ(d().wchGetSharesUsedSum(&h, nullptr), 0);
}

TEST_P(Certificates, ASaveKeepsTheCertificateAsItWasInItsHistory) {
    _WaterCertificate c = added(smith, "S-1");
    c.certificateName = "S-1 'renamed'";
    c.amtShares = 12;
    // The save then falls at a later time than the add.
    desk.advance(60000);
    CString messages;
    ASSERT_EQ(d().wcSave(&c, &messages), S_OK);
    EXPECT_TRUE(messages.IsEmpty());
    EXPECT_EQ(stored(c.watercertificateID).certificateName, "S-1 'renamed'");
    // The history has the old name and the old 10 shares, not the 12 just saved. The two databases
    // print the number differently, hence the two spellings.
    EXPECT_EQ(db().rows("select watercertificateID, certificateName, amtShares from watercertificatehist"),
              (Rows{{std::to_string(c.watercertificateID), "S-1", either("10.0", "10")}}));
    _WaterCertificate unsaved = certificate(smith, "new");
    // A save never turns into an add: a record without a key gives 0 and the table still has one
    // row.
    EXPECT_EQ(d().wcSave(&unsaved, &messages), 0);
    EXPECT_EQ(db().count("watercertificate"), 1);
}

TEST_P(Certificates, AChangeAwayFromAnAttachedHoldingsSourceTypeOrCategoryIsRefused) {
    const LONG key = added(smith, "V-1").watercertificateID;
    attach(key, holding(smith, river, 4, 8, upper), 2);  // valid or not, it holds the certificate
    // The result is a sum of levels, 1 for source, 2 for type and 4 for category, so a wrong type
    // and category give 6. The messages come one per line in that same order.
    struct Case {
        LONG source, type, category;
        LONG result;
        const char* lines;
    } cases[] = {
        {riverSource, riverType, upper, 0, ""},
        {-1, 0, -1, 0, ""},  // nothing chosen: nothing to check
        {lakeSource, riverType, upper, 1, "Certificate failed validation on source level.\n"},
        {riverSource, riverType, lower, 4, "Certificate failed validation on category level.\n"},
        {riverSource, lakeType, lower, 6,
         "Certificate failed validation on type level.\nCertificate failed validation on category level.\n"},
    };
    for (const Case& k : cases) {
        // Each case starts from what is stored, and the fields it does not set stay as the last
        // accepted save left them.
        _WaterCertificate c = stored(key);
        c.watersourceID = k.source;
        c.watertypeID = k.type;
        c.watersharecategoryID = k.category;
        CString messages;
        EXPECT_EQ(d().wcSave(&c, &messages), k.result) << k.lines;
        EXPECT_EQ(messages, k.lines);
    }
    EXPECT_EQ(db().count("watercertificatehist"), 2);  // only the two saves that passed
    // The -1 comes from the second case. The three refused saves after it have not replaced it.
    EXPECT_EQ(stored(key).watersourceID, -1);

    _WaterCertificate alone = added(smith, "V-2");
    alone.watersourceID = lakeSource;
    CString messages;
    EXPECT_EQ(d().wcSaveValidate(&alone, &messages), 0);  // no holding attached: anything goes
}

TEST_P(Certificates, ACheckThatCannotRunRefusesTheSave) {
    _WaterCertificate c = added(smith, "V-3");
    attach(c.watercertificateID, holding(smith, river, 4, 8, upper));
    c.watersourceID = lakeSource;
    c.watertypeID = -1;
    c.watersharecategoryID = -1;
    // The next statement to run fails. It has to be set here, after the setup, so that it hits the
    // check inside wcSave.
    plat::db::faults::failStatement(1);
    CString messages;
    // 8 lies outside the levels 1, 2 and 4. Had the check run, the other source would have given
    // 1.
    EXPECT_EQ(d().wcSave(&c, &messages), 8);
    EXPECT_EQ(messages, "Certificate could not be validated against its inventories.\n");
    EXPECT_EQ(stored(c.watercertificateID).watersourceID, riverSource);
    EXPECT_EQ(db().count("watercertificatehist"), 0);
}

TEST_P(Certificates, ACertificateWithAttachmentsIsNotDeleted) {
    _WaterCertificate held = added(smith, "D-1");
    attach(held.watercertificateID, holding(smith, river, 1, 1, upper), 2);
    const LONG key = held.watercertificateID;
    // An attachment in any state blocks the delete, here one in state 2. The record keeps its key,
    // unlike after a delete that went through.
    EXPECT_EQ(d().wcDelete(&held), 0);
    EXPECT_EQ(held.watercertificateID, key);
    EXPECT_EQ(quillardtest::shown(desk.boxes()),
              (std::vector<std::pair<std::string, std::string>>{
                  {"User's Water Exists in other tables",
                   "* Water Certificate Inventory\nYou MUST delete the User's Water from the above listed tables "
                   "first."}}));

    _WaterCertificate free = added(smith, "D-2");
    EXPECT_EQ(d().wcDelete(&free), S_OK);
    EXPECT_EQ(free.watercertificateID, -1);
    // The history row is written as inactive although the certificate was active. The refused
    // delete of D-1 left no row.
    EXPECT_EQ(db().rows("select certificateName, active from watercertificatehist"), (Rows{{"D-2", "0"}}));
    EXPECT_EQ(db().rows("select certificateName from watercertificate"), (Rows{{"D-1"}}));
}

TEST_P(Certificates, ADeleteIsWholeOrNothing) {
    _WaterCertificate c = added(smith, "D-3");
    testsupport::atEachFailurePoint(db(), [&] {
        // A delete that succeeds sets the key to -1, so each run works on a copy that still has
        // it.
        _WaterCertificate copy = c;
        d().wcDelete(&copy);
    });
    EXPECT_EQ(db().count("watercertificate"), 0);
    // Exactly one history row: the runs that failed left none behind.
    EXPECT_EQ(db().count("watercertificatehist"), 1);
}

KESTRANE_ON_EACH_DATABASE(Certificates);

}  // namespace
