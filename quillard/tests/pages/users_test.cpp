// The "User" page as a clerk uses it: type a holder and add him, bring him
// back through "Select User", change and save him, delete him; and what the
// page refuses without losing what was typed.
#include <cstring>

#include "bookpageusers.h"
#include "pagetest.h"
#include "platform/sqlrewrite.h"
#include "quillard/kestraneusers.h"
#include "quillard/quillardbook.h"

using namespace quillardtest;

namespace {

// kFind serves two windows: on the page it opens "Select User", and inside that dialog the same
// number is the button that runs the lookup.
constexpr int kFirst = 1000, kMiddle = 1001, kLast = 1002, kCompany = 1268, kAddress = 1004, kState = 1010,
              kCity = 1009, kPhoneArea = 1011, kPhone = 1012, kIdentification = 1432, kFind = 1025;
constexpr int kSelectTemplate = 1002, kNames = 1020;

// Starts each test with two states and a single city, Moab in Utah, and with no holders. Choosing
// Utah therefore fills the city as well, while Idaho has no city until a test adds one.
class UsersPage : public PageTest {
protected:
    void SetUp() override {
        PageTest::SetUp();
        // A skip in the base SetUp returns only from that function, so this one has to stop by
        // itself before it touches the database.
        if (IsSkipped()) return;
        exec("insert into state (name, abbrv) values ('Utah', 'UT'), ('Idaho', 'ID')");
        utah = id("select stateID from state where name = 'Utah'");
        idaho = id("select stateID from state where name = 'Idaho'");
        exec("insert into city (name, stateID) values ('Moab', " + std::to_string(utah) + ")");
        moab = id("select cityID from city where name = 'Moab'");
    }
    // A holder as stored, optional columns empty texts.
    LONG addUser(const std::string& last, const std::string& first, const std::string& middle = "",
                 const std::string& company = "") {
        // Names and company go through quote(), so that an apostrophe as in O'Brien doesn't end
        // the SQL text. The company is kept in addr_ln_2, the column the page's company field is
        // stored to.
        exec(
            "insert into users (nameF, nameM, nameL, email, addr_ln_1, addr_ln_2, zip, phoneArea, phone, phoneExt, "
            "phoneAreaAlt, phoneAlt, phoneExtAlt, cityID, stateID, pw, id) values (" +
            plat::db::quote(first) + ", " + plat::db::quote(middle) + ", " + plat::db::quote(last) +
            ", '', '1 Main St', " + plat::db::quote(company) + ", '', '', '', '', '', '', '', " + std::to_string(moab) +
            ", " + std::to_string(utah) + ", '', '')");
        // Takes the highest userID for the new row's, which holds as long as ids rise and nothing
        // else inserts in between.
        return id("select max(userID) from users");
    }
    // Find through "Select User": types `typed`, Find, then chooses `entry` and OK.
    void find(Dialog& page, const std::string& typed, const std::string& entry) {
        // The handler has to be in place before the click below, because a modal dialog holds that
        // click until it is closed.
        desk.onModal(kSelectTemplate, [&](Dialog& select) {
            select.type(kNames, typed);
            // Needed for short texts: "Smi" is under five characters and looks nothing up by
            // itself, so the list would have no entry to choose.
            select.click(kFind);
            select.select(kNames, entry);
            select.click(IDOK);
        });
        // Runs the whole handler; when it returns the dialog is gone and the chosen holder is on
        // the page.
        page.click(kFind);
    }
    LONG utah = 0, idaho = 0, moab = 0;
};

}  // namespace

