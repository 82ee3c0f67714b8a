// Certificate inventories on the database object: a new inventory made
// whole or not at all, an attachment read with its holding's figures, the
// shares check, saving and the guarded delete, and the lists of a
// certificate's attachments and of a holder's holdings free to attach.
#include "certificatefixture.h"
#include "quillard/watercertificateinventory.h"
#include "testsupport/faults.h"

using certificatetest::ListTest;
using quillardtest::shown;
using testsupport::Rows;

namespace {

using Shown = std::vector<std::pair<std::string, std::string>>;

// Runs the certificate inventory calls of the database object against a real database, starting
// every test from one certificate of Smith's with 10 shares. Rows are built by fresh(), stored by
// created() and loaded again by read(), so a test can compare what the caller holds with what the
// tables hold. Attachments, orders, leases and transfers go in directly as rows, which allows
// states such as a not valid attachment. The list view inherited from ListTest receives what the
// listing calls show.
class CertificateInventories : public ListTest {
protected:
    // The skip check is repeated here because returning early from the base SetUp does not end
    // this one. Both allocation tables get 2.5 so that expected water figures follow from the
    // shares, and the certificate comes last because it needs the fixture's holder, source type
    // and category.
    void SetUp() override {
        ListTest::SetUp();
        if (IsSkipped()) return;
        exec("update WaterType set shareAllocation = 2.5");
        exec("update WaterSourceType set shareAllocation = 2.5");
        cert = added(smith, "S-100");
    }
    // A new inventory of River Primary, Upper, as the dialog hands it over.
    _WaterCertificateInventory fresh(double shares, LONG certificate = -1) {
        // The reset comes first, since it would wipe anything set before it; what is not set
        // below, the row's own key and its holding's key among them, keeps its reset value. No
        // holder is named either.
        _WaterCertificateInventory r;
        d().wciReset(&r);
        // Any key above 0 replaces the fixture's certificate; the default of -1 selects it.
        r.watercertificateID = certificate > 0 ? certificate : cert.watercertificateID;
        r.watersourcetypeID = river;
        r.watersourceID = riverSource;
        r.watertypeID = riverType;
        r.watersharecategoryID = upper;
        r.waterShares = shares;
        r.shareAllocation = 2.5;
        return r;
    }
    // The returned row carries the new keys that wciCreate filled in. EXPECT does not stop the
    // test, so a failed creation still hands back a row, without them.
    _WaterCertificateInventory created(double shares) {
        _WaterCertificateInventory r = fresh(shares);
        EXPECT_EQ(d().wciCreate(&cert, &r), S_OK);
        return r;
    }
    // Starting from a reset structure means figures of an earlier read cannot pass for fresh ones.
    _WaterCertificateInventory read(LONG key) {
        _WaterCertificateInventory r;
        d().wciReset(&r);
        r.watercertificateinventoryID = key;
        EXPECT_EQ(d().wciGet(&r), 0);
        return r;
    }
    // Both lease columns are -1, so the amount moves from holding to holding.
    LONG transfer(LONG from, LONG to, double amount) {
        return insert("waterInventoryTransfer", "waterinventorytransferID",
                      "watertypeuserID, waterleaseID, watertypeuserIDto, waterleaseIDto, watertransferinventory",
                      n(from) + ", -1, " + n(to) + ", -1, " + num(amount));
    }
    // Made anew for each test with the default 10 shares, the figure the expected remainders are
    // worked out from.
    _WaterCertificate cert;
};

TEST_P(CertificateInventories, ANewInventoryIsAHoldingWithItsOriginalAllocationAndItsRow) {
    const _WaterCertificate before = cert;
    // 4.5 shares at an allocation of 2.5 make the 11.25 expected in waterAcreFt. The holding must
    // be Smith's although fresh() names no holder, so the holder comes from the certificate.
    _WaterCertificateInventory r = created(4.5);
    ASSERT_GT(r.watercertificateinventoryID, 0);
    ASSERT_GT(r.watertypeuserID, 0);
    EXPECT_EQ(db().rows("select watertypeuserID, userID, watersourcetypeID, waterShares, waterAcreFt, ActionCD, "
                        "watersharecategoryID from WaterTypeUser"),
              (Rows{{n(r.watertypeuserID), n(smith), n(river), "4.5", "11.25", "Cert", n(upper)}}));
    EXPECT_EQ(db().rows("select watertypeuserID, shareAllocation from watertypeuseroriginal"),
              (Rows{{n(r.watertypeuserID), "2.5"}}));
    EXPECT_EQ(db().rows("select watercertificateinventoryID, watercertificateID, watertypeuserID, waterleaseID, "
                        "inventoryID, watertransferID, bValid from watercertificateinventory"),
              (Rows{{n(r.watercertificateinventoryID), n(cert.watercertificateID), n(r.watertypeuserID), "-1", "-1",
                     "-1", "1"}}));
    EXPECT_EQ(cert.ActionCD, before.ActionCD);  // the caller's certificate is not changed
    // Read back from the database rather than from cert: 10 shares less the 4.5 just created
    // leaves 5.5.
    EXPECT_EQ(stored(cert.watercertificateID).amtSharesAvailable, 5.5);

    // Two more in the same second keep their own keys.
    const _WaterCertificateInventory a = created(1.25);
    const _WaterCertificateInventory b = created(2.5);
    EXPECT_NE(a.watercertificateinventoryID, b.watercertificateinventoryID);
    EXPECT_EQ(read(a.watercertificateinventoryID).waterShares, 1.25);
    EXPECT_EQ(read(b.watercertificateinventoryID).waterShares, 2.5);
    EXPECT_EQ(read(b.watercertificateinventoryID).watertypeuserID, b.watertypeuserID);
}

TEST_P(CertificateInventories, ACreationIsWholeOrNothing) {
    testsupport::atEachFailurePoint(db(), [&] {
        // The row is built inside the body so that every attempt starts without keys. A failed
        // attempt must leave them as they were, or the caller would hold keys of rows that were
        // never kept.
        _WaterCertificateInventory r = fresh(3);
        const _WaterCertificateInventory kept = r;
        if (d().wciCreate(&cert, &r) != S_OK) {
            EXPECT_EQ(r.watercertificateinventoryID, kept.watercertificateinventoryID);
            EXPECT_EQ(r.watertypeuserID, kept.watertypeuserID);
        }
    });
    // One row in each table shows both halves of the rule: an attempt that got through stored its
    // rows, and the failed ones left none behind.
    EXPECT_EQ(db().count("watercertificateinventory"), 1);
    EXPECT_EQ(db().count("watertypeuseroriginal"), 1);
}

TEST_P(CertificateInventories, AnAttachmentReadsItsHoldingsFigures) {
    const LONG held = holding(smith, river, 5, 10, upper);
    const LONG other = holding(jones, river, 5, 10, upper);
    const LONG key = attach(cert.watercertificateID, held, 2, "'2026-01-05 08:30:00'");
    // The two orders give the orderTotal of 1.75, and the two leases of one share each give the
    // sharesLeased of 2.
    order(1.5, held, -1, -1);
    order(0.25, held, -1, -1);
    leaseOf(held, "2025-01-01 00:00:00", "2025-12-31 23:59:59", 2);  // over and not valid: still counted
    leaseOf(held, "2026-01-01 00:00:00", "2026-12-31 23:59:59");
    transfer(held, other, 0.75);
    transfer(other, held, 3);  // into the holding: not counted

    _WaterCertificateInventory r = read(key);
    EXPECT_EQ(r.watercertificateID, cert.watercertificateID);
    EXPECT_EQ(r.watertypeuserID, held);
    EXPECT_EQ((std::vector<LONG>{r.waterleaseID, r.inventoryID, r.watertransferID}), (std::vector<LONG>{-1, -1, -1}));
    EXPECT_EQ((std::vector<LONG>{r.watersourcetypeID, r.watersourceID, r.watertypeID, r.watersharecategoryID}),
              (std::vector<LONG>{river, riverSource, riverType, upper}));
    EXPECT_EQ(r.dtCreated, CTime(2026, 1, 5, 8, 30, 0));
    EXPECT_EQ(r.bValid, 2);
    // sharesAvailable is 5 - 2 = 3: leased shares are taken off, while the 1.75 ordered and the
    // 0.75 transferred are reported but not deducted. The allocation is the 2.5 from SetUp, not 10
    // / 5 = 2.
    EXPECT_EQ((std::vector<double>{r.waterShares, r.waterAcreFt, r.shareAllocation, r.orderTotal, r.sharesLeased,
                                   r.transferTotal, r.sharesAvailable}),
              (std::vector<double>{5, 10, 2.5, 1.75, 2, 0.75, 3}));

    // Its holding gone: no figures of its own, the sums still by its key.
    exec("delete from WaterTypeUser where watertypeuserID = " + n(held));
    // The read still succeeds without the holding. Orders and leases are summed by the holding's
    // key kept in the attachment, so 1.75 and 2 survive while the holding's own figures fall to 0.
    r = read(key);
    EXPECT_EQ((std::vector<LONG>{r.watersourcetypeID, r.watersharecategoryID}), (std::vector<LONG>{-1, -1}));
    EXPECT_EQ((std::vector<double>{r.waterShares, r.waterAcreFt, r.shareAllocation, r.orderTotal, r.sharesLeased}),
              (std::vector<double>{0, 0, 0, 1.75, 2}));

    _WaterCertificateInventory none;
    d().wciReset(&none);
    EXPECT_EQ(d().wciGet(&none), E_FAIL);
    EXPECT_EQ(d().wciGet(nullptr), E_FAIL);
}

TEST_P(CertificateInventories, TheSharesCheckCountsEveryAttachment) {
    // This row of 4 and the not valid one of 2 use 6 of the 10 shares, which leaves 4 for a new
    // row.
    const _WaterCertificateInventory four = created(4);
    attach(cert.watercertificateID, holding(smith, river, 2, 4, upper), 2);  // not valid, still using shares
    // 0.3 less 0.1 is a little under 0.2 in binary.
    const _WaterCertificate small = added(smith, "S-101", 0.3);
    _WaterCertificateInventory tenth = fresh(0.1, small.watercertificateID);
    // The certificate passed is S-100 but the row names S-101. The row's own key decides where the
    // shares count, otherwise S-100 would have only 3.9 left and the first case would fail.
    ASSERT_EQ(d().wciCreate(&cert, &tenth), S_OK);

    // A stored row's own shares are not counted against it: beside the other 2, the row of 4 may
    // grow to 8 but not to 8.5. The 0.2 case needs a tolerance in the comparison, and 0.21 keeps
    // that tolerance under 0.01. A missing certificate fits nothing, not even 0 shares.
    struct Case {
        const char* what;
        _WaterCertificateInventory row;
        double shares;
        BOOL fits;
    } cases[] = {
        {"a new row of the 4 left", fresh(0), 4, TRUE},
        {"a new row of 4.01", fresh(0), 4.01, FALSE},
        {"the stored row of 4 grown to 8", four, 8, TRUE},
        {"the stored row of 4 grown to 8.5", four, 8.5, FALSE},
        {"0.2 beside 0.1 on 0.3 shares", fresh(0, small.watercertificateID), 0.2, TRUE},
        {"0.21 beside 0.1 on 0.3 shares", fresh(0, small.watercertificateID), 0.21, FALSE},
        {"a certificate that is not there", fresh(0, small.watercertificateID + 100), 0, FALSE},
    };
    for (const Case& c : cases) {
        _WaterCertificateInventory row = c.row;
        // The amount tested is the second argument; the new rows carry 0 shares themselves, so a
        // check of the row's own figure would let 4.01 through.
        EXPECT_EQ(d().wciCheckSharesAdjust(&row, c.shares), c.fits) << c.what;
    }
    EXPECT_EQ(d().wciCheckSharesAdjust(nullptr, 0), FALSE);
}

TEST_P(CertificateInventories, ASaveWritesTheHoldingWithItsHistory) {
    _WaterCertificateInventory r = created(4.5);
    // Kept to show that saving changes the holding only and leaves the attachment row as it was.
    const Rows attachment = db().rows("select * from watercertificateinventory");
    r.watersourcetypeID = lake;
    r.watersharecategoryID = lower;
    r.waterShares = 5.5;
    // Stored as given, not worked out from the shares: 5.5 at 2.5 would be 13.75.
    r.waterAcreFt = 11.5;
    EXPECT_EQ(d().wciSave(&r), S_OK);
    EXPECT_EQ(db().rows("select watersourcetypeID, watersharecategoryID, waterShares, waterAcreFt from WaterTypeUser"),
              (Rows{{n(lake), n(lower), "5.5", "11.5"}}));
    // The history row holds the values from before the save, River Primary and 4.5 shares, under
    // the same holding key.
    EXPECT_EQ(db().rows("select watertypeuserID, watersourcetypeID, waterShares from watertypeuserhist"),
              (Rows{{n(r.watertypeuserID), n(river), "4.5"}}));
    EXPECT_EQ(db().rows("select * from watercertificateinventory"), attachment);

    r.waterShares = 6.5;
    // The result is ignored because attempts are expected to fail; what counts is that 6.5 is
    // stored in the end.
    testsupport::atEachFailurePoint(db(), [&] { d().wciSave(&r); });
    EXPECT_EQ(db().rows("select waterShares from WaterTypeUser"), (Rows{{"6.5"}}));

    _WaterCertificateInventory unattached = r;
    unattached.watercertificateID = -1;
    // A row without a certificate and a null pointer both give 0, which is also the value of S_OK,
    // so the result alone does not tell a caller that something was written.
    EXPECT_EQ(d().wciSave(&unattached), 0);
    EXPECT_EQ(d().wciSave(nullptr), 0);
}

TEST_P(CertificateInventories, AnInventoryInUseIsNotDeleted) {
    _WaterCertificateInventory r = created(4);
    order(1, r.watertypeuserID, -1, -1);
    // Comparing every row of the database catches a delete that removes the attachment first and
    // then stops at the holding.
    const auto before = testsupport::everyRow(db());
    EXPECT_EQ(d().wciDelete(&r), E_ABORT);  // the holding's refusal, told apart from a failure
    EXPECT_EQ(shown(desk.boxes()),
              (Shown{{"User's Water Exists in other tables",
                      "\n* Water Order\n\nYou MUST delete the User's Water from the above listed tables first."}}));
    EXPECT_EQ(testsupport::everyRow(db()), before);
    // The keys stay in the caller's row after a refusal, so it still names the stored inventory.
    EXPECT_GT(r.watercertificateinventoryID, 0);
    EXPECT_GT(r.watertypeuserID, 0);
}

TEST_P(CertificateInventories, AFreeInventoryGoesWithItsHoldingAndOriginalRows) {
    _WaterCertificateInventory keep = created(2);
    _WaterCertificateInventory r = created(4);
    EXPECT_EQ(d().wciDelete(&r), S_OK);
    // A successful delete sets both keys to -1, so the caller's row no longer points at rows that
    // are gone.
    EXPECT_EQ((std::vector<LONG>{r.watercertificateinventoryID, r.watertypeuserID}), (std::vector<LONG>{-1, -1}));
    EXPECT_EQ(db().rows("select watertypeuserID from WaterTypeUser"), (Rows{{n(keep.watertypeuserID)}}));
    EXPECT_EQ(db().rows("select watertypeuserID from watertypeuseroriginal"), (Rows{{n(keep.watertypeuserID)}}));
    EXPECT_EQ(db().rows("select watercertificateinventoryID from watercertificateinventory"),
              (Rows{{n(keep.watercertificateinventoryID)}}));
    EXPECT_TRUE(desk.boxes().empty());

    testsupport::atEachFailurePoint(db(), [&] {
        // Each attempt needs its own copy: a delete that succeeds clears the keys, and a row
        // without them is turned away with 0, as the cases below show.
        _WaterCertificateInventory copy = keep;
        d().wciDelete(&copy);
    });
    EXPECT_EQ(db().count("watercertificateinventory"), 0);
    EXPECT_EQ(db().count("WaterTypeUser"), 0);

    struct Case {
        const char* what;
        LONG certificate, holding;
    } cases[] = {{"no certificate", -1, 5}, {"no holding", cert.watercertificateID, -1}};
    for (const Case& c : cases) {
        _WaterCertificateInventory row = fresh(1);
        row.watercertificateID = c.certificate;
        row.watertypeuserID = c.holding;
        EXPECT_EQ(d().wciDelete(&row), 0) << c.what;
    }
}

TEST_P(CertificateInventories, TheListShowsEveryAttachmentMarkingThoseNotValid) {
    const _WaterCertificateInventory first = created(4);
    const LONG lakeHolding = holding(smith, lake, 1.5, 4.5, lower);
    const LONG invalid = attach(cert.watercertificateID, lakeHolding, 2, "'2025-12-30 10:00:00'");
    attach(added(jones, "J-1").watercertificateID, holding(jones, river, 1, 2, upper));  // another certificate
    const Rows expected{{"01/07/2026", "S-100", "River", "Primary", "Upper", "4.00", "10.00", ""},
                        {"12/30/2025", "S-100", "Lake", "Secondary", "Lower", "1.50", "4.50", "Not valid"}};
    // The second pass shows that listing replaces the rows; appending would give four.
    for (int twice = 0; twice < 2; ++twice) {
        EXPECT_EQ(d().wciShowFind(&cert, &list_), 0);
        EXPECT_EQ(rows(8), expected);
        EXPECT_EQ(keys(), (std::vector<LONG>{first.watercertificateinventoryID, invalid}));
    }

    // A row is written again when listed, never added.
    exec("update WaterTypeUser set waterShares = 3 where watertypeuserID = " + n(lakeHolding));
    // Read after the update so that the row carries the 3 shares the list is to show. The list
    // finds its line by the attachment's key, and cell 5 of the second line is the shares.
    _WaterCertificateInventory r = read(invalid);
    EXPECT_EQ(d().wciShowFindOne(&r, &list_), 0);
    EXPECT_EQ(rows(8)[1][5], "3.00");
    _WaterCertificateInventory unlisted = created(1);
    EXPECT_EQ(d().wciShowFindOne(&unlisted, &list_), 0);
    EXPECT_EQ(list_.listItemCount(), 2);

    // A certificate without attachments must empty the list, not leave the rows of the one shown
    // before.
    _WaterCertificate empty = added(smythe, "E-1");
    d().wciShowFind(&empty, &list_);
    EXPECT_EQ(list_.listItemCount(), 0);
}

TEST_P(CertificateInventories, TheHoldersFreeHoldingsAreListedForAttaching) {
    const LONG a = holding(smith, river, 2, 4, upper);
    const LONG b = holding(smith, river, 1, 2, lower);
    const LONG c = holding(smith, lake, 3, 6, upper);
    holding(jones, river, 5, 10, upper);                                                    // another holder's
    attach(cert.watercertificateID, holding(smith, river, 1, 2, upper));                    // attached here
    attach(added(smith, "S-2").watercertificateID, holding(smith, river, 1, 2, upper), 2);  // elsewhere, not valid
    // The insert leaves watertypeuserID out. Should that column be NULL, a plain NOT IN over the
    // attached holdings would be true for no holding, and the lists below would come out empty.
    exec("insert into watercertificateinventory (watercertificateID, bValid) values (" + n(cert.watercertificateID) +
         ", 1)");  // an attachment without a holding hides nothing

    // A key of -1 or 0 leaves that filter off. The attached holdings appear in no case, whichever
    // certificate has them and whether or not the attachment is valid.
    struct Case {
        const char* what;
        LONG source, type, category;
        std::vector<LONG> listed;
    } cases[] = {
        {"the certificate's source, type and category", riverSource, riverType, upper, {a}},
        {"any category", riverSource, riverType, -1, {a, b}},
        {"any source and type", -1, -1, upper, {a, c}},
        {"no filter", -1, 0, -1, {a, b, c}},
    };
    for (const Case& k : cases) {
        EXPECT_EQ(d().wtuShowFind(smith, &list_, -1, k.source, k.type, k.category), static_cast<LONG>(k.listed.size()))
            << k.what;
        EXPECT_EQ(keys(), k.listed) << k.what;
    }
    // Reads the list left by the last case, so the unfiltered case must stay last. The category
    // shows as its abbreviation UP, or by name for Lower, which has none. The last column is the
    // allocation of 2.5, not 4 / 2.
    EXPECT_EQ(rows(4), (Rows{{"River Primary UP", "2.00", "4.00", "2.50"},
                             {"River Primary Lower", "1.00", "2.00", "2.50"},
                             {"Lake Secondary UP", "3.00", "6.00", "2.50"}}));
    EXPECT_EQ(d().wtuShowFind(smythe, &list_, -1, -1, -1, -1), 0);
    EXPECT_EQ(list_.listItemCount(), 0);
}

}  // namespace

// TEST_P bodies run only for a suite that is given parameters, so this line has to follow the
// class for the cases above to run.
KESTRANE_ON_EACH_DATABASE(CertificateInventories);
