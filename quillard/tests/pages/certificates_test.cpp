// The "Certificates" page as a clerk uses it: a certificate added and found
// again by its holder, its available shares and the refusals of a change its
// holdings do not allow, a holder change saved as a certificate transfer,
// deactivation, and the certificate's comments.
#include <algorithm>
#include <cstdio>

#include "bookpagewatercertificate.h"
#include "bookpagewatercertificatecomments.h"
#include "pagetest.h"
#include "runwatch.h"

using namespace quillardtest;

namespace {

using P = bookpageWaterCertificate;
using C = bookpageWaterCertificateComments;
using Shown = std::vector<std::pair<std::string, std::string>>;

// Seeds two sources that share one water type, and three holders whose names are close enough to
// test the search. stored and attached write rows directly, so a test can begin from a certificate
// partly used, while found and the button helpers work through the page.
class CertificatePage : public PageTest {
protected:
    void SetUp() override {
        PageTest::SetUp();
        // Needed because a skip in the base SetUp returns only from that function; the inserts
        // would otherwise go on without a database ready for them.
        if (IsSkipped()) return;
        river = insert("WaterSource", "watersourceID", "name", "'River'");
        // No holding is ever made on the lake, which makes it the source that an attached river
        // holding does not share.
        lake = insert("WaterSource", "watersourceID", "name", "'Lake'");
        primary = insert("WaterType", "waterTypeID", "name", "'Primary'");
        riverPrimary =
            insert("WaterSourceType", "watersourcetypeID", "watersourceID, watertypeID", s(river) + ", " + s(primary));
        // The key is not kept: tests reach this pairing only by choosing Lake on the page.
        insert("WaterSourceType", "watersourcetypeID", "watersourceID, watertypeID", s(lake) + ", " + s(primary));
        upper = insert("WaterShareCategory", "watersharecategoryID", "name, abbrv", "'Upper', 'UP'");
        smith = insert("users", "userID", "nameL, nameF, nameM", "'Smith', 'John', 'Quincy'");
        jones = insert("users", "userID", "nameL, nameF, nameM", "'Jones', 'Mary', ''");
        // "Smythe" does not begin with "Smi", so when that search lists her it can only be through
        // a certificate that came from Smith.
        smythe = insert("users", "userID", "nameL, nameF, nameM", "'Smythe', 'Anna', ''");
    }
    static std::string s(LONG v) { return std::to_string(v); }
    // A stored certificate of River Primary, Upper, active.
    LONG stored(LONG holder, const std::string& name, double shares) {
        // There is no previous holder here; a test that needs one sets userIDFrom with an update
        // afterwards. The name is put into the SQL unescaped, so it must not contain an
        // apostrophe.
        return insert("watercertificate", "watercertificateID",
                      "userIDTo, userIDFrom, dtTo, dtFrom, certificateName, certificateType, watersourceID, "
                      "watertypeID, watersharecategoryID, amtShares, amtVal, active, watercertificateIDSplitFrom, "
                      "watercertificateIDCombineTo",
                      s(holder) + ", -1, '2025-04-01 00:00:00', '2025-04-01 00:00:00', '" + name + "', 'Primary', " +
                          s(river) + ", " + s(primary) + ", " + s(upper) + ", " + std::to_string(shares) +
                          ", 500, 1, -1, -1");
    }
    // Makes a holding and attaches it in one go, returning the key of the holding, not of the
    // attachment. A valid of 2 makes an attachment that is no longer valid, as deactivating a
    // certificate would leave it.
    LONG attached(LONG certificate, LONG holder, double shares, int valid = 1) {
        const LONG holding = insert("WaterTypeUser", "watertypeuserID",
                                    "userID, watersourcetypeID, waterShares, waterAcreFt, watersharecategoryID",
                                    s(holder) + ", " + s(riverPrimary) + ", " + std::to_string(shares) + ", " +
                                        std::to_string(shares * 2) + ", " + s(upper));
        insert("watercertificateinventory", "watercertificateinventoryID",
               "watercertificateID, watertypeuserID, dtCreated, bValid",
               s(certificate) + ", " + s(holding) + ", '2026-01-02 00:00:00', " + std::to_string(valid));
        return holding;
    }
    // The page with the certificates of a holder-name search listed.
    Dialog found(const std::string& text) {
        // The button is needed for short texts: only more than four letters start a search by
        // themselves, so "Smi" would list nothing without it.
        Dialog p = page("Certificates");
        p.type(P::kFind, text).click(P::kFindButton);
        return p;
    }
    P& certificates() { return *dynamic_cast<P*>(book().m_pPageWaterCertificate); }
    // Gives the first column only, the holder's name, so two certificates of one holder look alike
    // here; tests that must tell them apart select by index or read whole rows.
    Items listed(const Dialog& p) { return p.items(1641); }
    // In the order Add, Save, Delete.
    Buttons editing(const Dialog& p) { return {p.enabled(P::kAdd), p.enabled(P::kSave), p.enabled(P::kDelete)}; }

