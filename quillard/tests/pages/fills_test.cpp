// The database object's list and combo fills, find lists and source-type
// item data.
#include <algorithm>
#include <vector>

#include "filltest.h"
#include "quillard/watersourcetypelistitem.h"

using namespace quillardtest;

using Fills = FillTest;

TEST_P(Fills, ReferenceCombosListTheRowsWithTheirIds) {
    for (const char* name : {"Irrigation", "Stock", "Domestic"}) builder().type(name);
    d().bookpageShowWaterType(hwnd(), kCombo, "select * from WaterType order by waterTypeID");
    EXPECT_EQ(entries(kCombo), (Entries{{"Irrigation", 1}, {"Stock", 2}, {"Domestic", 3}, {"<<None>>", -1}}));
    // A select without rows empties the box and adds no "<<None>>".
    d().bookpageShowWaterType(hwnd(), kCombo, "select * from WaterType where waterTypeID = 0");
    EXPECT_EQ(entries(kCombo), Entries{});

    builder().source("North Canal");
    d().bookpageShowWaterSource(hwnd(), kCombo, nullptr);
    EXPECT_EQ(entries(kCombo), (Entries{{"North Canal", 1}, {"<<None>>", -1}}));

    // Share categories add to the box without the clear flag.
    builder().category("Class A", "A");
    d().bookpageShowWaterShareCategory(hwnd(), kCombo, nullptr, 0);
    EXPECT_EQ(dialog().items(kCombo), (Items{"North Canal", "<<None>>", "Class A", "<<None>>"}));
    d().bookpageShowWaterShareCategory(hwnd(), kCombo, nullptr, 1);
    EXPECT_EQ(entries(kCombo), (Entries{{"Class A", 1}, {"<<None>>", -1}}));
    EXPECT_EQ(d().m_pListWaterShareCategory, nullptr);  // the list slot is free again
}

TEST_P(Fills, CityAndStateCombosSelectTheirFirstEntry) {
    District district = builder();
    const LONG utah = district.state("Utah", "UT"), idaho = district.state("Idaho", "ID");
    district.city("Moab", utah);
    district.city("Logan", utah);
    district.city("Boise", idaho);
    d().bookpageShowState(hwnd(), kCombo, nullptr);
    EXPECT_EQ(entries(kCombo), (Entries{{"Idaho", 2}, {"Utah", 1}}));  // the list set's order: by name
    EXPECT_EQ(dialog().selected(kCombo), "Idaho");
    d().bookpageShowCity(hwnd(), kCombo, "select * from city where stateID = 1");
    EXPECT_EQ(entries(kCombo), (Entries{{"Logan", 2}, {"Moab", 1}}));
    EXPECT_EQ(dialog().selected(kCombo), "Logan");
    d().bookpageShowCity(hwnd(), kCombo, "select * from city where stateID = 2");
    EXPECT_EQ(dialog().items(kCombo), Items{"Boise"});
    EXPECT_EQ(dialog().selected(kCombo), "Boise");
}

TEST_P(Fills, UsersAreListedByDisplayName) {
    struct Case {
        const char *nameL, *nameF, *nameM, *shown;
    };
    const Case cases[] = {
        {"Smith", "John ", "Q", "Smith, John Q"},
        {"Dale  ", "Ann", "R", "Dale, Ann R"},
        {"", "John", "", "John"},
        {"", "Ann", "R", "Ann R"},
        {"Dale", "", "", "Dale, "},
        {"Dale", "", "R", "Dale,  R"},
        {"   ", "Ann", "", "Ann"},  // a last name of blanks is no last name
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.shown);
        exec("delete from users");
        exec(std::string("insert into users (nameL, nameF, nameM) values ('") + c.nameL + "', '" + c.nameF + "', '" +
             c.nameM + "')");
        EXPECT_EQ(d().bookpageShowUsers(hwnd(), kCombo, nullptr), 1);
        EXPECT_EQ(dialog().items(kCombo), Items{c.shown});
        EXPECT_EQ(d().GetName(db().scalarLong("select userID from users"), nullptr, nullptr, nullptr, nullptr),
                  c.shown);
    }
    EXPECT_EQ(d().bookpageShowUsers(hwnd(), kCombo, "select * from users where userID = 0"), 0);
}