TEST_P(UsersPage, AHolderIsAddedFoundChangedAndSaved) {
    // Jones is here for her company: the page's company list is filled from what stored holders
    // carry.
    addUser("Jones", "Ann", "", "Acme Water");
    Dialog page = this->page("User");
    EXPECT_TRUE(page.shown());
    // Sorted by name, not in the order of the insert, which put Utah first.
    EXPECT_EQ(page.items(kState), (Items{"Idaho", "Utah"}));
    EXPECT_EQ(page.selected(kState), "");
    EXPECT_EQ(page.items(kCity), Items{});
    EXPECT_EQ(page.items(kCompany), (Items{"Acme Water"}));
    EXPECT_EQ(page.text(kIdentification), " Identification ");
    EXPECT_EQ(buttons(page), kNothingInHand);
    EXPECT_EQ(page.defaultButton(), kAdd);
    EXPECT_EQ(page.focus(), kFirst);

    // Choosing a state lists its cities, the first one chosen.
    page.type(kFirst, "John").type(kMiddle, "Q").type(kLast, "Smith").type(kAddress, "12 Canal Rd");
    page.type(kCompany, "Smith Farms");
    page.choose(kState, "Utah");
    EXPECT_EQ(page.items(kCity), Items{"Moab"});
    EXPECT_EQ(page.selected(kCity), "Moab");
    page.type(kPhoneArea, "435").type(kPhone, "555-0101");
    page.click(kAdd);
    EXPECT_TRUE(desk.boxes().empty());
    // A write that succeeds shows in the tests as one recorded sleep of 1500 and no message box,
    // so the list of sleeps counts the successful writes.
    EXPECT_EQ(desk.sleeps(), Sleeps{1500});
    EXPECT_EQ(
        db().rows("select nameF, nameM, nameL, email, addr_ln_1, addr_ln_2, zip, phoneArea, phone, phoneExt, "
                  "phoneAreaAlt, phoneAlt, phoneExtAlt, cityID, stateID, pw, id from users where nameL = 'Smith'"),
        (Rows{{"John", "Q", "Smith", "NULL", "12 Canal Rd", "Smith Farms", "NULL", "435", "555-0101", "NULL", "NULL",
               "NULL", "NULL", std::to_string(moab), std::to_string(utah), "NULL", "NULL"}}));
    // The fields are emptied after an Add, and the company just typed joins the list without the
    // page being reopened.
    EXPECT_EQ(page.text(kFirst), "");
    EXPECT_EQ(page.items(kCompany), (Items{"Acme Water", "Smith Farms"}));
    EXPECT_EQ(buttons(page), kNothingInHand);

    // Found by the start of his last name: his row in the fields, Save the default.
    const LONG smith = id("select userID from users where nameL = 'Smith'");
    find(page, "Smi", "Smith, John Q");
    EXPECT_EQ(page.text(kFirst), "John");
    EXPECT_EQ(page.text(kLast), "Smith");
    EXPECT_EQ(page.text(kCompany), "Smith Farms");
    EXPECT_EQ(page.selected(kState), "Utah");
    EXPECT_EQ(page.selected(kCity), "Moab");
    // The number in the caption shows which row is in hand, which the name alone couldn't prove.
    EXPECT_EQ(page.text(kIdentification), " Identification : " + std::to_string(smith));
    EXPECT_EQ(buttons(page), kRecordInHand);
    EXPECT_EQ(page.defaultButton(), kSave);

    page.type(kAddress, "14 Canal Rd");
    page.click(kSave);
    EXPECT_TRUE(desk.boxes().empty());
    // The same userID in a single row proves that Save updated the holder and didn't insert a
    // second one; the first name, not retyped, is carried over from the fields.
    EXPECT_EQ(db().rows("select userID, addr_ln_1, nameF from users where nameL = 'Smith'"),
              (Rows{{std::to_string(smith), "14 Canal Rd", "John"}}));
    EXPECT_EQ(desk.sleeps(), (Sleeps{1500, 1500}));
    EXPECT_EQ(page.text(kAddress), "");
    EXPECT_EQ(buttons(page), kNothingInHand);
    // m_pUsers is open only while a holder is in hand, so a closed one means the next click can't
    // write to Smith's row.
    EXPECT_FALSE(d().m_pUsers->IsOpen());
}

