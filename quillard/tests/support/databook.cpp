#include "databook.h"

#include <gtest/gtest.h>

#include "platform/profile.h"
#include "platform/ui.h"
#include "quillard/quillard.h"

namespace quillardtest {

testsupport::TestDatabase freshDatabase(kdb::Dialect dialect) {
    testsupport::TestDatabase db = testsupport::TestDatabase::fresh(dialect);
    WriteProfileString("brastow40", nullptr, nullptr);
    QuillardApp.writeProfileString("ConnectStr", db.connectStr().c_str());
    return db;
}

DataBook::DataBook(const testsupport::TestDatabase& db) : DataBook(db.connectStr()) {}

DataBook::DataBook(const std::string& connectStr) {
    QuillardApp.writeProfileString("ConnectStr", connectStr.c_str());
    // As wide as the program's main window: every tab of the book in view.
    EXPECT_TRUE(frame_.CreateEx(0, "#32770", "Kestrane", WS_POPUP | WS_VISIBLE, CRect(0, 0, 1120, 760), nullptr, 0));
    book_ = std::make_unique<quillardbook>(&frame_, kBookId, &result_);
    // What the pages posted for once the window is up (the Order page's
    // enabling) runs now, as the program's loop runs it, not inside a test's first step.
    plat::ui::runQueueDry();
}

DataBook::~DataBook() {
    book_.reset();
    frame_.DestroyWindow();
}

std::vector<std::string> DataBook::tabs() const { return frame().items(kBookId); }

testsupport::Dialog DataBook::page(std::string_view caption) {
    frame().select(kBookId, caption);
    return pageOnView();
}

testsupport::Dialog DataBook::pageOnView() const { return quillardtest::pageOnView(*book_); }

testsupport::Dialog pageOnView(const book& b) {
    // A page's window is a child of the book; only the one on view is shown.
    for (HWND w = GetWindow(b.GetSafeHwnd(), GW_CHILD); w; w = GetWindow(w, GW_HWNDNEXT))
        if (IsWindowVisible(w)) return testsupport::Dialog(w);
    return testsupport::Dialog();
}

}  // namespace quillardtest
