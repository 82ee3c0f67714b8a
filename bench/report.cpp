// A report of the report book on a district, for bench/run-district:
//   bench_report <database file or connect string> <from yyyy-mm-dd> <to yyyy-mm-dd> [report [holder]]
//     the data book and the report book opened as kestrane40 opens them, the
//     page's calendars set to the range and the report run into the result
//     view; prints the characters shown. Reports: "orders" (the default: the
//     "Reports" page's "User Orders"), "orders-as-user" (its "Order" button
//     over every source type with "As User" checked), "projections" (its
//     "Usage Projections") and "year-stat" (the "User Reports" page's "Year
//     Stat" for the holder given);
//   bench_report --sql <from> <to>
//     the "User Orders" report's own select for that range, for the shell
//     beside it.
// BENCH_REPORT_TEXT=<file> writes the text shown there. Run it in a home of its own (XDG_CONFIG_HOME): it writes the
// connect string to the settings.
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <string>

#include "bookpagesqlreport.h"
#include "bookpagesqlreportuser.h"
#include "brastow/bookpagesqlrslt.h"
#include "brastow/bookrichedit.h"
#include "kdb/register.h"
#include "platform/clock.h"
#include "platform/commoncontrols.h"
#include "platform/mfc.h"
#include "quillard/quillard.h"
#include "quillard/quillardbook.h"
#include "quillard/quillardreport.h"
#include "quillard/reportparms.h"

namespace {

constexpr UINT kUserOrders = 7;       // the page's "User Orders" (report 100)
constexpr UINT kSourceTypes = 1;      // the list's source types (every one selected)
constexpr UINT kProjections = 45;     // "Usage Projections" (report 147)
constexpr UINT kYearStatCode = 0x2A;  // "Year Stat" (report 144)

double cpuSeconds() {
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) / 1e9;
}

bool dayOf(const char* text, SYSTEMTIME* day) {
    int y = 0, m = 0, d = 0;
    if (std::sscanf(text, "%d-%d-%d", &y, &m, &d) != 3) return false;
    *day = SYSTEMTIME{};
    day->wYear = static_cast<WORD>(y);
    day->wMonth = static_cast<WORD>(m);
    day->wDay = static_cast<WORD>(d);
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    SYSTEMTIME from{}, to{};
    const std::string kind = argc >= 5 ? argv[4] : "orders";
    const LONG holder = argc >= 6 ? std::atol(argv[5]) : 0;
    const bool known =
        kind == "orders" || kind == "orders-as-user" || kind == "projections" || (kind == "year-stat" && holder > 0);
    if (argc < 4 || argc > 6 || !dayOf(argv[2], &from) || !dayOf(argv[3], &to) || !known) {
        std::fprintf(stderr,
                     "usage: %s <database file or connect string> | --sql  <from yyyy-mm-dd> <to yyyy-mm-dd> "
                     "[orders | orders-as-user | projections | year-stat <holder>]\n",
                     argv[0]);
        return 2;
    }
    plat::clock::settleZone();
    if (std::strcmp(argv[1], "--sql") == 0) {
        _ReportIDOrderWeekUsers range;
        range.from = CTime(from.wYear, from.wMonth, from.wDay, 0, 0, 0);
        range.to = CTime(to.wYear, to.wMonth, to.wDay, 23, 59, 59);
        bookpageSQLReport page;
        return std::puts(page.reportStatement(100, &range).GetString()) < 0;
    }
    kdb::registerSchema();
    const std::string given = argv[1];
    QuillardApp.writeProfileString(
        "ConnectStr",
        (given.find('=') != std::string::npos ? given : "Driver=SQLite3;Database=" + given + ";").c_str());
    QuillardApp.writeProfileString("ScaleOrders", "0");
    size_t shown = 0;
    CWnd frame;
    frame.CreateEx(0, "#32770", "Kestrane", WS_POPUP | WS_VISIBLE, CRect(0, 0, 1120, 760), nullptr, 0);
    {
        LONG result = 0;
        quillardbook data(&frame, 1, &result);
        LONG hr = S_OK;
        quillardReport report(&frame, 501, &data, &hr);
        auto* page = dynamic_cast<bookpageSQLReport*>(report.m_pPageReport);
        auto* userPage = dynamic_cast<bookpageSQLReportUser*>(report.m_pPageReportUser);
        if (result != 0 || hr != S_OK || !page || !userPage) {
            std::fprintf(stderr, "the books did not open (%d, %d)\n", static_cast<int>(result), static_cast<int>(hr));
            return 1;
        }
        // What the books posted while opening (the Order page's first list)
        // is done before the run, as it is before anyone clicks.
        for (MSG m; PeekMessage(&m, nullptr, 0, 0, PM_REMOVE);) {
            TranslateMessage(&m);
            DispatchMessage(&m);
        }
        SendMessage(page->startCalendar(), MCM_SETCURSEL, 0, reinterpret_cast<LPARAM>(&from));
        SendMessage(page->endCalendar(), MCM_SETCURSEL, 0, reinterpret_cast<LPARAM>(&to));
        if (kind == "year-stat") {
            // The User Reports page's calendars are made when it is first shown.
            report.bookToPage(1);
            SendMessage(userPage->startCalendar(), MCM_SETCURSEL, 0, reinterpret_cast<LPARAM>(&from));
            SendMessage(userPage->endCalendar(), MCM_SETCURSEL, 0, reinterpret_cast<LPARAM>(&to));
        }
        if (kind == "orders-as-user") CheckDlgButton(page->window(), bookpageSQLReport::kAsUser, BST_CHECKED);
        const double cpu = cpuSeconds();
        const auto wall = std::chrono::steady_clock::now();
        LONG ran = E_FAIL;
        if (kind == "orders")
            ran = page->ReportWaterSourceTypeCreate(page->window(), kUserOrders);
        else if (kind == "orders-as-user")
            ran = page->ReportWaterOrderCreate(page->window(), kSourceTypes);
        else if (kind == "projections")
            ran = page->ReportProjectionsCreate(page->window(), kProjections);
        else
            ran = userPage->ReportUserCreate(userPage->window(), holder, kYearStatCode);
        if (ran != S_OK) {
            std::fprintf(stderr, "the report did not run\n");
            return 1;
        }
        std::fprintf(stderr, "the run: %.4f s CPU, %.4f s wall\n", cpuSeconds() - cpu,
                     std::chrono::duration<double>(std::chrono::steady_clock::now() - wall).count());
        CString text;
        if (report.pPageRslt && report.pPageRslt->pRichEdit)
            report.pPageRslt->pRichEdit->GetRichEditCtrl().GetWindowText(text);
        shown = static_cast<size_t>(text.GetLength());
        // BENCH_REPORT_TEXT=<file>: the text shown, to compare two builds' reports.
        if (const char* file = std::getenv("BENCH_REPORT_TEXT"))
            if (std::FILE* out = std::fopen(file, "wb")) {
                std::fwrite(text.GetString(), 1, shown, out);
                std::fclose(out);
            }
    }
    frame.DestroyWindow();
    std::printf("%zu characters\n", shown);
    return shown > 0 ? 0 : 1;
}