// The checks on the dialog sit inside the handler, since the dialog exists only while the page's
// Find click runs. Both names start with O and differ at the second character, where one has its
// apostrophe.
TEST_P(UsersPage, SelectUserLooksNamesUpFromTheFifthCharacter) {
    addUser("Obrist", "Ann");
    addUser("O'Brien", "Pat");
    Dialog page = this->page("User");
    desk.onModal(kSelectTemplate, [&](Dialog& select) {
        EXPECT_EQ(select.caption(), "Select User");
        EXPECT_EQ(select.defaultButton(), kFind);
        // Four characters look nothing up; the fifth does, and the text stays
        // with the caret after it.
        select.type(kNames, "Obri");
        EXPECT_EQ(select.items(kNames), Items{});
        select.type(kNames, "Obris");
        EXPECT_EQ(select.items(kNames), Items{"Obrist, Ann"});
        EXPECT_EQ(select.text(kNames), "Obris");
        DWORD start = 0, end = 0;
        // Equal start and end mean nothing is marked. Were the text selected after the list is
        // filled, the clerk's sixth character would overwrite the first five.
        SendDlgItemMessage(select.hwnd(), kNames, CB_GETEDITSEL, reinterpret_cast<WPARAM>(&start),
                           reinterpret_cast<LPARAM>(&end));
        EXPECT_EQ(start, 5u);
        EXPECT_EQ(end, 5u);

        // Find with nothing typed asks first; No keeps the list.
        select.type(kNames, "");
        // The answer is set before the click, because the box comes up and is answered while the
        // click is still running.
        desk.answer(IDNO);
        select.click(kFind);
        // Guards the boxes()[0] below. A failed ASSERT returns from this lambda only, not from the
        // test.
        ASSERT_EQ(desk.boxes().size(), 1u);
        EXPECT_EQ(desk.boxes()[0].caption, "User List");
        EXPECT_EQ(desk.boxes()[0].text,
                  "You are requesting a 'full' User list.\nA 'full' list may take some time.\n\n"
                  "Are you sure you want the full list ?");
        EXPECT_EQ(desk.boxes()[0].buttons, (std::vector<int>{IDYES, IDNO}));
        EXPECT_EQ(desk.boxes()[0].owner, select.hwnd());
        // Emptying the text doesn't empty the list either: Obrist is still there from the lookup
        // of "Obris".
        EXPECT_EQ(select.items(kNames), Items{"Obrist, Ann"});
        desk.answer(IDYES);
        select.click(kFind);
        EXPECT_EQ(select.items(kNames), (Items{"O'Brien, Pat", "Obrist, Ann"}));

        // A name with an apostrophe is found as typed.
        select.type(kNames, "O'Br");
        // "O'Br" has four characters, so the list changes only through this click. An apostrophe
        // passed on unquoted would end the SQL text after the O.
        select.click(kFind);
        EXPECT_EQ(select.items(kNames), Items{"O'Brien, Pat"});
        select.select(kNames, "O'Brien, Pat");
        // Once a name is chosen, Enter means OK and no longer Find.
        EXPECT_EQ(select.defaultButton(), IDOK);
        // The double-click takes the holder by itself: OK is never clicked here, yet O'Brien is on
        // the page afterwards.
        select.doubleClick(kNames, "O'Brien, Pat");
    });
    page.click(kFind);
    EXPECT_EQ(page.text(kLast), "O'Brien");
    EXPECT_EQ(buttons(page), kRecordInHand);

    // Cancel brings nobody and leaves the page as it was.
    desk.onModal(kSelectTemplate, [&](Dialog& select) { select.click(IDCANCEL); });
    // Without this Reset, O'Brien would still fill the fields and the empty name below would say
    // nothing about Cancel.
    page.click(kReset);
    page.click(kFind);
    EXPECT_EQ(page.text(kLast), "");
    EXPECT_EQ(buttons(page), kNothingInHand);
}

