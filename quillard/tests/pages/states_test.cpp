// The "States" page as a person uses it, and the reference page frame's
// read-only mode.
#include "pagetest.h"
#include "bookpagestate.h"

using namespace quillardtest;

using StatesPage = PageTest;

// Walks one row through its whole life on a single open page, so each step starts from what the
// press before it left: Add fills the table and list, Save renames the row, Delete empties both
// again.
TEST_P(StatesPage, AStateIsAddedChangedAndDeleted) {
    // The local variable hides the fixture's method of the same name from its own initializer on,
    // so the call needs this->.
    Dialog page = this->page("States");
    EXPECT_EQ(page.items(1058), Items{});
    EXPECT_EQ(buttons(page), kNothingInHand);
    EXPECT_EQ(page.focus(), 1053);

    page.type(1053, "Utah").type(1054, "UT").click(kAdd);
    // The extra parentheses keep the commas inside the braces from splitting the macro's
    // arguments.
    EXPECT_EQ(db().rows("select name, abbrv from state"), (Rows{{"Utah", "UT"}}));
    // An entry is the abbreviation, two blanks and the name, and later selections must spell it
    // exactly so.
    EXPECT_EQ(page.items(1058), Items{"UT  Utah"});
    EXPECT_EQ(desk.sleeps(), Sleeps{1500});
    EXPECT_TRUE(desk.boxes().empty());

    page.select(1058, "UT  Utah");
    EXPECT_EQ(page.text(1053), "Utah");
    EXPECT_EQ(page.text(1054), "UT");
    EXPECT_EQ(buttons(page), kRecordInHand);
    EXPECT_EQ(page.defaultButton(), kSave);
    // Typing replaces the field's text, and the untouched abbreviation is stored again as UT.
    page.type(1053, "Deseret").click(kSave);
    EXPECT_EQ(db().rows("select name, abbrv from state"), (Rows{{"Deseret", "UT"}}));
    EXPECT_EQ(page.items(1058), Items{"UT  Deseret"});
    EXPECT_EQ(buttons(page), kNothingInHand);

    // Save left nothing in hand, so the entry has to be chosen again, under its new text, before
    // Delete.
    page.select(1058, "UT  Deseret").click(kDelete);
    EXPECT_EQ(db().count("state"), 0);
    EXPECT_EQ(page.items(1058), Items{});
    // One pause of 1500 for each press that stored something: Add, Save and Delete. Choosing an
    // entry adds none.
    EXPECT_EQ(desk.sleeps(), (Sleeps{1500, 1500, 1500}));
    EXPECT_TRUE(desk.boxes().empty());
}

TEST_P(StatesPage, AStateThatUsersAndCitiesNameStays) {
    db().exec("insert into state (name, abbrv) values ('Utah', 'UT')");
    // The key is read back instead of assumed, because the city and user rows below must point at
    // this very state.
    const std::string utah = std::to_string(id("select stateID from state"));
    db().exec("insert into city (name, stateID) values ('Moab', " + utah + ")");
    Dialog page = this->page("States");
    page.select(1058, "UT  Utah").click(kDelete);
    EXPECT_EQ(shown(desk.boxes()), (std::vector<std::pair<std::string, std::string>>{
                                       {"State Exists in other tables",
                                        "* City\nYou MUST delete the State from the above listed tables first."}}));
    db().exec("insert into users (nameL, stateID) values ('Dale', " + utah + ")");
    // Drops the first refusal, so that the next comparison sees the second box alone.
    desk.clearBoxes();
    page.select(1058, "UT  Utah").click(kDelete);
    // Users stands before City although the city's row was inserted first: the order in the box
    // does not follow the order of the inserts.
    EXPECT_EQ(shown(desk.boxes()),
              (std::vector<std::pair<std::string, std::string>>{
                  {"State Exists in other tables",
                   "* Users\n* City\nYou MUST delete the State from the above listed tables first."}}));
    EXPECT_EQ(db().count("state"), 1);
    // A refused Delete stores nothing and so must not pause either.
    EXPECT_TRUE(desk.sleeps().empty());
    EXPECT_EQ(page.items(1058), Items{"UT  Utah"});
}

