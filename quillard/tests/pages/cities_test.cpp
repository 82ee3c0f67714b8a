// The "Cities" page as a person uses it: choose a state, type a city and add
// it, rename it, delete it; and what the page refuses.
#include "pagetest.h"
#include "quillard/kestranecity.h"

using namespace quillardtest;

namespace {

// The fixture puts the states in with Utah before Idaho, the reverse of the order in which the
// page lists them, so a list that merely follows insertion order fails the first test.
class CitiesPage : public PageTest {
protected:
    void SetUp() override {
        PageTest::SetUp();
        // A skip raised in the base SetUp returns only from that function. Without this check the
        // inserts would go on for a database that was skipped.
        if (IsSkipped()) return;
        db().exec("insert into state (name, abbrv) values ('Utah', 'UT'), ('Idaho', 'ID')");
        // The ids are read back from the rows, so no test depends on the numbers a database hands
        // out.
        utah = id("select stateID from state where name = 'Utah'");
        idaho = id("select stateID from state where name = 'Idaho'");
    }
    // Ordering by cityID makes the comparisons independent of the order in which a database
    // happens to return rows.
    Rows cityRows() { return db().rows("select name, stateID from city order by cityID"); }
    LONG utah = 0, idaho = 0;
};

}  // namespace

TEST_P(CitiesPage, AStateIsChosenACityAddedRenamedAndDeleted) {
    Dialog page = this->page("Cities");
    // Entering: every state, the first (alphabetically) chosen with its cities.
    EXPECT_TRUE(page.shown());
    EXPECT_EQ(page.items(1010), (Items{"Idaho", "Utah"}));
    EXPECT_EQ(page.selected(1010), "Idaho");
    EXPECT_EQ(page.items(1061), Items{});
    EXPECT_EQ(buttons(page), kNothingInHand);
    EXPECT_EQ(page.defaultButton(), kAdd);
    EXPECT_EQ(page.focus(), 1060);

    // Add: the city goes to the chosen state; the page then starts over on
    // the first state.
    page.choose(1010, "Utah");
    page.type(1060, "Moab");
    page.click(kAdd);
    EXPECT_EQ(cityRows(), (Rows{{"Moab", std::to_string(utah)}}));
    // The desktop records pauses and does not clear them between steps, so the list grows by one
    // 1500 with each completed change: one here, two after the save, three after the delete.
    EXPECT_EQ(desk.sleeps(), Sleeps{1500});
    EXPECT_TRUE(desk.boxes().empty());
    EXPECT_EQ(page.selected(1010), "Idaho");
    EXPECT_EQ(page.text(1060), "");
    EXPECT_EQ(buttons(page), kNothingInHand);
    // The page went back to Idaho after the add, so Utah has to be chosen again before Moab can be
    // seen or selected in the list.
    page.choose(1010, "Utah");
    EXPECT_EQ(page.items(1061), Items{"Moab"});

    // Selecting it puts it in hand: its name in the field, Save the default.
    page.select(1061, "Moab");
    EXPECT_EQ(page.text(1060), "Moab");
    EXPECT_EQ(buttons(page), kRecordInHand);
    EXPECT_EQ(page.defaultButton(), kSave);

    // Save stores the new name on the same row.
    const LONG moab = id("select cityID from city");
    page.type(1060, "Moab City");
    page.click(kSave);
    EXPECT_EQ(db().rows("select cityID, name, stateID from city"),
              (Rows{{std::to_string(moab), "Moab City", std::to_string(utah)}}));
    EXPECT_EQ(desk.sleeps(), (Sleeps{1500, 1500}));
    EXPECT_EQ(page.selected(1010), "Idaho");
    EXPECT_EQ(buttons(page), kNothingInHand);
    EXPECT_EQ(page.defaultButton(), kAdd);
    page.choose(1010, "Utah");
    EXPECT_EQ(page.items(1061), Items{"Moab City"});

    // Delete: no user lives there, so no box; the row goes after the pause.
    page.select(1061, "Moab City");
    page.click(kDelete);
    EXPECT_EQ(db().count("city"), 0);
    EXPECT_EQ(desk.sleeps(), (Sleeps{1500, 1500, 1500}));
    EXPECT_TRUE(desk.boxes().empty());
    page.choose(1010, "Utah");
    EXPECT_EQ(page.items(1061), Items{});
    // The pauses ran under the wait cursor, and the arrow came back.
    EXPECT_EQ(desk.cursor(), 32512);
}

