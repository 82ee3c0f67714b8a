// The SQL console in a main window, on a fresh database: the window hands
// commands and keys to the book, as the main program does.
#pragma once
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>

#include "brastow/bookmfcsqlbooksql.h"
#include "brastow/bookpagesql.h"
#include "brastow/bookpagesqlrslt.h"
#include "brastow/bookpagesqlset.h"
#include "brastow/bookrichedit.h"
#include "brastow/booksql.h"
#include "platform/profile.h"
#include "testsupport/commondialogs.h"
#include "testsupport/desktop.h"
#include "testsupport/testdatabase.h"

namespace consoletest {

using testsupport::Dialog;
constexpr UINT kBookId = 600;
constexpr int kEntry = 2026, kExecute = 2028, kReset = 2029, kAllOutput = 2030, kView = 2035;

inline void setting(const char* key, const char* value) { WriteProfileString("brastow40", key, value); }
inline void forget(const char* key) { WriteProfileString("brastow40", key, nullptr); }
// The stored text, or "<absent>".
inline std::string stored(const char* key) {
    char buffer[4096];
    GetProfileString("brastow40", key, "<absent>", buffer, sizeof buffer);
    return buffer;
}

// The main program's window, as far as a book needs it.
class Frame : public CWnd {
public:
    book* pBook = nullptr;
    BOOL OnCmdMsg(UINT id, int code, void* extra, AFX_CMDHANDLERINFO* info) override {
        if (pBook && pBook->OnCmdMsg(id, code, extra, info)) return TRUE;
        return CWnd::OnCmdMsg(id, code, extra, info);
    }
    BOOL PreTranslateMessage(MSG* msg) override {
        if (pBook && pBook->bookPreTranslateMessage(msg)) return TRUE;
        return CWnd::PreTranslateMessage(msg);
    }
    bool create(const char* caption) {
        return CreateEx(0, "#32770", caption, WS_POPUP | WS_VISIBLE, CRect(0, 0, 1000, 700), nullptr, 0);
    }
};

class ConsoleTest : public ::testing::Test {
protected:
    void SetUp() override {
        db.emplace(testsupport::TestDatabase::fresh(dialect));
        setting("ConnectStr", db->connectStr().c_str());
        ASSERT_TRUE(frame.create("Kestrane"));
    }
    void TearDown() override {
        frame.pBook = nullptr;
        console.reset();
    }
    // The console as the main program makes it: connected, three pages, "Query" in view.
    void open() {
        LONG hr = E_FAIL;
        console = std::make_unique<BookSQL>(&frame, kBookId, &hr);
        ASSERT_EQ(hr, S_OK);
        frame.pBook = console.get();
        desk.pump();
    }

    Dialog window() const { return Dialog(frame.m_hWnd); }
    Dialog settings() const { return Dialog(console->pPageSet->hDialog); }
    // The user clicks a tab.
    void toPage(const char* caption) { window().select(kBookId, caption); }
    // The user types SQL and presses Execute.
    void execute(const char* sql) {
        window().type(kEntry, sql);
        window().click(kExecute);
    }
    std::string page() const {
        return console->bookGetPageCurrentIdx() == console->nPageRslt    ? "Result"
               : console->bookGetPageCurrentIdx() == console->nPageQuery ? "Query"
                                                                         : "Settings";
    }
    bookMfcSQLBookSQL& engine() const { return *console->pMfcSQL; }
    BookPageSQLRslt& result() const { return *console->pPageRslt; }
    // What the rich-text output view shows; line ends are CR there.
    std::string richText() const {
        if (!result().pRichEdit) return "<no rich-text view>";
        CString text;
        result().pRichEdit->GetRichEditCtrl().GetWindowText(text);
        return text.str();
    }

    testsupport::TestDesktop desk;
    testsupport::CommonDialogs dialogs;
    kdb::Dialect dialect = kdb::Dialect::SQLite;  // the database a fixture sets before SetUp
    std::optional<testsupport::TestDatabase> db;
    Frame frame;
    std::unique_ptr<BookSQL> console;
};

}  // namespace consoletest