TEST_P(StatesPage, MissingEntriesAndCutTexts) {
    Dialog page = this->page("States");
    // Only the abbreviation is missing here, yet the box names both entries.
    page.type(1053, "Utah").click(kAdd);
    EXPECT_EQ(shown(desk.boxes()), (std::vector<std::pair<std::string, std::string>>{
                                       {"Missing entries", "Must select State name and Abbreviation."}}));
    EXPECT_EQ(db().count("state"), 0);

    // A name and an abbreviation longer than the fields are stored cut: 23 and 3 characters.
    db().exec("insert into state (name, abbrv) values ('The State of Deseret in the West', 'DSRT')");
    desk.clearBoxes();
    page.click(kReset);  // the list again from the table
    page.select(1058, "DSRT  The State of Deseret in the West");
    // The 24th character is the blank after "in"; the stored name of 23 ends just before it.
    EXPECT_EQ(page.text(1053), "The State of Deseret in ");  // the field keeps 24
    EXPECT_EQ(page.text(1054), "DSRT");
    // Nothing was typed, but the cut texts differ from the row, so this Save does change it, and
    // without a box.
    page.click(kSave);
    EXPECT_EQ(db().rows("select name, abbrv from state"), (Rows{{"The State of Deseret in", "DSR"}}));
    EXPECT_TRUE(desk.boxes().empty());

    // A state without an abbreviation: the name alone comes back.
    db().exec("update state set abbrv = ''");
    page.click(kReset);
    // With an empty abbreviation the entry still starts with the two separating blanks.
    page.select(1058, "  The State of Deseret in");
    EXPECT_EQ(page.text(1053), "The State of Deseret in");
    EXPECT_EQ(page.text(1054), "");
}

TEST_P(StatesPage, SavingAnUnchangedStateSaysNoDataWasAffected) {
    db().exec("insert into state (name, abbrv) values ('Utah', 'UT')");
    Dialog page = this->page("States");
    page.select(1058, "UT  Utah").click(kSave);
    EXPECT_EQ(
        shown(desk.boxes()),
        (std::vector<std::pair<std::string, std::string>>{{"Update failed.", "Unable to update, no data affected."}}));
    EXPECT_TRUE(desk.sleeps().empty());
    // The choice is dropped even though the update changed nothing.
    EXPECT_EQ(buttons(page), kNothingInHand);
}

namespace {
class ReadOnlyPages : public PageTest {
protected:
    void SetUp() override {
        // Set ahead of the base set-up, so that the flag already holds while that runs.
        readOnly_ = true;
        PageTest::SetUp();
    }
};
}  // namespace

TEST_P(ReadOnlyPages, HideTheEditingButtonsButStillShowRecords) {
    db().exec("insert into state (name, abbrv) values ('Utah', 'UT')");
    for (const char* caption : {"States", "Cities", "Gates/Meters", "User Gates/Meters", "User", "In Care Of",
                                "Sources", "Share Categories"}) {
        Dialog page = this->page(caption);
        for (int id : {kAdd, kSave, kDelete}) {
            // A page may lack some of these buttons; only one that exists has to be hidden. Reset
            // is checked below without this condition, so every listed page must show it.
            if (page.exists(id)) {
                EXPECT_FALSE(page.visible(id)) << caption << " " << id;
            }
        }
        EXPECT_TRUE(page.visible(kReset));
    }
    Dialog page = this->page("States");
    page.select(1058, "UT  Utah");
    EXPECT_EQ(page.text(1053), "Utah");
}

TEST_P(StatesPage, APageWhoseSlotIsTakenGetsTheBooksRefusalAndNoWindow) {
    // Starts as success, so the refusal checked below can only have been written by the
    // constructor.
    LONG hr = S_OK;
    {
        // Slot 13 already holds the book's own page. The inner block ends this second object's
        // life before the slot is checked, so its destruction is covered too.
        bookpageState again(&book(), "States", 13, &hr);
        EXPECT_EQ(hr, E_UNEXPECTED);
        EXPECT_EQ(again.bookpageDialog(), nullptr);
        MSG msg{};
        EXPECT_FALSE(again.bookpagePreTranslateMessage(&msg));
        EXPECT_EQ(again.bookpageChange(), S_OK);
        EXPECT_EQ(again.bookpageChanging(), S_OK);
        // Returns nothing to compare; the test only needs the call to get through without a
        // window.
        again.bookpageButtonProcessReadOnly();
    }
    // The page in the slot is untouched.
    EXPECT_EQ(book().bookGetPage(13), book().m_pPageState);
    // Beyond the pointer in the slot, an Add shows that the first page still works.
    Dialog page = this->page("States");
    page.type(1053, "Utah").type(1054, "UT").click(kAdd);
    EXPECT_EQ(page.items(1058), Items{"UT  Utah"});
}

// A parameterized suite runs only once instantiated, so each of the two fixtures needs its own
// line.
KESTRANE_ON_EACH_DATABASE(StatesPage);
KESTRANE_ON_EACH_DATABASE(ReadOnlyPages);