TEST_P(CitiesPage, NamesGoIntoTheDatabaseAsTyped) {
    Dialog page = this->page("Cities");
    page.choose(1010, "Utah");
    // An apostrophe ends an SQL text literal and a semicolon can end a statement, so this name is
    // stored whole only if the page passes it on as a value or escapes it.
    page.type(1060, "O'Neill; Bend");
    page.click(kAdd);
    EXPECT_TRUE(desk.boxes().empty());
    EXPECT_EQ(cityRows(), (Rows{{"O'Neill; Bend", std::to_string(utah)}}));
    page.choose(1010, "Utah");
    EXPECT_EQ(page.items(1061), Items{"O'Neill; Bend"});
    page.select(1061, "O'Neill; Bend");
    // The rename takes a different path to the database than the add, so it gets a name with an
    // apostrophe of its own.
    page.type(1060, "O'Neill's Bend");
    page.click(kSave);
    EXPECT_EQ(cityRows(), (Rows{{"O'Neill's Bend", std::to_string(utah)}}));
}

TEST_P(CitiesPage, ACityThatAUserRefersToStays) {
    // The city is inserted directly and not through the page. An add on the page would record a
    // pause, and the check further down that there were none would fail.
    db().exec("insert into city (name, stateID) values ('Moab', " + std::to_string(utah) + ")");
    const LONG moab = id("select cityID from city");
    db().exec("insert into users (nameL, cityID, stateID) values ('Dale', " + std::to_string(moab) + ", " +
              std::to_string(utah) + ")");
    Dialog page = this->page("Cities");
    page.choose(1010, "Utah");
    page.select(1061, "Moab");
    page.click(kDelete);
    ASSERT_EQ(desk.boxes().size(), 1u);
    const Box& box = desk.boxes().front();
    EXPECT_EQ(box.caption, "City Exists in other tables");
    EXPECT_EQ(box.text, "* Users\nYou MUST delete the City from the above listed tables first.");
    EXPECT_EQ(box.buttons, std::vector<int>{IDOK});
    // The refusal belongs to the book's window, while the box for an empty name belongs to the
    // page itself.
    EXPECT_EQ(box.owner, bookWindow());
    EXPECT_EQ(db().count("city"), 1);
    EXPECT_TRUE(desk.sleeps().empty());
    // The page clears and refills as after a deletion.
    EXPECT_EQ(buttons(page), kNothingInHand);
    page.choose(1010, "Utah");
    EXPECT_EQ(page.items(1061), Items{"Moab"});
}

TEST_P(CitiesPage, AReferenceCheckThatCannotRunRefusesTheDelete) {
    db().exec("insert into city (name, stateID) values ('Moab', " + std::to_string(utah) + ")");
    // With the table gone the query for referring users fails. That must not be read as "no user
    // refers to it", or the city would be deleted unchecked.
    db().exec("drop table users");
    Dialog page = this->page("Cities");
    page.choose(1010, "Utah");
    page.select(1061, "Moab");
    page.click(kDelete);
    EXPECT_EQ(shown(desk.boxes()),
              (std::vector<std::pair<std::string, std::string>>{{"Update failed", "Unable to delete City."}}));
    EXPECT_EQ(db().count("city"), 1);
    EXPECT_TRUE(desk.sleeps().empty());
}

TEST_P(CitiesPage, MissingEntriesStoreNothing) {
    Dialog page = this->page("Cities");
    page.choose(1010, "Utah");
    page.click(kAdd);  // no name typed
    ASSERT_EQ(desk.boxes().size(), 1u);
    EXPECT_EQ(desk.boxes()[0].caption, "Missing entries");
    EXPECT_EQ(desk.boxes()[0].text, "Must enter City name.");
    EXPECT_EQ(desk.boxes()[0].owner, page.hwnd());
    EXPECT_EQ(db().count("city"), 0);
    EXPECT_TRUE(desk.sleeps().empty());

    // Saving a city in hand with its name emptied is refused the same way.
    db().exec("insert into city (name, stateID) values ('Moab', " + std::to_string(utah) + ")");
    // The box from the refused add is still recorded. Left there, it would be counted together
    // with the one the save is about to show.
    desk.clearBoxes();
    // The list was filled before Moab was inserted, so the state is chosen again to have it read
    // anew.
    page.choose(1010, "Utah");
    page.select(1061, "Moab");
    page.type(1060, "");
    page.click(kSave);
    EXPECT_EQ(shown(desk.boxes()),
              (std::vector<std::pair<std::string, std::string>>{{"Missing entries", "Must enter City name."}}));
    EXPECT_EQ(cityRows(), (Rows{{"Moab", std::to_string(utah)}}));
}