// A sorted combo box (the user finder's) takes the whole list in the order it
// keeps, each name with its own user's id, names of one last name in the
// order of their first names whatever order the rows come in.
TEST_P(Fills, ASortedComboTakesEveryUserInItsOrderWithItsId) {
    constexpr int kSorted = 30;
    CreateWindowEx(0, "ComboBox", "", WS_CHILD | CBS_SIMPLE | CBS_SORT, 0, 0, 200, 200, hwnd(),
                   reinterpret_cast<HMENU>(static_cast<INT_PTR>(kSorted)), nullptr, nullptr);
    exec(
        "insert into users (nameL, nameF) values ('Smith', 'Zoe'), ('Adams', 'Bo'), ('smith', 'al'), "
        "('Smith', 'Kim'), ('Baker', 'Ann'), ('SMITH', 'Cy')");
    EXPECT_EQ(d().bookpageShowUsers(hwnd(), kSorted, nullptr), 6);
    Entries expected;
    for (const char* name : {"Adams, Bo", "Baker, Ann", "smith, al", "SMITH, Cy", "Smith, Kim", "Smith, Zoe"}) {
        const std::string n(name);
        const std::string last = n.substr(0, n.find(',')), first = n.substr(n.find(' ') + 1);
        expected.emplace_back(
            n, db().scalarLong("select userID from users where nameL = '" + last + "' and nameF = '" + first + "'"));
    }
    EXPECT_EQ(entries(kSorted), expected);
}

// Holders come in name order whatever order they were added in; a name
// that repeats shows the holder's address, and the holder's number where the
// address does not tell them apart; picking such an entry and searching with
// its text finds the holders of that name.
TEST_P(Fills, HoldersAreInNameOrderAndRepeatedNamesAreToldApart) {
    exec(
        "insert into users (userID, nameL, nameF, nameM, addr_ln_1) values "
        "(1, 'Valdez', 'Ty', 'K', '9 Oak Ave'), (2, 'Allred', 'Zed', '', '1 Main St'), "
        "(3, 'Valdez', 'Ty', 'K', '12 Elm St'), (4, 'Allred', 'Amy', '', '2 Main St'), "
        "(5, 'Valdez', 'Ty', 'K', '9 Oak Ave'), (6, 'Valdez', 'Ty', 'K', ''), (7, 'Valdez', 'Ty', 'L', '9 Oak Ave')");
    EXPECT_EQ(d().bookpageShowUsers(hwnd(), kCombo, nullptr), 7);
    EXPECT_EQ(entries(kCombo), (Entries{{"Allred, Amy", 4},
                                        {"Allred, Zed", 2},
                                        {"Valdez, Ty K  (#6)", 6},
                                        {"Valdez, Ty K  (12 Elm St)", 3},
                                        {"Valdez, Ty K  (9 Oak Ave, #1)", 1},
                                        {"Valdez, Ty K  (9 Oak Ave, #5)", 5},
                                        {"Valdez, Ty L", 7}}));
    // A search by "Last, First" narrows to the first names; an entry's text
    // searches as the name it shows.
    d().bookpageShowUsers(hwnd(), kCombo, d().bookpageUsersQueryFormat("Allred, Z"));
    EXPECT_EQ(dialog().items(kCombo), Items{"Allred, Zed"});
    d().bookpageShowUsers(hwnd(), kCombo, d().bookpageUsersQueryFormat("Valdez, Ty K  (12 Elm St)"));
    EXPECT_EQ(dialog().items(kCombo).size(), 4u);
}

