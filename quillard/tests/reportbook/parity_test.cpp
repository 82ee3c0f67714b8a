// Every report the report book's pages run shows the same text on PostgreSQL
// as on SQLite for the same district: each button of each page pressed as a
// clerk presses it (the Reports page over each kind of list, as holders and
// not; the User and Meter Reports pages for holders and meters spread over
// their lists), the result view's text compared byte for byte, with the
// pages' own lists and the dialogs the buttons open.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "bookpagesqlreport.h"
#include "brastow/bookedit.h"
#include "brastow/booklistsql.h"
#include "brastow/bookpagesqlrslt.h"
#include "brastow/bookrichedit.h"
#include "databook.h"
#include "parity.h"
#include "platform/mfc.h"
#include "platform/paths.h"
#include "quillard/quillardreport.h"
#include "quillard/reportfiles.h"
#include "quillard/reportids.h"
#include "testsupport/desktop.h"
#include "testsupport/testdatabase.h"

namespace reportparity {

using quillardtest::parity::listsOf;
using quillardtest::parity::quietly;
using quillardtest::parity::reachable;
using quillardtest::parity::Shown;
using testsupport::Dialog;
using testsupport::TestDatabase;
using testsupport::TestDesktop;
using P = bookpageSQLReport;

constexpr UINT kReportId = 501;
// Holders and meters whose reports are run: spread over the page's list.
constexpr size_t kPicks = 8;
// Buttons that change what is kept (settings, printing) or only clear the page.
const char* const kLeftAlone[] = {"Save Settings", "Reset", "Find", "Destroy Printing", "Save"};

bool isPushButton(HWND w, const char* kind) {
    if (std::strcmp(kind, "Button")) return false;
    const DWORD type = static_cast<DWORD>(GetWindowLong(w, GWL_STYLE)) & BS_TYPEMASK;
    if (type != BS_PUSHBUTTON && type != BS_DEFPUSHBUTTON) return false;
    char caption[128] = {};
    GetWindowText(w, caption, sizeof caption);
    for (const char* left : kLeftAlone)
        if (!std::strcmp(caption, left)) return false;
    return true;
}
bool isCalendar(HWND, const char* kind) {
    return !std::strcmp(kind, "SysMonthCal32") || !std::strcmp(kind, "SysDateTimePick32");
}

class Walk {
public:
    Walk(kdb::Dialect dialect, TestDesktop& desk) : desk_(desk), db_(quillardtest::parity::districtOn(dialect)) {
        data_ = std::make_unique<quillardtest::DataBook>(db_);
        EXPECT_TRUE(
            frame_.CreateEx(0, "#32770", "Kestrane", WS_POPUP | WS_VISIBLE, CRect(0, 0, 1120, 760), nullptr, 0));
        LONG hr = S_OK;
        report_ = std::make_unique<quillardReport>(&frame_, kReportId, &data_->book(), &hr);
        EXPECT_EQ(hr, S_OK);
        desk_.pump();
        // The result view holds every report whole.
        report_->pPageRslt->bookpageSetViewLimit(0x7FFFFFFE);
        desk_.clearBoxes();
    }
    ~Walk() {
        report_.reset();
        data_.reset();
        if (frame_.GetSafeHwnd()) frame_.DestroyWindow();
    }

