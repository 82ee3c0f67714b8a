// The column-description cases every database must answer alike: the SQL of
// a one-column result, the kind, display size and title it must give, on an
// empty database and on one holding the rows of columnCaseRows().
#pragma once
#include <string>
#include <vector>

#include "platform/dbcolumns.h"

namespace testsupport {

struct ColumnCase {
    const char* sql;
    plat::db::ColumnKind kind;
    int size;
    const char* title;
};

const std::vector<ColumnCase>& columnCases();
// Insert statements that give every table the cases read at least one row.
const std::vector<std::string>& columnCaseRows();

}  // namespace testsupport
