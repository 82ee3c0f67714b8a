// A database object opened on a fresh database of each kind, as the data book
// would open it: the profile names the database, nothing else is set.
#pragma once
#include <gtest/gtest.h>

#include <memory>
#include <optional>

#include "databook.h"
#include "quillard/kestranecdatabase.h"
#include "quillard/quillard.h"
#include "testsupport/eachdatabase.h"
#include "testsupport/testdatabase.h"

class DatabaseObjectTest : public testsupport::EachDatabase {
protected:
    void SetUp() override {
        EachDatabase::SetUp();
        if (IsSkipped()) return;
        db_.emplace(quillardtest::freshDatabase(GetParam()));
        LONG result = 0;
        d_ = std::make_unique<kestraneCDatabase>(nullptr, &result);
        ASSERT_EQ(result, 0);
    }
    void TearDown() override { d_.reset(); }
    std::optional<testsupport::TestDatabase> db_;
    std::unique_ptr<kestraneCDatabase> d_;
};
