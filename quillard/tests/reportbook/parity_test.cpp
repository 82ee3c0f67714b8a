// Every report the report book's pages run shows the same text on PostgreSQL
// as on SQLite for the same district: each button of each page pressed as a
// clerk presses it (the Reports page over each kind of list, as holders and
// not; the User and Meter Reports pages for holders and meters spread over
// their lists; the buttons a page keeps hidden run as its commands), the
// result view's text compared byte for byte, with the pages' own lists and
// the dialogs the buttons open. Every report of the reports' table that a
// page runs must be printed by the walk, and no line wider than a page.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <iostream>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "bookpageassessment.h"
#include "bookpagebillingprint.h"
#include "bookpagesqlreport.h"
#include "brastow/bookedit.h"
#include "brastow/booklistsql.h"
#include "brastow/bookpagesqlrslt.h"
#include "brastow/bookrichedit.h"
#include "databook.h"
#include "parity.h"
#include "platform/dbconnection.h"
#include "platform/mfc.h"
#include "platform/paths.h"
#include "quillard/quillardreport.h"
#include "quillard/reportcatalogue.h"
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
// The widest line a report may print: the result view's line holds 100
// characters, a label sheet's 107 (its blanks to the next label's column
// take a few more); a report wider than the line keeps to its narrow
// layout's narrowest widths.
constexpr size_t kWidestLine = 160;
// A sheet of labels prints no column titles, so no report marker.
bool printsTitles(LONG id) { return !quillard::reportid::isLabels(id); }

bool isCalendar(HWND, const char* kind) {
    return !std::strcmp(kind, "SysMonthCal32") || !std::strcmp(kind, "SysDateTimePick32");
}

// Whose desk walks: one that writes, one started read-only (-RO1) on the
// same login, and on PostgreSQL one on the reader's login (a client
// workstation's), read-only too.
enum class Desk { Writing, ReadOnly, Reader };

class Walk {
public:
    Walk(kdb::Dialect dialect, TestDesktop& desk, Desk as = Desk::Writing)
        : desk_(desk), db_(quillardtest::parity::districtOn(dialect)) {
        // A delivery on the day the test clock stands at, which the Reports
        // page's calendars show when its volumes are asked for.
        quillardtest::District(db_, quillardtest::District::kEmpty).volume(2, 1, 7.25, "2026-01-07 12:00:00", "today");
        plat::db::setReadOnly(as != Desk::Writing);
        data_ =
            std::make_unique<quillardtest::DataBook>(as == Desk::Reader ? db_.readOnlyConnectStr() : db_.connectStr());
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
        plat::db::setReadOnly(false);
    }

    // PostgreSQL: what the client sessions of the walk's database (not the
    // server's own workers, autovacuum's) hold between two
    // presses (a transaction open, a lock), as the server shows them; "" for
    // nothing. Asked on a session of the test's own.
    std::string serverHolds() const {
        if (db_.dialect() != kdb::Dialect::PostgreSQL) return "";
        std::string held;
        for (const auto& row :
             db_.rows("select a.pid, a.state, (select count(*) from pg_locks l where l.pid = a.pid) from "
                      "pg_stat_activity a where a.datname = current_database() and a.pid <> pg_backend_pid() and "
                      "a.backend_type = 'client backend'"))
            if (row[1] != "idle" || row[2] != "0") held += row[0] + ": " + row[1] + ", " + row[2] + " locks; ";
        return held;
    }

