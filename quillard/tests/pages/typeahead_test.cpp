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

#include "bookpageorder.h"
#include "bookpagewatercertificate.h"
#include "bookpagewatersourcetype.h"
#include "certificateinventory.h"
#include "pagetest.h"
#include "typedahead.h"
#include "quillard/quillard.h"

using namespace quillardtest;

namespace typeahead {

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
    // A dialog of the page the records are typed in, opened, and its button
    // that closes it; none: the page.
    std::function<Dialog(Dialog& page, testsupport::TestDesktop& desk)> open = nullptr;
    int done = 0;
};

// An active certificate of a source, type and category, held since 2025.
struct Water {
    LONG source, type, category;
};
void held(District& d, LONG holder, const Water& w, const char* name, double shares) {
    d.certificate({.from = -1,
                   .to = holder,
                   .fromDate = "2025-04-01 00:00:00",
                   .toDate = "2025-04-01 00:00:00",
                   .type = w.type,
                   .source = w.source,
                   .category = w.category,
                   .name = name,
                   .kind = "Primary",
                   .shares = shares,
                   .value = 100,
                   .active = 1,
                   .splitFrom = -1,
                   .combineTo = -1});
}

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
    // The allocation kept by type, or by source and type.
    const auto typeLevel = [](District&) { QuillardApp.writeProfileString("WaterTypeFlow", "1"); };
    const auto pairs = [](District& d) {
        QuillardApp.writeProfileString("WaterTypeFlow", "0");
        d.source("North");
        d.source("South");
        d.type("Irrigation", 0.8);
        d.type("Stock", 0.5);
    };
    const auto holder = [](District& d) {
        d.user("Dale", "Ann", std::nullopt);
        d.sourceType(d.source("North"), d.type("Irrigation", 0.8), 0.8);
        d.category("Upper", "UP");
        d.category("Lower", "LO");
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
    // An order's holder with a holding and a gate of his.
    const auto orders = [](District& d) {
        const LONG smith = d.user("Smith", "Ann");
        const LONG pair = d.sourceType(d.source("North Canal"), d.type("Irrigation", 2.5), 2.5);
        d.holding(smith, pair, District::Holding{.shares = 40, .units = 100, .category = d.category("Primary", "PR")});
        d.gateUser(d.gate("North Gate"), smith);
    };
    // A certificate of 10 shares, chosen on its page, its inventories' dialog open.
    const auto certificate = [](District& d) {
        const LONG river = d.source("River"), primary = d.type("Primary", 2);
        d.sourceType(river, primary, 2);
        held(d, d.user("Smith", "John"), {river, primary, d.category("Upper", "UP")}, "S-100", 10);
    };
    const auto inventories = [](Dialog& page, testsupport::TestDesktop& desk) {
        page.type(bookpageWaterCertificate::kFind, "Smith").click(bookpageWaterCertificate::kFindButton);
        page.selectAt(1641, 0);
        page.click(bookpageWaterCertificate::kInventories);
        return desk.find("Inventory Management");
    };
    const auto pair = [](District& d) {
        QuillardApp.writeProfileString("WaterTypeFlow", "0");
        d.sourceType(d.source("North"), d.type("Irrigation", 0.8), 0.8);
    };
    const auto deliveries = [](Dialog& page, testsupport::TestDesktop&) {
        page.choose(bookpageWaterSourceType::kDeliverySource, "North  Irrigation");
        return page;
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
        {"Types", typeLevel, "Stock{Tab}0.5{Enter}", "Pasture{Tab}0.75{Enter}", 1040,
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
        // A source and a type by their letters, the allocation typed.
        {"Sources/Types", pairs, "N{Tab}S{Tab}0.6{Enter}", "S{Tab}S{Tab}0.5{Enter}", 1069,
         "select s.name, t.name from WaterSourceType x join WaterSource s on s.watersourceID = x.watersourceID "
         "join WaterType t on t.waterTypeID = x.watertypeID order by s.name",
         Rows{{"North", "Stock"}, {"South", "Stock"}},
         "delete from watersourcetypehist; delete from WaterSourceType; delete from WaterSource; "
         "delete from watertypehist; delete from WaterType"},
        // The holder looked up (the page goes on to the pair); the pair and
        // the category by their letters and the shares. After the Add the
        // holder stays chosen with the focus on him: Tab goes on to the pair.
        {"User Shares", holder, "Dal{AltDown}{Down}{Enter}N{Tab}U{Tab}10{Enter}", "{Tab}N{Tab}L{Tab}5{Enter}", 1020,
         "select c.abbrv, cast(x.waterShares as integer) from WaterTypeUser x join WaterShareCategory c on "
         "c.watersharecategoryID = x.watersharecategoryID order by c.abbrv",
         Rows{{"LO", "5"}, {"UP", "10"}},
         "delete from watertypeuseroriginal; delete from WaterTypeUser; delete from WaterShareCategory; "
         "delete from WaterSourceType; delete from WaterSource; delete from WaterType; delete from users"},
        // The meter looked up, its reading typed and Add Reading pressed; the
        // next reading is typed where the page puts the focus (the reading).
        {"Meter", meters, "Gate 7{AltDown}{Down}{Enter}500{Tab}{Tab}{Tab}{Space}", "600{Tab}{Tab}{Tab}{Space}", 1322,
         "select cast(watermeterreading as integer) from WaterMeterReadings order by 1",
         Rows{{"100"}, {"500"}, {"600"}},
         "delete from WaterMeterReadings; delete from WaterGateUser; delete from users; delete from WaterGate"},
        // A delivery of the pair picked in the deliveries' list (on to the
        // volume): its volume and reason. After the Add the pair stays
        // chosen with the focus on it, Tab to the next delivery's volume.
        {"Sources/Types", pair, "40{Tab}Spring run{Enter}", "{Tab}30{Tab}Leak{Enter}",
         bookpageWaterSourceType::kDeliverySource,
         "select cast(volume as integer), comment from Volumes order by comment",
         Rows{{"30", "Leak"}, {"40", "Spring run"}},
         "delete from Volumes; delete from watersourcetypehist; delete from WaterSourceType; delete from WaterSource; "
         "delete from watertypehist; delete from WaterType",
         deliveries},
        // The holder looked up, his holding and gate by their letters (each
        // goes on to the next field) and the daily amount. After the Add he
        // stays chosen: his next order starts at its source.
        {"Order", orders, "Smi{AltDown}{Down}{Enter}NN10{Enter}", "NN3{Enter}", bookpageOrder::kHolding,
         "select cast(waterOrder as integer) from WaterOrder order by 1", Rows{{"21"}, {"70"}},
         "delete from WaterOrder; delete from waterorderhist; delete from watertypeuserhist; "
         "delete from watertypeuseroriginal; delete from WaterTypeUser; delete from WaterGateUser; "
         "delete from WaterGate; delete from WaterSourceType; delete from WaterSource; delete from WaterType; "
         "delete from WaterShareCategory; delete from users"},
        // The shares of an inventory of the certificate; Escape (Reset)
        // leaves the one just added for the next.
        {"Certificates", certificate, "4{Enter}", "{Escape}3{Enter}", bookpageWaterCertificateInventory::kRowShares,
         "select cast(c.waterShares * 100 as integer) from watercertificateinventory b join WaterTypeUser c on "
         "c.watertypeuserID = b.watertypeuserID order by 1",
         Rows{{"300"}, {"400"}},
         "delete from watercertificateinventory; delete from watertypeuseroriginal; delete from WaterTypeUser; "
         "delete from watercertificatehist; delete from watercertificate; delete from WaterSourceType; "
         "delete from WaterSource; delete from WaterType; delete from WaterShareCategory; delete from users",
         inventories, bookpageWaterCertificateInventory::kDone},
    };
}

}  // namespace typeahead

