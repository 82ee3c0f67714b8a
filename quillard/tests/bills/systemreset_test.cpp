// The season reset: what goes, what restarts and what stays; the three
// questions; and that a failure anywhere in the run leaves every table as it
// was, with one box and one logged error.
#include <algorithm>
#include <cctype>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "inventoryfixture.h"
#include "databook.h"
#include "platform/dbconnection.h"
#include "platform/diaglog.h"
#include "platform/paths.h"
#include "quillard/quillardbook.h"
#include "testsupport/faults.h"

namespace {

using quillardtest::Rows;

std::string lower(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return std::tolower(c); });
    return text;
}

// The district of the inventory tests (a holding of 10 shares, category
// Senior) at 2.5 acre-feet a share, a valid lease of 4 of its shares, a
// season's orders, readings, bills and histories, and what must stay.
class SystemReset : public inventorytest::InventoryTest {
protected:
    void open() override {
        FillTest::open();
        book_ = std::make_unique<quillardtest::DataBook>(db());
        ASSERT_EQ(book_->result(), 0);
        d_ = &book_->database();
    }
    void TearDown() override {
        d_ = nullptr;
        book_.reset();
        InventoryTest::TearDown();
    }
    void SetUp() override {
        InventoryTest::SetUp();
        if (IsSkipped()) return;
        district();
        exec("update WaterType set shareAllocation = 2.5");
        exec("update WaterSourceType set shareAllocation = 2.5");
        leaseId = lease(holdingId, lessee, 4, 1);  // its own allocation: 1.5
        // Readings: gate A has one; gate B two ending together.
        gateA = builder().gate("A");
        gateB = builder().gate("B");
        onlyA = reading(gateA, 120, 15, "2025-09-01 00:00:00", "2025-09-30 23:59:59");
        reading(gateB, 300, 20, "2025-08-01 00:00:00", "2025-10-31 23:59:59");
        laterB = reading(gateB, 310, 10, "2025-09-01 00:00:00", "2025-10-31 23:59:59");
        reading(gateB, 200, 20, "2025-06-01 00:00:00", "2025-06-30 23:59:59");
        const LONG o = order(5, holdingId, -1, -1);
        for (const char* sql :
             {"insert into waterorderhist (waterorderID) values (1)",
              "insert into waterInventoryTransfer (watertypeuserID, waterAcreFt) values (1, 2)",
              "insert into waterInventoryTransferHist (waterinventorytransferID) values (1)",
              "insert into Volumes (watersourceID, volume) values (1, 50)",
              "insert into watermeterreadingshist (watermeterreadID) values (1)",
              "insert into watertypeuserhist (watertypeuserID) values (1)",
              "insert into watersourcetypehist (watersourcetypeID) values (1)",
              "insert into watertypehist (watertypeID) values (1)",
              "insert into Inventoryhist (inventoryID) values (1)",
              "insert into watertypeuseroriginal (watertypeuserID, shareAllocation) values (1, 2.5)",
              "insert into OrderBill (orderbillrateID, userID, bill) values (1, 1, 10)",
              "insert into OrderBillHist (orderbillID) values (1)",
              "insert into WaterAssessmentInd (userID, watertaxID, waterAssessment) values (1, 1, 10)",
              "insert into WaterBill (waterassessmentindID, waterbillBalance, watertaxID) values (1, 10, 1)",
              "insert into WaterBillHist (waterbillID) values (1)",
              // What stays whatever is chosen.
              "insert into WaterAssessment (watertaxentityID, waterShares, perShare, bIsGlobal) values (1, 10, 2, 0)",
              "insert into Schedule (userID, watersourcetypeID) values (1, 1)",
              "insert into OrderBillRate (watersourcetypeID, watersharecategoryID, sharebillrate) values (1, 1, 0.25)"})
            exec(sql);
        builder().meterOrder(o, onlyA);
        row(5, holdingId, -1, 12);
        certificate = builder().certificate({.holding = holdingId, .to = holder});
        builder().certificateInventory(
            quillardtest::District::CertificateRow{.certificate = certificate, .holding = holdingId, .valid = 1});
    }

