// The "Gates/Meters" and "User Gates/Meters" pages as a clerk uses them: add,
// rename and delete a gate; assign a gate to a user and remove it again.
#include "pagetest.h"
#include "quillard/kestranewatergate.h"

using namespace quillardtest;

namespace {

// Control numbers are unique only within a page: 1150 is the gate list on "Gates/Meters" and the
// list of assigned gates on "User Gates/Meters". A number has to be used with the Dialog of its
// own page.
constexpr int kName = 1149, kGates = 1150;
constexpr int kUser = 1020, kGate = 1021, kAssigned = 1150;

// Adds no gates of its own, so a test that needs one inserts it through builder() before the page
// fills its list.
class GatesPage : public PageTest {
protected:
    // Reads the table itself rather than the page, oldest gate first, so a test can tell what was
    // stored from what is shown.
    Rows gates() { return db().rows("select name from WaterGate order by watergateID"); }
};

// Starts each test with two users and two gates but no assignment. The ids of O'Brien and the
// gates are kept because WaterGateUser holds ids, while the page shows names.
class UserGatesPage : public PageTest {
protected:
    // A skip raised in the base SetUp ends only that function, so it is checked again here before
    // builder() is used.
    void SetUp() override {
        PageTest::SetUp();
        if (IsSkipped()) return;
        obrien = builder().user("O'Brien", "Pat");
        // The third argument is the middle name and shows in the user box, as in "Smith, John Q".
        builder().user("Smith", "John", "Q");
        north = builder().gate("North Gate");
        south = builder().gate("South Meter");
    }
    // Each row is user first, then gate, both as text, which is why expected ids go through
    // std::to_string.
    Rows assignments() { return db().rows("select userID, watergateID from WaterGateUser order by watergateuserID"); }
    LONG obrien = 0, north = 0, south = 0;
};

}  // namespace

// Add, rename and delete run on one open page, and each step relies on the state left by the one
// before.
TEST_P(GatesPage, AGateIsAddedRenamedAndDeleted) {
    Dialog page = this->page("Gates/Meters");
    EXPECT_EQ(buttons(page), kNothingInHand);
    EXPECT_EQ(page.focus(), kName);
    page.type(kName, "North Gate");
    page.click(kAdd);
    // An empty list of boxes means the page raised no message, so the gate was accepted.
    EXPECT_TRUE(desk.boxes().empty());
    EXPECT_EQ(gates(), (Rows{{"North Gate"}}));
    EXPECT_EQ(page.items(kGates), Items{"North Gate"});
    // A successful store leaves one pause of 1500 in the desktop's record. The record is never
    // cleared in the test, so add, rename and delete make three entries by the end.
    EXPECT_EQ(desk.sleeps(), Sleeps{1500});

    // Selecting it opens its row; Save renames it.
    page.select(kGates, "North Gate");
    EXPECT_EQ(page.text(kName), "North Gate");
    EXPECT_EQ(buttons(page), kRecordInHand);
    // The page works through the database object's own m_pWaterGate, which picking a gate leaves
    // open on that row.
    EXPECT_TRUE(d().m_pWaterGate->IsOpen());
    page.type(kName, "North Headgate");
    page.click(kSave);
    EXPECT_EQ(gates(), (Rows{{"North Headgate"}}));
    EXPECT_EQ(page.items(kGates), Items{"North Headgate"});
    // A save also lets go of the gate, so it must be selected again before Delete can act on it.
    EXPECT_EQ(buttons(page), kNothingInHand);

    // Delete acts on the gate in hand only.
    page.select(kGates, "North Headgate");
    page.click(kDelete);
    EXPECT_TRUE(desk.boxes().empty());
    EXPECT_EQ(db().count("WaterGate"), 0);
    EXPECT_EQ(desk.sleeps(), (Sleeps{1500, 1500, 1500}));
}

// The builder puts 49 characters straight into the table. Saving the gate unchanged through the
// page then cuts the name to 48.
TEST_P(GatesPage, ANameIsStoredCutToFortyEightCharacters) {
    const std::string longName(49, 'G');
    builder().gate(longName);
    Dialog page = this->page("Gates/Meters");
    page.select(kGates, longName);
    page.click(kSave);
    EXPECT_EQ(gates(), (Rows{{longName.substr(0, 48)}}));
    // Typing stops at 49 characters.
    page.type(kName, std::string(60, 'x'));
    EXPECT_EQ(page.text(kName), std::string(49, 'x'));
}

