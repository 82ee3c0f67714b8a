// "System Reset" on the "User Shares" page: the reset's own questions, the
// completed box naming every kind of row the reset deleted, the page's
// summary box only for errors logged by this reset, and the book's error
// count left as it was.
#include <strings.h>

#include <initializer_list>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "bookpagewatertypeuser.h"
#include "district.h"
#include "kdb/schema.h"
#include "pagetest.h"
#include "platform/clock.h"
#include "quillard/systemreset.h"
#include "runwatch.h"
#include "testsupport/faults.h"

using namespace quillardtest;

namespace {

using Page = bookpageWaterTypeUser;

class SystemResetButton : public PageTest {
protected:
    void SetUp() override {
        PageTest::SetUp();
        if (IsSkipped()) return;
        for (const char* sql : {"insert into users (nameL, nameF) values ('Dale', 'Ann')",
                                "insert into WaterSource (name) values ('North')",
                                "insert into WaterType (name, shareAllocation) values ('Irrigation', 0.8)",
                                "insert into WaterSourceType (watersourceID, watertypeID, shareAllocation) "
                                "values (1, 1, 0.8)",
                                "insert into WaterTypeUser (userID, watersourcetypeID, waterShares, waterAcreFt) "
                                "values (1, 1, 10, 3)"})
            exec(sql);
    }
    std::vector<std::string> captions() {
        std::vector<std::string> out;
        for (const auto& box : desk.boxes()) out.push_back(box.caption);
        return out;
    }
};

// A reset that went through says so, and what it reset (the assessments
// and bills only when asked), in its one box after the questions.
TEST_P(SystemResetButton, ARunWithoutErrorsEndsSayingWhatItReset) {
    Dialog p = page("User Shares");
    book().bookLogSetErrorCount(7);  // errors of earlier work
    for (const bool assessments : {false, true}) {
        SCOPED_TRACE(assessments ? "with the assessments" : "without the assessments");
        desk.clearBoxes();
        desk.answers({IDYES, assessments ? IDYES : IDNO, IDYES});
        p.click(Page::kSystemReset);
        EXPECT_EQ(captions(),
                  (std::vector<std::string>{"Resetting Inventory Warning", "Initialize Assessments and Billing ?",
                                            "Resetting Inventory Warning", "System Reset"}));
        const std::string said = desk.boxes().back().text;
        EXPECT_EQ(said, quillard::reset::completedText(assessments).str());
        EXPECT_EQ(said.rfind("System Reset is complete.\n", 0), 0u);
        EXPECT_EQ(said.find("Assessments") != std::string::npos, assessments);
        EXPECT_EQ(db().scalarDouble("select waterAcreFt from WaterTypeUser"), 8.0);
        EXPECT_EQ(book().bookLogGetErrorCount(), 7);
    }
}

// The words of the completed box that name each table whose rows a reset
// deletes (blanks and line breaks read as one blank); `assessments`: only
// when the third question was answered Yes.
struct Named {
    const char* table;
    const char* words;
    bool assessments = false;
};
const Named kNamed[] = {
    {"WaterOrder", "every Order, Inventory Transfer and Extra-Inventory,"},
    {"waterorderhist", "every Order, Inventory Transfer and Extra-Inventory, and their history"},
    {"waterInventoryTransfer", "every Order, Inventory Transfer and Extra-Inventory,"},
    {"waterInventoryTransferHist", "every Order, Inventory Transfer and Extra-Inventory, and their history"},
    {"Inventory", "every Order, Inventory Transfer and Extra-Inventory,"},
    {"Inventoryhist", "every Order, Inventory Transfer and Extra-Inventory, and their history"},
    {"Volumes", "every Delivery Volume"},
    {"WaterMeterReadings", "every meter reading but each meter's last"},
    {"watermeterreadingshist", "the readings' history"},
    {"WaterMeterOrder", "their links to Orders"},
    {"OrderBill", "every Order Billing record"},
    {"OrderBillHist", "every Order Billing record and its history"},
    {"WaterLease", "every expired Lease that is not valid"},
    {"waterleasehist", "every expired Lease that is not valid, and its history"},
    {"watertypeuserhist", "the history of the Users' water inventory"},
    {"watertypehist", "of the Water Types"},
    {"watersourcetypehist", "of the Source Types"},
    {"watertypeuseroriginal", "the share allocations the holdings were made with"},
    {"WaterAssessmentInd", "The Individual Assessments", true},
    {"WaterBill", "all Billing records", true},
    {"WaterBillHist", "all Billing records were deleted, with their history", true},
};

std::string oneBlank(const std::string& text) {
    std::string out;
    for (char c : text) {
        const bool blank = c == ' ' || c == '\n';
        if (!blank || out.empty() || out.back() != ' ') out += blank ? ' ' : c;
    }
    return out;
}

// A district with rows of every kind the reset deletes, each of every table
// in the schema counted before and after: every table that lost rows is
// named by the completed box, and every kind the box names lost its rows
// (the assessments and bills only when asked for).
TEST_P(SystemResetButton, TheCompletedBoxNamesEveryKindOfRowTheResetDeleted) {
    Dialog p = page("User Shares");
    District d(db(), District::kEmpty);
    const LONG entity = d.entity("Canal", 1.0);
    const LONG rate = d.rate(1, 1);
    for (const bool assessments : {false, true}) {
        SCOPED_TRACE(assessments ? "with the assessments" : "without the assessments");
        const LONG order = d.order(2, "2026-01-05", "2026-01-06", {.holding = 1, .sourceType = 1, .allocation = 0.8});
        d.history("waterorderhist", "waterorderID", order);
        d.history("waterInventoryTransferHist", "waterinventorytransferID", d.transfer(1, 1, 1.5));
        d.history("Inventoryhist", "inventoryID", d.inventory(1));
        d.volume(1, 1, 5, "2026-01-05 00:00:00", "");
        const LONG gate = d.gate("Gate");
        const LONG first = d.reading(
            gate,
            {.reading = 10, .volume = 0, .start = "2026-01-01 00:00:00", .end = "2026-01-02 00:00:00", .flags = 0});
        d.reading(
            gate,
            {.reading = 20, .volume = 10, .start = "2026-01-02 00:00:00", .end = "2026-01-03 00:00:00", .flags = 0});
        d.meterOrder(order, first);
        d.history("watermeterreadingshist", "watermeterreadID", first);
        d.billHistory(d.orderBill(1, rate, 10, 10));
        const LONG expired =
            d.lease(1, 1, {.start = "2020-01-01 00:00:00", .end = "2020-12-31 23:59:59", .valid = false});
        d.history("waterleasehist", "waterleaseID", expired);
        d.history("watertypeuserhist", "watertypeuserID", 1);
        d.history("watertypehist", "watertypeID", 1);
        d.history("watersourcetypehist", "watersourcetypeID", 1);
        d.history("watertypeuseroriginal", "watertypeuserID", 1);
        d.history("WaterBillHist", "waterbillID", d.assessed(1, entity, 10, 10, 10));

        const std::vector<kdb::Table> tables = kdb::tablesOf(kdb::steps());
        std::map<std::string, long> before;
        for (const kdb::Table& t : tables) before[t.name] = db().count(t.name);
        desk.clearBoxes();
        desk.answers({IDYES, assessments ? IDYES : IDNO, IDYES});
        p.click(Page::kSystemReset);
        ASSERT_EQ(desk.boxes().back().caption, "System Reset");
        const std::string said = oneBlank(desk.boxes().back().text);
        EXPECT_EQ(said.rfind("System Reset is complete.", 0), 0u) << said;

        const auto named = [](const std::string& table) -> const Named* {
            for (const Named& n : kNamed)
                if (strcasecmp(n.table, table.c_str()) == 0) return &n;
            return nullptr;
        };
        for (const kdb::Table& t : tables) {
            const bool lost = db().count(t.name) < before[t.name];
            const Named* n = named(t.name);
            if (!n) {
                EXPECT_FALSE(lost) << t.name << " lost rows that the box does not name";
                continue;
            }
            EXPECT_EQ(lost, assessments || !n->assessments) << t.name;
            EXPECT_EQ(said.find(n->words) != std::string::npos, assessments || !n->assessments)
                << t.name << ": " << n->words;
        }
    }
}

TEST_P(SystemResetButton, ErrorsOfTheRunAreSummedUpAndNothingIsChanged) {
    exec("drop table OrderBillHist");  // its delete fails
    Dialog p = page("User Shares");
    book().bookLogSetErrorCount(7);
    desk.answers({IDYES, IDYES, IDYES});
    p.click(Page::kSystemReset);
    EXPECT_EQ(captions(), (std::vector<std::string>{
                              "Resetting Inventory Warning", "Initialize Assessments and Billing ?",
                              "Resetting Inventory Warning", "Could not delete all Order Billing", "System Reset"}));
    EXPECT_EQ(desk.boxes().back().text.rfind("Errors have been detected Processing\nSystem Reset.\n", 0), 0u);
    EXPECT_EQ(db().scalarDouble("select waterAcreFt from WaterTypeUser"), 3.0);
    EXPECT_EQ(book().bookLogGetErrorCount(), 7);
}

// What a timer of the program saw while the reset ran: whether the main
// window took input, and the caption of the group around the button.
struct DuringReset {
    HWND main = nullptr, group = nullptr;
    std::vector<std::pair<bool, std::string>> seen;
};
DuringReset* g_during = nullptr;
void CALLBACK lookDuringReset(HWND, UINT, UINT_PTR, DWORD) {
    if (!g_during) return;
    char caption[64] = {};
    GetWindowText(g_during->group, caption, sizeof caption);
    g_during->seen.emplace_back(IsWindowEnabled(g_during->main) != FALSE, caption);
}

// A reset of 150 holdings that lasts over a second (each read of the clock
// moves it 10 ms on): the window takes no input but stays answered, and the
// group's caption says which holding the run is on; afterwards the caption
// is the group's again.
TEST_P(SystemResetButton, ALongResetSaysHowFarItIsWhileTheWindowKeepsAnswering) {
    for (int i = 0; i < 150; ++i)
        exec("insert into WaterTypeUser (userID, watersourcetypeID, waterShares, waterAcreFt) values (1, 1, 10, 3)");
    Dialog p = page("User Shares");
    DuringReset during;
    during.main = GetAncestor(p.hwnd(), GA_ROOT);
    during.group = GetDlgItem(p.hwnd(), Page::kInitializations);
    g_during = &during;
    const UINT_PTR timer = SetTimer(nullptr, 0, 100, lookDuringReset);
    desk.answers({IDYES, IDNO, IDYES});
    plat::clock::setStepPerRead(10);
    p.click(Page::kSystemReset);
    plat::clock::setStepPerRead(0);
    KillTimer(nullptr, timer);
    g_during = nullptr;

    EXPECT_EQ(db().scalarDouble("select count(*) from WaterTypeUser where waterAcreFt = 8"), 151.0);
    std::vector<std::string> shown;
    for (const auto& [enabled, caption] : during.seen) {
        if (caption.rfind("Holding ", 0) != 0) continue;
        EXPECT_FALSE(enabled) << caption;
        shown.push_back(caption);
    }
    ASSERT_FALSE(shown.empty());
    EXPECT_TRUE(shown.back().ends_with(" of 151")) << shown.back();
    EXPECT_EQ(p.text(Page::kInitializations), "Initializations");
    EXPECT_TRUE(IsWindowEnabled(during.main));
}

// A reset of 256 holdings lasts past a second of the clock: Running is up
// from a second after the last question is answered (however long it was
// read) until the reset ends, and a Cancel clicked at any moment of it
// changes nothing and says so, with no failure box.
TEST_P(SystemResetButton, ALongResetShowsRunningThroughoutAndACancelAtAnyMomentChangesNothing) {
    for (int i = 0; i < 8; ++i)
        exec(
            "insert into WaterTypeUser (userID, watersourcetypeID, waterShares, waterAcreFt) "
            "select userID, watersourcetypeID, waterShares, waterAcreFt from WaterTypeUser");
    // Each phase of rows lasts past a look: 300 meter readings of 5 gates
    // (Running comes in their phase; a whole reset keeps the last of each, so
    // they are added again after it), 40 valid leases, then the 256 holdings.
    const auto addReadings = [&] {
        for (int gate = 1; gate <= 5; ++gate)
            for (int day = 1; day <= 60; ++day) {
                const int ofMonth = (day - 1) % 28 + 1, hour = (day - 1) / 28;
                const std::string date = "'2026-04-" + std::string(ofMonth < 10 ? "0" : "") + std::to_string(ofMonth) +
                                         " 0" + std::to_string(hour) + ":00:00'";
                exec(
                    "insert into WaterMeterReadings (watergateID, watermeterreading, waterUoMvolume, strt_dt, end_dt, "
                    "flags, updt_dt) values (" +
                    std::to_string(gate) + ", " + std::to_string(day * 10) + ", 10, " + date + ", " + date + ", 0, " +
                    date + ")");
            }
    };
    addReadings();
    ASSERT_EQ(db().count("WaterMeterReadings"), 300);
    for (int lease = 0; lease < 40; ++lease)
        exec(
            "insert into WaterLease (watertypeuserID, userID, waterShares, waterAcreFt, shareAllocation, bValid, "
            "strt_dt, end_dt) values (1, 1, 0.1, 0, 0.8, TRUE, '2026-04-01 00:00:00', '2026-10-31 23:59:59')");
    page("User Shares");
    const int shares = book().bookGetPageCurrentIdx();
    const auto said = [&] { return desk.boxes().empty() ? std::string() : desk.boxes().back().text; };
    const auto declined = [&](std::initializer_list<int> answers) {
        return [this, answers] {
            desk.answers(answers);
            dialog().click(Page::kSystemReset);
            EXPECT_EQ(desk.boxes().back().caption, "Resetting Inventory Warning");
        };
    };
    testsupport::expectLongRun({
        .press =
            [&] {
                desk.answers({IDYES, IDYES, IDYES});
                dialog().click(Page::kSystemReset);
            },
        .phases = {"Reading ", "Lease ", "Holding "},
        .rowsSince = [&] { return testsupport::rowsSince(db()); },
        .windows = {GetAncestor(dialog().hwnd(), GA_ROOT)},
        .said = said,
        .cancelled = kestraneCDatabase::kResetCancelled,
        .again = addReadings,
        .desk = &desk,
        .boxMillis = 3000,  // the clerk reads each question: not the run's time
        .completed = quillard::reset::completedText(true).str(),
        .paths =
            {
                {"after No to the first question", declined({IDNO}), nullptr},
                {"after No to the last question", declined({IDYES, IDNO, IDNO}), nullptr},
                {"back on the page by a click on its tab",
                 [&] {
                     page("Order");
                     page("User Shares");
                 },
                 nullptr},
                {"back on the page by Ctrl+Tab",
                 [&] {
                     Dialog before = page("Order");
                     // The main window hands its keys to the book on view.
                     plat::ui::setMessageFilter([&](MSG& m) {
                         return book().bookPreTranslateMessage(&m) || plat::ui::defaultPreTranslate(m);
                     });
                     plat::ui::input::key(GetFocus() ? GetFocus() : before.hwnd(), VK_TAB, MK_CONTROL);
                     desk.pump();
                     ASSERT_EQ(book().bookGetPageCurrentIdx(), shares);
                 },
                 nullptr},
            },
    });
}

}  // namespace

KESTRANE_ON_EACH_DATABASE(SystemResetButton);