    LONG reading(LONG gate, double value, double volume, const std::string& start, const std::string& end) {
        return builder().reading(gate, {.reading = value,
                                        .volume = volume,
                                        .start = start,
                                        .end = end,
                                        .flags = 0,
                                        .updated = "2025-11-01 08:00:00"});
    }
    // A lease that is not valid, from 2025 to `end`, with a history row.
    LONG invalidLease(const std::string& end) {
        const LONG l = builder().lease(
            holdingId, lessee,
            {.shares = 1, .units = 1, .allocation = 1.5, .start = "2025-03-01 00:00:00", .end = end, .valid = false});
        exec("insert into waterleasehist (waterleaseID) values (" + n(l) + ")");
        return l;
    }
    LONG run(std::initializer_list<int> answers) {
        desk.answers(answers);
        return d().SystemReset(hwnd());
    }
    quillardbook& book() { return book_->book(); }
    std::string logText() {
        std::ifstream in(plat::paths::toLinux(book().bookLogGetFile().str()));
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }
    // The tables a reset never changes.
    std::map<std::string, Rows> kept() {
        std::map<std::string, Rows> rows = testsupport::everyRow(db());
        std::map<std::string, Rows> out;
        for (const char* t : {"watercertificate", "watercertificateinventory", "schedule", "waterassessment",
                              "orderbillrate", "users", "watersourcetype"})
            for (const auto& [name, r] : rows)
                if (lower(name) == t) out[t] = r;
        return out;
    }

    std::unique_ptr<quillardtest::DataBook> book_;
    LONG leaseId = 0, gateA = 0, gateB = 0, onlyA = 0, laterB = 0, certificate = 0;
};

TEST_P(SystemReset, DecliningTheFirstOrLastQuestionChangesNothing) {
    const auto before = testsupport::everyRow(db());
    for (const auto& answers : std::vector<std::vector<int>>{{IDNO}, {IDYES, IDYES, IDNO}, {IDYES, IDNO, IDNO}}) {
        desk.clearBoxes();
        for (int a : answers) desk.answer(a);
        EXPECT_EQ(d().SystemReset(hwnd()), E_FAIL);
        EXPECT_EQ(desk.boxes().size(), answers.size());
        EXPECT_EQ(testsupport::everyRow(db()), before);
    }
    // The last question names the assessments only when they were chosen.
    const auto& last = desk.boxes().back().text;
    EXPECT_EQ(last.find("Assessments"), std::string::npos);
    desk.clearBoxes();
    run({IDYES, IDYES, IDNO});
    EXPECT_EQ(desk.boxes()[0].caption, "Resetting Inventory Warning");
    EXPECT_EQ(desk.boxes()[1].caption, "Initialize Assessments and Billing ?");
    EXPECT_NE(desk.boxes()[2].text.find("You are also requesting to reset Assessments and Billing\n"),
              std::string::npos);
    EXPECT_EQ(book().bookLogGetErrorCount(), 0);
}