using TypeAhead = PageTest;

TEST_P(TypeAhead, TheNextRecordTypedDuringThePauseAfterAStoreIsStoredWhole) {
    for (const TypingGap& gap : kTypingGaps) {
        for (const typeahead::StoringPage& p : typeahead::storingPages()) {
            SCOPED_TRACE(std::string(gap.when) + ", " + p.caption);
            District district = builder();
            p.rows(district);
            Dialog page = this->page(p.caption);
            Dialog typedIn = p.open ? p.open(page, desk) : page;
            EXPECT_TRUE(typeTwoRecords(desk, typedIn.hwnd(), p.first, p.second, gap));
            EXPECT_EQ(db().rows(p.stored), p.expected);
            EXPECT_EQ(typedIn.focus(), p.focus);
            for (const Box& box : desk.boxes()) ADD_FAILURE() << box.caption << ": " << box.text;
            desk.clearBoxes();
            if (p.done) typedIn.click(p.done);
            std::string clear = p.clear;
            for (size_t at = 0; at != std::string::npos;) {
                const size_t end = clear.find(';', at);
                db().exec(clear.substr(at, end == std::string::npos ? end : end - at));
                at = end == std::string::npos ? end : end + 1;
            }
        }
    }
}

// The Certificates page keeps a certificate it added in hand (its
// inventories come next) and puts the focus on Holder Find: a find typed
// during the pause after the Add lands there whole and lists that holder's
// certificates.
TEST_P(TypeAhead, AFindTypedDuringThePauseAfterACertificatesAddFindsWhole) {
    using P = bookpageWaterCertificate;
    District district = builder();
    const LONG river = district.source("River"), primary = district.type("Primary", 2);
    district.sourceType(river, primary, 2);
    district.user("Smith", "John");
    typeahead::held(district, district.user("Jones", "Mary"), {river, primary, district.category("Upper", "UP")}, "J-1",
                    5);
    Dialog page = this->page("Certificates");
    int added = 0;
    for (const TypingGap& gap : kTypingGaps) {
        SCOPED_TRACE(gap.when);
        if (added > 0) page.click(P::kReset);  // its find runs again, with the text the last one left
        lookUpUser(page, P::kHolder, "Smith", "Smith, John");
        page.type(P::kName, "S-" + std::to_string(++added));
        page.choose(P::kSource, "River").choose(P::kType, "Primary").choose(P::kCategory, "Upper");
        page.type(P::kShares, "12.5");
        EXPECT_TRUE(typeDuring(
            desk, page.hwnd(), [&] { page.click(P::kAdd); }, "Jones", gap));
        EXPECT_EQ(db().scalarLong("select count(*) from watercertificate where certificateName like 'S-%'"), added);
        EXPECT_EQ(page.text(P::kFind), "Jones");
        EXPECT_EQ(page.items(1641), (Items{"Jones, Mary"}));
        EXPECT_EQ(page.focus(), P::kFind);
        for (const Box& box : desk.boxes()) ADD_FAILURE() << box.caption << ": " << box.text;
        desk.clearBoxes();
    }
}

KESTRANE_ON_EACH_DATABASE(TypeAhead);
