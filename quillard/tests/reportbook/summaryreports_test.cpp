// The inventory, share and order summary reports run from the "Reports"
// page on the small district, printed to the built-in PDF printer and read
// back line by line.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "brastow/bookmfcsql.h"
#include "quillard/quillard.h"
#include "quillard/reportfiles.h"
#include "quillard/reportids.h"
#include "quillard/reportparms.h"
#include "platform/commoncontrols.h"
#include "platform/paths.h"
#include "reportdistrict.h"
#include "testsupport/printers.h"

namespace reportid = quillard::reportid;

using namespace reporttest;

namespace summarytest {

class SummaryReports : public ReportDistrict {
protected:
    void SetUp() override {
        ReportDistrict::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        QuillardApp.writeProfileString("ScaleOrders", "0");
        setCalendar(page->startCalendar(), from);
        setCalendar(page->endCalendar(), to);
    }
    static void setCalendar(HWND calendar, const CTime& day) {
        SYSTEMTIME st{};
        st.wYear = static_cast<WORD>(day.GetYear());
        st.wMonth = static_cast<WORD>(day.GetMonth());
        st.wDay = static_cast<WORD>(day.GetDay());
        SendMessage(calendar, MCM_SETCURSEL, 0, reinterpret_cast<LPARAM>(&st));
    }

    // The report as printed: its lines, with runs of blanks as one, from
    // the title on. The PDF must carry the same text as the view.
    std::vector<std::string> printed() {
        testsupport::PrintedJobs jobs;
        bookRichEdit& view = *report->pPageRslt->pRichEdit;
        view.bookEditDirectPrint(TRUE);
        EXPECT_EQ(view.bookpagePrint(), S_OK);
        std::string pdf;
        if (!jobs.all().empty())
            for (const std::string& page : testsupport::pdfPages(jobs.last().file))
                for (const std::string& line : lines(page, '\n'))
                    if (line.rfind("Page ", 0) != 0) pdf += line;
        const std::vector<std::string> shown = lines(resultText(), '\r');
        std::string text;
        for (const std::string& line : shown) text += line;
        auto squeeze = [](std::string t) {
            std::erase(t, ' ');
            return t;
        };
        EXPECT_EQ(squeeze(pdf), squeeze(text));
        std::vector<std::string> out;
        bool titled = false;
        for (const std::string& line : shown) {
            titled = titled || line.find("[-[") == 0;
            if (titled && line.find("[-[") != 0) out.push_back(line);
        }
        return out;
    }
    static std::vector<std::string> lines(const std::string& text, char end) {
        std::vector<std::string> out;
        std::istringstream in(text);
        for (std::string line; std::getline(in, line, end);) {
            std::istringstream parts(line);
            std::string joined, word;
            while (parts >> word) joined += (joined.empty() ? "" : " ") + word;
            if (!joined.empty()) out.push_back(joined);
        }
        return out;
    }
    // The "Reports" page's own setup of a date-range report (7: User Orders,
    // 14: Itemized, 26/27: Source/Type and Source User Orders, 28: gates).
    void runDated(UINT kind) { EXPECT_EQ(page->ReportWaterSourceTypeCreate(page->window(), kind), S_OK); }

