// A certificate's comments, the certificates found by holder, and the
// source, type and category pickers.
#include "certificatefixture.h"

using certificatetest::ListTest;
using quillardtest::Entries;
using testsupport::Rows;

namespace {

// Every test here starts from one stored certificate of Smith's, and all comments hang on its key.
// ListTest brings the database object and the list that the show tests fill.
class CertificateComments : public ListTest {
protected:
    void SetUp() override {
        ListTest::SetUp();
        // A skip in the base SetUp leaves just that function, so this one has to stop by itself.
        // Without the check it would go on to add a certificate in a test that is already skipped.
        if (IsSkipped()) return;
        key = added(smith, "C-1").watercertificateID;
    }
    // The record is returned after wccAdd has filled in its key and number, so a test can go on
    // with the copy it gets. The default time is the test clock's, which stands still: two
    // comments added without a time get the same one.
    _WaterCertificateComment add(const char* text, CTime when = CTime::GetCurrentTime()) {
        _WaterCertificateComment c;
        d().wccReset(&c);
        c.watercertificateID = key;
        c.certificatecomment = text;
        c.type = "db";
        c.dt = when;
        // EXPECT and not ASSERT, because ASSERT leaves with a plain return, which does not compile
        // in a function that returns a record.
        EXPECT_EQ(d().wccAdd(&c), S_OK);
        return c;
    }
    // A comment is read by its key and its number together. wccGet gives 0 whether or not a row
    // matched, so a miss shows in the text, which stays empty after the reset.
    _WaterCertificateComment read(LONG comment, LONG seq) {
        _WaterCertificateComment c;
        d().wccReset(&c);
        c.watercertificatecomment = comment;
        c.seq = seq;
        EXPECT_EQ(d().wccGet(&c), 0);
        return c;
    }
    LONG key = 0;
};

TEST_P(CertificateComments, CommentsAreNumberedAndKeepWhatWasTyped) {
    const _WaterCertificateComment a = add("First line\r\nsecond line");
    const _WaterCertificateComment b = add("O'Brien's gate; see map");
    const _WaterCertificateComment c = add("lone\nfeed and lone\rreturn");
    // Numbering starts at 0 for the certificate's first comment and goes up by one.
    EXPECT_EQ((std::vector<LONG>{a.seq, b.seq, c.seq}), (std::vector<LONG>{0, 1, 2}));
    EXPECT_NE(a.watercertificatecomment, b.watercertificatecomment);  // added in one second

    // A stored line break is the single byte FF. CR LF becomes one FF, a lone CR becomes FF as
    // well, and a lone LF is dropped, so "lone\nfeed" is kept as "lonefeed". A hex escape in C++
    // runs on over any hex digits after it, so text put behind \xFF here must not begin with 0-9
    // or a-f.
    EXPECT_EQ(db().rows("select certificatecomment from watercertificatecomment order by seq"),
              (Rows{{"First line\xFFsecond line"}, {"O'Brien's gate; see map"}, {"lonefeed and lone\xFFreturn"}}));
    EXPECT_EQ(read(a.watercertificatecomment, 0).certificatecomment, "First line\r\nsecond line");
    EXPECT_EQ(read(b.watercertificatecomment, 1).certificatecomment, "O'Brien's gate; see map");
    // The way back turns every FF into CR LF, so a lone CR typed by the user returns as a full
    // line break and the lone LF stays lost.
    EXPECT_EQ(read(c.watercertificatecomment, 2).certificatecomment, "lonefeed and lone\r\nreturn");
    const _WaterCertificateComment other = read(b.watercertificatecomment, 0);  // another seq: no row
    EXPECT_TRUE(other.certificatecomment.IsEmpty());
}

TEST_P(CertificateComments, ChangedAndDeletedCommentsKeepTheOthersNumbers) {
    _WaterCertificateComment a = add("one");
    _WaterCertificateComment b = add("two");
    _WaterCertificateComment c = add("three");
    b.certificatecomment = "two, 'changed'\r\nagain";
    EXPECT_EQ(d().wccSave(&b), S_OK);
    EXPECT_EQ(read(b.watercertificatecomment, 1).certificatecomment, "two, 'changed'\r\nagain");
    EXPECT_EQ(d().wccDelete(&a), S_OK);
    // A delete also clears the caller's record: key -1, number 0. The same record cannot then
    // reach the deleted row again.
    EXPECT_EQ(a.watercertificatecomment, -1);
    EXPECT_EQ(a.seq, 0);
    EXPECT_EQ(d().wccDelete(&c), S_OK);
    // Numbers 0 and 2 are gone and 1 is left, so the next is 1 + 1 = 2. The gap at 0 stays open,
    // while the number of a deleted last comment is given out again.
    EXPECT_EQ(add("four").seq, 2);  // after the highest left
    EXPECT_EQ(db().rows("select seq from watercertificatecomment order by seq"), (Rows{{"1"}, {"2"}}));
    _WaterCertificateComment unsaved;
    d().wccReset(&unsaved);
    // A reset record belongs to no stored row. Saving or deleting it counts as no error and gives
    // 0, which is also the value of S_OK.
    EXPECT_EQ(d().wccSave(&unsaved), 0);
    EXPECT_EQ(d().wccDelete(&unsaved), 0);
}

// The comments are added in another order than they are listed: "early" has number 1 but the
// oldest date and comes first, then "late" (0) and "same time" (2) share a date and follow by
// number.
TEST_P(CertificateComments, TheListShowsTheCommentsByDateThenNumber) {
    const _WaterCertificateComment late = add("late");
    const _WaterCertificateComment early = add("early\r\nnote", CTime(2025, 12, 1, 8, 0, 0));
    const _WaterCertificateComment same = add("same time");
    _WaterCertificateComment which;
    d().wccReset(&which);
    which.watercertificateID = key;
    d().wccShowFind(&which, &list_);
    // The columns are date, key, number, type and text. The text is the readable form with CR LF,
    // not the stored FF.
    EXPECT_EQ(rows(5), (std::vector<std::vector<std::string>>{
                           {"12/01/2025", n(early.watercertificatecomment), "1", "db", "early\r\nnote"},
                           {"01/07/2026", n(late.watercertificatecomment), "0", "db", "late"},
                           {"01/07/2026", n(same.watercertificatecomment), "2", "db", "same time"}}));
    EXPECT_EQ(keys(), (std::vector<LONG>{early.watercertificatecomment, late.watercertificatecomment,
                                         same.watercertificatecomment}));

    _WaterCertificateComment changed = late;
    changed.certificatecomment = "later";
    d().wccSave(&changed);
    // After the sort "late" sits in row 1, so the new text must turn up there. The count of 3
    // shows that the row was found by its key and not added a second time.
    d().wccShowFindOne(&changed, &list_);  // rewrites its row in place
    EXPECT_EQ(list_.listGetItemText(1, 4), "later");
    EXPECT_EQ(list_.listItemCount(), 3);
}

// Three certificates cover the ways a name can match: Smith as holder, Smith as previous holder of
// one that Jones holds, and Smythe as both at once. None has a holding attached, so a test may
// change one freely.
class CertificateFind : public ListTest {
protected:
    void SetUp() override {
        ListTest::SetUp();
        if (IsSkipped()) return;
        smithCert = added(smith, "S-100").watercertificateID;
        _WaterCertificate fromSmith = certificate(jones, "J-200");
        fromSmith.userIDFrom = smith;  // Smith held it before
        fromSmith.dtTo = CTime(2031, 3, 2, 0, 0, 0);
        ASSERT_EQ(d().wcAdd(&fromSmith), S_OK);
        // The key is known only once wcAdd has written it into the record.
        jonesCert = fromSmith.watercertificateID;
        _WaterCertificate both = certificate(smythe, "B-300");
        both.userIDFrom = smythe;
        ASSERT_EQ(d().wcAdd(&both), S_OK);
        smytheCert = both.watercertificateID;
    }
    // Each search has to empty the list first: tests search several times on the same list_, and
    // the count returned must equal the rows then in it.
    std::vector<LONG> find(const char* text) {
        const LONG added = d().wcShowFind(text, &list_);
        EXPECT_EQ(added, list_.listItemCount()) << text;
        return keys();
    }
    LONG smithCert = 0, jonesCert = 0, smytheCert = 0;
};

TEST_P(CertificateFind, CertificatesAreFoundByTheNameOfTheirHolderOrPreviousHolder) {
    using Keys = std::vector<LONG>;
    // The order follows the present holder's name, not the name that matched: Jones's certificate
    // is found through Smith but still stands before Smith's own.
    EXPECT_EQ(find("Smi"), (Keys{jonesCert, smithCert}));             // held or held before by Smith
    EXPECT_EQ(find("Sm"), (Keys{jonesCert, smithCert, smytheCert}));  // Smythe's once, though both holders match
    // The text is matched as the start of "Last, First Middle", so "John Quin" finds John Quincy
    // and "John X" finds nobody. With nothing before the comma any last name will do, as in ",
    // Mary".
    EXPECT_EQ(find("Smith, J"), (Keys{jonesCert, smithCert}));
    EXPECT_EQ(find("Smith, John Quin"), (Keys{jonesCert, smithCert}));
    EXPECT_EQ(find("Smith, John X"), Keys{});
    EXPECT_EQ(find(", Mary"), (Keys{jonesCert}));
    EXPECT_EQ(find("*"), (Keys{jonesCert, smithCert, smytheCert}));
    EXPECT_EQ(find("O'Brien"), Keys{});  // a quote is a letter of the name
    // Wildcards typed are letters of the name too.
    for (const char* typed : {"S%", "Sm_th", "Smith, %", "Smith, John %"}) EXPECT_EQ(find(typed), Keys{}) << typed;

    // A last name with a comma: the holder's name as a holder box shows it finds it.
    const LONG junior = insert("users", "userID", "nameL, nameF, nameM", "'Smith, Jr', 'Al', ''");
    const LONG juniorCert = added(junior, "S-400").watercertificateID;
    // Splitting at the first comma would look for last name "Smith" and first name "Jr, Al" and
    // find nothing. The comma within a last name has to be tried as well.
    EXPECT_EQ(find("Smith, Jr, Al"), Keys{juniorCert});
    // One text, two readings: last name Smith with a first name in J, and a last name that begins
    // with "Smith, J".
    EXPECT_EQ(find("Smith, J"), (Keys{jonesCert, smithCert, juniorCert}));
}

TEST_P(CertificateFind, ARowShowsTheCertificate) {
    find("Jones");
    // The holder comes first and the previous holder ninth, followed by shares and value with two
    // decimals. The category shows its abbreviation, UP for Upper.
    EXPECT_EQ(rows(11),
              (std::vector<std::vector<std::string>>{{"Jones, Mary", "J-200", "Primary", "Active", "River", "Primary",
                                                      "UP", "03/02/2031", "Smith, John Quincy", "10.00", "1200.00"}}));
    _WaterCertificate c = stored(jonesCert);
    c.active = 0;
    c.watersharecategoryID = lower;
    CString messages;
    ASSERT_EQ(d().wcSave(&c, &messages), S_OK);
    // A save does not touch the list, so the row has to be asked for again. It is found by the
    // certificate's key.
    d().wcShowFindOne(&c, &list_);  // its row again, read from the database
    EXPECT_EQ(list_.listGetItemText(0, 3), "Inactive");
    EXPECT_EQ(list_.listGetItemText(0, 6), "Lower");  // no abbreviation: the name
    _WaterCertificate other = stored(smithCert);
    d().wcShowFindOne(&other, &list_);  // not listed: added at the end
    EXPECT_EQ(keys(), (std::vector<LONG>{jonesCert, smithCert}));
}

// All pickers fill the same combo box, one after the other, so each expectation also shows that
// the entries of the call before are gone.
class CertificatePickers : public certificatetest::CertificateTest {
protected:
    HWND combo() { return GetDlgItem(hwnd(), quillardtest::kCombo); }
};

TEST_P(CertificatePickers, TheBoxesOfferWhatASourceTypeAllows) {
    insert("WaterSource", "watersourceID", "name", "'Dry Wash'");  // no source type
    d().bookpageShowWaterSource(combo(), -1, -1, -1, 1);
    // A source is offered when some source type uses it. Dry Wash has none and stays out.
    EXPECT_EQ(entries(quillardtest::kCombo), (Entries{{"<<None>>", -1}, {"Lake", lakeSource}, {"River", riverSource}}));
    d().bookpageShowWaterType(combo(), riverSource, -1, -1, 1);
    EXPECT_EQ(entries(quillardtest::kCombo), (Entries{{"<<None>>", -1}, {"Primary", riverType}}));
    d().bookpageShowWaterType(combo(), riverSource, riverType, -1, 0);
    // The last argument asks for the <<None>> entry. With 0 it is missing here, where the type is
    // given and one entry remains, but it is still there below for the categories when no key
    // narrows them.
    EXPECT_EQ(entries(quillardtest::kCombo), (Entries{{"Primary", riverType}}));
    d().bookpageShowWaterShareCategory(combo(), -1, -1, upper, 1);
    EXPECT_EQ(entries(quillardtest::kCombo), (Entries{{"<<None>>", -1}, {"Upper", upper}}));
    d().bookpageShowWaterShareCategory(combo(), -1, -1, -1, 0);
    EXPECT_EQ(entries(quillardtest::kCombo), (Entries{{"<<None>>", -1}, {"Lower", lower}, {"Upper", upper}}));
    d().bookpageShowWaterSourceType(combo(), -1, -1, lakeType, -1, 0);
    EXPECT_EQ(entries(quillardtest::kCombo), (Entries{{"Lake Secondary", lake}}));
}

// A TEST_P body runs only for a fixture that has been instantiated, so each fixture in this
// namespace needs its own line here.
KESTRANE_ON_EACH_DATABASE(CertificateComments);
KESTRANE_ON_EACH_DATABASE(CertificateFind);
KESTRANE_ON_EACH_DATABASE(CertificatePickers);

}  // namespace
