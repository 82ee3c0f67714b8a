/*
 * Builds a hidden data book and a contract book on the same database, then reaches pages by
 * selecting tabs in their shared frame. The fixture's openOn goes through openOnPage, while
 * openBook stops before choosing a tab; both point d_ at the data book's database, which lives
 * only as long as `book`.
 */
#include "contractbook.h"

#include <gtest/gtest.h>

#include "contractbooktest.h"
#include "platform/dbconnection.h"
#include "quillard/kestranecdatabase.h"

namespace tamsetttest {

ContractBook::ContractBook(const testsupport::TestDatabase& db) : data_(db) {
    EXPECT_EQ(data_.result(), 0);
    data_.book().bookShow(FALSE);
    // Made in the body because result_ is declared after book_: built in the initializer list, the
    // book's result would be overwritten by result_'s own 0.
    book_ = std::make_unique<tamsettbook>(data_.book().bookGetOwner(), &data_.book(), kBookId, data_.book().m_pDatabase,
                                          &result_);
}

// The contract book goes first: it borrows the data book.
ContractBook::~ContractBook() { book_.reset(); }

std::vector<std::string> ContractBook::tabs() const { return frame().items(kBookId); }

testsupport::Dialog ContractBook::page(std::string_view caption) {
    frame().select(kBookId, caption);
    return pageOnView();
}

testsupport::Dialog ContractBook::pageOnView() const { return quillardtest::pageOnView(*book_); }

testsupport::Dialog openOnPage(std::unique_ptr<ContractBook>* book, const testsupport::TestDatabase& db,
                               testsupport::TestDesktop& desk, std::string_view caption) {
    *book = std::make_unique<ContractBook>(db);
    // ASSERT_EQ cannot be used in a function that returns a value, so a failed opening is recorded
    // and the code goes on.
    EXPECT_EQ((*book)->result(), 0);
    testsupport::Dialog page = (*book)->page(caption);
    desk.clearBoxes();
    desk.clearSleeps();
    return page;
}

void ContractBookTest::openBook() {
    book = std::make_unique<ContractBook>(db());
    ASSERT_EQ(book->result(), 0);
    d_ = &book->dataBook().database();
}

testsupport::Dialog ContractBookTest::openOn(std::string_view caption) {
    testsupport::Dialog page = openOnPage(&book, db(), desk, caption);
    d_ = &book->dataBook().database();
    return page;
}

void ContractBookTest::TearDown() {
    // Faults go off first so that none a test left armed can strike while the books close.
    plat::db::faults::off();
    d_ = nullptr;
    book.reset();
    DatabaseObjectTest::TearDown();
}

}  // namespace tamsetttest