    LONG river = 0, lake = 0, primary = 0, riverPrimary = 0, upper = 0, smith = 0, jones = 0, smythe = 0;
};

// The certificate is entered through the page so that the search below works on what the page
// itself stored, next to two rows written directly.
TEST_P(CertificatePage, ACertificateIsAddedAndFoundAgainByItsHolder) {
    Dialog p = page("Certificates");
    EXPECT_EQ(editing(p), (Buttons{false, false, false}));
    lookUpUser(p, P::kHolder, "Smith", "Smith, John Quincy");
    EXPECT_EQ(editing(p), (Buttons{false, false, false}));  // no Id yet
    // The apostrophe checks that the page can write such a name to the database and get the same
    // text back.
    p.type(P::kName, "S-100 O'Brien");
    p.choose(P::kSource, "River").choose(P::kType, "Primary").choose(P::kCategory, "Upper");
    p.type(P::kShares, "12.5");
    // Only Add opens, as no stored certificate is chosen yet for Save or Delete to act on.
    EXPECT_EQ(editing(p), (Buttons{true, false, false}));
    p.click(P::kAdd);
    EXPECT_EQ(db().rows("select userIDTo, certificateName, watersourceID, watertypeID, watersharecategoryID, "
                        "amtShares, active from watercertificate"),
              (Rows{{s(smith), "S-100 O'Brien", s(river), s(primary), s(upper), "12.5", "1"}}));
    EXPECT_EQ(desk.sleeps(), (Sleeps{1500}));
    EXPECT_EQ(editing(p), (Buttons{false, true, true}));  // stored, none of its shares used
    // Held by Smythe but previously Smith's, so a search for either name has to find it.
    const LONG mine = stored(smythe, "B-300", 2);
    exec("update watercertificate set userIDFrom = " + s(smith) + " where watercertificateID = " + s(mine));
    stored(jones, "J-200", 3);

    // Each case gives a typed text and the holders expected, in order. A comma parts last from
    // first name, and ", Mary" searches by first name alone. For the Smith searches B-300 comes
    // ahead of S-100, so Smythe's row is first although the text matched Smith.
    struct Case {
        const char* typed;
        Items rows;
    } cases[] = {
        {"Smi", {"Smythe, Anna", "Smith, John Quincy"}},  // B-300 came from Smith
        {"Smith, J", {"Smythe, Anna", "Smith, John Quincy"}},
        {"Smith, John Q", {"Smythe, Anna", "Smith, John Quincy"}},
        {", Mary", {"Jones, Mary"}},
        {"Smythe", {"Smythe, Anna"}},
    };
    for (const Case& c : cases) EXPECT_EQ(listed(found(c.typed)), c.rows) << c.typed;
    // None of these texts asks for the full list, so no confirmation may appear.
    EXPECT_TRUE(desk.boxes().empty());
}

// No certificate is needed for this: the statistics follow the user looked up as holder.
TEST_P(CertificatePage, UserStatsShowsTheHoldersOrderStatistics) {
    Dialog p = page("Certificates");
    lookUpUser(p, P::kHolder, "Smith", "Smith, John Quincy");
    p.click(P::kUserStats);
    const Items lines = desk.find("Stats for : Smith, John Quincy").items(1134);
    // Guards the access to lines[1] below.
    ASSERT_GT(lines.size(), 2u);
    EXPECT_EQ(lines[1], "System User ID : " + s(smith));
    // Searched for anywhere in the list, as its position is not part of the check. The total is
    // 0.00 because Smith has no holdings.
    EXPECT_NE(std::find(lines.begin(), lines.end(), "Total Available Inventory for Ordering : 0.00"), lines.end());
}

TEST_P(CertificatePage, TypingMoreThanFourLettersSearchesAtOnce) {
    stored(smith, "S-100", 10);
    Dialog p = page("Certificates");
    // Four letters are the longest text that does not search; the fifth below lists the
    // certificate although the button is never clicked.
    p.type(P::kFind, "Smit");
    EXPECT_EQ(listed(p), Items{});
    p.type(P::kFind, "Smith");
    EXPECT_EQ(listed(p), (Items{"Smith, John Quincy"}));
    EXPECT_EQ(p.text(1430), "1");
}

TEST_P(CertificatePage, TheFullListIsAskedFor) {
    stored(smith, "S-100", 10);
    stored(jones, "J-200", 10);
    // The answer is set before the search because the question appears, and is answered, during
    // the click inside found.
    desk.answer(IDNO);
    Dialog p = found("*");
    EXPECT_EQ(shown(desk.boxes()), (Shown{{"Certificate List",
                                           "You are requesting a 'full' Certificate list.\nA 'full' list may take "
                                           "some time.\n\nAre you sure you want the full list ?"}}));
    // No leaves the list empty rather than filling part of it.
    EXPECT_EQ(listed(p), Items{});
    desk.answer(IDYES);
    // The asterisk is still in the field, so clicking again repeats the same request, this time
    // with Yes.
    p.click(P::kFindButton);
    // Jones comes first though stored second: the list goes by holder name, not by order of entry.
    EXPECT_EQ(listed(p), (Items{"Jones, Mary", "Smith, John Quincy"}));
}

// A district's full list: every certificate once, where the first of its
// holders in name order lists it (one held by the next holder and held before
// by this one comes under this one), the fill under Running from a second
// on with the window never still; a Cancel while the rows are read leaves
// the list as it was.
TEST_P(CertificatePage, TheFullListShowsEachCertificateOnceInHolderOrderUnderRunning) {
    // Gives 2400 certificates, two for each holder, enough for the fill to last until Running
    // appears; a much smaller number could finish before that and fail the shown() check.
    constexpr int kHolders = 1200;
    // Removes the users of SetUp, so the numbered holders are the only ones the list can walk
    // through.
    exec("delete from users");
    // Holder i is "H<i>" (four digits): C-<i> is his, P-<i> is holder i+1's, held by him before.
    std::vector<LONG> holder(kHolders + 2);
    // Runs one past kHolders because P-1200 belongs to holder 1201. Index 0 of the vector stays
    // unused so that the index equals the number in the name.
    for (int i = 1; i <= kHolders + 1; ++i) {
        char name[8];
        // Padding with zeros makes name order equal number order: without it "H10" would sort
        // before "H2".
        std::snprintf(name, sizeof name, "H%04d", i);
        holder[i] = insert("users", "userID", "nameL, nameF, nameM", std::string("'") + name + "', 'A', ''");
    }
    Items expected;
    // For i = 1 this makes C-0001, held by H0001, and P-0001, held by H0002 but formerly by H0001.
    // Both are listed under H0001, so the expected holder column begins "H0001, A", "H0002, A",
    // and continues for i = 2 with "H0002, A", "H0003, A".
    for (int i = 1; i <= kHolders; ++i) {
        char name[8];
        std::snprintf(name, sizeof name, "%04d", i);
        stored(holder[i], std::string("C-") + name, 1);
        const LONG passed = stored(holder[i + 1], std::string("P-") + name, 1);
        // stored always writes -1 as the previous holder, so the passing-on has to be added here.
        exec("update watercertificate set userIDFrom = " + s(holder[i]) + " where watercertificateID = " + s(passed));
        char next[8];
        std::snprintf(next, sizeof next, "H%04d", i + 1);
        expected.push_back(std::string("H") + name + ", A");
        expected.push_back(std::string(next) + ", A");
    }
    Dialog p = page("Certificates");
    desk.answer(IDYES);
    // An empty search text also leads to the full list, which is why a Yes is prepared first.
    p.type(P::kFind, "");
    // The watch keeps the click as an action it can repeat: the same object runs the complete fill
    // now and the cancelled one later.
    testsupport::RunWatch watch([&] { p.click(P::kFindButton); }, &desk);
    const testsupport::RunSeen whole = watch.run();
    EXPECT_EQ(whole.faults(), std::vector<std::string>{});
    EXPECT_GT(whole.shown(), 0) << "no Running in a fill of " << whole.lasted << " ms";
    // Column 0 is the holder: C-<i> under H<i>, then P-<i> (H<i+1>'s).
    const Items holders = listed(p);
    EXPECT_EQ(holders, expected);
    Items names;
    // Column 1 holds the certificate name; at() throws on a row that is too short instead of
    // reading beyond it.
    for (const std::vector<std::string>& row : p.rows(1641)) names.push_back(row.at(1));
    // 2400 names mean that no certificate appears twice, although each P- one can be reached
    // through two holders. The assert also protects the fixed positions read below.
    ASSERT_EQ(names.size(), 2u * kHolders);
    EXPECT_EQ(names[0], "C-0001");
    EXPECT_EQ(names[1], "P-0001");
    EXPECT_EQ(names[2], "C-0002");  // P-0001 once, under its first holder
    EXPECT_EQ(names.back(), "P-1200");

    // Cancelled at the first look Running offers it: the list as it was.
    exec("delete from watercertificate where certificateName = 'C-0001'");
    // Deleting C-0001 makes the database differ from the list on screen: a completed refill would
    // show one row fewer, so finding the old rows afterwards proves the cancelled one replaced
    // nothing. The question is asked again and needs its own Yes.
    desk.answer(IDYES);
    const testsupport::RunSeen cancelled = watch.run(0);
    EXPECT_TRUE(cancelled.clicked);
    // Confirms that the Cancel fell in the reading stage, before rows were put in the list.
    EXPECT_EQ(cancelled.clickedAt, "Reading...");
    EXPECT_EQ(cancelled.faults(), std::vector<std::string>{});
    EXPECT_EQ(listed(p), expected);
    // The top window must accept input again after the Cancel; left disabled, the whole program
    // would seem frozen.
    EXPECT_TRUE(IsWindowEnabled(GetAncestor(p.hwnd(), GA_ROOT)));
}

// Available is the typed number of shares less those the attached holdings use, and it follows the
// field as it changes. Here 4 + 2.5 = 6.5 are used, so 10 leaves 3.50.
TEST_P(CertificatePage, AvailableSharesDecideSaveAndDelete) {
    const LONG key = stored(smith, "S-100", 10);
    attached(key, smith, 4);
    attached(key, smith, 2.5);
    Dialog p = found("Smith");
    p.select(1641, "Smith, John Quincy");
    EXPECT_EQ(p.text(P::kAvailable), "3.50");
    EXPECT_EQ(editing(p), (Buttons{false, true, false}));  // shares used: no delete
    // 6 - 6.5 is -0.50: the certificate cannot shrink below what its holdings use, so Save closes.
    p.type(P::kShares, "6");
    EXPECT_EQ(p.text(P::kAvailable), "-0.50");
    EXPECT_EQ(editing(p), (Buttons{false, false, false}));
    for (const char* typed : {"1,5", "-2"}) {  // no number of shares: neither read as 1 nor saved
        p.type(P::kShares, typed);
        EXPECT_FALSE(p.enabled(P::kSave)) << typed;
    }
    // 12 - 6.5 leaves 5.50, which opens Save again after the refused entries.
    p.type(P::kShares, "12");
    EXPECT_EQ(p.text(P::kAvailable), "5.50");
    p.click(P::kSave);
    EXPECT_EQ(db().scalarDouble("select amtShares from watercertificate"), 12);
}

TEST_P(CertificatePage, ANewSourceThatAHoldingDoesNotShareIsRefused) {
    const LONG key = stored(smith, "S-100", 10);
    // This River Primary holding is what stands in the way; the new source would leave it attached
    // to a certificate of other water.
    attached(key, smith, 4);
    Dialog p = found("Smith");
    p.select(1641, "Smith, John Quincy");
    p.choose(P::kSource, "Lake");
    p.click(P::kSave);
    // Ends the test when there is no box, since the lines below read boxes()[0].
    ASSERT_EQ(desk.boxes().size(), 1u);
    EXPECT_EQ(desk.boxes()[0].caption, "Certificate Validation Error");
    EXPECT_NE(desk.boxes()[0].text.find("You are requesting to change the certificate\nwater source. Validation "
                                        "failed because there\nare one or more existing inventories for the\n"
                                        "current water source.\n\nCertificate failed validation on source level.\n"),
              std::string::npos);
    // Only the source was changed, so the message must not complain of the type as well; Lake has
    // Primary too.
    EXPECT_EQ(desk.boxes()[0].text.find("water type."), std::string::npos);
    EXPECT_EQ(db().scalarLong("select watersourceID from watercertificate"), river);
    // The refusal comes before anything is written, the history row included.
    EXPECT_EQ(db().count("watercertificatehist"), 0);
    EXPECT_EQ(p.selected(P::kSource), "River");  // the stored certificate again
}

// Two guards act one after the other: the button looks at the shares in use, and the click then
// looks for attachments. The first certificate passes the one and fails the other; the second
// passes both.
TEST_P(CertificatePage, DeleteIsForACertificateNoHoldingUses) {
    const LONG key = stored(smith, "S-100", 10);
    attached(key, smith, 0, 2);  // uses no share, but is attached
    // The same certificate but with nothing attached, so it can go.
    stored(smith, "S-101", 10);
    Dialog p = found("Smith");
    // Chosen by position, because both rows read "Smith, John Quincy".
    p.selectAt(1641, 0);
    EXPECT_EQ(p.text(P::kName), "S-100");
    EXPECT_TRUE(p.enabled(P::kDelete));
    p.click(P::kDelete);
    EXPECT_EQ(shown(desk.boxes()),
              (Shown{{"User's Water Exists in other tables",
                      "* Water Certificate Inventory\nYou MUST delete the User's Water from the above listed tables "
                      "first."}}));
    EXPECT_EQ(db().count("watercertificate"), 2);
    desk.clearBoxes();
    p.selectAt(1641, 1);
    p.click(P::kDelete);
    EXPECT_EQ(db().rows("select certificateName from watercertificate"), (Rows{{"S-100"}}));
    EXPECT_EQ(listed(p), (Items{"Smith, John Quincy"}));  // searched again
}

// Saving with another holder moves the certificate and its valid holdings together. The test
// declines once, to see that nothing is kept, and then accepts.
TEST_P(CertificatePage, ANewHolderIsATransferTheClerkConfirms) {
    const LONG key = stored(smith, "S-100", 10);
    const LONG valid = attached(key, smith, 4);
    // An attachment no longer valid, there to show which holdings do not follow the certificate.
    const LONG stale = attached(key, smith, 1, 2);
    Dialog p = found("Smith");
    p.select(1641, "Smith, John Quincy");
    lookUpUser(p, P::kHolder, "Jones", "Jones, Mary");
    // Looking up Jones moves the stored holder to the previous field before anything is saved.
    EXPECT_EQ(p.text(P::kPrevious), "Smith, John Quincy");
    desk.answer(IDNO);
    p.click(P::kSave);
    ASSERT_EQ(desk.boxes().size(), 1u);
    EXPECT_EQ(desk.boxes()[0].caption, "Certificate Transfer");
    // rfind with position 0 tests only that the text begins this way; what follows the two names
    // is left open.
    EXPECT_EQ(desk.boxes()[0].text.rfind("You have requested to transfer this certificate\nfrom : Smith, John "
                                         "Quincy, to : Jones, Mary\n\n",
                                         0),
              0u);
    EXPECT_EQ(db().scalarLong("select userIDTo from watercertificate"), smith);
    EXPECT_EQ(p.text(P::kHolder), "Smith, John Quincy");  // the stored certificate again

    // Looked up a second time because the declined save put Smith back in the holder field.
    lookUpUser(p, P::kHolder, "Jones", "Jones, Mary");
    desk.answer(IDYES);
    p.click(P::kSave);
    EXPECT_EQ(db().rows("select userIDTo, userIDFrom from watercertificate"), (Rows{{s(jones), s(smith)}}));
    // The valid holding now belongs to Jones, while the stale one stays with Smith although it
    // hangs on the same certificate.
    EXPECT_EQ(db().rows("select watertypeuserID, userID from watertypeuser order by watertypeuserID"),
              (Rows{{s(valid), s(jones)}, {s(stale), s(smith)}}));
    // Only the holding that changed hands gets a history row.
    EXPECT_EQ(db().rows("select watertypeuserID from watertypeuserhist"), (Rows{{s(valid)}}));
    EXPECT_EQ(p.text(P::kHolder), "Jones, Mary");
}

TEST_P(CertificatePage, ADeactivatedCertificateInvalidatesItsInventoriesAndTodaysLeases) {
    const LONG key = stored(smith, "S-100", 10);
    const LONG holding = attached(key, smith, 4);
    // The lease runs through all of 2026, so the day the tests run on falls inside it; it draws on
    // the holding attached above, which links it to the certificate.
    exec("insert into WaterLease (watertypeuserID, userID, waterShares, strt_dt, end_dt, bValid) values (" +
         s(holding) + ", " + s(jones) + ", 1, '2026-01-01 00:00:00', '2026-12-31 23:59:59', 1)");
    Dialog p = found("Smith");
    p.select(1641, "Smith, John Quincy");
    p.setChecked(P::kActive, false);
    p.click(P::kSave);
    EXPECT_TRUE(desk.boxes().empty());
    EXPECT_EQ(db().scalarLong("select active from watercertificate"), 0);
    // The two tables mark invalid rows differently: 2 for an attachment, 0 for a lease.
    EXPECT_EQ(db().scalarLong("select bValid from watercertificateinventory"), 2);
    EXPECT_EQ(db().scalarLong("select bValid from waterlease"), 0);
    // An inactive certificate is still found by its holder; column 3 of its row tells the state.
    EXPECT_EQ(listed(p), (Items{"Smith, John Quincy"}));
    EXPECT_EQ(p.rows(1641)[0][3], "Inactive");
}

TEST_P(CertificatePage, CommentsAreAddedChangedAndDeleted) {
    stored(smith, "S-100", 10);
    Dialog p = found("Smith");
    p.select(1641, "Smith, John Quincy");
    p.click(P::kComments);
    // The caption carries the certificate's name, so finding it also shows that the dialog opened
    // for the chosen one.
    Dialog c = desk.find("Water Certificate Comments - S-100");
    // Nothing is typed or selected yet, so there is nothing to add, save or delete.
    EXPECT_EQ((Buttons{c.enabled(C::kAdd), c.enabled(C::kSave), c.enabled(C::kDelete)}),
              (Buttons{false, false, false}));
    c.type(C::kComment, "First line");
    c.key(C::kComment, VK_RETURN);  // a new line, not Add
    EXPECT_EQ(c.text(C::kComment), "First line\r\n");
    EXPECT_EQ(db().count("watercertificatecomment"), 0);
    // Replaces the whole text, now with a line break and an apostrophe, two things that must
    // survive the way to the database.
    c.type(C::kComment, "First line\r\nit's second");
    c.click(C::kAdd);
    // Reset comes between the adds so that the next text is entered as a new comment and not as a
    // change to the one before.
    c.click(C::kReset);
    c.type(C::kComment, "two").click(C::kAdd);
    c.click(C::kReset);
    c.type(C::kComment, "three").click(C::kAdd);
    // The line break is stored as the single character 0xFF, and seq counts from 0 in the order of
    // adding. The escape in the string ends before "it's" only because i is no hex digit; text
    // starting with a to f there would be read as part of it.
    EXPECT_EQ(db().rows("select seq, certificatecomment, type from watercertificatecomment order by seq"),
              (Rows{{"0", "First line\xFFit's second", "db"}, {"1", "two", "db"}, {"2", "three", "db"}}));
    EXPECT_EQ(c.items(1641), (Items{"01/07/2026", "01/07/2026", "01/07/2026"}));

    c.selectAt(1641, 0);
    // Reading turns the stored character back into a line break, so the clerk sees the text as
    // typed.
    EXPECT_EQ(c.text(C::kComment), "First line\r\nit's second");
    EXPECT_EQ((Buttons{c.enabled(C::kAdd), c.enabled(C::kSave), c.enabled(C::kDelete)}), (Buttons{false, true, true}));
    c.type(C::kComment, "First, changed");
    c.click(C::kSave);
    c.selectAt(1641, 1);
    c.click(C::kDelete);
    // The remaining comments keep their numbers, leaving a gap at 1; the numbers are not closed up
    // after a delete.
    EXPECT_EQ(db().rows("select seq, certificatecomment from watercertificatecomment order by seq"),
              (Rows{{"0", "First, changed"}, {"2", "three"}}));
    EXPECT_EQ(c.rows(1641).size(), 2u);
    c.click(C::kDone);
    // Closing the dialog puts the clerk back in the search field, ready for the next holder.
    EXPECT_EQ(p.focus(), P::kFind);
}

class ReadOnlyCertificatePage : public CertificatePage {
protected:
    void SetUp() override {
        // Must come before the base SetUp, which prepares the program in the mode this flag asks
        // for.
        readOnly_ = true;
        CertificatePage::SetUp();
    }
};

TEST_P(ReadOnlyCertificatePage, NoEditingButtonsAreShown) {
    stored(smith, "S-100", 10);
    Dialog p = found("Smith");
    for (int id : {P::kAdd, P::kSave, P::kDelete}) EXPECT_FALSE(p.visible(id)) << id;
    p.select(1641, "Smith, John Quincy");
    // Comments stay open for reading in this mode, so their dialog has to hide its own editing
    // buttons too.
    p.click(P::kComments);
    Dialog c = desk.find("Water Certificate Comments - S-100");
    for (int id : {C::kAdd, C::kSave, C::kDelete}) EXPECT_FALSE(c.visible(id)) << id;
    // On an editable page this text would open Add; here typing must not bring the button back.
    c.type(C::kComment, "looked at");
    EXPECT_FALSE(c.visible(C::kAdd));
}

// Each fixture needs its own instantiation, because the tests of a parameterized suite do not run
// without one and a derived fixture does not inherit it.
KESTRANE_ON_EACH_DATABASE(CertificatePage);
KESTRANE_ON_EACH_DATABASE(ReadOnlyCertificatePage);

}  // namespace