    Shown run() {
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
        holders("Assessments/Billing", bookpageAssessment::kUser);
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
            const std::set<HWND> before = shownWindows();
            const std::string said = quietly(desk_, [&] { page.click(id); }) + opened(before);
            const std::string text = resultText();
            noteReports(as + caption, text);
            shown_.emplace_back(as + caption, said + seen_ + text);
            EXPECT_EQ(serverHolds(), "") << as + caption;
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
        pressHidden(p, "Reports", "Reports: ");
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
            if (k == 0) pressHidden(p, caption, std::string(caption) + " #" + std::to_string(at) + ": ");
        }
        if (!findAgain) return;
        said = quietly(desk_, [&] {
            Dialog(frame_.m_hWnd).select(kReportId, caption);
            p.click(find);
        });
        shown_.emplace_back(std::string(caption) + " found again", said + listsOf(p.hwnd()));
        pressEach(p, caption, std::string(caption) + ", every holder: ");
    }
    // A page whose holder box fills as it drops down from the typed start:
    // its reports for a few holders spread over what "a" finds.
    void holders(const char* caption, int box) {
        constexpr size_t kHolders = 3;
        const auto open = [&](Dialog& p) {
            Dialog(frame_.m_hWnd).select(kReportId, caption);
            p.type(box, "a");
            SendMessage(p.hwnd(), WM_COMMAND, MAKEWPARAM(box, CBN_DROPDOWN), 0);
        };
        Dialog p = quillardtest::pageOnView(*report_);
        std::string said = quietly(desk_, [&] { open(p); });
        shown_.emplace_back(std::string(caption) + " holders", said + listsOf(p.hwnd()));
        const size_t count = p.items(box).size();
        const size_t picks = count < kHolders ? count : kHolders;
        for (size_t k = 0; k < picks; ++k) {
            const size_t at = k * count / picks;
            const std::string entry = p.items(box).at(at);
            said = quietly(desk_, [&] {
                open(p);
                p.choose(box, entry);
            });
            const std::string as = std::string(caption) + " holder #" + std::to_string(at);
            shown_.emplace_back(as + " " + entry, said);
            pressEach(p, caption, as + ": ");
        }
    }
    // The report buttons the page keeps hidden (the mailing labels, the
    // invalid lease inventory, the itemized and scheduled orders, the
    // holders' certificates and usage labels), each run once as the page's
    // command, as the page's state stands.
    void pressHidden(Dialog& page, const char* caption, const std::string& as) {
        std::vector<int> hidden;
        quillardtest::parity::eachControl(page.hwnd(), [&](HWND w, const char* kind, int id) {
            const bool shown = (static_cast<DWORD>(GetWindowLong(w, GWL_STYLE)) & WS_VISIBLE) != 0;
            if (!shown && isPushButton(w, kind)) hidden.push_back(id);
        });
        for (int id : hidden) {
            quietly(desk_, [&] { Dialog(frame_.m_hWnd).select(kReportId, caption); });
            char text[128] = {};
            GetWindowText(page.control(id), text, sizeof text);
            seen_.clear();
            if (report_->pPageRslt->pRichEdit) report_->pPageRslt->pRichEdit->outputClear();
            const std::set<HWND> before = shownWindows();
            const std::string said = quietly(desk_,
                                             [&] {
                                                 SendMessage(page.hwnd(), WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), 0);
                                                 desk_.pump();
                                             }) +
                                     opened(before);
            const std::string shown = resultText();
            noteReports(as + "hidden " + text, shown);
            shown_.emplace_back(as + "hidden " + text, said + seen_ + shown);
        }
    }
    static std::set<HWND> shownWindows() {
        std::set<HWND> shown;
        for (HWND t = GetTopWindow(nullptr); t; t = GetWindow(t, GW_HWNDNEXT))
            if (IsWindowVisible(t)) shown.insert(t);
        return shown;
    }
    // The windows a press left open (the modeless Billing Print dialog):
    // their lists, then each closed as a clerk closes it.
    std::string opened(const std::set<HWND>& before) {
        std::vector<HWND> shown;
        for (HWND t : shownWindows())
            if (!before.count(t)) shown.push_back(t);
        std::string said;
        for (HWND w : shown) {
            char caption[128] = {};
            GetWindowText(w, caption, sizeof caption);
            said += "[dialog " + std::string(caption) + "]\n" + listsOf(w);
            if (!std::strcmp(caption, "Billing Print")) {
                said += quietly(desk_, [&] { Dialog(w).click(bookpageBillingPrint::kDone); });
            } else {
                ADD_FAILURE() << "a press left \"" << caption << "\" open, which the walk does not close";
                SendMessage(w, WM_CLOSE, 0, 0);
                desk_.pump();
            }
        }
        return said;
    }
    // The result page's view, whichever kind the run left: text, or a list's rows.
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

public:
    // The reports whose column titles a press printed (their markers), and
    // the widest line printed with the press that printed it.
    const std::set<LONG>& printed() const { return printed_; }
    const std::pair<size_t, std::string>& widest() const { return widest_; }

