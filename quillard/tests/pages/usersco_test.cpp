// The "In Care Of" page as a clerk uses it: look a primary user up, choose
// the co-user, add the link; see it when the primary user is chosen again;
// remove it.
#include "pagetest.h"

using namespace quillardtest;

namespace {

constexpr int kPrimary = 1020, kCoUser = 1035;

// Starts with three users and no link between them, so each test sees only the links it makes. The
// ids are read back by last name because the database gives them out.
class InCareOfPage : public PageTest {
protected:
    void SetUp() override {
        PageTest::SetUp();
        if (IsSkipped()) return;
        // The doubled apostrophe is SQL's way of writing one, so the stored name is O'Brien.
        exec(
            "insert into users (nameL, nameF, nameM) values ('Smith', 'John', 'Q'), ('O''Brien', 'Pat', ''), "
            "('Jones', 'Ann', '')");
        smith = id("select userID from users where nameL = 'Smith'");
        obrien = id("select userID from users where nameL = 'O''Brien'");
        jones = id("select userID from users where nameL = 'Jones'");
    }
    // Ordered by the link's own id, so the rows come in the order they were added and can be
    // compared as a list.
    Rows links() { return db().rows("select userID, userIDCO from usersCO order by userCOID"); }
    LONG smith = 0, obrien = 0, jones = 0;
};

}  // namespace

TEST_P(InCareOfPage, ALinkIsAddedShownForItsPrimaryUserAndRemoved) {
    Dialog page = this->page("In Care Of");
    EXPECT_TRUE(page.shown());
    // The three values stand for Add, Save and Delete. This page has no Save button, so the middle
    // one stays false throughout.
    EXPECT_EQ(buttons(page), (Buttons{true, false, false}));
    EXPECT_FALSE(page.exists(kSave));

    // Both users looked up by the start of their last names, an apostrophe included.
    lookUpUser(page, kPrimary, "O'B", "O'Brien, Pat");
    EXPECT_EQ(page.items(kPrimary), Items{"O'Brien, Pat"});
    // O'Brien has no link yet, so looking him up leaves the co-user empty and Add on offer.
    EXPECT_EQ(page.text(kCoUser), "");
    EXPECT_TRUE(page.enabled(kAdd));
    lookUpUser(page, kCoUser, "Smi", "Smith, John Q");
    page.click(kAdd);
    EXPECT_TRUE(desk.boxes().empty());
    // The user chosen as primary goes to userID and the co-user to userIDCO; swapped, the link
    // would read the wrong way round.
    EXPECT_EQ(links(), (Rows{{std::to_string(obrien), std::to_string(smith)}}));
    EXPECT_EQ(desk.sleeps(), Sleeps{1500});
    EXPECT_EQ(page.selected(kPrimary), "");
    EXPECT_EQ(buttons(page), (Buttons{true, false, false}));

    // Choosing the primary user again shows his co-user and offers Delete.
    page.choose(kPrimary, "O'Brien, Pat");
    EXPECT_EQ(page.selected(kCoUser), "Smith, John Q");
    // Add and Delete change places: a primary user whose link is shown can't be given another one
    // from here.
    EXPECT_EQ(buttons(page), (Buttons{false, false, true}));
    EXPECT_EQ(page.defaultButton(), kDelete);
    page.click(kDelete);
    EXPECT_TRUE(desk.boxes().empty());
    EXPECT_EQ(db().count("usersCO"), 0);
    EXPECT_EQ(desk.sleeps(), (Sleeps{1500, 1500}));
    EXPECT_EQ(buttons(page), (Buttons{true, false, false}));
}

TEST_P(InCareOfPage, WithoutBothUsersNothingIsStored) {
    Dialog page = this->page("In Care Of");
    lookUpUser(page, kPrimary, "Jon", "Jones, Ann");
    page.click(kAdd);
    EXPECT_EQ(
        shown(desk.boxes()),
        (std::vector<std::pair<std::string, std::string>>{{"Missing entries", "Must select Primary and CO User(s)"}}));
    EXPECT_EQ(desk.boxes()[0].owner, page.hwnd());
    EXPECT_EQ(db().count("usersCO"), 0);
    // A sleep follows only a write that succeeded, so none here confirms that Add stopped at the
    // message.
    EXPECT_TRUE(desk.sleeps().empty());
}

TEST_P(InCareOfPage, DeleteOfAPairThatNoLinkJoinsRemovesNothing) {
    exec("insert into usersCO (userID, userIDCO) values (" + std::to_string(jones) + ", " + std::to_string(smith) +
         ")");
    Dialog page = this->page("In Care Of");
    lookUpUser(page, kPrimary, "Jon", "Jones, Ann");
    EXPECT_EQ(page.selected(kCoUser), "Smith, John Q");
    // The co-user changed after the link was shown: no link joins the pair.
    lookUpUser(page, kCoUser, "O'", "O'Brien, Pat");
    // Delete goes by the pair now on the page, Jones with O'Brien, and not by the link shown
    // earlier. It finds none, so the stored link from Jones to Smith must survive.
    page.click(kDelete);
    EXPECT_EQ(
        shown(desk.boxes()),
        (std::vector<std::pair<std::string, std::string>>{{"Add New User", "Unable to open and delete User CO."}}));
    EXPECT_EQ(links(), (Rows{{std::to_string(jones), std::to_string(smith)}}));
    EXPECT_TRUE(desk.sleeps().empty());
}

TEST_P(InCareOfPage, OfTwoLinksTheFirstIsShownAndOnlyItIsRemoved) {
    // The order matters: O'Brien's link is added first and is therefore the one the page shows.
    for (LONG co : {obrien, smith})
        exec("insert into usersCO (userID, userIDCO) values (" + std::to_string(jones) + ", " + std::to_string(co) +
             ")");
    Dialog page = this->page("In Care Of");
    lookUpUser(page, kPrimary, "Jon", "Jones, Ann");
    EXPECT_EQ(page.items(kCoUser), Items{"O'Brien, Pat"});
    page.click(kDelete);
    EXPECT_EQ(links(), (Rows{{std::to_string(jones), std::to_string(smith)}}));
    // With the first link gone, the same lookup brings up the second, so a clerk removes several
    // links one after another.
    lookUpUser(page, kPrimary, "Jon", "Jones, Ann");
    EXPECT_EQ(page.selected(kCoUser), "Smith, John Q");
}

TEST_P(InCareOfPage, EmptyingThePrimaryUserResetsThePage) {
    exec("insert into usersCO (userID, userIDCO) values (" + std::to_string(jones) + ", " + std::to_string(smith) +
         ")");
    Dialog page = this->page("In Care Of");
    lookUpUser(page, kPrimary, "Jon", "Jones, Ann");
    EXPECT_EQ(buttons(page), (Buttons{false, false, true}));
    // Emptying the text is enough; no Reset is clicked.
    page.type(kPrimary, "");
    EXPECT_EQ(page.selected(kCoUser), "");
    EXPECT_EQ(buttons(page), (Buttons{true, false, false}));
    EXPECT_EQ(page.defaultButton(), kAdd);
}

// The cases above run only through this line, which supplies the fixture's parameters.
KESTRANE_ON_EACH_DATABASE(InCareOfPage);
