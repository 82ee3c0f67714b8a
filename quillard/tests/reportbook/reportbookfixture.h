// The report book opened as the main program opens it, over a data book on a
// fresh database of each kind holding the rows a test gives or builds with
// its district (empty until then), with room for a recording page of the
// test's own on the book's free tab; and the small helpers the report pages'
// tests share (calendars, times, result text).
#pragma once
#include <gtest/gtest.h>

#include <initializer_list>
#include <memory>
#include <optional>
#include <string>

#include "brastow/bookpage.h"
#include "brastow/bookpagesqlrslt.h"
#include "brastow/bookrichedit.h"
#include "databaseobjecttest.h"
#include "databook.h"
#include "district.h"
#include "platform/dbconnection.h"
#include "platform/mfc.h"
#include "quillard/quillardreport.h"
#include "testsupport/desktop.h"

namespace reporttest {

class ReportBookFixture : public quillardtest::DatabaseObjectTest {
protected:
    static constexpr UINT kReportId = 501;

    void SetUp() override {
        DatabaseObjectTest::SetUp();
        if (IsSkipped()) return;
        district.emplace(db(), quillardtest::District::kEmpty);
    }
    // The book opens once the test's rows are in: openBook.
    void open() override {}
    // These rows in the database, the data book on it and the report book
    // beside it in a frame (fatal failures on error).
    void openBook(std::initializer_list<const char*> rows = {}) {
        for (const char* sql : rows) exec(sql);
        data = std::make_unique<quillardtest::DataBook>(db());
        ASSERT_EQ(data->result(), 0);
        d_ = &data->database();
        ASSERT_TRUE(frame.CreateEx(0, "#32770", "Kestrane", WS_POPUP | WS_VISIBLE, CRect(0, 0, 1120, 760), nullptr, 0));
        LONG hr = S_OK;
        report = std::make_unique<quillardReport>(&frame, kReportId, &data->book(), &hr);
        ASSERT_EQ(hr, S_OK);
        desk.pump();
    }
    // The report book closed and opened again, as in a program just
    // started: its engine's switches as they start; its views hold `limit`.
    void reopenReportBook(int limit) {
        report.reset();
        LONG hr = S_OK;
        report = std::make_unique<quillardReport>(&frame, kReportId, &data->book(), &hr);
        ASSERT_EQ(hr, S_OK);
        desk.pump();
        report->pPageRslt->bookpageSetViewLimit(limit);
    }
    void TearDown() override {
        recording.reset();
        report.reset();  // before the data book whose database it borrows
        d_ = nullptr;
        data.reset();
        if (frame.GetSafeHwnd()) frame.DestroyWindow();
        DatabaseObjectTest::TearDown();
    }

    // A page of the test's own class on the book's free tab, on view;
    // withWriter: its writer made.
    template <class Page>
    Page& recordWith(bool withWriter = true) {
        LONG hr = S_OK;
        auto made = std::make_unique<Page>(report.get(), "Recorded", 7, report->m_pDatabase, &hr);
        EXPECT_EQ(hr, S_OK);
        if (withWriter) {
            EXPECT_EQ(made->bookpageReportSetReport(), S_OK);
        }
        Page& page = *made;
        recording = std::move(made);
        testsupport::Dialog(frame.m_hWnd).select(kReportId, "Recorded");
        return page;
    }
    // The streaming connection the reports run on, made and back in the pool
    // before statements are counted: its own start is none of a report's.
    void streamingConnectionMade() { plat::db::Pool::checkout(plat::db::streamingForm(db().connectStr())); }
    // Clicks the book's tab with this caption.
    void showPage(const char* caption) { testsupport::Dialog(frame.m_hWnd).select(kReportId, caption); }

    // The text of the report book's result view.
    std::string resultText() const {
        CString text;
        if (report->pPageRslt && report->pPageRslt->pRichEdit)
            report->pPageRslt->pRichEdit->GetRichEditCtrl().GetWindowText(text);
        return text.str();
    }

    std::optional<quillardtest::District> district;
    std::unique_ptr<quillardtest::DataBook> data;
    CWnd frame;
    std::unique_ptr<quillardReport> report;
    std::unique_ptr<bookpage> recording;
};

inline std::string timeText(const CTime& t) { return t.Format("%Y-%m-%d %H:%M:%S").str(); }

inline void setCalendar(HWND calendar, int year, int month, int day) {
    SYSTEMTIME st{};
    st.wYear = static_cast<WORD>(year);
    st.wMonth = static_cast<WORD>(month);
    st.wDay = static_cast<WORD>(day);
    SendMessage(calendar, MCM_SETCURSEL, 0, reinterpret_cast<LPARAM>(&st));
}

inline SYSTEMTIME calendarDate(HWND calendar) {
    SYSTEMTIME st{};
    SendMessage(calendar, MCM_GETCURSEL, 0, reinterpret_cast<LPARAM>(&st));
    return st;
}

// A day as yyyymmdd.
inline int dayOf(HWND calendar) {
    const SYSTEMTIME st = calendarDate(calendar);
    return st.wYear * 10000 + st.wMonth * 100 + st.wDay;
}
inline int dayOf(const CTime& t) { return t.GetYear() * 10000 + t.GetMonth() * 100 + t.GetDay(); }

inline size_t count(const std::string& text, const std::string& what) {
    size_t n = 0;
    for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + what.size())) ++n;
    return n;
}

inline bool has(const std::string& text, const std::string& what) { return text.find(what) != std::string::npos; }

}  // namespace reporttest
