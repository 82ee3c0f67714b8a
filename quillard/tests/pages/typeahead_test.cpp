// The next record typed while a page pauses after a store (the window held,
// nothing left to cancel) is stored whole, on every page that stores: its
// keys wait in the program's queue and go to the field with the focus once
// the page is ready (the next record's first field), also when they come
// across the pause's end or after it. A choice is made by its keys too: a
// drop-down list takes a letter, a users box looks up what was typed when
// Alt+Down opens it and Down and Enter pick the first entry.
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "pagetest.h"
#include "platform/clock.h"
#include "platform/keyboardinput.h"

using namespace quillardtest;

namespace typeahead {

// A key typed into whatever has the focus, at a time after the press: a
// character, or a key named in braces ({Tab}, {BackTab}, {Enter}, {AltDown},
// {Down}, {Space}).
struct Typed {
    int64_t at;
    std::string key;
};
struct Hand {
    int64_t began = 0;
    std::vector<Typed> keys;
};
Hand g_hand;

void press(const std::string& key) {
    static const struct {
        const char* name;
        UINT vk, mods;
    } named[] = {{"{Tab}", VK_TAB, 0},           {"{BackTab}", VK_TAB, MK_SHIFT}, {"{Enter}", VK_RETURN, 0},
                 {"{AltDown}", VK_DOWN, MK_ALT}, {"{Down}", VK_DOWN, 0},          {"{Space}", VK_SPACE, 0}};
    const HWND focus = GetFocus();
    for (const auto& n : named)
        if (key == n.name) return plat::ui::input::keyToFocus(focus, n.vk, n.mods);
    plat::ui::input::typeToFocus(focus, key);
}

std::vector<Typed> keysOf(const std::string& typed, int64_t from, int64_t step) {
    std::vector<Typed> out;
    for (size_t i = 0; i < typed.size(); ++i) {
        const size_t end = typed[i] == '{' ? typed.find('}', i) : i;
        out.push_back({from, typed.substr(i, end - i + 1)});
        i = end;
        from += step;
    }
    return out;
}

void CALLBACK typeDue(HWND, UINT, UINT_PTR, DWORD) {
    while (!g_hand.keys.empty() && g_hand.keys.front().at <= plat::clock::nowMillis() - g_hand.began) {
        const std::string key = g_hand.keys.front().key;
        g_hand.keys.erase(g_hand.keys.begin());
        press(key);
    }
}

// A page that stores, its records as a clerk types them from where the page
// puts the focus, and what it stores.
struct StoringPage {
    const char* caption;
    std::function<void(District&)> rows;  // what its choices offer
    const char* first;                    // the first record's keys, the press (Enter) last
    const char* second;                   // the next one's
    int focus;                            // where the next record starts
    const char* stored;                   // what the page stored (select)
    Rows expected;
    const char* clear;  // deletes what the row put in
};

std::vector<StoringPage> storingPages() {
    const auto none = [](District&) {};
    const auto states = [](District& d) {
        const LONG utah = d.state("Utah", "UT");
        d.state("Idaho", "ID");
        d.city("Moab", utah);
    };
    const auto users = [](District& d) {
        d.user("Jones", "Ann");
        d.user("O'Brien", "Pat");
        d.user("Smith", "John");
        d.gate("North Gate");
        d.gate("South Meter");
    };
    const auto meters = [](District& d) {
        const LONG gate = d.gate("Gate 7");
        d.gateUser(gate, d.user("Baker", "Ann"));
        d.reading(gate, {.reading = 100,
                         .volume = 0,
                         .start = "2026-01-01 00:00:00",
                         .end = "2026-01-31 00:00:00",
                         .flags = 0,
                         .updated = "2026-01-31 00:00:00"});
    };
    return {
        {"States", none, "Nevada{Tab}NV{Enter}", "Idaho{Tab}ID{Enter}", 1053,
         "select name, abbrv from state order by name", Rows{{"Idaho", "ID"}, {"Nevada", "NV"}}, "delete from state"},
        {"Share Categories", none, "Nevada{Tab}NV{Enter}", "Idaho{Tab}ID{Enter}", 1176,
         "select name, abbrv from WaterShareCategory order by name", Rows{{"Idaho", "ID"}, {"Nevada", "NV"}},
         "delete from WaterShareCategory"},
        {"Sources", none, "Nevada{Enter}", "Idaho{Enter}", 1063, "select name from waterSource order by name",
         Rows{{"Idaho"}, {"Nevada"}}, "delete from waterSource"},
        {"Gates/Meters", none, "Nevada{Enter}", "Idaho{Enter}", 1149, "select name from WaterGate order by name",
         Rows{{"Idaho"}, {"Nevada"}}, "delete from WaterGate"},
        {"Types", none, "Stock{Tab}0.5{Enter}", "Pasture{Tab}0.75{Enter}", 1040,
         "select name, shareAllocation from WaterType order by name", Rows{{"Pasture", "0.75"}, {"Stock", "0.5"}},
         "delete from watertypehist; delete from WaterType"},
        // The state is chosen by its letter in front of the city's name.
        {"Cities", states, "{BackTab}U{Tab}Ogden{Enter}", "{BackTab}U{Tab}Price{Enter}", 1060,
         "select c.name, s.name from city c join state s on s.stateID = c.stateID order by c.name",
         Rows{{"Moab", "Utah"}, {"Ogden", "Utah"}, {"Price", "Utah"}}, "delete from city; delete from state"},
        // First, Middle, Last, Email, Company, Address, State, City.
        {"User", states, "Ann{Tab}{Tab}Lee{Tab}{Tab}{Tab}1 Canal Rd{Tab}U{Tab}M{Enter}",
         "Bo{Tab}{Tab}Day{Tab}{Tab}{Tab}2 Canal Rd{Tab}U{Tab}M{Enter}", 1000,
         "select u.nameF, u.nameL, u.addr_ln_1, c.name, s.name from users u join city c on c.cityID = u.cityID "
         "join state s on s.stateID = u.stateID order by u.nameL",
         Rows{{"Bo", "Day", "2 Canal Rd", "Moab", "Utah"}, {"Ann", "Lee", "1 Canal Rd", "Moab", "Utah"}},
         "delete from users; delete from city; delete from state"},
        // Both holders looked up by the start of their last names.
        {"In Care Of", users, "Jon{AltDown}{Down}{Enter}{Tab}O'{AltDown}{Down}{Enter}{Enter}",
         "Smi{AltDown}{Down}{Enter}{Tab}O'{AltDown}{Down}{Enter}{Enter}", 1020,
         "select p.nameL, c.nameL from usersCO x join users p on p.userID = x.userID join users c on c.userID = "
         "x.userIDCO order by p.nameL",
         Rows{{"Jones", "O'Brien"}, {"Smith", "O'Brien"}},
         "delete from usersCO; delete from users; delete from WaterGate"},
        // The holder looked up; the page goes on to his gates, one picked.
        {"User Gates/Meters", users, "Jon{AltDown}{Down}{Enter}{AltDown}{Down}{Enter}{Enter}",
         "Smi{AltDown}{Down}{Enter}{AltDown}{Down}{Down}{Enter}{Enter}", 1020,
         "select u.nameL, g.name from WaterGateUser x join users u on u.userID = x.userID join WaterGate g on "
         "g.watergateID = x.watergateID order by u.nameL",
         Rows{{"Jones", "North Gate"}, {"Smith", "South Meter"}},
         "delete from WaterGateUser; delete from users; delete from WaterGate"},
        // The meter looked up, its reading typed and Add Reading pressed; the
        // next reading is typed where the page puts the focus (the reading).
        {"Meter", meters, "Gate 7{AltDown}{Down}{Enter}500{Tab}{Tab}{Tab}{Space}", "600{Tab}{Tab}{Tab}{Space}", 1322,
         "select cast(watermeterreading as integer) from WaterMeterReadings order by 1",
         Rows{{"100"}, {"500"}, {"600"}},
         "delete from WaterMeterReadings; delete from WaterGateUser; delete from users; delete from WaterGate"},
    };
}

}  // namespace typeahead

