// A contract book for tests: the data book of the library's test support on
// a test database, hidden, and the contract book beside it in the same frame,
// made as the main program makes it.
//
//   TestDatabase db = quillardtest::freshDatabase();
//   tamsetttest::ContractBook book(db);
//   auto page = book.page("Leases");     // clicks the tab
#pragma once
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "databook.h"
#include "tamsett/tamsettbook.h"
#include "testsupport/desktop.h"
#include "testsupport/testdatabase.h"

namespace tamsetttest {

class ContractBook {
public:
    static constexpr UINT kBookId = 501;

    explicit ContractBook(const testsupport::TestDatabase& db);
    ~ContractBook();
    ContractBook(const ContractBook&) = delete;
    ContractBook& operator=(const ContractBook&) = delete;

    LONG result() const { return result_; }
    tamsettbook& book() { return *book_; }
    quillardtest::DataBook& dataBook() { return data_; }
    testsupport::Dialog frame() const { return data_.frame(); }
    // The captions of the tabs, in order.
    std::vector<std::string> tabs() const;
    // Clicks the tab with this caption and gives the window of the page then on view.
    testsupport::Dialog page(std::string_view caption);
    // The window of the page on view (an empty Dialog when it has none).
    testsupport::Dialog pageOnView() const;

private:
    quillardtest::DataBook data_;
    std::unique_ptr<tamsettbook> book_;
    LONG result_ = 0;
};

// Makes the contract book on the database into *book (its making must
// succeed), clicks the page's tab and forgets the boxes and pauses of the
// opening; the page's window.
testsupport::Dialog openOnPage(std::unique_ptr<ContractBook>* book, const testsupport::TestDatabase& db,
                               testsupport::TestDesktop& desk, std::string_view caption);

}  // namespace tamsetttest
