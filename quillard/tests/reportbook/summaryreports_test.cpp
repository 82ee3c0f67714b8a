// The inventory, share and order summary reports run from the "Reports"
// page on the small district, printed to the built-in PDF printer and read
// back line by line.
#include <gtest/gtest.h>

#include <iostream>
#include <sstream>
#include <string>
#include <vector>

#include "brastow/bookmfcsql.h"
#include "quillard/quillard.h"
#include "quillard/reportparms.h"
#include "platform/commoncontrols.h"
#include "reportdistrict.h"
#include "testsupport/printers.h"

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
    db->exec("insert into users (nameL, nameF, nameM, addr_ln_1, addr_ln_2, zip, cityID, stateID) values "
             "('Abbott', 'Al', 'X', '9 Lane', 'PO Box 9', '84532', 1, 1)");
    db->exec("insert into WaterTypeUser (userID, watersourcetypeID, waterShares, waterAcreFt, watersharecategoryID) "
             "values (4, 1, 1.0, 2.0, 1)");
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

KESTRANE_ON_EACH_DATABASE(SummaryReports);

}  // namespace summarytest