    const CTime from{2026, 3, 2, 0, 0, 0}, to{2026, 3, 8, 23, 59, 59};
};

using Lines = std::vector<std::string>;

TEST_P(SummaryReports, UserOrdersSumEachUsersSourceTypesProratedToTheRange) {
    // Abbott: 70 over 7 days, 3 of them in the range; 10 over 5 days of
    // another source type. Baker: 5 on one day.
    order(kAbbottNorthA, -1, -1, 70.0, "2026-03-06", "2026-03-12");
    order(kAbbottNorthB, -1, -1, 10.0, "2026-03-02", "2026-03-06");
    order(kBakerSmithsA, -1, -1, 5.0, "2026-03-04", "2026-03-04");
    const Lines expected = {
        "Name SourceType Orders PerDay Start",
        "Abbott, Ann A North Canal Class B P 10.00 2.00 03/02/26",
        "North Canal Class A P 30.00 10.00 03/06/26",
        "------------------------------------------------ Sub-Totals ------------------------------------------------",
        "40.00 12.00",
        "Name SourceType Orders PerDay Start",
        "Baker, Ben B Smith's Creek Class A P 5.00 5.00 03/04/26",
        "------------------------------------------------ Sub-Totals ------------------------------------------------",
        "5.00 5.00",
        "-------------------------------------------------- Totals --------------------------------------------------",
        "45.00 17.00",
    };
    runDated(7);
    EXPECT_EQ(printed(), expected);
    // The same run again prints the same.
    runDated(7);
    EXPECT_EQ(printed(), expected);

    // "ScaleOrders" on: every order counts whole, over the range's 7 days.
    QuillardApp.writeProfileString("ScaleOrders", "1");
    runDated(7);
    const Lines scaled = printed();
    ASSERT_GE(scaled.size(), 3u);
    EXPECT_EQ(scaled[1], "Abbott, Ann A North Canal Class B P 10.00 1.43 03/02/26");
    EXPECT_EQ(scaled[2], "North Canal Class A P 70.00 10.00 03/06/26");
}

TEST_P(SummaryReports, UserOrdersStartEachGroupsLineWithItsOwnFirstOrder) {
    // Two orders of one group and a later one of the next user: the first
    // line's Start is its own first order's, not the next user's.
    order(kAbbottNorthA, -1, -1, 7.0, "2026-03-02", "2026-03-08");
    order(kAbbottNorthA, -1, -1, 7.0, "2026-03-03", "2026-03-09");
    order(-1, kLeaseNamingSmithsA, -1, 2.0, "2026-03-07", "2026-03-07");
    runDated(7);
    const Lines text = printed();
    ASSERT_GE(text.size(), 7u);
    EXPECT_EQ(text[1], "Abbott, Ann A North Canal Class A P 13.00 2.00 03/02/26");
    // The lessee's order counts under the lease's own source type.
    EXPECT_EQ(text[5], "O'Brien, Owen O Smith's Creek Class A P 2.00 2.00 03/07/26");
}

TEST_P(SummaryReports, ItemizedOrdersBlankOnlyTheSameUsersRepeatedName) {
    // A second Abbott who is another user keeps his name; a negative amount
    // prints 0.00; an order without a gate has an empty Gate.
    const LONG al = district->user("Abbott", "Al", "X",
                                   {.line1 = "9 Lane", .line2 = "PO Box 9", .zip = "84532", .city = 1, .state = 1});
    district->holding(al, kNorthA, {.shares = 1.0, .units = 2.0, .category = 1});
    order(kAbbottNorthA, -1, -1, 4.0, "2026-03-02", "2026-03-02", 1);
    order(kAbbottNorthA, -1, -1, -3.0, "2026-03-03", "2026-03-03", 1);
    order(5, -1, -1, 2.0, "2026-03-04", "2026-03-04");
    const Lines expected = {
        "Last First M Source Orders Gate Start",
        "Abbott Ann A North Canal Class A P 4.00 Gate 7 03/02/26",
        "Ann A North Canal Class A P 0.00 Gate 7 03/03/26",
        "Abbott Al X North Canal Class A P 2.00 03/04/26",
        "------------------------------------------------- Totals --------------------------------------------------",
        "6.00",
    };
    for (int run = 0; run < 2; ++run) {
        runDated(14);
        EXPECT_EQ(printed(), expected);
    }
}

// A selection of source types as the page makes it, with its date block.
std::unique_ptr<_ReportIDWaterSourceType> selection(std::initializer_list<LONG> ids, CTime from, CTime to, bool asUser,
                                                    bool dateRange = false) {
    auto first = std::make_unique<_ReportIDWaterSourceType>();
    _ReportIDWaterSourceType* r = first.get();
    for (LONG id : ids) {
        if (r->selectedID != -1) r = r->next = new _ReportIDWaterSourceType;
        r->selectedID = id;
    }
    first->from = from, first->to = to;
    first->dates = new _ReportIDOrderWeekUsers;
    first->dates->from = from, first->dates->to = to;
    first->asUser = asUser ? 1 : 0;
    first->dateRange = dateRange ? 1 : 0;
    return first;
}

TEST_P(SummaryReports, InventoryShowsALesseesLeasedSharesAndAcreFeetByTheWritersOwnLines) {
    // O'Brien holds nothing of his own: his line is the lease's 2 shares and
    // 4 acre-feet of North A. The name parts never print letter by letter.
    auto r = selection({kNorthA}, from, to, false);
    EXPECT_EQ(page->bookpageReportExecReport(reportid::SourceTypeInventory, r.get()), S_OK);
    const Lines bySource = printed();
    EXPECT_EQ(std::count(bySource.begin(), bySource.end(), "North Canal Class A 10.00 20.00 Abbott, Ann A"), 1)
        << bySource.size();
    EXPECT_EQ(std::count(bySource.begin(), bySource.end(), "North Canal Class A 2.00 4.00 O'Brien, Owen O"), 1);
    for (const std::string& line : bySource) EXPECT_GT(line.size(), 3u) << line;
    EXPECT_EQ(bySource.back(), "12.00 24.00");

    // "As User": each line is the writer's, the holder's sub-totals after it.
    r = selection({kNorthA, kSmithsA}, from, to, true);
    EXPECT_EQ(page->bookpageReportExecReport(reportid::SourceTypeInventory, r.get()), S_OK);
    const Lines asUser = printed();
    const Lines abbott = {
        "Name Source Type PrimShares Inventory",
        "Abbott, Ann A North Canal Class A 10.00 20.00",
        "Abbott, Ann A Smith's Creek Class A 1.00 3.00",
        "----------------------------------------------- Sub-Totals -----------------------------------------------",
        "11.00 23.00",
        "Name Source Type PrimShares Inventory",
        "Baker, Ben B Smith's Creek Class A 4.00 12.00",
    };
    ASSERT_GE(asUser.size(), abbott.size());
    EXPECT_EQ(Lines(asUser.begin(), asUser.begin() + static_cast<long>(abbott.size())), abbott);
    EXPECT_EQ(r->shareTotal, 10.0 + 1.0 + 4.0 + 2.0 + 1.0);
}

TEST_P(SummaryReports, SharesNetOfLeasesAndAsUserSubTotalsEachHolder) {
    // Baker leases out his 4 shares of Smith's A whole to O'Brien: 0.00.
    exec("update WaterLease set waterShares = 4.0 where waterleaseID = 2");
    auto r = selection({kNorthA, kSmithsA}, from, to, true);
    const Lines expected = {
        "Name Source Type Shares",
        "Abbott, Ann A North Canal Class A 8.00",
        "Abbott, Ann A Smith's Creek Class A 1.00",
        "------------------------------------------- Sub-Totals -------------------------------------------",
        "9.00",
        "Name Source Type Shares",
        "Baker, Ben B Smith's Creek Class A 0.00",
        "------------------------------------------- Sub-Totals -------------------------------------------",
        "0.00",
        "Name Source Type Shares",
        "O'Brien, Owen O North Canal Class A 2.00",
        "O'Brien, Owen O Smith's Creek Class A 4.00",
        "------------------------------------------- Sub-Totals -------------------------------------------",
        "6.00",
        "--------------------------------------------- Totals ---------------------------------------------",
        "15.00",
    };
    for (int run = 0; run < 2; ++run) {
        EXPECT_EQ(page->bookpageReportExecReport(reportid::SourceTypeShares, r.get()), S_OK);
        EXPECT_EQ(printed(), expected);
    }
}

TEST_P(SummaryReports, SharesListAHolderOnceForEachSourceTypeHeldOrLeased) {
    // Each way a holder comes to a source type's line, on either database:
    // Abbott holds North A and leases it from himself too (one line);
    // Baker holds Smith's A and leases Abbott's Smith's A (a lease of source
    // type 0 counts by its holding's: one line); O'Brien only leases; Evans
    // leases Abbott's North B naming Smith's A (his line is Smith's A's);
    // Dunn's only lease is inactive (no line for Dunn).
    const auto lease = [&](LONG holding, LONG lessee, double shares, LONG sourceType, bool valid = true) {
        district->lease(holding, lessee,
                        {.shares = shares,
                         .units = 1.0,
                         .allocation = 1.0,
                         .start = "2026-01-01 00:00:00",
                         .end = "2026-12-31 23:59:59",
                         .valid = valid,
                         .sourceType = sourceType,
                         .category = 1});
    };
    const LONG dunn = district->user("Dunn", "Dee", "D"), evans = district->user("Evans", "Eve", "E");
    lease(kAbbottNorthA, kAbbott, 3.0, kNorthA);
    lease(kAbbottSmithsA, kBaker, 0.5, 0);
    lease(kAbbottNorthB, evans, 1.0, kSmithsA);
    lease(kBakerSmithsA, dunn, 1.0, -1, false);
    auto r = selection({kNorthA, kNorthB, kSmithsA}, from, to, true);
    // Abbott's North A: 10 held, 2 and 3 leased out, 3 leased in; North B
    // has no shares and 1 leased out; Smith's A 1 held, 0.5 leased out.
    const Lines expected = {
        "Name Source Type Shares",
        "Abbott, Ann A North Canal Class A 8.00",
        "Abbott, Ann A North Canal Class B -1.00",
        "Abbott, Ann A Smith's Creek Class A 0.50",
        "------------------------------------------- Sub-Totals -------------------------------------------",
        "7.50",
        "Name Source Type Shares",
        "Baker, Ben B Smith's Creek Class A 3.50",
        "------------------------------------------- Sub-Totals -------------------------------------------",
        "3.50",
        "Name Source Type Shares",
        "Evans, Eve E Smith's Creek Class A 1.00",
        "------------------------------------------- Sub-Totals -------------------------------------------",
        "1.00",
        "Name Source Type Shares",
        "O'Brien, Owen O North Canal Class A 2.00",
        "O'Brien, Owen O Smith's Creek Class A 1.00",
        "------------------------------------------- Sub-Totals -------------------------------------------",
        "3.00",
        "--------------------------------------------- Totals ---------------------------------------------",
        "15.00",
    };
    EXPECT_EQ(page->bookpageReportExecReport(reportid::SourceTypeShares, r.get()), S_OK);
    EXPECT_EQ(printed(), expected);
}

TEST_P(SummaryReports, SourceTypeOrdersProrateOnlyWithTheOrderDateRange) {
    // 30.0 over 30 days, 10 of them in the range; a lease naming North B
    // sums under North B and its lessee.
    QuillardApp.writeProfileString("ScaleOrders", "1");  // not read by these reports
    district->lease(kBakerSmithsA, kOBrien,
                    {.shares = 1.0,
                     .units = 1.0,
                     .allocation = 1.0,
                     .start = "2026-01-01 00:00:00",
                     .end = "2026-12-31 23:59:59",
                     .sourceType = kNorthB,
                     .category = 1});
    order(kAbbottNorthA, -1, -1, 30.0, "2026-02-20", "2026-03-21");
    order(-1, 4, -1, 3.0, "2026-03-03", "2026-03-05");
    const CTime tenTo(2026, 3, 11, 23, 59, 59);
    struct Case {
        bool range;
        const char* abbott;
    };
    for (const Case& c : {Case{true, "North Canal Class A 10.00 1.00 Abbott, Ann A"},
                          Case{false, "North Canal Class A 30.00 1.00 Abbott, Ann A"}}) {
        SCOPED_TRACE(c.range);
        auto r = selection({kNorthA, kNorthB}, from, tenTo, false, c.range);
        EXPECT_EQ(page->bookpageReportExecReport(reportid::SourceTypeOrders, r.get()), S_OK);
        const Lines text = printed();
        ASSERT_GE(text.size(), 3u);
        EXPECT_EQ(text[0], "SourceType Orders PerDay Name");
        EXPECT_EQ(text[1], c.abbott);
        EXPECT_EQ(text[2], "North Canal Class B 3.00 1.00 O'Brien, Owen O");
    }
    // "As User": the holder's sub-totals after his last line.
    auto r = selection({kNorthA, kNorthB}, from, tenTo, true, true);
    EXPECT_EQ(page->bookpageReportExecReport(reportid::SourceTypeOrders, r.get()), S_OK);
    const Lines asUser = printed();
    ASSERT_GE(asUser.size(), 6u);
    EXPECT_EQ(asUser[1], "Abbott, Ann A North Canal Class A 10.00 1.00");
    EXPECT_NE(asUser[2].find("Sub-Totals"), std::string::npos);
    EXPECT_EQ(asUser[4], "Name SourceType Orders PerDay");
    EXPECT_EQ(asUser[5], "O'Brien, Owen O North Canal Class B 3.00 1.00");
    // No rows: no line at all.
    exec("delete from WaterOrder");
    EXPECT_EQ(page->bookpageReportExecReport(reportid::SourceTypeOrders, r.get()), S_OK);
    for (const std::string& line : printed()) EXPECT_EQ(line.find("Abbott"), std::string::npos) << line;
}

// "Order" with "As User" among many holders: each holder's lines sum that
// holder's orders alone, by holding, lease or extra inventory, and the
// names stay each holder's own however many holdings, extra inventories and
// holders the result names (past a few dozen they are read all at once).
TEST_P(SummaryReports, OrdersAsUserSumEachHoldersOwnOrdersAmongManyHolders) {
    constexpr int kHolders = 140;
    for (int k = 1; k <= kHolders; ++k) {
        char last[16];
        std::snprintf(last, sizeof last, "Holder %03d", k);
        const LONG user = district->user(last, "Ann", "H");
        const LONG holding = district->holding(user, kNorthA, {.shares = 1.0, .units = 2.0, .category = 1});
        // Every other holder orders through an extra inventory of the holding.
        if (k % 2)
            order(holding, -1, -1, k, "2026-03-04", "2026-03-04");
        else
            order(-1, -1, district->inventory(holding), k, "2026-03-04", "2026-03-04");
    }
    order(kAbbottNorthA, -1, -1, 10.0, "2026-03-01", "2026-03-10");
    order(-1, -1, 1, 3.0, "2026-03-02", "2026-03-04");                    // Baker's extra inventory
    order(-1, kLeaseNamingSmithsA, -1, 4.0, "2026-03-05", "2026-03-06");  // O'Brien's lease
    order(-1, -1, 2, 2.0, "2026-03-05", "2026-03-05");                    // O'Brien's lease's extra inventory
    Lines expected;
    auto holder = [&](const Lines& rows, const std::string& sums) {
        expected.push_back("Name SourceType Orders PerDay");
        expected.insert(expected.end(), rows.begin(), rows.end());
        expected.push_back("Sub-Totals");
        expected.push_back(sums);
    };
    holder({"Abbott, Ann A North Canal Class A 10.00 1.00"}, "10.00 1.00");
    holder({"Baker, Ben B Smith's Creek Class A 3.00 1.00"}, "3.00 1.00");
    for (int k = 1; k <= kHolders; ++k) {
        char line[80];
        std::snprintf(line, sizeof line, "Holder %03d, Ann H North Canal Class A %d.00 %d.00", k, k, k);
        holder({line}, std::string(line).substr(std::string(line).find("Class A ") + 8));
    }
    holder({"O'Brien, Owen O North Canal Class A 2.00 2.00", "O'Brien, Owen O Smith's Creek Class A 4.00 2.00"},
           "6.00 4.00");
    expected.push_back("Totals");
    const int each = kHolders * (kHolders + 1) / 2;  // each holder's one day
    expected.push_back(std::to_string(10 + 3 + each + 6) + ".00 " + std::to_string(1 + 1 + each + 4) + ".00");

    auto r = selection({kNorthA, kNorthB, kSmithsA}, from, to, true);
    for (int run = 0; run < 2; ++run) {
        EXPECT_EQ(page->bookpageReportExecReport(reportid::SourceTypeOrders, r.get()), S_OK);
        Lines text = printed();
        for (std::string& line : text)
            for (const char* rule : {"Sub-Totals", "Totals"})
                if (line.find(rule) != std::string::npos && line.find("---") != std::string::npos) {
                    line = rule;
                    break;
                }
        const size_t shared = std::min(text.size(), expected.size());
        for (size_t i = 0; i < shared; ++i) EXPECT_EQ(text[i], expected[i]) << "line " << i;
        EXPECT_EQ(Lines(text.begin() + static_cast<long>(shared), text.end()),
                  Lines(expected.begin() + static_cast<long>(shared), expected.end()));
    }
}

class GroupedOrders : public SummaryReports {
protected:
    void SetUp() override {
        SummaryReports::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        district->gate("Gate 9");
        order(kAbbottNorthA, -1, -1, 7.0, "2026-03-02", "2026-03-08", 1);
        order(kAbbottNorthB, -1, -1, 7.0, "2026-03-02", "2026-03-08");
        order(kBakerSmithsA, -1, -1, 5.0, "2026-03-04", "2026-03-04", 1);
        order(kAbbottSmithsA, -1, -1, 1.0, "2026-03-04", "2026-03-04");
        order(kBakerSmithsA, -1, -1, 70.0, "2026-03-06", "2026-03-12", 2);  // 3 of 7 days in the range
    }
};

TEST_P(GroupedOrders, EachGroupShowsItsSourceOnceWithSubTotalsAndTitles) {
    const std::string sub =
        "------------------------------------------------ Sub-Totals "
        "------------------------------------------------";
    const std::string totals =
        "-------------------------------------------------- Totals "
        "--------------------------------------------------";
    const Lines bySourceType = {
        "Source Name Orders PerDay",
        "North Canal Class A Abbott, Ann A 7.00 1.00",
        sub,
        "7.00 1.00",
        "Source Name Orders PerDay",
        "North Canal Class B Abbott, Ann A 7.00 1.00",
        sub,
        "7.00 1.00",
        "Source Name Orders PerDay",
        "Smith's Creek Class A Abbott, Ann A 1.00 1.00",
        "Baker, Ben B 35.00 15.00",
        sub,
        "36.00 16.00",
        totals,
        "50.00 18.00",
    };
    // By source, North Canal's two source types make one line for Abbott.
    const Lines bySource = {
        "Source Name Orders PerDay",
        "North Canal Abbott, Ann A 14.00 2.00",
        sub,
        "14.00 2.00",
        "Source Name Orders PerDay",
        "Smith's Creek Abbott, Ann A 1.00 1.00",
        "Baker, Ben B 35.00 15.00",
        sub,
        "36.00 16.00",
        totals,
        "50.00 18.00",
    };
    for (int run = 0; run < 2; ++run) {
        runDated(26);
        EXPECT_EQ(printed(), bySourceType);
        runDated(27);
        EXPECT_EQ(printed(), bySource);
    }
}

TEST_P(GroupedOrders, GateOrdersNameTheGateOncePerGateAndTheUserOncePerGate) {
    const Lines expected = {
        "Gate Name Orders PerDay",
        "Gate 7 Abbott, Ann A 7.00 1.00",
        "Baker, Ben B 5.00 5.00",
        "------------------------------------- Sub-Totals -------------------------------------",
        "12.00 6.00",
        "Gate Name Orders PerDay",
        "Gate 9 Baker, Ben B 30.00 10.00",
        "------------------------------------- Sub-Totals -------------------------------------",
        "30.00 10.00",
        "--------------------------------------- Totals ---------------------------------------",
        "42.00 16.00",
    };
    for (int run = 0; run < 2; ++run) {
        runDated(28);
        EXPECT_EQ(printed(), expected);
    }
    // "ScaleOrders": the 70 counts whole, at 70 over the range's 7 days.
    QuillardApp.writeProfileString("ScaleOrders", "1");
    runDated(28);
    const Lines scaled = printed();
    ASSERT_GE(scaled.size(), 7u);
    EXPECT_EQ(scaled[6], "Gate 9 Baker, Ben B 70.00 10.00");
}

TEST_P(SummaryReports, GateOrdersPastAFewGatesAndHoldersNameEachAsOneByOne) {
    // Past 64 gates and holders a run reads every name at once: each line
    // still names its own gate and holder, as the first ones read alone do.
    constexpr int kMany = 70;
    char gate[16], user[16];
    for (int i = 1; i <= kMany; ++i) {
        std::snprintf(gate, sizeof gate, "G%03d", i);
        std::snprintf(user, sizeof user, "H%03d", i);
        const LONG holding = district->holding(district->user(user, "Hugh", "H"), kNorthA, {.shares = 1.0});
        order(holding, -1, -1, static_cast<double>(i), "2026-03-04", "2026-03-04", district->gate(gate));
    }
    Lines expected;
    for (int i = 1; i <= kMany; ++i) {
        char line[64], sum[32];
        std::snprintf(line, sizeof line, "G%03d H%03d, Hugh H %d.00 %d.00", i, i, i, i);
        std::snprintf(sum, sizeof sum, "%d.00 %d.00", i, i);
        expected.insert(
            expected.end(),
            {"Gate Name Orders PerDay", line,
             "------------------------------------- Sub-Totals -------------------------------------", sum});
    }
    expected.insert(
        expected.end(),
        {"--------------------------------------- Totals ---------------------------------------", "2485.00 2485.00"});
    for (int run = 0; run < 2; ++run) {
        runDated(28);
        EXPECT_EQ(printed(), expected);
    }
}

TEST_P(SummaryReports, MasterInventoryListMarksInventoryAndLeasesInTheType) {
    // Baker takes a lease of Smith's A and has an extra inventory of it in
    // the current water week (the clock's 2026-01-07).
    district->lease(kAbbottSmithsA, kBaker,
                    {.shares = 1.0,
                     .units = 3.0,
                     .allocation = 3.0,
                     .start = "2026-01-01 00:00:00",
                     .end = "2026-12-31 23:59:59",
                     .sourceType = -1,
                     .category = -1});
    district->inventory(kBakerSmithsA, -1,
                        {.amount = 1.5,
                         .start = "2026-01-01 00:00:00",
                         .end = "2026-01-31 23:59:59",
                         .allocation = 3.0,
                         .sourceType = kSmithsA});
    std::string why;
    ASSERT_GE(quillard::installReportFiles(&why), 0) << why;
    const Lines expected = {
        "Last First M Source Type Shares Inventory",
        "Abbott Ann A North Canal Class A 10.00 20.00",
        "North Canal Class B 0.00 5.00",
        "Smith's Creek Class A 1.00 3.00",
        // 12 of the holding, 1.5 extra, the lease's 3.0 at today's 2.0
        "Baker Ben B Smith's Creek *(Class A) 4.00 15.50",
        "-------------------------------------------- Totals --------------------------------------------",
        "15.00 43.50",
    };
    for (int run = 0; run < 2; ++run) {
        EXPECT_EQ(page->bookpageReportExecReport(reportid::MasterUserInventory), S_OK);
        EXPECT_EQ(printed(), expected);
    }
}

TEST_P(SummaryReports, MasterInventoryListLeavesFiguresEmptyForASourceItCannotFind) {
    // The office's own script gives a source name no source has.
    const std::string folder = plat::paths::toLinux(std::string("C:") + quillard::kReportFolder);
    std::filesystem::create_directories(folder);
    {
        std::ofstream out(folder + "/VantorelListUsersInv.sql", std::ios::trunc);
        out << "select a.userID, a.nameL as Last, a.nameF as First, a.nameM as M, d.name || ' Old' as Source, "
               "e.name as Type, b.waterShares as Shares, b.waterAcreFt as Inventory from users a, WaterTypeUser b, "
               "WaterSourceType c, WaterSource d, WaterType e where b.userID = a.userID and c.watersourcetypeID = "
               "b.watersourcetypeID and d.watersourceID = c.watersourceID and e.waterTypeID = c.watertypeID and "
               "b.userID = 2;";
    }
    std::string why;
    ASSERT_GE(quillard::installReportFiles(&why), 0) << why;
    EXPECT_EQ(page->bookpageReportExecReport(reportid::MasterUserInventory), S_OK);
    const Lines text = printed();
    ASSERT_GE(text.size(), 2u);
    EXPECT_EQ(text[1], "Baker Ben B Smith's Creek Old Class A");
}

KESTRANE_ON_EACH_DATABASE(SummaryReports);
KESTRANE_ON_EACH_DATABASE(GroupedOrders);

}  // namespace summarytest