private:
    void noteReports(const std::string& press, const std::string& text) {
        for (size_t at = text.find("[-["); at != std::string::npos; at = text.find("[-[", at + 3))
            printed_.insert(std::atol(text.c_str() + at + 3));
        size_t start = 0;
        while (start < text.size()) {
            size_t end = text.find_first_of("\r\n", start);
            if (end == std::string::npos) end = text.size();
            if (end - start > widest_.first) widest_ = {end - start, press};
            start = end + 1;
        }
    }

    TestDesktop& desk_;
    TestDatabase db_;
    std::unique_ptr<quillardtest::DataBook> data_;
    CWnd frame_;
    std::unique_ptr<quillardReport> report_;
    Shown shown_;
    std::string seen_;  // what the dialogs of the press showed
    std::set<LONG> printed_;
    std::pair<size_t, std::string> widest_{0, ""};
};

TEST(ReportParity, EveryReportShowsTheSameOnBothDatabases) {
    if (!TestDatabase::postgresAvailable()) GTEST_SKIP() << "no PostgreSQL cluster";
    TestDesktop desk;
    std::map<kdb::Dialect, std::set<LONG>> printed;
    quillardtest::parity::expectAlikeOnBoth("report book", 40, [&](kdb::Dialect dialect) {
        Walk walk(dialect, desk);
        Shown shown = walk.run();
        printed[dialect] = walk.printed();
        // No report prints a line a page cannot hold: a report without its
        // layout table prints its text columns as wide as the driver
        // declares them, lines past a thousand characters.
        EXPECT_LE(walk.widest().first, kWidestLine) << walk.widest().second;
        // The two "Nullname, Ned" hold 41.25 and 43.25, and 42.25 between
        // them by key: Primary User Category keeps each one's lines together.
        size_t ran = 0;
        for (const auto& [press, text] : shown) {
            if (press.size() < 21 || press.compare(press.size() - 21, 21, "Primary User Category")) continue;
            ++ran;
            const size_t first = text.find("41.25"), second = text.find("43.25"), other = text.find("42.25");
            EXPECT_TRUE(first < second && second < other && other != std::string::npos) << press << "\n" << text;
        }
        EXPECT_GT(ran, 0u);
        return shown;
    });
    // Every report a page runs was printed by the walk: the reports' table
    // is the list; a report a page's button no longer reaches (an executor
    // that left it out) prints nothing on either database alike.
    for (const quillard::reports::Report& r : quillard::reports::kReports) {
        if (r.runners == quillard::reports::kNone || !printsTitles(r.id)) continue;
        for (const auto& [dialect, ids] : printed)
            EXPECT_TRUE(ids.count(r.id)) << "report " << r.id << " was not printed on "
                                         << (dialect == kdb::Dialect::SQLite ? "SQLite" : "PostgreSQL");
    }
}

// A read-only desk (a client workstation's, started -RO1) reads every
// report as a writing desk reads it: the same walk on each database, from a
// desk started read-only on the same login and, on PostgreSQL, from one on
// the reader's login, shows the writing desk's texts byte for byte, and
// between the presses no session of the database holds a transaction or a
// lock (a report's rows stream from a cursor of its call's transaction).
// No trace is scoped here: what a press said (a box's complaint) holds it.
TEST(ReportParity, EveryReportShowsTheSameAtAReadOnlyDesk) {
    TestDesktop desk;
    for (kdb::Dialect dialect : {kdb::Dialect::SQLite, kdb::Dialect::PostgreSQL}) {
        const bool postgres = dialect == kdb::Dialect::PostgreSQL;
        if (postgres && !TestDatabase::postgresAvailable()) continue;
        const char* on = postgres ? "PostgreSQL" : "SQLite";
        Shown writing;
        std::set<LONG> printed;
        {
            Walk walk(dialect, desk);
            writing = walk.run();
            printed = walk.printed();
        }
        std::vector<std::pair<Desk, std::string>> desks = {{Desk::ReadOnly, "started read-only"}};
        if (postgres && TestDatabase::postgresReaderAvailable()) desks.push_back({Desk::Reader, "the reader's login"});
        for (const auto& [as, what] : desks) {
            Walk walk(dialect, desk, as);
            const Shown shown = walk.run();
            EXPECT_EQ(walk.printed(), printed);
            const std::string label = std::string(on) + ", a writing desk against a desk " + what;
            quillardtest::parity::expectSame(writing, shown, label.c_str());
        }
        std::cout << on << ": " << writing.size() << " cases, " << printed.size() << " reports compared\n";
    }
}

}  // namespace reportparity
