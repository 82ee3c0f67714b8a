// The next record typed while the page pauses after a store (the window
// held, nothing left to cancel) is stored whole: its keys wait in the
// program's queue and go to the first field once the page is ready, also
// when they come across the pause's end or after it.
#include <string>
#include <utility>
#include <vector>

#include "pagetest.h"
#include "platform/clock.h"
#include "platform/keyboardinput.h"

using namespace quillardtest;

namespace {

using TypeAhead = PageTest;

// A key typed into whatever has the focus, at a time after the press.
struct Typed {
    int64_t at;
    char c;  // '\t' Tab, '\n' Enter
};
struct Hand {
    int64_t began = 0;
    std::vector<Typed> keys;
};
Hand g_hand;

void CALLBACK typeDue(HWND, UINT, UINT_PTR, DWORD) {
    while (!g_hand.keys.empty() && g_hand.keys.front().at <= plat::clock::nowMillis() - g_hand.began) {
        const char c = g_hand.keys.front().c;
        g_hand.keys.erase(g_hand.keys.begin());
        const HWND focus = GetFocus();
        if (c == '\t' || c == '\n')
            plat::ui::input::keyToFocus(focus, c == '\t' ? VK_TAB : VK_RETURN);
        else
            plat::ui::input::typeToFocus(focus, std::string(1, c));
    }
}

std::vector<Typed> keysOf(const std::string& typed, int64_t from, int64_t step) {
    std::vector<Typed> out;
    for (char c : typed) {
        out.push_back({from, c});
        from += step;
    }
    return out;
}

}  // namespace

TEST_P(TypeAhead, TheNextRecordTypedDuringThePauseAfterAStoreIsStoredWhole) {
    struct Page {
        const char* caption;
        int first, second;  // the fields (0: one field)
        const char* table;
        const char* rows;
        Rows stored;
    };
    const Page pages[] = {
        {"States",
         1053,
         1054,
         "state",
         "select name, abbrv from state order by name",
         {{"Idaho", "ID"}, {"Nevada", "NV"}}},
        {"Share Categories",
         1176,
         1180,
         "WaterShareCategory",
         "select name, abbrv from WaterShareCategory order by name",
         {{"Idaho", "ID"}, {"Nevada", "NV"}}},
        {"Sources", 1063, 0, "waterSource", "select name from waterSource order by name", {{"Idaho"}, {"Nevada"}}},
        {"Gates/Meters", 1149, 0, "WaterGate", "select name from WaterGate order by name", {{"Idaho"}, {"Nevada"}}},
    };
    const struct {
        const char* when;
        int64_t from, step;
    } gaps[] = {{"0.2 s after the Enter", 200, 0}, {"across the pause's end", 1200, 100}, {"after the pause", 2000, 0}};
    for (const auto& gap : gaps) {
        for (const Page& p : pages) {
            SCOPED_TRACE(std::string(gap.when) + ", " + p.caption);
            Dialog page = this->page(p.caption);
            page.type(p.first, "Nevada");
            if (p.second) page.type(p.second, "NV");
            g_hand = Hand{plat::clock::nowMillis(), keysOf(p.second ? "Idaho\tID\n" : "Idaho\n", gap.from, gap.step)};
            SetTimer(page.hwnd(), 121, 10, typeDue);
            page.enter();
            for (int i = 0; i < 300 && !g_hand.keys.empty(); ++i) desk.advance(10);
            KillTimer(page.hwnd(), 121);
            EXPECT_TRUE(g_hand.keys.empty());
            EXPECT_EQ(db().rows(p.rows), p.stored);
            EXPECT_EQ(page.focus(), p.first);
            EXPECT_EQ(page.text(p.first), "");
            EXPECT_TRUE(desk.boxes().empty());
            db().exec(std::string("delete from ") + p.table);
        }
    }
}

KESTRANE_ON_EACH_DATABASE(TypeAhead);