TEST_P(SystemReset, TheSeasonStartsAfreshAndWhatIsNotSeasonalStays) {
    const LONG expired = invalidLease("2025-12-31 23:59:59");
    const LONG endsToday = invalidLease("2026-01-07 00:00:00");
    const LONG named = invalidLease("2025-06-30 23:59:59");
    exec("update watercertificateinventory set waterleaseID = " + n(named));
    // A lease that already holds its shares at its own allocation is not touched.
    const LONG second = holding(lessee, north, 4, 0, senior);
    const LONG full = lease(second, holder, 2, 3);
    exec("update WaterLease set ActionCD = 'C', updt_dt = '2025-05-05 10:00:00' where waterleaseID = " + n(full));
    const auto stays = kept();

    EXPECT_EQ(run({IDYES, IDNO, IDYES}), 0);
    EXPECT_EQ(desk.boxes().size(), 3u);
    EXPECT_EQ(book().bookLogGetErrorCount(), 0);

    // 10 shares at 2.5 less the valid lease's 4 at the holding's allocation;
    // the lease at its own allocation.
    EXPECT_DOUBLE_EQ(db().scalarDouble("select waterAcreFt from WaterTypeUser where watertypeuserID = " + n(holdingId)),
                     15.0);
    EXPECT_DOUBLE_EQ(db().scalarDouble("select waterAcreFt from WaterLease where waterleaseID = " + n(leaseId)), 6.0);
    EXPECT_EQ(db().rows("select ActionCD, updt_dt from WaterTypeUser where watertypeuserID = " + n(holdingId)),
              (Rows{{"SysRs", "2026-01-07 09:00:00"}}));
    EXPECT_DOUBLE_EQ(db().scalarDouble("select waterAcreFt from WaterTypeUser where watertypeuserID = " + n(second)),
                     5.0);
    EXPECT_EQ(db().rows("select ActionCD, updt_dt from WaterLease where waterleaseID = " + n(full)),
              (Rows{{"C", "2025-05-05 10:00:00"}}));

    // Each gate keeps its last reading, restarted at the reset's time.
    EXPECT_EQ(db().rows("select watermeterreadID, flags, strt_dt, end_dt, updt_dt from WaterMeterReadings "
                        "order by watermeterreadID"),
              (Rows{{n(onlyA), "8", "2026-01-07 09:00:00", "2026-01-07 09:00:00", "2026-01-07 09:00:00"},
                    {n(laterB), "8", "2026-01-07 09:00:00", "2026-01-07 09:00:00", "2026-01-07 09:00:00"}}));
    EXPECT_EQ(db().scalarDouble("select waterUoMvolume from WaterMeterReadings where watermeterreadID = " + n(onlyA)),
              0.0);
    EXPECT_EQ(
        db().scalarDouble("select watermeterreading from WaterMeterReadings where watermeterreadID = " + n(onlyA)),
        120.0);

    for (const char* table :
         {"WaterOrder", "waterorderhist", "waterInventoryTransfer", "waterInventoryTransferHist", "Volumes",
          "WaterMeterOrder", "watermeterreadingshist", "watertypeuserhist", "Inventory", "OrderBill", "OrderBillHist",
          "watersourcetypehist", "watertypehist", "Inventoryhist", "watertypeuseroriginal"})
        EXPECT_EQ(db().count(table), 0) << table;
    // Assessments were not chosen.
    EXPECT_EQ(db().count("WaterAssessmentInd") + db().count("WaterBill") + db().count("WaterBillHist"), 3);

    // The expired invalid lease goes with its history; one ending today and
    // one a certificate inventory names stay, the latter named in the log.
    EXPECT_EQ(db().rows("select waterleaseID from WaterLease order by waterleaseID"),
              (Rows{{n(leaseId)}, {n(endsToday)}, {n(named)}, {n(full)}}));
    EXPECT_EQ(db().count("waterleasehist", "waterleaseID = " + n(expired)), 0);
    EXPECT_EQ(db().count("waterleasehist"), 2);
    EXPECT_NE(logText().find("Lease " + n(named) + " has expired"), std::string::npos);
    EXPECT_NE(logText().find("END - PROCESS SYSTEM RESET"), std::string::npos);

    EXPECT_EQ(kept(), stays);
}

TEST_P(SystemReset, ChosenAssessmentsGoWithTheirBillsAndAnInvalidLeaseGivesNothingBack) {
    exec("update WaterLease set bValid = 0");
    exec("update WaterLease set end_dt = '2026-12-31 23:59:59'");
    const auto stays = kept();
    EXPECT_EQ(run({IDYES, IDYES, IDYES}), 0);
    EXPECT_DOUBLE_EQ(db().scalarDouble("select waterAcreFt from WaterTypeUser"), 25.0);
    EXPECT_EQ(db().count("WaterAssessmentInd") + db().count("WaterBill") + db().count("WaterBillHist"), 0);
    EXPECT_EQ(kept(), stays);
}

