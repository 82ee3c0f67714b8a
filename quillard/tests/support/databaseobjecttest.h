// The fixture family of the library's tests, each on a fresh database of
// each kind (SQLite, and PostgreSQL when a cluster is given):
//
//   DatabaseObjectTest  the database object, opened as the data book opens it
//   FillTest            ... and a dialog with a combo box and a list box to fill
//   PageTest            ... the data book in a frame window, its pages by caption
//
//   class Deletes : public quillardtest::FillTest {};
//   TEST_P(Deletes, ...) { exec("insert into state (name) values ('Utah')"); d().StateOpen(...); }
//   KESTRANE_ON_EACH_DATABASE(Deletes);
#pragma once
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "district.h"
#include "quillard/kestranecdatabase.h"
#include "testsupport/desktop.h"
#include "testsupport/eachdatabase.h"
#include "testsupport/testdatabase.h"

namespace quillardtest {

using testsupport::Box;
using testsupport::Dialog;
using testsupport::Items;
using testsupport::Rows;
using testsupport::Sleeps;
using testsupport::TestDatabase;

// The database object on a fresh database that the profile's "ConnectStr"
// names, nothing else set; the headless desktop answers its boxes.
class DatabaseObjectTest : public testsupport::EachDatabase {
protected:
    void SetUp() override;
    void TearDown() override;
    // Makes the database object; a fixture above makes it its own way.
    virtual void open();

    TestDatabase& db() { return *db_; }
    kestraneCDatabase& d() { return *d_; }
    void exec(const std::string& sql) { db_->exec(sql); }
    LONG id(const std::string& sql) { return db_->scalarLong(sql); }
    // The district builder on the test's database, without its sources.
    District builder() { return District(*db_, District::kEmpty); }
    // Deletes the database object (the test of its teardown).
    void deleteObject();

    testsupport::TestDesktop desk;
    kestraneCDatabase* d_ = nullptr;

private:
    std::optional<TestDatabase> db_;
    std::unique_ptr<kestraneCDatabase> own_;
};

// The boxes shown, as the tests compare them: caption and text.
std::vector<std::pair<std::string, std::string>> shown(const std::vector<Box>& boxes);

}  // namespace quillardtest
