// A select whose rows are kept as text, to be worked on once it has ended,
// so that no write runs while its cursor is open: the one reader behind
// quillard::rows::queryRows, and the base of the query classes that read
// their rows first and then write.
//
//   LONG hr = S_OK;
//   quillard::rows::RowsQuery bills(&hr, connect, "select orderbillID, balance from OrderBill");
//   if (hr == S_OK) hr = bills.read();
//   if (hr != S_OK) return hr;  // a failure is never "no rows"
//   for (const auto& row : bills.rows()) use(cellId(row, 0), cellNumber(row, 1));  // quillard/rows.h
#pragma once
#include <functional>
#include <optional>
#include <utility>
#include <vector>

#include "brastow/sqlquery.h"
#include "platform/cstring.h"
#include "quillard/rows.h"

class kestraneCDatabase;

namespace quillard::rows {

class RowsQuery : public SQLQuery {
public:
    using Row = Cells;

    // Connects for `connect` (a failure goes to *result); `database` is kept
    // as pDatabase for a derived class that reads it.
    RowsQuery(LONG* result, const CString& connect, const CString& sql, kestraneCDatabase* database = nullptr);
    // Runs strSQL afresh: S_OK or its failure (E_FAIL for one the engine
    // threw, logged); rows() holds what it gave.
    LONG read();
    const std::vector<Row>& rows() const { return m_rows; }
    // The rows, taken from the query.
    std::vector<Row> takeRows() { return std::move(m_rows); }
    // Hands each row to `each` as it is fetched instead of keeping it (the
    // cursor is open meanwhile: `each` must not write).
    void streamTo(std::function<void(const Row&)> each) { m_each = std::move(each); }
    LONG MfcSQLOutput(char* text, STR_BINDING* binding, LONG* row, LONG column, void* hstmt) override;

private:
    std::vector<Row> m_rows;
    std::function<void(const Row&)> m_each;
    Row m_current;  // the row being fetched, when streamed
};

}  // namespace quillard::rows