// The fill reads only the rows of the caller's select: a name repeated in
// the table but once among those rows shows plainly, one repeated among them
// is told apart; a NULL part or address reads as an empty one. (A sorted
// box: the databases place NULLs apart in the rows' order.)
TEST_P(Fills, RepeatedNamesAreToldApartAmongTheRowsTheSelectReads) {
    constexpr int kSorted = 30;
    CreateWindowEx(0, "ComboBox", "", WS_CHILD | CBS_SIMPLE | CBS_SORT, 0, 0, 200, 200, hwnd(),
                   reinterpret_cast<HMENU>(static_cast<INT_PTR>(kSorted)), nullptr, nullptr);
    exec(
        "insert into users (userID, nameL, nameF, nameM, addr_ln_1) values "
        "(1, 'Valdez', 'Ty', NULL, '9 Oak Ave'), (2, 'Valdez', 'Ty', '', NULL), (3, 'Valdez', 'Tyra', NULL, NULL), "
        "(4, 'Valdez', 'Ty', NULL, '9 Oak Ave'), (5, NULL, 'Ty', NULL, NULL), (6, '', 'Ty', '', '')");
    struct Case {
        const char* sql;
        Entries shown;
    };
    const Case cases[] = {
        {nullptr,
         {{"Ty  (#5)", 5},
          {"Ty  (#6)", 6},
          {"Valdez, Ty  (#2)", 2},
          {"Valdez, Ty  (9 Oak Ave, #1)", 1},
          {"Valdez, Ty  (9 Oak Ave, #4)", 4},
          {"Valdez, Tyra", 3}}},
        {"select * from users where userID in (1, 2, 3)",
         {{"Valdez, Ty  (#2)", 2}, {"Valdez, Ty  (9 Oak Ave)", 1}, {"Valdez, Tyra", 3}}},
        {"select * from users where userID = 4 or nameF = 'Tyra';", {{"Valdez, Ty", 4}, {"Valdez, Tyra", 3}}},
        {"select * from users where nameL is null", {{"Ty", 5}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.sql ? c.sql : "every user");
        EXPECT_EQ(d().bookpageShowUsers(hwnd(), kSorted, c.sql), static_cast<LONG>(c.shown.size()));
        EXPECT_EQ(entries(kSorted), c.shown);
    }
    // A select that does not run leaves the box as it was.
    EXPECT_EQ(d().bookpageShowUsers(hwnd(), kSorted, "select * from nowhere"), 0);
    EXPECT_EQ(dialog().items(kSorted), Items{"Ty"});
}

TEST_P(Fills, CompaniesAreListedOnceEachWithoutTheEmptyOnes) {
    exec(
        "insert into users (nameL, addr_ln_2) values ('Smith', 'Smith Farms'), ('Jones', 'Acme Water'), "
        "('Brown', 'Smith Farms'), ('Gray', NULL)");
    d().bookpageShowCompany(hwnd(), kCombo, nullptr, 1);
    EXPECT_EQ(entries(kCombo), (Entries{{"Acme Water", 0}, {"Smith Farms", 0}}));
    // Without the clear flag the companies are added to what is there.
    EXPECT_EQ(d().bookpageShowCompany(hwnd(), kCombo, nullptr, 0), S_OK);
    EXPECT_EQ(dialog().items(kCombo), (Items{"Acme Water", "Smith Farms", "Acme Water", "Smith Farms"}));
}

// A typed name is read by its parts, or as the start of the name a holder
// box shows (every part without its trailing blanks, "last, first middle").
TEST_P(Fills, TypedNamesBecomeAUserSelect) {
    const auto select = [](const std::string& parts, const std::string& shown) {
        return "select * from users where ( " + parts +
               " ) or case when rtrim(coalesce(nameL, '')) = '' then '' else rtrim(coalesce(nameL, '')) || ', ' end "
               "|| rtrim(coalesce(nameF, '')) || case when rtrim(coalesce(nameM, '')) = '' then '' else ' ' || "
               "rtrim(coalesce(nameM, '')) end like " +
               shown + " ";
    };
    struct Case {
        const char *typed, *parts, *shown;
    };
    const Case cases[] = {
        {"Smith", "nameL like 'Smith%' escape '\\'", "'Smith%' escape '\\'"},
        {"Smith, John", "nameL like 'Smith%' escape '\\' and nameF like 'John%' escape '\\'",
         "'Smith, John%' escape '\\'"},
        {"Smith, John Quincy",
         "nameL like 'Smith%' escape '\\' and nameF like 'John%' escape '\\' and nameM like '%Quincy%' escape '\\'",
         "'Smith, John Quincy%' escape '\\'"},
        {"Smith ,John", "nameL like 'Smith%' escape '\\' and nameF like 'John%' escape '\\'",
         "'Smith ,John%' escape '\\'"},
        {"Smith,", "nameL like 'Smith%' escape '\\'", "'Smith,%' escape '\\'"},
        {", John", "nameL like '%' escape '\\'", "', John%' escape '\\'"},
        {"Smith John", "nameL like 'Smith John%' escape '\\'", "'Smith John%' escape '\\'"},
        {"O'Neill", "nameL like 'O''Neill%' escape '\\'", "'O''Neill%' escape '\\'"},
        {"C:\\Back", "nameL like 'C:\\\\Back%' escape '\\'", "'C:\\\\Back%' escape '\\'"},
        // What an entry adds to tell a name apart is no part of either reading.
        {"Valdez, Ty K  (#6)",
         "nameL like 'Valdez%' escape '\\' and nameF like 'Ty%' escape '\\' and nameM like '%K%' escape '\\'",
         "'Valdez, Ty K%' escape '\\'"},
    };
    for (const Case& c : cases) EXPECT_EQ(d().bookpageUsersQueryFormat(c.typed), select(c.parts, c.shown)) << c.typed;
    EXPECT_EQ(d().bookpageUsersQueryFormat(""), "");
    EXPECT_EQ(d().bookpageUsersQueryFormat(nullptr), "");
    // Taken as typed: the wildcards match only themselves.
    EXPECT_EQ(d().bookpageUsersQueryFormat("50%_off, J_n Q%"),
              select("nameL like '50\\%\\_off%' escape '\\' and nameF like 'J\\_n%' escape '\\' and nameM like "
                     "'%Q\\%%' escape '\\'",
                     "'50\\%\\_off, J\\_n Q\\%%' escape '\\'"));

    exec("insert into users (nameL, nameF) values ('O''Neill', 'Pat'), ('Smith', 'John')");
    EXPECT_EQ(d().bookpageShowUsers(hwnd(), kCombo, d().bookpageUsersQueryFormat("O'Neill, P")), 1);
    EXPECT_EQ(dialog().items(kCombo), Items{"O'Neill, Pat"});
}

// A comma in a last, first or middle name ("Smith, Jr"), or a holder without
// a last name: the text of every entry of the box finds its own holder, and a
// start of it the holders whose names start so, on every database.
TEST_P(Fills, EveryEntrysOwnTextFindsItsHolderWhateverItsCommas) {
    exec(
        "insert into users (userID, nameL, nameF, nameM, addr_ln_1) values "
        "(1, 'Smith, Jr', 'Ann', NULL, ''), (2, 'Smith', 'Ann', NULL, ''), (3, 'Smith', 'Ann, B', 'K', ''), "
        "(4, 'Lee', 'Ty', 'B, C', ''), (5, NULL, 'Acme, Inc', NULL, ''), (6, 'Smith, Jr', '', NULL, ''), "
        "(7, 'Smith, Jr', 'Ann', '', '9 Oak Ave'), (8, 'Smithers', 'Jo', NULL, '')");
    ASSERT_EQ(d().bookpageShowUsers(hwnd(), kCombo, nullptr), 8);
    const Entries all = entries(kCombo);
    for (const auto& entry : all) {
        SCOPED_TRACE(entry.first);
        d().bookpageShowUsers(hwnd(), kCombo, d().bookpageUsersQueryFormat(entry.first.c_str()));
        const Entries found = entries(kCombo);
        EXPECT_TRUE(std::any_of(found.begin(), found.end(), [&](const auto& e) { return e.second == entry.second; }));
    }

    struct Case {
        const char* typed;
        std::vector<LONG_PTR> found;
    };
    const Case cases[] = {
        {"Smith, Jr, Ann", {1, 7}},    {"Smith, Jr", {1, 6, 7}}, {"Smith, Ann, B K", {3}},
        {"Smith, A", {1, 2, 3, 7}},  // by the parts as before: a last name that starts "Smith"
        {"Lee, Ty B, C", {4}},         {"Acme, Inc", {5}},       {"Acme", {5}},
        {"Smith", {1, 2, 3, 6, 7, 8}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        d().bookpageShowUsers(hwnd(), kCombo, d().bookpageUsersQueryFormat(c.typed));
        std::vector<LONG_PTR> ids;
        for (const auto& entry : entries(kCombo)) ids.push_back(entry.second);
        std::sort(ids.begin(), ids.end());
        EXPECT_EQ(ids, c.found);
    }
}

TEST_P(Fills, TypedNamesWithABackslashFindThemselvesOnEveryDatabase) {
    // PostgreSQL would take the backslash as LIKE's escape character: "Back\slash" would find "Backslash".
    exec("insert into users (nameL, nameF) values ('Back\\slash', 'Pat'), ('Backslash', 'Lee'), ('Trail\\', 'Kim')");
    EXPECT_EQ(d().bookpageShowUsers(hwnd(), kCombo, d().bookpageUsersQueryFormat("Back\\slash")), 1);
    EXPECT_EQ(dialog().items(kCombo), Items{"Back\\slash, Pat"});
    EXPECT_EQ(d().bookpageShowUsers(hwnd(), kCombo, d().bookpageUsersQueryFormat("Trail\\, K")), 1);
    EXPECT_EQ(dialog().items(kCombo), Items{"Trail\\, Kim"});
}

TEST_P(Fills, TypedWildcardsFindOnlyThemselvesOnEveryDatabase) {
    exec(
        "insert into users (nameL, nameF, nameM) values ('50% Farms', 'Al', 'X'), ('5000 Farms', 'Bo', 'X'), "
        "('A_B', 'Cy', '10%'), ('AxB', 'Di', '1000')");
    struct Case {
        const char* typed;
        Items found;
    } cases[] = {
        {"50%", {"50% Farms, Al X"}},
        {"A_", {"A_B, Cy 10%"}},
        {"A_B, C", {"A_B, Cy 10%"}},
        {"A, % 0%", {}},
        {"%", {}},
        {"_", {}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(d().bookpageShowUsers(hwnd(), kCombo, d().bookpageUsersQueryFormat(c.typed)),
                  static_cast<LONG>(c.found.size()))
            << c.typed;
        if (!c.found.empty()) {
            EXPECT_EQ(dialog().items(kCombo), c.found) << c.typed;
        }
    }
}

TEST_P(Fills, GateFillsShowEveryGateWithoutASelect) {
    builder().gate("North");
    builder().gate("South");
    d().bookpageShowWaterGate(hwnd(), kCombo, nullptr);
    EXPECT_EQ(entries(kCombo), (Entries{{"North", 1}, {"South", 2}}));
    // An empty result leaves the combo box as it was, and empties the list box.
    d().bookpageShowWaterGate(hwnd(), kCombo, "select * from WaterGate where watergateID = 0");
    EXPECT_EQ(dialog().items(kCombo), (Items{"North", "South"}));
    d().bookpageShowWaterGateFind(hwnd(), kList, nullptr);
    EXPECT_EQ(entries(kList), (Entries{{"North", 1}, {"South", 2}}));
    d().bookpageShowWaterGateFind(hwnd(), kList, "select * from WaterGate where watergateID = 0");
    EXPECT_EQ(entries(kList), Entries{});
}

TEST_P(Fills, FindListsEmptyOnlyOnceTheirSelectRuns) {
    builder().state("Utah", "UT");
    d().bookpageShowStateFind(hwnd(), kList, nullptr, 1);
    EXPECT_EQ(entries(kList), (Entries{{"UT  Utah", 1}}));
    d().bookpageShowStateFind(hwnd(), kList, nullptr, 0);
    EXPECT_EQ(entries(kList), (Entries{{"Utah", 1}}));
    // A select that does not run leaves the list as it was.
    d().bookpageShowStateFind(hwnd(), kList, "select * from nowhere", 0);
    EXPECT_EQ(dialog().items(kList), Items{"Utah"});

    exec("insert into WaterShareCategory (name) values ('Class A')");
    d().bookpageShowWaterShareCategoryFind(hwnd(), kList, nullptr, 0);
    EXPECT_EQ(dialog().items(kList), (Items{"Utah", "Class A"}));
    d().bookpageShowWaterShareCategoryFind(hwnd(), kList, "select * from WaterShareCategory where 1 = 0", 1);
    EXPECT_EQ(dialog().items(kList), Items{});

    builder().source("North Canal");
    builder().type("Irrigation");
    builder().city("Moab", 1);
    d().bookpageShowWaterSourceFind(hwnd(), kList, nullptr);
    EXPECT_EQ(entries(kList), (Entries{{"North Canal", 1}}));
    d().bookpageShowWaterTypeFind(hwnd(), kList, nullptr);
    EXPECT_EQ(entries(kList), (Entries{{"Irrigation", 1}}));
    d().bookpageShowCityFind(hwnd(), kList, "select * from city where stateID = 1");
    EXPECT_EQ(entries(kList), (Entries{{"Moab", 1}}));
}

namespace {
_WaterSourceTypeListItem itemAt(HWND dialog, int id, int index, bool list = true) {
    return *reinterpret_cast<_WaterSourceTypeListItem*>(
        SendDlgItemMessage(dialog, id, list ? LB_GETITEMDATA : CB_GETITEMDATA, index, 0));
}
bool operator==(const _WaterSourceTypeListItem& a, const _WaterSourceTypeListItem& b) {
    return a.watertypeuserID == b.watertypeuserID && a.watersourcetypeID == b.watersourcetypeID &&
           a.watersharecategoryID == b.watersharecategoryID;
}
}  // namespace

TEST_P(Fills, SourceTypesCarryTheirItemData) {
    District district = builder();
    district.source("North Canal  ");
    district.source("South Ditch");
    district.type("Irrigation");
    district.type("Stock");
    district.sourceType(1, 1);
    district.sourceType(2, 9);
    district.sourceType(2, 2);
    CString suffix = "(2)";
    d().bookpageShowWaterSourceTypeFind(hwnd(), kList, nullptr, 1, &suffix, 17);
    // The source type of a missing water type (9) is left out.
    EXPECT_EQ(dialog().items(kList), (Items{"North Canal  Irrigation (2)", "South Ditch  Stock (2)"}));
    EXPECT_TRUE(itemAt(hwnd(), kList, 0) == (_WaterSourceTypeListItem{-1, 1, 17}));
    EXPECT_TRUE(itemAt(hwnd(), kList, 1) == (_WaterSourceTypeListItem{-1, 3, 17}));

    // An empty suffix still adds its blank; the refill frees the copies first.
    CString none;
    d().bookpageShowWaterSourceTypeFind(hwnd(), kList, "select * from WaterSourceType where watersourcetypeID = 1", 1,
                                        &none, -1);
    EXPECT_EQ(dialog().items(kList), Items{"North Canal  Irrigation "});
    EXPECT_EQ(d().bookpageShowWaterSourceTypeFindItemDataFree(hwnd(), kList), 0);
    EXPECT_EQ(SendDlgItemMessage(hwnd(), kList, LB_GETITEMDATA, 0, 0), 0);
    EXPECT_EQ(d().bookpageShowWaterSourceTypeFindItemDataFree(hwnd(), kList), 0);  // nothing left to free
}

TEST_P(Fills, ItemDataIsAttachedFoundAndReleased) {
    _WaterSourceTypeListItem holding{42, 5, 3};
    EXPECT_EQ(d().bookpageShowWaterSourceTypeFindItemDataAlloc(hwnd(), 0, 0, &holding), E_FAIL);
    EXPECT_EQ(d().bookpageShowWaterSourceTypeFindItemDataAlloc(hwnd(), kList, 0, nullptr), E_FAIL);
    EXPECT_EQ(d().bookpageShowWaterSourceTypeFindItemDataAlloc(hwnd(), kList, 0, &holding), E_UNEXPECTED);  // no entry

    for (const char* text : {"plain", "holding"}) SendDlgItemMessage(hwnd(), kList, LB_ADDSTRING, 0, (LPARAM)text);
    EXPECT_EQ(d().bookpageShowWaterSourceTypeFindItemDataAlloc(hwnd(), kList, 1, &holding), 0);
    holding.watertypeuserID = 7;  // the entry keeps its own copy
    EXPECT_EQ(d().bookpageShowWaterSourceTypeFindItemDataFind(hwnd(), kList, 42), 1);
    EXPECT_EQ(d().bookpageShowWaterSourceTypeFindItemDataFind(hwnd(), kList, 7), -1);

    const _WaterSourceTypeListItem deliveries[] = {{-1, 5, -1}, {-1, 5, 2}, {-1, 6, 3}};
    for (int i = 0; i < 3; ++i) {
        SendDlgItemMessage(hwnd(), kCombo, CB_ADDSTRING, 0, (LPARAM) "entry");
        auto item = deliveries[i];
        EXPECT_EQ(d().bookpageShowWaterSourceTypeFindItemDataAllocCB(hwnd(), kCombo, i, &item), 0);
    }
    EXPECT_EQ(d().bookpageShowWaterSourceTypeFindItemDataFindDeliver(hwnd(), kCombo, 5, -1), 0);
    EXPECT_EQ(d().bookpageShowWaterSourceTypeFindItemDataFindDeliver(hwnd(), kCombo, 5, 2), 1);
    EXPECT_EQ(d().bookpageShowWaterSourceTypeFindItemDataFindDeliver(hwnd(), kCombo, 5, 0), -1);
    EXPECT_EQ(d().bookpageShowWaterSourceTypeFindItemDataFindDeliver(hwnd(), kCombo, 6, 4), -1);

    EXPECT_EQ(d().bookpageShowWaterSourceTypeFindItemDataFreeCB(hwnd(), kCombo), 0);
    EXPECT_EQ(d().bookpageShowWaterSourceTypeFindItemDataFree(hwnd(), kList), 0);
    EXPECT_EQ(dialog().items(kCombo).size(), 3u);  // the entries stay
    EXPECT_EQ(d().bookpageShowWaterSourceTypeFindItemDataFindDeliver(hwnd(), kCombo, 5, -1), -1);
}

KESTRANE_ON_EACH_DATABASE(Fills);
