// The reference pages whose list is one sorted entry per row (Gates/Meters,
// States, Sources, Share Categories): Add, Save and Delete put the one entry
// of the row they stored right, and the list is then what the page's fill
// shows: entries and keys in order (equal names, also told apart by case
// alone, in key order), nothing chosen, scrolled to the top.
#include <functional>
#include <string>
#include <vector>

#include "pagetest.h"

using namespace quillardtest;

namespace {

struct ListedPage {
    const char* caption;
    const char* table;
    int list, name, abbreviation;                             // abbreviation: 0 for none
    std::function<LONG(District&, const std::string&)> row;   // a row of this name
    std::function<void(kestraneCDatabase&, HWND, int)> fill;  // the page's own fill of its list
    std::string prefix;                                       // before the name in an entry
};

const std::vector<ListedPage> kListedPages{
    {"Gates/Meters", "WaterGate", 1150, 1149, 0, [](District& b, const std::string& name) { return b.gate(name); },
     [](kestraneCDatabase& d, HWND page, int list) { d.bookpageShowWaterGateFind(page, list, nullptr); }, ""},
    {"States", "state", 1058, 1053, 1054, [](District& b, const std::string& name) { return b.state(name, "ZZ"); },
     [](kestraneCDatabase& d, HWND page, int list) { d.bookpageShowStateFind(page, list, nullptr, 1); }, "ZZ  "},
    {"Sources", "WaterSource", 1064, 1063, 0, [](District& b, const std::string& name) { return b.source(name); },
     [](kestraneCDatabase& d, HWND page, int list) { d.bookpageShowWaterSourceFind(page, list, nullptr); }, ""},
    {"Share Categories", "WaterShareCategory", 1177, 1176, 1180,
     [](District& b, const std::string& name) { return b.category(name, "ZZ"); },
     [](kestraneCDatabase& d, HWND page, int list) { d.bookpageShowWaterShareCategoryFind(page, list, nullptr, 1); },
     ""},
};

// What the list shows and holds: each entry with its key, the choice and the
// first entry in view.
struct ListState {
    std::vector<std::pair<std::string, LPARAM>> entries;
    LRESULT chosen, top;
    bool operator==(const ListState&) const = default;
};

std::ostream& operator<<(std::ostream& os, const ListState& s) {
    for (const auto& [text, key] : s.entries) os << '"' << text << "\" " << key << ", ";
    return os << "chosen " << s.chosen << ", top " << s.top;
}

ListState listState(HWND list) {
    ListState s;
    const LRESULT count = SendMessage(list, LB_GETCOUNT, 0, 0);
    for (LRESULT i = 0; i < count; ++i) {
        std::string text(static_cast<size_t>(SendMessage(list, LB_GETTEXTLEN, static_cast<WPARAM>(i), 0)), '\0');
        SendMessage(list, LB_GETTEXT, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(text.data()));
        s.entries.emplace_back(text, SendMessage(list, LB_GETITEMDATA, static_cast<WPARAM>(i), 0));
    }
    s.chosen = SendMessage(list, LB_GETCURSEL, 0, 0);
    s.top = SendMessage(list, LB_GETTOPINDEX, 0, 0);
    return s;
}

using StoredEntries = PageTest;

// The list as the press left it, and as the page's fill shows it.
void expectAsFilled(kestraneCDatabase& d, const ListedPage& p, Dialog& page, const char* press) {
    const ListState after = listState(page.control(p.list));
    p.fill(d, page.hwnd(), p.list);
    EXPECT_EQ(after, listState(page.control(p.list))) << press;
}

// Chooses the entry of this key, scrolled down to it first.
void choose(const ListedPage& p, Dialog& page, LONG key) {
    HWND list = page.control(p.list);
    const LRESULT count = SendMessage(list, LB_GETCOUNT, 0, 0);
    for (LRESULT i = 0; i < count; ++i)
        if (SendMessage(list, LB_GETITEMDATA, static_cast<WPARAM>(i), 0) == key) {
            SendMessage(list, LB_SETTOPINDEX, static_cast<WPARAM>(i), 0);
            page.selectAt(p.list, static_cast<int>(i));
            return;
        }
    ADD_FAILURE() << "no entry of key " << key;
}

}  // namespace

TEST_P(StoredEntries, EachPressLeavesTheListAsTheFillShowsIt) {
    for (const ListedPage& p : kListedPages) {
        SCOPED_TRACE(p.caption);
        District rows = builder();
        // Keys in this order: a run of equal names whose first key comes last.
        const LONG weir = p.row(rows, "Weir");
        p.row(rows, "North");
        p.row(rows, "north");
        const LONG south = p.row(rows, "South");
        LONG last = 0;
        for (int i = 0; i < 30; ++i) last = p.row(rows, "Zone " + std::to_string(100 + i));
        Dialog page = this->page(p.caption);

        // Added with the highest key: after every equal name.
        page.type(p.name, "NORTH");
        if (p.abbreviation) page.type(p.abbreviation, "ZZ");
        page.click(kAdd);
        EXPECT_TRUE(desk.boxes().empty());
        expectAsFilled(d(), p, page, "Add");

        // Renamed into the run: before the equal names of higher keys.
        choose(p, page, weir);
        page.type(p.name, "north");
        page.click(kSave);
        EXPECT_TRUE(desk.boxes().empty());
        expectAsFilled(d(), p, page, "Save into the run");
        EXPECT_EQ(page.items(p.list).front(), p.prefix + "north");

        // Renamed out of the end of the list, chosen far down it.
        choose(p, page, last);
        page.type(p.name, "Aqueduct");
        page.click(kSave);
        expectAsFilled(d(), p, page, "Save out of the run");
        EXPECT_EQ(page.items(p.list).front(), p.prefix + "Aqueduct");

        choose(p, page, south);
        page.click(kDelete);
        EXPECT_TRUE(desk.boxes().empty());
        expectAsFilled(d(), p, page, "Delete");
        EXPECT_EQ(page.items(p.list).size(), 34u);
    }
}

// A row another desk deleted since it was listed: Save stores nothing and
// its entry leaves the list.
TEST_P(StoredEntries, ARowGoneSinceListedLeavesTheList) {
    for (const ListedPage& p : kListedPages) {
        SCOPED_TRACE(p.caption);
        District rows = builder();
        p.row(rows, "North");
        const LONG south = p.row(rows, "South");
        Dialog page = this->page(p.caption);
        choose(p, page, south);
        db().exec(std::string("delete from ") + p.table + " where name = 'South'");
        page.type(p.name, "Southern");
        page.click(kSave);
        desk.clearBoxes();
        expectAsFilled(d(), p, page, "Save of a row gone");
        EXPECT_EQ(page.items(p.list), Items{p.prefix + "North"});
    }
}

KESTRANE_ON_EACH_DATABASE(StoredEntries);