    Shown run() {
        // The dialogs the buttons open: their lists, then Cancel.
        for (int dialog : {1020}) {
            desk_.onModal(dialog, [this, dialog](Dialog& d) {
                seen_ += "[dialog " + std::to_string(dialog) + "]\n" + listsOf(d.hwnd());
                d.click(IDCANCEL);
            });
        }
        // The report files of the Reports page's buttons, as an install puts
        // them; taken away after, as the other tests expect the folder.
        const std::filesystem::path folder = plat::paths::toLinux(std::string("C:") + quillard::kReportFolder);
        std::set<std::filesystem::path> before;
        if (std::filesystem::exists(folder))
            for (const auto& f : std::filesystem::directory_iterator(folder)) before.insert(f.path());
        std::string why;
        EXPECT_GE(quillard::installReportFiles(&why), 0) << why;
        reportsPage();
        listedPage("User Reports", 1020, 1025, true);
        listedPage("Meter Reports", 1320, 1025, false);
        page("Assessments/Billing", "");
        hiddenReports();
        for (const auto& f : std::filesystem::directory_iterator(folder))
            if (!before.count(f.path())) std::filesystem::remove(f.path());
        return std::move(shown_);
    }

private:
    Dialog show(const char* caption) {
        std::string said = quietly(desk_, [&] { Dialog(frame_.m_hWnd).select(kReportId, caption); });
        Dialog page = quillardtest::pageOnView(*report_);
        // A wide range of days: the district's season, its winters, and the leap day of 2028.
        const std::vector<int> calendars = reachable(page.hwnd(), isCalendar);
        for (size_t i = 0; i < calendars.size(); ++i)
            said += quietly(desk_, [&] {
                if (i == 0)
                    page.pickDate(calendars[i], 2025, 12, 1);
                else
                    page.pickDate(calendars[i], 2028, 3, 31);
            });
        shown_.emplace_back(std::string(caption) + " lists", said + listsOf(page.hwnd()));
        return page;
    }
    // Every report button of the page on view, each pressed once.
    // A run shows the result page: the report's page is clicked again before each press.
    void pressEach(Dialog& page, const char* caption, const std::string& as) {
        for (int id : reachable(page.hwnd(), isPushButton)) {
            quietly(desk_, [&] { Dialog(frame_.m_hWnd).select(kReportId, caption); });
            char caption[128] = {};
            GetWindowText(page.control(id), caption, sizeof caption);
            seen_.clear();
            if (report_->pPageRslt->pRichEdit) report_->pPageRslt->pRichEdit->outputClear();
            const std::string said = quietly(desk_, [&] { page.click(id); });
            shown_.emplace_back(as + caption, said + seen_ + resultText());
        }
    }
    void page(const char* caption, const std::string& as) {
        Dialog p = show(caption);
        pressEach(p, caption, std::string(caption) + as + ": ");
    }
    // The Reports page over each kind of list, by holder and not.
    void reportsPage() {
        Dialog p = show("Reports");
        for (int kind : {P::kSourceTypes, P::kSources, P::kTypes})
            for (bool asUser : {false, true}) {
                std::string said = quietly(desk_, [&] {
                    Dialog(frame_.m_hWnd).select(kReportId, "Reports");
                    p.click(kind).setChecked(P::kAsUser, asUser);
                });
                const std::string as = "Reports (" + std::to_string(kind) + (asUser ? ", as user" : "") + "): ";
                shown_.emplace_back(as + "list", said + listsOf(p.hwnd()));
                pressEach(p, "Reports", as);
            }
    }
    // A page of holders or meters: its list found whole, then its reports for
    // entries spread over it. `findAgain`: then Find once more (on the last
    // pick's text), which leaves no holder chosen while the buttons stay on,
    // and each report over every holder.
    void listedPage(const char* caption, int list, int find, bool findAgain) {
        Dialog p = show(caption);
        std::string said = quietly(desk_, [&] { p.click(find); });
        shown_.emplace_back(std::string(caption) + " found", said + listsOf(p.hwnd()));
        const size_t count = p.items(list).size();
        const size_t picks = count < kPicks ? count : kPicks;
        for (size_t k = 0; k < picks; ++k) {
            const size_t at = k * count / picks;
            if (p.items(list).size() <= at) break;
            const std::string entry = p.items(list)[at];
            said = quietly(desk_, [&] {
                Dialog(frame_.m_hWnd).select(kReportId, caption);
                p.selectAt(list, static_cast<int>(at));
            });
            shown_.emplace_back(std::string(caption) + " #" + std::to_string(at) + " " + entry, said);
            pressEach(p, caption, std::string(caption) + " #" + std::to_string(at) + ": ");
        }
        if (!findAgain) return;
        said = quietly(desk_, [&] {
            Dialog(frame_.m_hWnd).select(kReportId, caption);
            p.click(find);
        });
        shown_.emplace_back(std::string(caption) + " found again", said + listsOf(p.hwnd()));
        pressEach(p, caption, std::string(caption) + ", every holder: ");
    }
    // The result page's view, whichever kind the run left: text, or a list's rows.
    // The reports whose buttons the Reports page keeps hidden, run as the
    // page runs them: the mailing labels and the invalid lease inventory.
    void hiddenReports() {
        auto* reports = dynamic_cast<bookpageSQLReport*>(report_->m_pPageReport);
        ASSERT_NE(reports, nullptr);
        for (LONG id : {quillard::reportid::MailingLabels, quillard::reportid::InvalidLeaseInventory}) {
            if (report_->pPageRslt->pRichEdit) report_->pPageRslt->pRichEdit->outputClear();
            LONG hr = S_OK;
            const std::string said = quietly(desk_, [&] { hr = reports->bookpageReportExecReport(id); });
            shown_.emplace_back("Reports, hidden report " + std::to_string(id),
                                said + "result " + std::to_string(hr) + "\n" + resultText());
        }
    }
    std::string resultText() const {
        BookPageSQLRslt& result = *report_->pPageRslt;
        CString text;
        if (result.pRichEdit)
            result.pRichEdit->GetRichEditCtrl().GetWindowText(text);
        else if (result.pEdit)
            result.pEdit->GetWindowText(text);
        else if (result.pList)
            return listsOf(GetParent(result.pList->GetSafeHwnd()));
        return text.str();
    }

    TestDesktop& desk_;
    TestDatabase db_;
    std::unique_ptr<quillardtest::DataBook> data_;
    CWnd frame_;
    std::unique_ptr<quillardReport> report_;
    Shown shown_;
    std::string seen_;  // what the dialogs of the press showed
};

TEST(ReportParity, EveryReportShowsTheSameOnBothDatabases) {
    if (!TestDatabase::postgresAvailable()) GTEST_SKIP() << "no PostgreSQL cluster";
    TestDesktop desk;
    quillardtest::parity::expectAlikeOnBoth("report book", 40,
                                            [&](kdb::Dialect dialect) { return Walk(dialect, desk).run(); });
}

}  // namespace reportparity