TEST_P(SystemReset, AFailureAnywhereLeavesEveryTableAsItWasWithOneBoxAndOneLoggedError) {
    invalidLease("2025-12-31 23:59:59");
    bool leaseStepFailed = false, allocationReadFailed = false;
    testsupport::atEachFailurePoint(db(), [&] {
        desk.clearBoxes();
        book().bookLogSetErrorCount(0);
        const size_t logged = plat::diag::text().size();
        const LONG result = run({IDYES, IDYES, IDYES});
        if (!plat::db::faults::fired()) return;
        EXPECT_EQ(result, E_FAIL);
        ASSERT_EQ(desk.boxes().size(), 4u) << plat::db::faults::firedSql();
        EXPECT_EQ(book().bookLogGetErrorCount(), 1) << plat::db::faults::firedSql();
        std::string sql = lower(plat::db::faults::firedSql());
        std::erase_if(sql, [](char c) { return c == '"' || c == '[' || c == ']' || c == '`'; });
        // A holding's allocation that could not be read is not taken as 0:
        // the holdings stop there, none worked out at it.
        if (sql.find("from watersourcetype where") != std::string::npos ||
            sql.find("from watertype where") != std::string::npos) {
            allocationReadFailed = true;
            EXPECT_EQ(plat::diag::text().substr(logged).find("share allocation of 0"), std::string::npos) << sql;
        }
        // The valid lease's new inventory ("update [waterlease] set ...", quoted as each database quotes).
        if (sql.rfind("update", 0) == 0 && sql.find("waterlease") < 12) {
            leaseStepFailed = true;
            EXPECT_EQ(desk.boxes()[3].caption, "Could not Reset Leases");
            EXPECT_EQ(desk.boxes()[3].text, "An Error occured Resetting Leases.\n\nPlease contact Orvanet Inc.\n");
        }
    });
    EXPECT_TRUE(leaseStepFailed);
    EXPECT_TRUE(allocationReadFailed);
    EXPECT_DOUBLE_EQ(db().scalarDouble("select waterAcreFt from WaterTypeUser"), 15.0);  // the last run, whole
    EXPECT_EQ(db().count("WaterLease"), 1);
}

// The progress may stop the reset at any row it hears of: at the first
// reading, at the first lease, or at the last holding, after every other
// step before the deletes of the assessments, the order bills and the
// leases. The reset answers E_ABORT, shows no box after the questions, logs
// no error and leaves every table as it was. Told to go on, it runs whole.
TEST_P(SystemReset, ACancelAtAnyRowLeavesEveryTableAsItWasWithoutABoxOrAnError) {
    invalidLease("2025-12-31 23:59:59");
    holding(lessee, north, 4, 0, senior);
    struct Case {
        const char* noun;  // null: never stops
        bool last;         // at the kind's last row, else its first
    };
    for (const Case& c : {Case{"Reading", false}, Case{"Lease", false}, Case{"Holding", true}, Case{nullptr, false}}) {
        const std::string what = c.noun ? std::string(c.noun) + (c.last ? " last" : " first") : "never";
        const auto before = testsupport::everyRow(db());
        desk.clearBoxes();
        book().bookLogSetErrorCount(0);
        desk.answers({IDYES, IDYES, IDYES});
        std::vector<std::string> heard;  // each kind once, in the order first heard
        bool stopped = false;
        const LONG result = d().SystemReset(hwnd(), [&](const char* noun, LONG done, LONG total) {
            EXPECT_FALSE(stopped) << what << ": heard " << noun << " after it stopped";
            if (heard.empty() || heard.back() != noun) heard.emplace_back(noun);
            stopped = c.noun && noun == std::string(c.noun) && done == (c.last ? total : 1);
            return !stopped;
        });
        EXPECT_EQ(desk.boxes().size(), 3u) << what;
        EXPECT_EQ(book().bookLogGetErrorCount(), 0) << what;
        if (!c.noun) {
            EXPECT_EQ(result, 0);
            EXPECT_EQ(heard, (std::vector<std::string>{"Reading", "Lease", "Holding"}));
            EXPECT_EQ(db().count("WaterOrder") + db().count("WaterBill"), 0);
            EXPECT_DOUBLE_EQ(
                db().scalarDouble("select waterAcreFt from WaterTypeUser where watertypeuserID = " + n(holdingId)),
                15.0);
            continue;
        }
        EXPECT_TRUE(stopped) << what;
        EXPECT_EQ(result, E_ABORT) << what;
        EXPECT_EQ(heard.back(), c.noun) << what;
        EXPECT_EQ(testsupport::everyRow(db()), before) << what;
        EXPECT_NE(logText().find(kestraneCDatabase::kResetCancelled), std::string::npos) << what;
    }
}

KESTRANE_ON_EACH_DATABASE(SystemReset);

}  // namespace
