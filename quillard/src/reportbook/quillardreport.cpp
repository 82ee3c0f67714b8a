// The report book: its report pages in front of the console's, and their teardown.
#include "quillard/quillardreport.h"

#include "brastow/bookpagesql.h"
#include "brastow/bookpagesqlrslt.h"
#include "brastow/bookpagesqlset.h"
#include "platform/mfc.h"
#include "quillard/quillard.h"
#include "quillard/quillardbook.h"
#include "pages/bookpageorder.h"
#include "bookpageassessment.h"
#include "bookpagesqlreport.h"
#include "bookpagesqlreportmeter.h"
#include "bookpagesqlreportuser.h"
#include "reportframe.h"
#include "reportpages.h"

#include <cstdlib>

const quillardReport::PageSlot quillardReport::kPages[4] = {
    {"Reports", &quillardReport::m_pPageReport, &quillardReport::m_nPageReport},
    {"User Reports", &quillardReport::m_pPageReportUser, &quillardReport::m_nPageReportUser},
    {"Meter Reports", &quillardReport::m_pPageReportMeter, &quillardReport::m_nPageReportMeter},
    {"Assessments/Billing", &quillardReport::m_pPageAssessment, &quillardReport::m_nPageAssessment},
};

quillardReport::quillardReport(CWnd* parent, UINT id, quillardbook* dataBook, LONG* result)
    : BookSQL(parent, id, result, 5, 3, 4, 6), m_pBook(dataBook) {
    // Without the data book's database there is nothing to report on.
    m_pDatabase = dataBook ? dataBook->m_pDatabase : nullptr;
    if (!m_pDatabase && *result == S_OK) *result = E_FAIL;
    bookSQLSetPageNumbers(6, 4, 5, 7, 0, 1, 2, 3);
    if (*result != S_OK) return;
    bookSQLSetBookPages(result);
}

quillardReport::quillardReport(CWnd* parent) : BookSQL(parent) {
    bookSQLSetPageNumbers(nPageQuery, nPageRslt, nPageSet, nPage4, 0, 1, 2, 3);
}

quillardReport::~quillardReport() { quillardReport::Destroy(); }

void quillardReport::bookSQLSetPageNumbers(int query, int result, int settings, int fourth, int report, int reportUser,
                                           int reportMeter, int assessment) {
    m_nPageReport = report;
    m_nPageReportUser = reportUser;
    m_nPageReportMeter = reportMeter;
    m_nPageAssessment = assessment;
    BookSQL::bookSQLSetPageNumbers(query, result, settings, fourth);
    nPages = 8;
}

void quillardReport::bookSQLSetPageNumbers(int query, int result, int settings, int fourth) {
    bookSQLSetPageNumbers(query, result, settings, fourth, 0, 1, 2, 3);
}

LONG quillardReport::makePage(const PageSlot& slot) {
    LONG code = S_OK;
    const UINT index = static_cast<UINT>(this->*slot.number);
    bookpage* page = quillard::reportPageMaker(slot.caption)(this, slot.caption, index, &code);
    if (code != S_OK) {
        delete page;
        page = nullptr;
    }
    this->*slot.page = page;
    return page ? S_OK : E_FAIL;
}

void quillardReport::bookSQLSetBookPages(LONG* result) {
    // The report pages in tab order; the first that fails stops the book.
    for (const PageSlot& slot : kPages) {
        if (this->*slot.page) continue;
        if (makePage(slot) != S_OK) {
            *result = E_FAIL;
            return;
        }
    }
    // The "Reports" page: the water week's first day, and its writer once the console's pages exist.
    auto* reports = dynamic_cast<bookpageSQLReport*>(m_pPageReport);
    auto* users = dynamic_cast<bookpageSQLReportUser*>(m_pPageReportUser);
    const int weekDay = std::atoi(QuillardApp.getProfileString("WaterWeekDay", "1"));
    if (reports) reports->ReportWaterWeekSetDay(weekDay);
    if (users) users->ReportWaterWeekSetDay(weekDay);
    auto* meters = dynamic_cast<bookpageSQLReportMeter*>(m_pPageReportMeter);
    if (meters) meters->ReportWaterWeekSetDay(weekDay);
    // The report pages' calendars follow a week chosen on the data book's Order page.
    if (bookpageOrder* order = quillard::reportframe::orderPageOf(this))
        order->onWeekChosen = [this] {
            if (auto* page = dynamic_cast<bookpageSQLReport*>(m_pPageReport)) page->ReportWaterWeekSet();
            if (auto* page = dynamic_cast<bookpageSQLReportUser*>(m_pPageReportUser)) page->ReportWaterWeekSet();
            if (auto* page = dynamic_cast<bookpageSQLReportMeter*>(m_pPageReportMeter)) page->ReportWaterWeekSet();
        };
    BookSQL::bookSQLSetBookPages(result);
    if (reports && *result == S_OK) reports->bookpageReportSetReport();
    if (users && *result == S_OK) users->bookpageReportSetReport();
    if (meters && *result == S_OK) meters->bookpageReportSetReport();
    if (auto* billing = dynamic_cast<bookpageAssessment*>(m_pPageAssessment); billing && *result == S_OK)
        billing->bookpageReportSetReport();
    if (*result != S_OK || !m_pPageReport) return;
    // The console leaves "Query"; the book opens on its first report page.
    if (pPageQuery) pPageQuery->bookpageChanging();
    bookSetPageCurrent(-1);
    bookToPage(static_cast<UINT>(m_nPageReport));
}

void quillardReport::Destroy() {
    remoteDestroy();
    if (bookpageOrder* order = quillard::reportframe::orderPageOf(this)) order->onWeekChosen = nullptr;
    // The pages in tab order; the console's own teardown finds its pages gone.
    for (const PageSlot& slot : kPages) {
        delete (this->*slot.page);
        this->*slot.page = nullptr;
    }
    for (UINT i = 0; i < nPages; ++i) {
        const int index = static_cast<int>(i);
        if (index == nPageRslt) {
            delete pPageRslt;
            pPageRslt = nullptr;
        }
        if (index == nPageSet) {
            delete pPageSet;
            pPageSet = nullptr;
        }
        if (index == nPageQuery) {
            delete pPageQuery;
            pPageQuery = nullptr;
        }
        if (index == nPage4) {
            delete pPage4;
            pPage4 = nullptr;
        }
    }
}

void quillardReport::bookShow(BOOL show) { BookSQL::bookShow(show); }

// Around each run the report pages may adjust the rich-text output; a run
// into a list, or without an output, goes ahead as the console's does.
LONG quillardReport::MfcSQLExecStrPre(CEdit*, LONG*) { return S_OK; }

LONG quillardReport::MfcSQLExecStrPost(CEdit*, LONG*, LONG) { return S_OK; }

void quillardReport::remoteDestroy() {
    if (!m_pRemoteDialog) return;
    if (m_pRemoteDialog->GetSafeHwnd()) m_pRemoteDialog->DestroyWindow();
    delete m_pRemoteDialog;
    m_pRemoteDialog = nullptr;
}
