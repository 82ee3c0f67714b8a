// What the parity tests share: the district they load on SQLite and on
// PostgreSQL alike, what a window's lists show as text, gestures whose
// complaints (a box nobody answered, a dialog nobody ended) are kept as part
// of what was seen, and the table that sets the two databases' texts side by
// side with the first difference of each.
#pragma once
#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <functional>
#include <iostream>
#include <iterator>
#include <map>
#include <optional>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "databook.h"
#include "district.h"
#include "district/district.h"  // the generator (bench/district)
#include "platform/ui.h"
#include "testsupport/desktop.h"
#include "testsupport/testdatabase.h"

namespace quillardtest::parity {

// A generated district small enough to walk (20 holders, ties in every name,
// 1,000 orders over the season and winter, gates, readings, leases, extra
// inventories, certificates) and beside it the rows that tell the databases
// apart when a list leans on the engine: names equal but for case, accented
// (WIN1252 bytes, written in octal), with blanks, commas and quotes, empty and null (namesakes told
// apart only by a NULL as holders, lessees and certificate holders); zero, negative
// and half-way amounts; dates at a month's, a year's end and a leap day;
// assessments, bills and order bills with such amounts.
inline void loadDistrict(const testsupport::TestDatabase& db) {
    district::generate(db.connectStr(), 0.004);
    District d(db, District::kEmpty);
    // Names the generated ones hold but for case: every list by name ties.
    d.state("utah", "ut");
    const LONG city = d.city("St. George", 1);
    d.city("st. george", 1);
    d.city("Town 1", 2);
    const LONG ditch = d.source("big ditch");
    const LONG primary = d.type("primary", 1.0);
    d.sourceType(ditch, primary, 1.0);
    d.sourceType(ditch, 1, 1.0);
    d.category("irrigation", "IR");
    const char* const last[] = {"mcdonald",  "McDonald",   "MCDONALD", "\301lvarez", "Alvarez", "Van Dyke",
                                "Van  Dyke", "Smith, Jr.", "D'Arcy",   "d'Arcy",     "Zimmer",  "zimmer"};
    const char* const first[] = {"Pat", "Pat", "Pat", "\311mile", "Emile", "", "Ann", "Ben", "Ann", "Ann", "", "Al"};
    std::vector<LONG> users;
    for (size_t i = 0; i < std::size(last); ++i)
        users.push_back(d.user(last[i], first[i], i % 3 ? "Q" : "",
                               {.line1 = i % 2 ? std::optional<std::string>("9 Elm, Apt 2") : std::nullopt,
                                .line2 = "",
                                .zip = i % 4 ? "84770" : "",
                                .city = city,
                                .state = 1}));
    // Namesakes told apart only by a NULL: a middle name, a first name, an address.
    users.push_back(d.user("Nullname", "Ned", std::nullopt));
    users.push_back(d.user("Nullname", "Ned", ""));
    users.push_back(d.user("Nullname", "", ""));
    db.exec("update users set nameF = null where userID = " + District::n(users.back()));
    const double shares[] = {0.0, -1.5, 2.125, 2.375, 0.5, 1.5, 2.5, 0.005, 0.015, 10.0, 10.0, 1e-7, 3.0, 3.0, 3.0};
    const char* const days[][2] = {{"2026-01-31", "2026-01-31"}, {"2026-12-31", "2026-12-31"},
                                   {"2028-02-29", "2028-02-29"}, {"2026-06-30", "2026-07-01"},
                                   {"2025-12-31", "2026-01-01"}, {"2026-04-01", "2026-10-31"}};
    std::vector<LONG> holdings;
    for (size_t i = 0; i < users.size(); ++i) {
        const LONG sourceType = 1 + static_cast<LONG>(i % 3), category = 1 + static_cast<LONG>(i % 2);
        const LONG h = d.holding(users[i], sourceType,
                                 {.shares = shares[i],
                                  .units = shares[i] * 2,
                                  .category = category,
                                  .action = "Add",
                                  .updated = "2026-02-28 23:59:59"});
        holdings.push_back(h);
        const LONG certificate = d.certificate({.holding = h,
                                                .from = -1,
                                                .to = users[i],
                                                .fromDate = "2026-01-01 00:00:00",
                                                .toDate = days[i % std::size(days)][0] + std::string(" 00:00:00"),
                                                .type = 1,
                                                .source = 1,
                                                .category = category,
                                                .name = i % 2 ? "C, " + std::to_string(i) : "c '" + std::to_string(i),
                                                .kind = "Original",
                                                .shares = shares[i],
                                                .value = shares[i] * 100.5,
                                                .active = 1});
        d.certificateInventory({.certificate = certificate, .holding = h, .valid = 1});
        d.referenceCertificate(h, i % 2 ? "R, " + std::to_string(i) : "r '" + std::to_string(i));
        for (size_t k = 0; k < 2; ++k) {
            const auto& day = days[(i + k) % std::size(days)];
            d.order(k ? 0.0 : shares[i] * 4, day[0], day[1],
                    {.holding = h,
                     .sourceType = sourceType,
                     .allocation = 1.0,
                     .category = category,
                     .gate = 1,
                     .action = "Add"});
        }
    }
    // Two "Nullname, Ned" (a NULL middle name, an empty one) whose holdings
    // tie on every column a list by holder shows, in turns: the first's
    // 41.25 and 43.25, the second's 42.25 between them by key.
    for (const auto& [user, held] : {std::pair{users[12], 41.25}, {users[13], 42.25}, {users[12], 43.25}})
        d.holding(user, 1,
                  {.shares = held, .units = held, .category = 1, .action = "Add", .updated = "2026-02-28 23:59:59"});
    // Leases between the namesakes, one with negative shares, one not valid.
    for (size_t i = 0; i + 1 < users.size(); i += 2)
        d.lease(holdings[i], users[i + 1],
                {.shares = shares[i + 1],
                 .units = 1.5,
                 .allocation = 0.5,
                 .start = "2026-01-01 00:00:00",
                 .end = i % 4 ? "2028-02-29 23:59:59" : "2026-12-31 23:59:59",
                 .valid = i != 4,
                 .sourceType = -1,
                 .category = -1,
                 .action = "Add",
                 .updated = "2026-03-31 00:00:00"});
    // The namesakes told apart only by a NULL as lessees, with certificates.
    for (const auto& [holding, lessee] : {std::pair{holdings[13], users[12]}, std::pair{holdings[12], users[14]}})
        d.lease(holding, lessee,
                {.shares = 1.5,
                 .units = 1.5,
                 .allocation = 1.0,
                 .start = "2026-01-01 00:00:00",
                 .end = "2026-12-31 23:59:59",
                 .sourceType = -1,
                 .category = -1,
                 .action = "Add",
                 .updated = "2026-03-31 00:00:00",
                 .certificate = "L, " + District::n(lessee)});
    d.inventory(holdings[2], -1,
                {.amount = 2.5,
                 .group = 900,
                 .start = "2026-04-01 00:00:00",
                 .end = "2026-10-31 23:59:59",
                 .allocation = 0.5,
                 .reason = "Drought, late",
                 .sourceType = -1,
                 .shares = 2.125});
    // Gates named alike but for case and blanks; their users and readings.
    for (const char* gate : {"gate a", "Gate A", "Gate  A", "\311cluse"}) {
        const LONG g = d.gate(gate);
        d.gateUser(g, users[static_cast<size_t>(g) % users.size()]);
        d.reading(g, {.reading = 100.5,
                      .volume = 0.5,
                      .start = "2026-12-31 00:00:00",
                      .end = "2026-12-31 23:59:59",
                      .flags = 0,
                      .updated = "2027-01-01 00:00:00"});
        d.reading(g, {.reading = 99.5,
                      .volume = -0.5,
                      .start = "2028-02-29 00:00:00",
                      .end = "2028-02-29 23:59:59",
                      .flags = 0,
                      .updated = "2028-03-01 00:00:00"});
    }
    // Taxes and their bills, order bill rates and order bills.
    const LONG tax = d.entity("Canal, O&M", 12.345, 0.5, std::string("2026-12-31 00:00:00"));
    d.entity("canal, o&m", 0.0, 0.0, std::string("2026-12-31 00:00:00"));
    d.entity("Leap", -0.5, 0.0, std::string("2028-02-29 00:00:00"));
    d.allocation(tax, 1, 1, 2.5);
    d.global(tax, 1.125);
    for (size_t i = 0; i < users.size(); i += 2) {
        d.assessed(users[i], tax, shares[i], shares[i] * 12.345, i % 4 ? -0.5 : 0.125, 0.0, "2026-12-31 00:00:00");
        const LONG rate = d.rate(1, 1 + static_cast<int>(i % 2), 0.125);
        d.orderBill(users[i], rate,
                    {.uom = shares[i],
                     .bill = 2.675,
                     .balance = i % 4 ? -1.005 : 0.0,
                     .lastpayment = 0.5,
                     .start = "2026-01-01 00:00:00",
                     .end = "2026-01-31 23:59:59",
                     .due = "2028-02-29 00:00:00"});
    }
    d.volume(1, 1, 12.5, "2026-01-31 23:59:59", "Spring, high");
    d.volume(1, 1, -0.5, "2026-01-31 23:59:59", "");
    d.volume(2, 2, 0.125, "2028-02-29 12:00:00", "o'clock");
    // The first rows of each table written again: PostgreSQL then keeps them
    // after the others, so a select that leaves the order to the engine
    // lists them last there and first on SQLite.
    const char* const keyed[][2] = {{"users", "userID"},
                                    {"WaterSource", "watersourceID"},
                                    {"WaterType", "waterTypeID"},
                                    {"WaterSourceType", "watersourcetypeID"},
                                    {"WaterShareCategory", "watersharecategoryID"},
                                    {"WaterTypeUser", "watertypeuserID"},
                                    {"WaterLease", "waterleaseID"},
                                    {"Inventory", "inventoryID"},
                                    {"WaterOrder", "waterorderID"},
                                    {"WaterGate", "watergateID"},
                                    {"WaterGateUser", "watergateuserID"},
                                    {"WaterMeterReadings", "watermeterreadID"},
                                    {"watercertificate", "watercertificateID"},
                                    {"WaterTax", "watertaxID"},
                                    {"WaterTaxEntity", "watertaxentityID"},
                                    {"WaterAssessmentInd", "waterassessmentindID"},
                                    {"WaterBill", "waterbillID"},
                                    {"OrderBillRate", "orderbillrateID"},
                                    {"OrderBill", "orderbillID"},
                                    {"Volumes", "volumeID"},
                                    {"city", "cityID"},
                                    {"state", "stateID"}};
    for (const auto& [table, key] : keyed)
        db.exec(std::string("update ") + table + " set " + key + " = " + key + " where " + key + " <= 2");
}

// Each control under a window, in window order, that its id reaches (the
// first of an id is the one a person's gesture finds), with its class.
inline void eachControl(HWND window, const std::function<void(HWND, const char* kind, int id)>& visit) {
    const testsupport::Dialog dialog(window);
    std::function<void(HWND)> walk = [&](HWND parent) {
        for (HWND w = GetWindow(parent, GW_CHILD); w; w = GetWindow(w, GW_HWNDNEXT)) {
            char kind[64] = {};
            GetClassName(w, kind, sizeof kind);
            const int id = GetDlgCtrlID(w);
            if (id > 0 && dialog.control(id) == w) visit(w, kind, id);
            walk(w);
        }
    };
    walk(window);
}

// The text of a window's lists: each list box, combo box, list view and tree
// under it, in window order, with its id and every entry (a list view's rows
// with their sub-items).
inline std::string listsOf(HWND window) {
    std::ostringstream out;
    const testsupport::Dialog dialog(window);
    eachControl(window, [&](HWND, const char* kind, int id) {
        const bool view = !std::strcmp(kind, "SysListView32");
        if (!view && std::strcmp(kind, "ListBox") && std::strcmp(kind, "ComboBox") &&
            std::strcmp(kind, "SysTreeView32"))
            return;
        out << "[" << kind << " " << id << "]\n";
        if (view)
            for (const auto& row : dialog.rows(id)) {
                for (const auto& cell : row) out << cell << '\t';
                out << '\n';
            }
        else
            for (const auto& item : dialog.items(id)) out << item << '\n';
    });
    return out.str();
}

// The controls of a kind under a window that a person can reach (shown and
// enabled), by id, in window order.
inline std::vector<int> reachable(HWND window, const std::function<bool(HWND, const char* kind)>& wanted) {
    std::vector<int> ids;
    eachControl(window, [&](HWND w, const char* kind, int id) {
        if (IsWindowVisible(w) && IsWindowEnabled(w) && wanted(w, kind)) ids.push_back(id);
    });
    return ids;
}

// A gesture whose complaints are kept as text instead of failing the test:
// the boxes it showed and what the desktop found wrong (a question without
// an answer, a modal dialog without a responder), the same on both
// databases when the program behaves the same.
inline std::string quietly(testsupport::TestDesktop& desk, const std::function<void()>& gesture) {
    ::testing::TestPartResultArray failures;
    {
        ::testing::ScopedFakeTestPartResultReporter keep(
            ::testing::ScopedFakeTestPartResultReporter::INTERCEPT_ONLY_CURRENT_THREAD, &failures);
        gesture();
    }
    std::string out;
    for (const auto& box : desk.boxes()) out += "box: " + box.caption + ": " + box.text + "\n";
    desk.clearBoxes();
    for (int i = 0; i < failures.size(); ++i) {
        std::string what = failures.GetTestPartResult(i).message();
        // The desktop's complaint names a window handle, which differs from run to run.
        if (const size_t at = what.find(" 0x"); at != std::string::npos) what.erase(at);
        out += "complaint: " + what + "\n";
    }
    return out;
}

// What one database showed: a text per case, in the order they were seen.
using Shown = std::vector<std::pair<std::string, std::string>>;

// Starts of names a clerk types into a lookup box: the namesakes by case,
// a quote, blanks, a comma, an accented letter (WIN1252), and a start that
// finds nothing.
inline const std::vector<std::string>& typedStarts() {
    static const std::vector<std::string> starts{"mc", "MCD", "d'a", "van", "smith,", "\301", "a", "g", "qq"};
    return starts;
}

// An editable combo box that lists nothing until a clerk types into it and
// opens it: for each typed start, what the opened box lists, and the page's
// lists after each entry is picked. False for any other list.
inline bool lookedUp(testsupport::TestDesktop& desk, testsupport::Dialog& page, const std::string& tab, int id,
                     Shown* shown) {
    constexpr size_t kPicks = 8;
    const HWND combo = page.control(id);
    char kind[64] = {};
    GetClassName(combo, kind, sizeof kind);
    if (std::strcmp(kind, "ComboBox") || (GetWindowLong(combo, GWL_STYLE) & 3) != CBS_DROPDOWN ||
        !page.items(id).empty())
        return false;
    const auto open = [&] {
        RECT r{};
        GetClientRect(combo, &r);
        plat::ui::input::click(combo, POINT{r.right - 5, r.bottom / 2});  // the drop-down button
        desk.pump();
    };
    for (const std::string& start : typedStarts()) {
        std::string said = quietly(desk, [&] {
            page.type(id, start);
            open();
        });
        const testsupport::Items found = page.items(id);
        std::string listed = said;
        for (const std::string& item : found) listed += item + "\n";
        said = quietly(desk, [&] { page.key(id, VK_ESCAPE); });
        const std::string name = tab + " / " + std::to_string(id) + " typed " + start;
        shown->emplace_back(name, listed + said);
        for (size_t k = 0; k < std::min(found.size(), kPicks); ++k) {
            said = quietly(desk, [&] {
                page.type(id, start);
                open();
                if (SendMessage(combo, CB_GETDROPPEDSTATE, 0, 0) && page.items(id).size() > k)
                    plat::ui::input::pickComboItem(combo, static_cast<int>(k));
                desk.pump();
            });
            shown->emplace_back(name + " #" + std::to_string(k) + " " + found[k], said + listsOf(page.hwnd()));
        }
    }
    return true;
}

// A book's pages walked as a clerk looks through them: each tab clicked and
// its lists read, then each entry of each of its lists picked in turn (every
// one of a short list, thirty spread over a long one) and the page's lists
// read again (what the pick filled beside it).
inline Shown walkPages(testsupport::TestDesktop& desk, const std::vector<std::string>& tabs,
                       const std::function<testsupport::Dialog(const std::string&)>& open) {
    constexpr size_t kPicks = 30;
    const auto isList = [](HWND, const char* kind) {
        return !std::strcmp(kind, "ListBox") || !std::strcmp(kind, "ComboBox") || !std::strcmp(kind, "SysListView32");
    };
    Shown shown;
    desk.clearBoxes();
    for (const std::string& tab : tabs) {
        testsupport::Dialog page;
        std::string said = quietly(desk, [&] { page = open(tab); });
        if (!page) {
            shown.emplace_back(tab, said + "(no window)\n");
            continue;
        }
        shown.emplace_back(tab, said + listsOf(page.hwnd()));
        for (int id : reachable(page.hwnd(), isList)) {
            if (lookedUp(desk, page, tab, id, &shown)) continue;
            const size_t count = page.items(id).size();
            const size_t picks = std::min(count, kPicks);
            for (size_t k = 0; k < picks; ++k) {
                const size_t at = k * count / picks;
                if (!page.shown() || !page.exists(id) || !page.enabled(id) || page.items(id).size() <= at) break;
                const std::string entry = page.items(id)[at];
                said = quietly(desk, [&] { page.selectAt(id, static_cast<int>(at)); });
                shown.emplace_back(tab + " / " + std::to_string(id) + " #" + std::to_string(at) + " " + entry,
                                   said + listsOf(page.hwnd()));
            }
        }
    }
    return shown;
}

// Where two texts part: the line, SQLite's and PostgreSQL's; "" when equal.
inline std::string firstDifference(const std::string& sqlite, const std::string& postgres) {
    if (sqlite == postgres) return "";
    // A report's view ends its lines with a carriage return.
    std::string ta = sqlite, tb = postgres;
    std::replace(ta.begin(), ta.end(), '\r', '\n');
    std::replace(tb.begin(), tb.end(), '\r', '\n');
    std::istringstream a(ta), b(tb);
    std::string la, lb;
    for (int line = 1;; ++line) {
        const bool ga = static_cast<bool>(std::getline(a, la)), gb = static_cast<bool>(std::getline(b, lb));
        if (!ga && !gb) return "they differ in line ends only";
        if (!ga || !gb || la != lb)
            return "line " + std::to_string(line) + "\n  SQLite:     " + (ga ? la : "(ends)") +
                   "\n  PostgreSQL: " + (gb ? lb : "(ends)");
    }
}

// The parity table: each case, its size on SQLite and whether PostgreSQL
// showed the same bytes; a case differing, or seen on one database only (a
// list in another order picks other entries after it), fails with its first
// difference.
// `known(name)` gives the reason a case still differs ("" for none): such a
// case is listed with its reason and its difference, and does not fail.
using Known = std::function<std::string(const std::string& name)>;

inline void expectSame(const Shown& sqlite, const Shown& postgres, const char* what, const Known& known = {}) {
    std::multimap<std::string, const std::string*> onPostgres;
    for (const auto& [name, text] : postgres) onPostgres.emplace(name, &text);
    std::ostringstream table;
    table << what << ": " << sqlite.size() << " cases\n";
    size_t same = 0;
    for (const auto& [name, text] : sqlite) {
        const auto found = onPostgres.find(name);
        const size_t lines =
            static_cast<size_t>(std::count_if(text.begin(), text.end(), [](char c) { return c == '\n' || c == '\r'; }));
        std::string diff = found == onPostgres.end() ? "not seen on PostgreSQL" : firstDifference(text, *found->second);
        if (found != onPostgres.end()) onPostgres.erase(found);
        const std::string why = diff.empty() || !known ? std::string() : known(name);
        table << (diff.empty()  ? "  same    "
                  : why.empty() ? "  DIFFERS "
                                : "  KNOWN   ")
              << lines << " lines  " << name << (why.empty() ? "" : " (" + why + ")") << "\n";
        if (diff.empty())
            ++same;
        else if (why.empty())
            ADD_FAILURE() << name << ": " << diff;
        else
            std::cout << "known difference, " << why << ": " << name << ": " << diff << "\n";
    }
    for (const auto& [name, text] : onPostgres) {
        table << "  DIFFERS  PostgreSQL only  " << name << "\n";
        ADD_FAILURE() << name << ": seen on PostgreSQL only";
    }
    table << same << " of " << sqlite.size() << " the same\n";
    std::cout << table.str();
    // KESTRANE_PARITY_DUMP=<file>: every case's text on both databases, to read.
    if (const char* dump = std::getenv("KESTRANE_PARITY_DUMP")) {
        std::ofstream out(dump);
        for (const Shown* one : {&sqlite, &postgres})
            for (const auto& [name, text] : *one)
                out << "==== " << (one == &sqlite ? "SQLite " : "PostgreSQL ") << name << "\n" << text << "\n";
    }
}

// A fresh database of this kind, named by the profile, with the district in.
inline testsupport::TestDatabase districtOn(kdb::Dialect dialect) {
    testsupport::TestDatabase db = freshDatabase(dialect);
    loadDistrict(db);
    return db;
}

// A walk made on each database, its texts compared case by case (expectSame);
// a walk that saw `atLeast` cases or fewer fails first.
inline void expectAlikeOnBoth(const char* what, size_t atLeast, const std::function<Shown(kdb::Dialect)>& walk,
                              const Known& known = {}) {
    const Shown sqlite = walk(kdb::Dialect::SQLite);
    const Shown postgres = walk(kdb::Dialect::PostgreSQL);
    ASSERT_GT(sqlite.size(), atLeast) << what << ": the walk saw too little";
    expectSame(sqlite, postgres, what, known);
}

}  // namespace quillardtest::parity