// Covers both ways to store a name: Add with nothing in hand, and Save with a gate open.
TEST_P(GatesPage, AnEmptyNameStoresNothing) {
    builder().gate("North Gate");
    Dialog page = this->page("Gates/Meters");
    page.click(kAdd);
    page.select(kGates, "North Gate");
    // The gate is selected first and its name emptied afterwards, because selecting fills the name
    // box again.
    page.type(kName, "");
    page.click(kSave);
    // One box comes from Add and one from Save, with the same title and text.
    EXPECT_EQ(shown(desk.boxes()),
              (std::vector<std::pair<std::string, std::string>>{{"Invalid Gate name", "Must supply a Gate name."},
                                                                {"Invalid Gate name", "Must supply a Gate name."}}));
    EXPECT_EQ(gates(), (Rows{{"North Gate"}}));
    // A refused press leaves no pause, unlike a store.
    EXPECT_TRUE(desk.sleeps().empty());
}

// The gate is named in two other tables, and either reference would show as its own line in the
// message.
TEST_P(GatesPage, AGateWithOrdersOrAssignmentsStays) {
    const LONG gate = builder().gate("North Gate");
    exec("insert into WaterOrder (watergateID) values (" + std::to_string(gate) + ")");
    builder().gateUser(gate, 1);
    Dialog page = this->page("Gates/Meters");
    page.select(kGates, "North Gate");
    page.click(kDelete);
    // All the tables that hold the gate are listed in a single box, one line each, instead of
    // stopping at the first.
    EXPECT_EQ(shown(desk.boxes()),
              (std::vector<std::pair<std::string, std::string>>{
                  {"Gate Exists in other tables",
                   "* Water Orders\n* User's Gates\nYou MUST delete the Gate from the above listed tables first."}}));
    EXPECT_EQ(db().count("WaterGate"), 1);
    EXPECT_EQ(page.items(kGates), Items{"North Gate"});
    // The refusal keeps the gate in the list but no longer in hand, so another try starts with
    // selecting it.
    EXPECT_EQ(buttons(page), kNothingInHand);
}

TEST_P(GatesPage, TheGateInHandStaysOpenWhileAwayAndTheBookRefillsOnShow) {
    builder().gate("North Gate");
    builder().gate("South Meter");
    Dialog page = this->page("Gates/Meters");
    page.select(kGates, "North Gate");
    page.select(kGates, "South Meter");
    EXPECT_EQ(page.text(kName), "South Meter");
    EXPECT_EQ(d().m_pWaterGate->name, "South Meter");  // the first row closed, the second open

    this->page("States");
    // Going to another tab does not close the row; the page lets go of it when it is shown again.
    EXPECT_TRUE(d().m_pWaterGate->IsOpen());
    // Inserted behind the page's back, so it can appear in the list only if the page reads the
    // table again.
    builder().gate("West Weir");
    page = this->page("Gates/Meters");
    EXPECT_EQ(page.items(kGates), (Items{"North Gate", "South Meter", "West Weir"}));
    EXPECT_EQ(page.text(kName), "");
    EXPECT_EQ(buttons(page), kNothingInHand);

    // Hiding and showing the whole book refills the page as well.
    page.select(kGates, "West Weir");
    builder().gate("East Weir");
    book().bookShow(FALSE);
    book().bookShow(TRUE);
    EXPECT_EQ(page.text(kName), "");
    // East Weir was stored last but comes first, so the list is ordered by name and not by id.
    EXPECT_EQ(page.items(kGates), (Items{"East Weir", "North Gate", "South Meter", "West Weir"}));
    EXPECT_EQ(buttons(page), kNothingInHand);
}