TEST_P(UsersPage, RefusedEntriesStayToBeMended) {
    Dialog page = this->page("User");
    page.type(kFirst, "John").type(kLast, "Smith").type(kAddress, "12 Canal Rd");
    page.click(kAdd);  // no state, no city
    EXPECT_EQ(shown(desk.boxes()),
              (std::vector<std::pair<std::string, std::string>>{
                  {"Missing entries", "First, Last Name(s), Address, City, and State, MUST be specified."}}));
    // The box belongs to the page's window, as the question in the dialog above belongs to the
    // dialog.
    EXPECT_EQ(desk.boxes()[0].owner, page.hwnd());
    EXPECT_EQ(db().count("users"), 0);
    EXPECT_EQ(page.text(kFirst), "John");
    EXPECT_EQ(page.text(kAddress), "12 Canal Rd");
    // One choice mends both gaps, as choosing a state also chooses its first city. The Add that
    // follows uses the names and address typed before the refusal.
    page.choose(kState, "Utah");
    page.click(kAdd);
    EXPECT_EQ(db().rows("select nameF, nameL from users"), (Rows{{"John", "Smith"}}));

    // A refused Save says so twice; the holder stays in hand with the entries.
    desk.clearBoxes();
    find(page, "Smith", "Smith, John");
    // Only the first name is wrong. The new address is good, which lets the checks below tell
    // whether a refused Save writes part of the entries.
    page.type(kFirst, "");
    page.type(kAddress, "14 Canal Rd");
    page.click(kSave);
    // Two boxes for one click: the check of the entries names what is missing, then Save reports
    // that the update didn't happen.
    EXPECT_EQ(shown(desk.boxes()),
              (std::vector<std::pair<std::string, std::string>>{
                  {"Missing entries", "First, Last Name(s), Address, City, and State, MUST be specified."},
                  {"Insert failed", "Unable to update User."}}));
    EXPECT_EQ(db().rows("select nameF, addr_ln_1 from users"), (Rows{{"John", "12 Canal Rd"}}));
    EXPECT_EQ(page.text(kAddress), "14 Canal Rd");
    EXPECT_EQ(buttons(page), kRecordInHand);
    page.type(kFirst, "Jon");
    page.click(kSave);
    // The address was typed before the refusal and only the name after it; both are stored, so the
    // refusal lost nothing.
    EXPECT_EQ(db().rows("select nameF, addr_ln_1 from users"), (Rows{{"Jon", "14 Canal Rd"}}));
    EXPECT_EQ(buttons(page), kNothingInHand);
}

TEST_P(UsersPage, OfTwoCitiesOfOneNameTheOneChosenIsStored) {
    // Utah's Springfield goes in first, so a page that found the city by name alone would be
    // likely to store the wrong one.
    exec("insert into city (name, stateID) values ('Springfield', " + std::to_string(utah) + "), ('Springfield', " +
         std::to_string(idaho) + ")");
    // The name fits two rows; only together with the state does it give one id.
    const LONG idahoSpringfield =
        id("select cityID from city where name = 'Springfield' and stateID = " + std::to_string(idaho));
    Dialog page = this->page("User");
    page.type(kFirst, "John").type(kLast, "Smith").type(kAddress, "12 Canal Rd");
    page.choose(kState, "Idaho");
    page.choose(kCity, "Springfield");
    page.click(kAdd);
    EXPECT_EQ(db().rows("select cityID, stateID from users"),
              (Rows{{std::to_string(idahoSpringfield), std::to_string(idaho)}}));
    find(page, "Smith", "Smith, John");
    EXPECT_EQ(page.selected(kState), "Idaho");
    // The list follows the holder's state: Moab and Utah's Springfield are left out, and the one
    // entry is the Idaho city.
    EXPECT_EQ(page.items(kCity), Items{"Springfield"});
    EXPECT_EQ(page.selected(kCity), "Springfield");
}