using TypeAhead = PageTest;

TEST_P(TypeAhead, TheNextRecordTypedDuringThePauseAfterAStoreIsStoredWhole) {
    const struct {
        const char* when;
        int64_t from, step;
    } gaps[] = {{"0.2 s after the Enter", 200, 0}, {"across the pause's end", 1200, 100}, {"after the pause", 2000, 0}};
    for (const auto& gap : gaps) {
        for (const typeahead::StoringPage& p : typeahead::storingPages()) {
            SCOPED_TRACE(std::string(gap.when) + ", " + p.caption);
            District district = builder();
            p.rows(district);
            Dialog page = this->page(p.caption);
            std::vector<typeahead::Typed> first = typeahead::keysOf(p.first, 0, 0);
            const std::string pressed = first.back().key;
            first.pop_back();
            for (const typeahead::Typed& k : first) typeahead::press(k.key);
            desk.pump();
            typeahead::g_hand =
                typeahead::Hand{plat::clock::nowMillis(), typeahead::keysOf(p.second, gap.from, gap.step)};
            SetTimer(page.hwnd(), 121, 10, typeahead::typeDue);
            typeahead::press(pressed);
            desk.pump();
            for (int i = 0; i < 300 && !typeahead::g_hand.keys.empty(); ++i) desk.advance(10);
            // The second record's own pause.
            desk.advance(2000);
            KillTimer(page.hwnd(), 121);
            EXPECT_TRUE(typeahead::g_hand.keys.empty());
            EXPECT_EQ(db().rows(p.stored), p.expected);
            EXPECT_EQ(page.focus(), p.focus);
            for (const Box& box : desk.boxes()) ADD_FAILURE() << box.caption << ": " << box.text;
            desk.clearBoxes();
            std::string clear = p.clear;
            for (size_t at = 0; at != std::string::npos;) {
                const size_t end = clear.find(';', at);
                db().exec(clear.substr(at, end == std::string::npos ? end : end - at));
                at = end == std::string::npos ? end : end + 1;
            }
        }
    }
}

KESTRANE_ON_EACH_DATABASE(TypeAhead);