TEST_P(CitiesPage, WithoutStatesAddAsksForTheName) {
    // The states go before the page is opened, so its combo box starts empty and no state can be
    // chosen.
    db().exec("delete from state");
    Dialog page = this->page("Cities");
    EXPECT_EQ(page.items(1010), Items{});
    page.type(1060, "Moab");
    page.click(kAdd);
    // A name was typed, yet the box is the same as for an empty one: the page has one message for
    // both entries, and what counts here is that no city is stored without a state.
    EXPECT_EQ(shown(desk.boxes()),
              (std::vector<std::pair<std::string, std::string>>{{"Missing entries", "Must enter City name."}}));
    EXPECT_EQ(db().count("city"), 0);
}

TEST_P(CitiesPage, ALongNameIsStoredCutToTwentyThreeCharacters) {
    const std::string longName = "Saint George by the Red Cliffs";  // 30 characters
    // The field takes 20 characters at most when typed into, so a name of 30 can only get there
    // from the database.
    db().exec("insert into city (name, stateID) values ('" + longName + "', " + std::to_string(utah) + ")");
    Dialog page = this->page("Cities");
    page.choose(1010, "Utah");
    page.select(1061, longName);
    EXPECT_EQ(page.text(1060), longName);  // shown in full
    page.click(kSave);
    // Saving an untouched record can shorten it: the 30 characters become "Saint George by the
    // Red", which is 23.
    EXPECT_EQ(db().scalarText("select name from city"), longName.substr(0, 23));
    // Typing stops at 20 characters.
    page.choose(1010, "Utah");
    // The text has 21 characters, one over the limit, so just the final "s" is dropped.
    page.type(1060, "Twenty-one characters");
    EXPECT_EQ(page.text(1060), "Twenty-one character");
}

TEST_P(CitiesPage, ChoosingAnotherStateMovesTheCityInHandWhenSaved) {
    db().exec("insert into city (name, stateID) values ('Moab', " + std::to_string(utah) + ")");
    Dialog page = this->page("Cities");
    page.choose(1010, "Utah");
    page.select(1061, "Moab");
    // Choosing a state empties the name field but keeps the city in hand, which the enabled Save
    // button shows. The save then writes the new state and the new name to the same row, leaving
    // one row and not two.
    page.choose(1010, "Idaho");
    EXPECT_EQ(page.text(1060), "");
    EXPECT_TRUE(page.enabled(kSave));
    // The name has to be typed again, because saving with the emptied field would be refused.
    page.type(1060, "Boise");
    page.click(kSave);
    EXPECT_EQ(cityRows(), (Rows{{"Boise", std::to_string(idaho)}}));
}

TEST_P(CitiesPage, ResetAndLeavingDropTheCityInHand) {
    db().exec("insert into city (name, stateID) values ('Moab', " + std::to_string(utah) + ")");
    Dialog page = this->page("Cities");
    page.choose(1010, "Utah");
    page.select(1061, "Moab");
    page.click(kReset);
    EXPECT_EQ(page.text(1060), "");
    EXPECT_EQ(buttons(page), kNothingInHand);
    EXPECT_EQ(page.selected(1010), "Idaho");

    page.choose(1010, "Utah");
    page.select(1061, "Moab");
    // Opening another page is what makes this one leave. Leaving has to close the city record set
    // as well as hide the page, so that coming back starts with nothing in hand.
    Dialog states = this->page("States");
    EXPECT_FALSE(page.shown());
    EXPECT_TRUE(states.shown());
    EXPECT_FALSE(d().m_pCity->IsOpen());
    page = this->page("Cities");
    EXPECT_EQ(buttons(page), kNothingInHand);
    EXPECT_EQ(page.text(1060), "");
}

TEST_P(CitiesPage, EnterClicksTheDefaultButton) {
    Dialog page = this->page("Cities");
    page.choose(1010, "Utah");
    page.type(1060, "Moab");
    // With nothing in hand the default button is Add, so Enter has to store the city just as a
    // click does.
    page.enter();
    EXPECT_EQ(cityRows(), (Rows{{"Moab", std::to_string(utah)}}));
}

// TEST_P bodies run only for a suite that has been instantiated, so the fixture has to be named
// here.
KESTRANE_ON_EACH_DATABASE(CitiesPage);
