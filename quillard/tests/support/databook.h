// A data book for page tests: a frame window holding the library's data book
// on a test database of either kind, which the profile's "ConnectStr" names.
//
//   TestDesktop desk;
//   TestDatabase db = quillardtest::freshDatabase(GetParam());  // or a dialect
//   auto book = quillardtest::openDataBook(desk, db);
//   auto page = book.page("Cities");     // clicks the tab
//   page.type(1060, "Moab").click(1024);
#pragma once
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "kdb/schema.h"
#include "quillard/quillardbook.h"
#include "testsupport/desktop.h"
#include "testsupport/testdatabase.h"

namespace quillardtest {

// A fresh database of this kind, named by the profile's "ConnectStr", the
// other settings of the library cleared: the database of a test.
testsupport::TestDatabase freshDatabase(kdb::Dialect dialect = kdb::Dialect::SQLite);

class DataBook {
public:
    static constexpr UINT kBookId = 500;

    // Stores the database's connect string as "ConnectStr" and builds the book.
    explicit DataBook(const testsupport::TestDatabase& db);
    // The same with the connect string a workstation's profile stores (a
    // read-only one's: TestDatabase::readOnlyConnectStr).
    explicit DataBook(const std::string& connectStr);
    ~DataBook();
    DataBook(const DataBook&) = delete;
    DataBook& operator=(const DataBook&) = delete;

    LONG result() const { return result_; }
    quillardbook& book() { return *book_; }
    kestraneCDatabase& database() { return *book_->m_pDatabase; }
    testsupport::Dialog frame() const { return testsupport::Dialog(frame_.m_hWnd); }
    // The captions of the tabs, in order.
    std::vector<std::string> tabs() const;
    // Clicks the tab with this caption and gives the window of the page then on view.
    testsupport::Dialog page(std::string_view caption);
    // The window of the page on view (an empty Dialog when it has none).
    testsupport::Dialog pageOnView() const;

private:
    CWnd frame_;
    std::unique_ptr<quillardbook> book_;
    LONG result_ = 0;
};

// The window of the page on view in a book (an empty Dialog when it has none).
testsupport::Dialog pageOnView(const book& b);

// The usual start of a page test.
inline DataBook openDataBook(testsupport::TestDesktop&, const testsupport::TestDatabase& db) { return DataBook(db); }

}  // namespace quillardtest
