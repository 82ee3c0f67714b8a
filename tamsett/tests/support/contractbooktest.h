// The contract library's member of the fixture family (the data-access
// library's databaseobjecttest.h): a fresh database of each kind, on which a
// test makes its rows and then opens the contract book, as a clerk finds it.
//
//   class EntityPage : public tamsetttest::ContractBookTest {};
//   TEST_P(EntityPage, ...) { exec("insert into ..."); Dialog page = openOn("Assessment Entity(s)"); ... }
//   KESTRANE_ON_EACH_DATABASE(EntityPage);
#pragma once
#include <memory>
#include <string_view>

#include "contractbook.h"
#include "databaseobjecttest.h"

namespace tamsetttest {

class ContractBookTest : public quillardtest::DatabaseObjectTest {
protected:
    // Nothing opens with SetUp: the book opens when a test asks.
    void open() override {}
    void TearDown() override;
    // Makes the contract book on the database (its making must succeed); d()
    // is then the book's database object.
    void openBook();
    // ... and clicks the page's tab, the boxes and pauses of the opening
    // forgotten; the page's window.
    testsupport::Dialog openOn(std::string_view caption);

    std::unique_ptr<ContractBook> book;
};

}  // namespace tamsetttest