TEST_P(UsersPage, AHolderWithHoldingsStaysAndOneWithoutGoes) {
    const LONG smith = addUser("Smith", "John");
    addUser("Jones", "Ann");
    // A row that merely names the holder is enough to block Delete; it needs no shares.
    exec("insert into WaterTypeUser (userID) values (" + std::to_string(smith) + ")");
    Dialog page = this->page("User");
    find(page, "Smith", "Smith, John");
    page.click(kDelete);
    EXPECT_EQ(shown(desk.boxes()), (std::vector<std::pair<std::string, std::string>>{
                                       {"User Exists in other tables",
                                        " * Water Type User\nYou MUST delete the User from the above listed "
                                        "tables first."}}));
    // The row stays, but the page is reset, unlike after a refused Add or Save, where the entries
    // are kept.
    EXPECT_EQ(db().count("users"), 2);
    EXPECT_EQ(buttons(page), kNothingInHand);
    EXPECT_EQ(page.text(kLast), "");

    // Still found; the other holder, whom nothing names, goes.
    desk.clearBoxes();
    find(page, "Smith", "Smith, John");
    EXPECT_EQ(page.text(kLast), "Smith");
    // Puts Smith down before Jones is looked up, so that the Delete below has only her in hand.
    page.click(kReset);
    find(page, "Jones", "Jones, Ann");
    page.click(kDelete);
    EXPECT_TRUE(desk.boxes().empty());
    EXPECT_EQ(db().rows("select nameL from users"), (Rows{{"Smith"}}));
    // One sleep for two Delete clicks: the refused one recorded none.
    EXPECT_EQ(desk.sleeps(), Sleeps{1500});
    EXPECT_EQ(buttons(page), kNothingInHand);
}

TEST_P(UsersPage, UsersGetNameWritesLastFirstMiddle) {
    struct Case {
        const char* last;
        const char* first;
        const char* middle;
        const char* written;
    };
    // The book's pointer is cast to the page's own class to reach UsersGetName; a page of another
    // class gives null, which stops the test before the pointer is used.
    auto* users = dynamic_cast<bookpageUsers*>(book().m_pPageUsers);
    ASSERT_NE(users, nullptr);
    // An empty middle name leaves no blank at the end, and blanks stored after the names are
    // dropped: "Smith  ", "John " and "Q " still give "Smith, John Q".
    for (const Case& c : {Case{"Smith", "John", "Q", "Smith, John Q"}, Case{"Smith", "John", "", "Smith, John"},
                          Case{"Smith  ", "John ", "Q ", "Smith, John Q"}}) {
        SCOPED_TRACE(c.written);
        const LONG user = addUser(c.last, c.first, c.middle);
        char name[256] = {};
        EXPECT_EQ(users->UsersGetName(user, name), S_OK);
        EXPECT_STREQ(name, c.written);
    }
    char untouched[256] = "kept";
    // Two kinds of unknown holder: a negative id is an error, while an id that no row has succeeds
    // and leaves the buffer alone. A caller who needs to tell must fill the buffer beforehand, as
    // done here with "kept".
    EXPECT_EQ(users->UsersGetName(-1, untouched), E_UNEXPECTED);
    EXPECT_EQ(users->UsersGetName(9999, untouched), S_OK);
    EXPECT_STREQ(untouched, "kept");
}

TEST_P(UsersPage, LeavingThePageDropsTheHolderInHand) {
    addUser("Smith", "John");
    Dialog page = this->page("User");
    find(page, "Smith", "Smith, John");
    // Typed and never saved, so it must show up neither on the page nor in the table once the page
    // has been left.
    page.type(kFirst, "Changed");
    // Opening another page is the way this one is left; the returned page isn't needed.
    this->page("States");
    EXPECT_FALSE(page.shown());
    EXPECT_FALSE(d().m_pUsers->IsOpen());
    page = this->page("User");
    EXPECT_EQ(page.text(kFirst), "");
    EXPECT_EQ(buttons(page), kNothingInHand);
    EXPECT_EQ(db().scalarText("select nameF from users"), "John");
}

// TEST_P only declares the cases; they run once the fixture is instantiated with its parameters,
// as here.
KESTRANE_ON_EACH_DATABASE(UsersPage);