TEST_P(UserGatesPage, AGateIsAssignedToAUserAndRemoved) {
    Dialog page = this->page("User Gates/Meters");
    // An assignment is only added or removed, never edited, so this page has no Save button.
    EXPECT_FALSE(page.exists(kSave));
    EXPECT_EQ(page.items(kGate), Items{});
    EXPECT_EQ(page.items(kAssigned), Items{});

    // The user by the start of the last name: every gate offered, none assigned.
    lookUpUser(page, kUser, "O'B", "O'Brien, Pat");
    EXPECT_EQ(page.items(kGate), (Items{"North Gate", "South Meter"}));
    EXPECT_EQ(page.items(kAssigned), Items{});
    page.choose(kGate, "North Gate");
    // The first flag stands for Add and the last for Delete, as the presses below bear out.
    EXPECT_EQ(buttons(page), (Buttons{true, false, false}));
    page.click(kAdd);
    EXPECT_TRUE(desk.boxes().empty());
    EXPECT_EQ(assignments(), (Rows{{std::to_string(obrien), std::to_string(north)}}));
    EXPECT_EQ(desk.sleeps(), Sleeps{1500});
    // The page starts over: the user is looked up again.
    EXPECT_EQ(page.selected(kUser), "");
    EXPECT_EQ(page.items(kAssigned), Items{});

    lookUpUser(page, kUser, "O'B", "O'Brien, Pat");
    EXPECT_EQ(page.items(kAssigned), Items{"North Gate"});
    // Another gate offers Add; the assigned one offers Delete.
    page.choose(kGate, "South Meter");
    EXPECT_EQ(buttons(page), (Buttons{true, false, false}));
    page.choose(kGate, "North Gate");
    EXPECT_EQ(buttons(page), (Buttons{false, false, true}));
    // Choosing a gate in the box also marks it in the assigned list, and Delete becomes the
    // default button.
    EXPECT_EQ(page.selected(kAssigned), "North Gate");
    EXPECT_EQ(page.defaultButton(), kDelete);
    page.click(kDelete);
    EXPECT_TRUE(desk.boxes().empty());
    EXPECT_EQ(db().count("WaterGateUser"), 0);
    EXPECT_EQ(desk.sleeps(), (Sleeps{1500, 1500}));
}

// The link between the two controls also works the other way: picking in the assigned list sets
// the gate box, and the buttons follow.
TEST_P(UserGatesPage, SelectingAnAssignedGateInTheListOffersDelete) {
    builder().gateUser(south, obrien);
    Dialog page = this->page("User Gates/Meters");
    lookUpUser(page, kUser, "O'Brien", "O'Brien, Pat");
    page.select(kAssigned, "South Meter");
    EXPECT_EQ(page.selected(kGate), "South Meter");
    EXPECT_EQ(buttons(page), (Buttons{false, false, true}));
    page.click(kDelete);
    EXPECT_EQ(db().count("WaterGateUser"), 0);
}

TEST_P(UserGatesPage, AddWithoutAUserAndGateStoresNothingAndAnEmptiedUserResets) {
    Dialog page = this->page("User Gates/Meters");
    page.click(kAdd);  // no user, no gate
    // One message covers both missing choices.
    EXPECT_EQ(
        shown(desk.boxes()),
        (std::vector<std::pair<std::string, std::string>>{{"Invalid Gate name", "Must supply a User and Gate name."}}));
    EXPECT_EQ(db().count("WaterGateUser"), 0);

    lookUpUser(page, kUser, "Smi", "Smith, John Q");
    EXPECT_EQ(page.items(kGate), (Items{"North Gate", "South Meter"}));
    // Emptying the user box takes the offered gates away again and puts the buttons back to Add
    // alone.
    page.type(kUser, "");
    EXPECT_EQ(page.items(kGate), Items{});
    EXPECT_EQ(buttons(page), (Buttons{true, false, false}));
}

// As on every holder box: the last name, then after a comma the first name;
// holders of one name are listed with what tells them apart.
TEST_P(UserGatesPage, TheUserBoxReadsLastCommaFirst) {
    // A second Smith makes the last name alone ambiguous, so "Smith" lists two holders and settles
    // on John Q, while "Smith, Z" leaves only Zoe.
    builder().user("Smith", "Zoe");
    Dialog page = this->page("User Gates/Meters");
    lookUpUser(page, kUser, "Smith", "Smith, John Q");
    EXPECT_EQ(page.items(kUser), (Items{"Smith, John Q", "Smith, Zoe"}));
    lookUpUser(page, kUser, "Smith, Z", "Smith, Zoe");
    EXPECT_EQ(page.items(kUser), Items{"Smith, Zoe"});
}

// TEST_P bodies run only for a fixture that is instantiated, so a new fixture in this file needs a
// line of its own here.
KESTRANE_ON_EACH_DATABASE(GatesPage);
KESTRANE_ON_EACH_DATABASE(UserGatesPage);
